#include "platform/browser.h"

#include <cerrno>
#include <iostream>
#include <stdexcept>
#include <system_error>

#ifdef _WIN32
#include "platform/windows_text.h"
#else
#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace zarvok::platform {

namespace {

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// The text as it may appear inside a one-line message.
std::string OneLine(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return r;
}

#ifdef _WIN32

// The system's text for a Windows error code, on one line.
std::string WindowsErrorText(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string r = n > 0 ? Narrow(text, n) : std::string();
    if (text) LocalFree(text);
    while (!r.empty() && (r.back() == '\n' || r.back() == '\r' || r.back() == ' ' || r.back() == '.')) r.pop_back();
    if (r.empty()) r = "error " + std::to_string(code);
    return r;
}

// Starts argv without a shell and without waiting for it: no console, no
// handles kept. Returns the empty text or the reason it could not start.
std::string SpawnDetached(const std::vector<std::string>& argv) {
    std::wstring line = Widen(WindowsCommandLine(argv));
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr, &si,
                        &pi))
        return WindowsErrorText(GetLastError());
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return {};
}

#else

int CloseOnExecPipe(int fds[2]) {
#ifdef __APPLE__
    if (pipe(fds) != 0) return errno;
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    fcntl(fds[1], F_SETFD, FD_CLOEXEC);
    return 0;
#else
    return pipe2(fds, O_CLOEXEC) == 0 ? 0 : errno;
#endif
}

// Starts argv without a shell and without waiting for it: a short-lived
// child forks the program and leaves at once, so the program is adopted by
// the system and only the child, reaped here, was ever ours. The program's
// exec failure comes back through a close-on-exec pipe: end of file means it
// started. Returns 0 or the errno of the failure.
int SpawnDetachedErrno(const std::vector<std::string>& argv) {
    // Everything the children need is built before fork: the game has other
    // threads, so the children may only make async-signal-safe calls.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int fds[2];
    if (int e = CloseOnExecPipe(fds)) return e;
    const pid_t child = fork();
    if (child < 0) {
        const int e = errno;
        close(fds[0]);
        close(fds[1]);
        return e;
    }
    if (child == 0) {
        close(fds[0]);
        const pid_t program = fork();
        if (program == 0) execvp(args[0], args.data());
        // Reached when the fork or the exec failed.
        if (program <= 0) {
            const int e = errno;
            [[maybe_unused]] const auto written = write(fds[1], &e, sizeof e);
        }
        _exit(0);
    }
    close(fds[1]);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    int err = 0;
    ssize_t n;
    while ((n = read(fds[0], &err, sizeof err)) < 0 && errno == EINTR) {
    }
    close(fds[0]);
    return n == static_cast<ssize_t>(sizeof err) ? err : 0;
}

// The same with the reason as text: empty when the program started.
std::string SpawnDetached(const std::vector<std::string>& argv) {
    const int e = SpawnDetachedErrno(argv);
    return e ? std::generic_category().message(e) : std::string();
}

#endif

}  // namespace

bool IsWebAddress(std::string_view address) {
    return StartsWithNoCase(address, "http://") || StartsWithNoCase(address, "https://");
}

std::vector<std::string> SystemOpener() {
#if defined(_WIN32)
    // The system's own program, by its full path: Windows looks for a bare
    // name in the current folder too, where anybody may have put a program
    // of that name.
    wchar_t dir[MAX_PATH];
    const UINT n = GetSystemDirectoryW(dir, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return {"rundll32", "url.dll,FileProtocolHandler"};
    return {Narrow(dir, n) + "\\rundll32.exe", "url.dll,FileProtocolHandler"};
#elif defined(__APPLE__)
    return {"open"};
#else
    return {"xdg-open"};
#endif
}

void OpenBrowser(const std::string& address) { OpenBrowserWith(SystemOpener(), address, std::cout); }

void OpenBrowserWith(const std::vector<std::string>& opener, const std::string& address, std::ostream& out) {
    if (!IsWebAddress(address)) {
        out << "open browser: refused, not an http or https address: " << OneLine(address) << std::endl;
        return;
    }
    if (opener.empty()) throw std::invalid_argument("open browser: no opener program");
    std::vector<std::string> argv = opener;
    argv.push_back(address);
    if (const std::string why = SpawnDetached(argv); !why.empty())
        out << "open browser: cannot start " << OneLine(argv[0]) << ": " << OneLine(why) << std::endl;
}

std::string WindowsCommandLine(const std::vector<std::string>& argv) {
    std::string line;
    for (std::size_t i = 0; i < argv.size(); ++i) {
        const std::string& a = argv[i];
        if (i > 0) line += ' ';
        if (i == 0) {
            // The program's name ends at the first blank or between quotes;
            // backslashes are plain characters in it.
            if (a.find_first_of(" \t") == std::string::npos && !a.empty())
                line += a;
            else
                line += '"' + a + '"';
            continue;
        }
        if (!a.empty() && a.find_first_of(" \t\n\v\"") == std::string::npos) {
            line += a;
            continue;
        }
        line += '"';
        std::size_t backslashes = 0;
        for (const char c : a) {
            if (c == '\\') {
                ++backslashes;
                continue;
            }
            // Backslashes are literal unless a quote follows them: then each
            // is doubled, and the quote escaped.
            line.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
            backslashes = 0;
            line += c;
        }
        // Before the closing quote, every backslash is doubled.
        line.append(2 * backslashes, '\\');
        line += '"';
    }
    return line;
}

}  // namespace zarvok::platform
