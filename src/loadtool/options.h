#pragma once

// What a load run is asked to do: the command line of zarvok-load.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zarvok::loadtool {

inline constexpr int kMaxBots = 1000;
inline constexpr int kMaxSeconds = 600;

struct Options {
    std::string server;  // host:port of a plain ws:// game server
    int bots = 200;      // even: the bots play in pairs
    int seconds = 60;    // of play, counted once every bot has logged in
    int mapSize = 0;     // 0..3 (S, M, L, XL)
    int64_t seed = 1;
    bool json = false;
    std::optional<int> serverPid;  // whose memory is sampled from /proc
    std::string savedGames;        // the server's saved-games folder; empty: not checked
    int threads = 8;               // worker threads the bots are spread over
    int thinkMs = 0;               // a bot's pause before each order
};

struct ParsedOptions {
    std::optional<Options> options;
    std::string error;  // set when options is absent and help is false
    bool help = false;
};

extern const char* const kUsage;

// The arguments after the program's name.
ParsedOptions ParseOptions(const std::vector<std::string>& args);

}  // namespace zarvok::loadtool
