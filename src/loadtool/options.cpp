/*
 * Turns the words after the program's name into Options, a reason for refusing them, or a help
 * request. ParseOptions reads the words once: each option except --json and --help takes the next
 * word as its value, which integer or validServer checks before it replaces the default. The first
 * bad word ends the parse with a message from failed.
 */
#include "loadtool/options.h"

#include <charconv>
#include <limits>

namespace zarvok::loadtool {

// The help text; the limits it names are the ones ParseOptions enforces.
const char* const kUsage =
    "usage: zarvok-load --server HOST:PORT [--bots N] [--seconds S] [--map-size 0..3] [--seed N]\n"
    "                   [--json] [--server-pid PID] [--saved-games DIR] [--threads T] [--think-ms MS]\n"
    "  --server       the game server (plain ws://)\n"
    "  --bots         bots, in pairs that play each other (even, default 200, at most 1000)\n"
    "  --seconds      time of play once every bot has logged in (default 60, at most 600)\n"
    "  --map-size     0..3 for S, M, L, XL (default 0)\n"
    "  --seed         seeds the games and the bots' names (default 1)\n"
    "  --json         the figures as one JSON line\n"
    "  --server-pid   the server's process: its memory is sampled (VmRSS, VmHWM)\n"
    "  --saved-games  the server's saved-games folder: every finished game is checked against its file\n"
    "  --threads      worker threads driving the bots (default 8, at most 64)\n"
    "  --think-ms     how long a bot thinks before its order, as a person would (default 0; below the\n"
    "                 15 s step clock)\n";

namespace {

// The whole text must be a decimal integer in [low, high]: from_chars takes no leading space or
// plus sign, and p != end rejects trailing text, so " 12", "+12" and "12x" all give nullopt.
std::optional<int64_t> integer(const std::string& text, int64_t low, int64_t high) {
    int64_t v = 0;
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc{} || p != end || text.empty() || v < low || v > high) return std::nullopt;
    return v;
}

// host:port with a port of 1..65535 and a host without spaces or slashes
// (the address becomes part of a URL).
bool validServer(const std::string& s) {
    // The last colon splits host from port, so "localhost:8080" gives host "localhost" and port
    // 8080, while ":8080" has an empty host and is refused. The port "0" or "65536" also fails.
    const auto colon = s.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    for (const char c : s.substr(0, colon)) {
        if (c <= ' ' || c == '/' || c == '?' || c == '#' || c == '@' || c == 0x7f) return false;
    }
    return integer(s.substr(colon + 1), 1, 65535).has_value();
}

// Options absent, help false: main reads this shape as a usage error.
ParsedOptions failed(std::string why) { return {std::nullopt, std::move(why), false}; }

}  // namespace

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
    Options o;
    bool haveServer = false;
    constexpr int64_t kLow = std::numeric_limits<int64_t>::min(), kHigh = std::numeric_limits<int64_t>::max();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Help ends the parse at once, and the words after it are not read.
        if (a == "--help" || a == "-h") return {std::nullopt, "", true};
        if (a == "--json") {
            o.json = true;
            continue;
        }
        // Every other word takes a value, even an unknown one, so a lone trailing "--foo" is
        // reported as a missing value rather than an unknown option.
        if (i + 1 >= args.size()) return failed("missing value of " + a);
        // ++i uses up the value word. A repeated option overwrites its earlier value.
        const std::string& v = args[++i];
        auto number = [&](int64_t low, int64_t high) { return integer(v, low, high); };
        if (a == "--server") {
            if (!validServer(v)) return failed("--server must be HOST:PORT, not '" + v + "'");
            o.server = v;
            haveServer = true;
        } else if (a == "--bots") {
            const auto n = number(2, kMaxBots);
            // Bots play in pairs, so an odd count such as 3 is refused.
            if (!n || *n % 2 != 0) return failed("--bots must be even, 2 to " + std::to_string(kMaxBots));
            o.bots = static_cast<int>(*n);
        } else if (a == "--seconds") {
            const auto n = number(1, kMaxSeconds);
            if (!n) return failed("--seconds must be 1 to " + std::to_string(kMaxSeconds));
            o.seconds = static_cast<int>(*n);
        } else if (a == "--map-size") {
            const auto n = number(0, 3);
            if (!n) return failed("--map-size must be 0 to 3");
            o.mapSize = static_cast<int>(*n);
        } else if (a == "--seed") {
            const auto n = number(kLow, kHigh);
            if (!n) return failed("--seed must be an integer");
            o.seed = *n;
        } else if (a == "--server-pid") {
            const auto n = number(1, std::numeric_limits<int>::max());
            if (!n) return failed("--server-pid must be a process id");
            o.serverPid = static_cast<int>(*n);
        } else if (a == "--saved-games") {
            if (v.empty()) return failed("--saved-games needs a folder");
            o.savedGames = v;
        } else if (a == "--threads") {
            const auto n = number(1, 64);
            if (!n) return failed("--threads must be 1 to 64");
            o.threads = static_cast<int>(*n);
        } else if (a == "--think-ms") {
            // Capped at 14000 so that a bot's pause stays below the 15 s step clock.
            const auto n = number(0, 14'000);
            if (!n) return failed("--think-ms must be 0 to 14000");
            o.thinkMs = static_cast<int>(*n);
        } else {
            return failed("unknown option " + a);
        }
    }
    // Only the server has no default; every other field keeps its Options default.
    if (!haveServer) return failed("--server is required");
    return {o, "", false};
}

}  // namespace zarvok::loadtool
