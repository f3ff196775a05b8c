#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/browser.h"

namespace zarvok::platform {
namespace {

namespace fs = std::filesystem;

#ifndef _WIN32
// A fake opener: records its arguments after the first two (record file,
// release file), NUL-separated, once the release file exists; gives up after
// about 20 s and records that instead.
constexpr const char* kFakeOpener = R"(#!/bin/sh
record="$1"; release="$2"; shift 2
i=0
while [ ! -e "$release" ]; do
  i=$((i + 1))
  if [ "$i" -gt 400 ]; then printf 'never released' > "$record.part"; mv "$record.part" "$record"; exit 1; fi
  sleep 0.05
done
printf '%s\0' "$@" > "$record.part"
mv "$record.part" "$record"
)";
#endif

class BrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        do {
            dir = fs::temp_directory_path() / ("zarvok-browser-" + std::to_string(random()));
        } while (!fs::create_directory(dir));
#ifdef _WIN32
        // The opener is a program that records its arguments the same way.
        opener = fs::path(ZARVOK_RECORD_ARGS).make_preferred();
#else
        opener = dir / "opener";
        std::ofstream(opener) << kFakeOpener;
        fs::permissions(opener, fs::perms::owner_all);
#endif
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::string ReadAll(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The opener's record, once it is there (waits up to 30 s for the file).
    std::string Record() const {
        const auto path = dir / "record";
        for (int i = 0; i < 3000 && !fs::exists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return ReadAll(path);
    }
    // Nothing was left for this process to reap: it has no child at all.
    static void ExpectNoChildren() {
#ifndef _WIN32
        errno = 0;
        EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
        EXPECT_EQ(errno, ECHILD);
#endif
    }

    fs::path dir, opener;
};

TEST_F(BrowserTest, AddressReachesTheOpenerVerbatimWithoutAShellAndWithoutWaiting) {
    const std::string pwned = (dir / "pwned").string();
    const std::string address = "https://zarvok.example/a b?x=1&y=$(touch " + pwned + ");touch " + pwned +
                                " | cat >" + pwned + " `touch " + pwned + "` 'q' \"r\" \\ *";
    std::ostringstream out;
    OpenBrowserWith({opener.string(), (dir / "record").string(), (dir / "release").string()}, address, out);
    // Back before the opener could record anything: it waits for the release.
    EXPECT_FALSE(fs::exists(dir / "record"));
    ExpectNoChildren();
    std::ofstream(dir / "release") << "go";
    EXPECT_EQ(Record(), address + '\0');
    EXPECT_EQ(out.str(), "");
    EXPECT_FALSE(fs::exists(pwned));
}

#ifndef _WIN32
TEST_F(BrowserTest, OpenerThatCannotStartGivesOneLine) {
    const fs::path notExecutable = dir / "plain";
    std::ofstream(notExecutable) << "#!/bin/sh\n";
    const struct {
        std::string program;
        std::string reason;
    } cases[] = {
        {(dir / "missing" / "opener").string(), "No such file or directory"},
        {"zarvok-test-no-such-opener", "No such file or directory"},
        {notExecutable.string(), "Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        std::ostringstream out;
        OpenBrowserWith({c.program}, "https://zarvok.example", out);
        EXPECT_EQ(out.str(), "open browser: cannot start " + c.program + ": " + c.reason + "\n");
        ExpectNoChildren();
    }
}
#else
TEST_F(BrowserTest, OpenerThatCannotStartGivesOneLine) {
    for (const std::string& program : {(dir / "missing" / "opener.exe").string(), std::string("zarvok-no-such-opener")}) {
        SCOPED_TRACE(program);
        std::ostringstream out;
        OpenBrowserWith({program}, "https://zarvok.example", out);
        const std::string line = out.str();
        const std::string head = "open browser: cannot start " + program + ": ";
        EXPECT_TRUE(line.starts_with(head)) << line;
        EXPECT_GT(line.size(), head.size() + 1) << "a reason";
        EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line";
        EXPECT_EQ(line.find('\r'), std::string::npos);
    }
}

// The system's rundll32 by its full path: a program of that name in the
// current folder is never started.
TEST_F(BrowserTest, WindowsOpenerIsTheSystemsUrlHandler) {
    wchar_t system[MAX_PATH];
    const UINT n = GetSystemDirectoryW(system, MAX_PATH);
    ASSERT_GT(n, 0u);
    const std::vector<std::string> opener = SystemOpener();
    ASSERT_EQ(opener.size(), 2u);
    EXPECT_EQ(fs::path(opener[0]), fs::path(std::wstring(system, n)) / "rundll32.exe");
    EXPECT_EQ(opener[1], "url.dll,FileProtocolHandler");
}
#endif

// What a Windows program's runtime splits from the line must be the
// arguments as given, whatever they hold.
TEST(WindowsCommandLine, QuotesOnlyWhatNeedsIt) {
    const struct {
        std::vector<std::string> argv;
        std::string line;
    } cases[] = {
        {{"rundll32", "url.dll,FileProtocolHandler", "https://zarvok.example/rules.html"},
         "rundll32 url.dll,FileProtocolHandler https://zarvok.example/rules.html"},
        {{"p", "a b"}, "p \"a b\""},
        {{"p", ""}, "p \"\""},
        {{"p", "tab\there"}, "p \"tab\there\""},
        {{"p", "say \"hi\""}, "p \"say \\\"hi\\\"\""},
        {{"p", "C:\\dir\\file"}, "p C:\\dir\\file"},
        {{"p", "C:\\with space\\"}, "p \"C:\\with space\\\\\""},
        {{"p", "a\\\"b"}, "p \"a\\\\\\\"b\""},
        {{"p", "&|<>^%"}, "p &|<>^%"},
        {{"C:\\Program Files\\x.exe", "y"}, "\"C:\\Program Files\\x.exe\" y"},
        {{"C:\\tools\\"}, "C:\\tools\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(WindowsCommandLine(c.argv), c.line);
    }
}

TEST_F(BrowserTest, OnlyWebAddressesAreOpened) {
    const struct {
        std::string address;
        bool web;
    } cases[] = {
        {"http://zarvok.example", true},
        {"https://zarvok.example/rules.html", true},
        {"HTTPS://ZARVOK.EXAMPLE", true},
        {"Http://localhost:8080/", true},
        {"", false},
        {"http:/zarvok.example", false},
        {" https://zarvok.example", false},
        {"ftp://zarvok.example", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:team@zarvok.example", false},
        {"--help", false},
        {"/usr/bin/xterm", false},
        {"ftp://a\nb\rc", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(IsWebAddress(c.address), c.web);
        if (c.web) continue;
        // A start of this missing opener would add its own line.
        std::ostringstream out;
        OpenBrowserWith({(dir / "missing").string()}, c.address, out);
        const std::string line = out.str();
        EXPECT_TRUE(line.starts_with("open browser: refused, not an http or https address: ")) << line;
        EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line";
        EXPECT_EQ(line.find('\r'), std::string::npos);
    }
}

}  // namespace
}  // namespace zarvok::platform
