/*
 * Turns the command line into Settings and Settings into the controller's arguments. ParseArgs
 * walks argv once, looks each "--name" up in a fixed table of options, takes its value from
 * "=value" or from the next argument, and hands it to that option's setter, which checks the value
 * and writes one field; the first error text ends the parse. Usage builds the help text around the
 * default website, RulesUrlOf derives the rules page from a website, and ControllerArgsOf copies
 * the settings over, falling back to the clock's seed when none was given.
 */
#include "main_pc/settings.h"

#include <array>
#include <charconv>
#include <chrono>
#include <utility>

#include "platform/browser.h"

namespace zarvok::main_pc {

namespace {

using Error = std::optional<std::string>;

// The whole text must be one number in T's range: from_chars fails on an empty text, a leading '+'
// or blank, and on overflow, and a rest such as "12x" leaves end short of the text's end, so each
// of these gives nullopt.
template <class T>
std::optional<T> WholeNumber(std::string_view text) {
    T v{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// host or host:port, written back as host:port; an IPv6 host goes in
// brackets ("[::1]:54775").
Error SetServer(Settings& s, std::string_view v) {
    // An empty value clears the server, which leaves online play off.
    if (v.empty()) {
        s.Server.clear();
        return std::nullopt;
    }
    if (v.find("://") != std::string_view::npos) return "--server takes HOST:PORT without a scheme: " + Quoted(v);
    std::string_view host = v;
    int port = kDefaultServerPort;
    // A colon counts as the port's separator only when the text does not end in ']': "host:8080"
    // gives port 8080, "[::1]" keeps the default port, "[::1]:443" splits at its last colon, and
    // an unbracketed "::1" splits into host ":" and is refused below.
    if (const auto colon = v.rfind(':'); colon != std::string_view::npos && v.back() != ']') {
        host = v.substr(0, colon);
        const auto p = WholeNumber<int>(v.substr(colon + 1));
        if (!p || *p < 1 || *p > 65535) return "--server: the port must be a number from 1 to 65535: " + Quoted(v);
        port = *p;
    }
    // Brackets must hold something ("[]" is not bracketed); only a bracketed host may contain ':',
    // and no host may contain blanks, tabs, '/' or '@'.
    const bool bracketed = host.size() > 2 && host.front() == '[' && host.back() == ']';
    if (host.empty() || (!bracketed && host.find_first_of(":[]") != std::string_view::npos) ||
        host.find_first_of(" \t/@") != std::string_view::npos)
        return "--server: not a host name or address: " + Quoted(v);
    // The result is always host:port, so a host alone comes back with kDefaultServerPort added.
    s.Server = std::string(host) + ":" + std::to_string(port);
    return std::nullopt;
}

// Any signed 64-bit value is accepted, negative ones too; Seed stays empty unless this runs, so
// ControllerArgsOf can tell a given seed from none.
Error SetSeed(Settings& s, std::string_view v) {
    const auto seed = WholeNumber<std::int64_t>(v);
    if (!seed) return "--seed: not a whole number that fits 64 bits: " + Quoted(v);
    s.Seed = *seed;
    return std::nullopt;
}

// The empty text is accepted and stored: it turns off the website and, through RulesUrlOf, the
// rules page.
Error SetWebUrl(Settings& s, std::string_view v) {
    if (!v.empty() && !platform::IsWebAddress(v)) return "--web-url: not an http or https address: " + Quoted(v);
    s.WebUrl = v;
    return std::nullopt;
}

// takesValue decides whether "=value" is allowed and whether the next argument is consumed; an
// option without a value is applied with an empty view.
struct Option {
    std::string_view name;
    bool takesValue;
    Error (*apply)(Settings&, std::string_view);
};

// The array's size must equal the number of entries; the capture-free lambdas convert to the plain
// function pointer that apply holds.
const std::array<Option, 6> kOptions{{
    {"--server", true, SetServer},
    {"--insecure", false,
     [](Settings& s, std::string_view) -> Error {
         s.Insecure = true;
         return std::nullopt;
     }},
    {"--saved-games", true,
     [](Settings& s, std::string_view v) -> Error {
         s.SavedGames = v;
         return std::nullopt;
     }},
    {"--record", true,
     [](Settings& s, std::string_view v) -> Error {
         s.Record = v;
         return std::nullopt;
     }},
    {"--seed", true, SetSeed},
    {"--web-url", true, SetWebUrl},
}};

}  // namespace

// Starts at 1 to skip the program's name. "-h" or "--help" returns at once, so arguments after it
// are never checked. An option given twice is applied twice and the later value wins. "--seed=5"
// and "--seed 5" both give 5; for the second form the next argument is taken as the value whatever
// it looks like, while "--insecure=1" is an error.
std::variant<Settings, std::string> ParseArgs(int argc, const char* const argv[]) {
    Settings s;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            s.Help = true;
            return s;
        }
        if (!arg.starts_with("--")) return "unexpected argument: " + Quoted(arg);
        const auto eq = arg.find('=');
        const std::string_view name = arg.substr(0, eq);
        const Option* option = nullptr;
        for (const auto& o : kOptions)
            if (o.name == name) option = &o;
        if (!option) return "unknown option: " + std::string(name);
        std::string_view value;
        if (eq != std::string_view::npos) {
            if (!option->takesValue) return "option " + std::string(name) + " takes no value";
            value = arg.substr(eq + 1);
        } else if (option->takesValue) {
            if (i + 1 >= argc) return "option " + std::string(name) + " needs a value";
            value = argv[++i];
        }
        if (Error err = option->apply(s, value)) return std::move(*err);
    }
    return s;
}

// The default website is spliced between the two raw strings, so the help always shows the current
// kDefaultWebUrl.
std::string Usage(std::string_view program) {
    std::string u = "usage: " + std::string(program) + " [options]\n";
    u += R"(
Opens the game's window: play offline against computer players or with
several people at one screen, online through a game server, or replay saved
games.

options:
  --server HOST[:PORT]  the game server (port 54775 when left out); without it
                        "Online" stays inactive
  --insecure            talk to the server over plain WebSocket, without TLS
                        (for test servers)
  --saved-games DIR     the folder that "Saved Games" opens; without it the
                        button stays inactive
  --record DIR          write every finished offline game into DIR as a saved
                        game
  --seed N              the first game's seed (default: the clock, in
                        microseconds since 1970); later games follow from it
  --web-url URL         the website that "Website" opens; "Rules" opens
                        URL/rules.html; an empty URL turns both off
                        (default: )";
    u += kDefaultWebUrl;
    u += R"()
  -h, --help            show this help and exit

environment:
  ZARVOK_FIRST_FRAME_MARK=FILE
                        write to FILE the microseconds from start to the first
                        drawn frame (start-up measurements)
)";
    return u;
}

// Every trailing slash is removed first, so a site written "X", "X/" or "X//" gives the same
// "X/rules.html".
std::string RulesUrlOf(std::string_view webUrl) {
    if (webUrl.empty()) return {};
    while (webUrl.ends_with('/')) webUrl.remove_suffix(1);
    return std::string(webUrl) + std::string(kRulesPath);
}

gui::ControllerArgs ControllerArgsOf(const Settings& s, std::int64_t clockSeed,
                                     std::function<void(const std::string&)> openBrowser) {
    gui::ControllerArgs a;
    // A seed from the command line wins; otherwise the clock's seed passed in by the caller is
    // used.
    a.Seed = s.Seed.value_or(clockSeed);
    a.ServerAdress = s.Server;
    a.SavedGamesPath = s.SavedGames;
    a.TestingEnv = s.Insecure;
    a.WebUrl = s.WebUrl;
    a.RulesUrl = RulesUrlOf(s.WebUrl);
    a.OpenBrowser = std::move(openBrowser);
    a.RecordPath = s.Record;
    return a;
}

// Microseconds from the system clock's epoch; a signed 64-bit count of microseconds lasts far
// beyond any real clock value.
std::int64_t ClockSeed() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace zarvok::main_pc
