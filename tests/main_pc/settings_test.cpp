/*
 * Tests the program's command line and what follows from it: ParseArgs returns either Settings or
 * an error text, and ControllerArgsOf, RulesUrlOf and ClockSeed turn settings into the
 * controller's arguments. The Parse helper prepends a program name, so each case lists only
 * options. Accepted cases compare every field against a default Settings changed by a lambda, so
 * an option that also touched another field would show up.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "main_pc/settings.h"

namespace zarvok::main_pc {
namespace {

// args is a copy, so adding the program name leaves the case unchanged; ParseArgs gets argc and
// argv as main would.
std::variant<Settings, std::string> Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "zarvok");
    return ParseArgs(static_cast<int>(args.size()), args.data());
}

TEST(ParseArgsTest, OptionsSetTheirSettings) {
    // Each case: the command line and how its settings differ from the defaults.
    const struct {
        // Both the "--opt value" and "--opt=value" forms occur, as do repeated options.
        std::vector<const char*> args;
        // Applied to a default Settings to build the expected one; an empty lambda means every
        // default must stay, as with no options and with --server given again empty. A host
        // without a port gets 54775 appended, and bracketed IPv6 addresses keep their brackets.
        std::function<void(Settings&)> change;
    } cases[] = {
        {{}, [](Settings&) {}},
        {{"--server", "play.zarvok.example:4000"}, [](Settings& s) { s.Server = "play.zarvok.example:4000"; }},
        {{"--server=play.zarvok.example"}, [](Settings& s) { s.Server = "play.zarvok.example:54775"; }},
        {{"--server", "10.0.0.7:54775", "--insecure"},
         [](Settings& s) {
             // --insecure takes no value and sets Insecure alongside the server.
             s.Server = "10.0.0.7:54775";
             s.Insecure = true;
         }},
        {{"--server", "[::1]:9000"}, [](Settings& s) { s.Server = "[::1]:9000"; }},
        {{"--server", "[::1]"}, [](Settings& s) { s.Server = "[::1]:54775"; }},
        {{"--server", "a:1", "--server", ""}, [](Settings&) {}},
        {{"--saved-games", "/home/me/my games"}, [](Settings& s) { s.SavedGames = "/home/me/my games"; }},
        {{"--record=records", "--saved-games=saved"},
         [](Settings& s) {
             // Paths are kept as given, in the = form too.
             s.Record = "records";
             s.SavedGames = "saved";
         }},
        {{"--seed", "-42"}, [](Settings& s) { s.Seed = -42; }},
        {{"--seed=9223372036854775807"}, [](Settings& s) { s.Seed = INT64_MAX; }},
        {{"--seed", "-9223372036854775808", "--seed", "7"}, [](Settings& s) { s.Seed = 7; }},
        {{"--web-url", "http://localhost:8080/"}, [](Settings& s) { s.WebUrl = "http://localhost:8080/"; }},
        {{"--web-url="}, [](Settings& s) { s.WebUrl = ""; }},
    };
    // Seed cases cover a negative, the int64 maximum, and the minimum replaced by a later --seed,
    // so the last of a repeated option wins.
    for (const auto& c : cases) {
        // The first argument labels each case in failure output.
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        const auto parsed = Parse(c.args);
        // On failure the error text is printed, since the variant then holds a string.
        ASSERT_TRUE(std::holds_alternative<Settings>(parsed)) << std::get<std::string>(parsed);
        const auto& s = std::get<Settings>(parsed);
        Settings want;
        c.change(want);
        // Help must stay off for ordinary options.
        EXPECT_FALSE(s.Help);
        EXPECT_EQ(s.Server, want.Server);
        EXPECT_EQ(s.Insecure, want.Insecure);
        EXPECT_EQ(s.SavedGames, want.SavedGames);
        EXPECT_EQ(s.Record, want.Record);
        EXPECT_EQ(s.Seed, want.Seed);
        EXPECT_EQ(s.WebUrl, want.WebUrl);
    }
}

TEST(ParseArgsTest, BadCommandLinesAreRefusedWithTheReason) {
    const struct {
        // Error texts are compared whole, so any change of wording in ParseArgs shows up here.
        std::vector<const char*> args;
        std::string error;
    } cases[] = {
        {{"--bogus"}, "unknown option: --bogus"},
        {{"--bogus=1"}, "unknown option: --bogus"},
        {{"-x"}, "unexpected argument: \"-x\""},
        {{"game.json"}, "unexpected argument: \"game.json\""},
        {{"--"}, "unknown option: --"},
        {{"--seed"}, "option --seed needs a value"},
        {{"--insecure", "--server"}, "option --server needs a value"},
        {{"--insecure=yes"}, "option --insecure takes no value"},
        {{"--seed", "12x"}, "--seed: not a whole number that fits 64 bits: \"12x\""},
        {{"--seed", ""}, "--seed: not a whole number that fits 64 bits: \"\""},
        {{"--seed", "9223372036854775808"}, "--seed: not a whole number that fits 64 bits: \"9223372036854775808\""},
        {{"--seed", "+5"}, "--seed: not a whole number that fits 64 bits: \"+5\""},
        {{"--server", "wss://play.zarvok.example:54775"},
         "--server takes HOST:PORT without a scheme: \"wss://play.zarvok.example:54775\""},
        {{"--server", "a:0"}, "--server: the port must be a number from 1 to 65535: \"a:0\""},
        {{"--server", "a:65536"}, "--server: the port must be a number from 1 to 65535: \"a:65536\""},
        {{"--server", "a:"}, "--server: the port must be a number from 1 to 65535: \"a:\""},
        {{"--server", "a:http"}, "--server: the port must be a number from 1 to 65535: \"a:http\""},
        {{"--server", ":80"}, "--server: not a host name or address: \":80\""},
        {{"--server", "::1"}, "--server: not a host name or address: \"::1\""},
        {{"--server", "a b:80"}, "--server: not a host name or address: \"a b:80\""},
        {{"--server", "a/b:80"}, "--server: not a host name or address: \"a/b:80\""},
        {{"--web-url", "ftp://zarvok.example"}, "--web-url: not an http or https address: \"ftp://zarvok.example\""},
        {{"--web-url", "zarvok.example"}, "--web-url: not an http or https address: \"zarvok.example\""},
    };
    // Unknown options are named without their =value, and "--" counts as one; a single-dash or
    // bare word is an unexpected argument; seeds must be decimal within int64, so an empty value,
    // one past the maximum and a leading plus are refused; --server refuses a scheme, a port
    // missing or outside 1 to 65535, an empty host, an unbracketed IPv6 address, and hosts with
    // spaces or slashes; --web-url needs http or https.
    for (const auto& c : cases) {
        const auto parsed = Parse(c.args);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.args[0];
        EXPECT_EQ(std::get<std::string>(parsed), c.error);
    }
}

TEST(ParseArgsTest, HelpWinsOverTheOptionsBeforeAndAfterIt) {
    // Help wins wherever it stands, even beside an unknown option or a stray word that alone would
    // be refused.
    for (const auto& args : std::vector<std::vector<const char*>>{
             {"--help"}, {"-h"}, {"--seed", "1", "--help"}, {"-h", "--bogus"}, {"--seed", "1", "-h", "x"}}) {
        const auto parsed = Parse(args);
        ASSERT_TRUE(std::holds_alternative<Settings>(parsed)) << args[0];
        EXPECT_TRUE(std::get<Settings>(parsed).Help);
    }
}

TEST(ParseArgsTest, UsageNamesEveryOption) {
    const std::string usage = Usage("zarvok");
    EXPECT_TRUE(usage.starts_with("usage: zarvok [options]\n"));
    // Besides the options, the usage must also mention ZARVOK_FIRST_FRAME_MARK.
    for (const char* option : {"--server HOST[:PORT]", "--insecure", "--saved-games DIR", "--record DIR", "--seed N",
                               "--web-url URL", "--help", "ZARVOK_FIRST_FRAME_MARK"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

TEST(ControllerArgsTest, SettingsReachTheController) {
    Settings s;
    s.Server = "play.zarvok.example:54775";
    s.Insecure = true;
    s.SavedGames = "saved";
    s.Record = "records";
    s.WebUrl = "https://web.zarvok.example/";
    std::string opened;
    // The number passed in is the clock seed; Insecure becomes TestingEnv, and the callback is
    // stored as OpenBrowser.
    const auto a = ControllerArgsOf(s, 1234, [&opened](const std::string& url) { opened = url; });
    EXPECT_EQ(a.Seed, 1234);
    EXPECT_EQ(a.ServerAdress, "play.zarvok.example:54775");
    EXPECT_TRUE(a.TestingEnv);
    EXPECT_EQ(a.SavedGamesPath, "saved");
    EXPECT_EQ(a.RecordPath, "records");
    EXPECT_EQ(a.WebUrl, "https://web.zarvok.example/");
    // The rules page is rules.html under WebUrl.
    EXPECT_EQ(a.RulesUrl, "https://web.zarvok.example/rules.html");
    ASSERT_TRUE(a.OpenBrowser);
    // Calling OpenBrowser must reach the lambda with the address it was given.
    a.OpenBrowser(a.RulesUrl);
    EXPECT_EQ(opened, a.RulesUrl);

    s.Seed = -5;
    // A seed set in Settings wins over the clock seed, and a null opener is accepted.
    EXPECT_EQ(ControllerArgsOf(s, 1234, nullptr).Seed, -5);
}

TEST(ControllerArgsTest, DefaultsOpenTheWebsiteAndItsRulesAndLeaveOnlineAndSavedGamesOff) {
    const auto parsed = Parse({});
    const auto a = ControllerArgsOf(std::get<Settings>(parsed), 99, nullptr);
    EXPECT_EQ(a.Seed, 99);
    // With defaults, no server and no saved-games path are set, while WebUrl falls back to the
    // project's site.
    EXPECT_EQ(a.ServerAdress, "");
    EXPECT_EQ(a.SavedGamesPath, "");
    EXPECT_FALSE(a.TestingEnv);
    EXPECT_EQ(a.RecordPath, "");
    EXPECT_EQ(a.WebUrl, "https://zarvok.example");
    EXPECT_EQ(a.RulesUrl, "https://zarvok.example/rules.html");
}

TEST(ControllerArgsTest, RulesPageLiesUnderTheWebsite) {
    const struct {
        std::string web, rules;
    } cases[] = {
        {"https://zarvok.example", "https://zarvok.example/rules.html"},
        {"https://zarvok.example//", "https://zarvok.example/rules.html"},
        {"http://localhost:8080/game/", "http://localhost:8080/game/rules.html"},
        {"", ""},
    };
    // Trailing slashes on the website collapse to one before rules.html, and an empty website
    // gives an empty rules address.
    for (const auto& c : cases) EXPECT_EQ(RulesUrlOf(c.web), c.rules) << c.web;
}

TEST(ControllerArgsTest, ClockSeedCountsMicrosecondsSince1970) {
    // 2024-01-01 in microseconds; a seed in seconds or milliseconds would lie below it.
    const std::int64_t jan2024 = 1'704'067'200'000'000;
    const std::int64_t a = ClockSeed();
    const std::int64_t b = ClockSeed();
    EXPECT_GT(a, jan2024);
    // The upper bound of twice the mark rules out finer units such as nanoseconds.
    EXPECT_LT(a, jan2024 * 2);
    // Two calls in a row must not go backwards.
    EXPECT_GE(b, a);
}

}  // namespace
}  // namespace zarvok::main_pc
