#pragma once

// What Linux tells of a process: its memory and its CPU time.

#include <cstdint>
#include <optional>

namespace zarvok::loadtool {

struct ProcessMemory {
    int64_t rssKb = 0;  // VmRSS
    int64_t hwmKb = 0;  // VmHWM, the peak of VmRSS
};
// From /proc/<pid>/status; absent when the process is gone or unreadable.
std::optional<ProcessMemory> MemoryOf(int pid);
// User and system time from /proc/<pid>/stat, in seconds.
std::optional<double> CpuSecondsOf(int pid);
// This process's own user and system time.
double OwnCpuSeconds();

}  // namespace zarvok::loadtool
