/*
 * Reads a process's memory and CPU time from Linux's /proc files, and this process's own CPU time
 * from getrusage. Each call reads afresh, so every result is a snapshot.
 */
#include "loadtool/process.h"

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace zarvok::loadtool {

std::optional<ProcessMemory> MemoryOf(int pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::optional<int64_t> rss, hwm;
    for (std::string line; std::getline(f, line);) {
        std::istringstream in(line);
        std::string key;
        int64_t kb = 0;
        // A line such as "VmRSS:    5120 kB" yields its key and kilobytes. A line with no number
        // after the key is skipped.
        if (!(in >> key >> kb)) continue;
        if (key == "VmRSS:") rss = kb;
        if (key == "VmHWM:") hwm = kb;
    }
    if (!rss || !hwm) return std::nullopt;
    return ProcessMemory{*rss, *hwm};
}

std::optional<double> CpuSecondsOf(int pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(f)), {});
    // The command name in parentheses may hold spaces: count from its end.
    const auto close = stat.rfind(')');
    // For a gone or unreadable process, stat is empty and holds no ')'.
    if (close == std::string::npos) return std::nullopt;
    std::istringstream in(stat.substr(close + 1));
    std::string field;
    // After the name: state (3), ..., utime (14), stime (15).
    for (int i = 3; i < 14 && in >> field; ++i) {
    }
    double utime = 0, stime = 0;
    if (!(in >> utime >> stime)) return std::nullopt;
    // utime and stime count clock ticks. For example, 250 + 50 ticks at 100 per second give 3.0 s.
    return (utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

double OwnCpuSeconds() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(u.ru_utime) + seconds(u.ru_stime);
}

}  // namespace zarvok::loadtool
