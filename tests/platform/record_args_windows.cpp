// A stand-in for the browser opener on Windows: `record_args RECORD RELEASE
// ARGS...` waits until the file RELEASE exists (about 20 s at most), then
// writes ARGS into RECORD as UTF-8, each followed by a NUL byte, as its
// runtime split them from the command line it was given.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const wchar_t* w) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n > 0 ? n - 1 : 0), '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, w, -1, s.data(), n, nullptr, nullptr);
    return s;
}

}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 3) return 2;
    std::string content;
    for (int i = 0; GetFileAttributesW(argv[2]) == INVALID_FILE_ATTRIBUTES; ++i) {
        if (i > 400) {
            content = "never released";
            break;
        }
        Sleep(50);
    }
    if (content.empty())
        for (int i = 3; i < argc; ++i) content += Utf8(argv[i]) + '\0';
    const std::wstring part = std::wstring(argv[1]) + L".part";
    FILE* f = _wfopen(part.c_str(), L"wb");
    if (!f) return 1;
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
    return MoveFileW(part.c_str(), argv[1]) ? 0 : 1;
}
