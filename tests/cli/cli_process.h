#pragma once

// Runs the real zarvok-cli: exit codes and the split of standard output and
// standard error matter. ZARVOK_CLI names the program.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#ifdef _WIN32
#include <process.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace zarvok::cli::testing {

struct CliRun {
    int status;
    std::string out;
    std::string err;
};

// args are the rest of a command line (plain words, no quoting needed).
inline CliRun RunCliProcess(const std::string& args) {
#ifdef _WIN32
    // ctest runs tests side by side: one error file per process.
    const std::string errFile = ::testing::TempDir() + "cli_err_" + std::to_string(_getpid()) + ".txt";
    const std::string program = std::filesystem::path(ZARVOK_CLI).make_preferred().string();
    // cmd.exe takes off the outermost quotes of the line it runs.
    const std::string cmd = "\"\"" + program + "\" " + args + " 2>\"" + errFile + "\"\"";
    FILE* p = _popen(cmd.c_str(), "rb");
#else
    const std::string errFile = ::testing::TempDir() + "/cli_err_" + std::to_string(::getpid()) + ".txt";
    const std::string cmd = std::string(ZARVOK_CLI) + " " + args + " 2>" + errFile;
    FILE* p = popen(cmd.c_str(), "r");
#endif
    CliRun r{};
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
#ifdef _WIN32
    r.status = _pclose(p);
#else
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
#endif
    FILE* e = fopen(errFile.c_str(), "rb");
    while (e && (n = fread(buf, 1, sizeof buf, e)) > 0) r.err.append(buf, n);
    if (e) fclose(e);
    std::error_code ec;
    std::filesystem::remove(errFile, ec);
    return r;
}

}  // namespace zarvok::cli::testing
