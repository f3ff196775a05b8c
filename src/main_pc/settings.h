#pragma once

// The program's start-up settings: what the command line may change and what
// the controller is given.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "gui/controller.h"

namespace zarvok::main_pc {

// The website; the rules page lies under it at kRulesPath.
inline constexpr std::string_view kDefaultWebUrl = "https://zarvok.example";
inline constexpr std::string_view kRulesPath = "/rules.html";
// The game server's port when --server names only the host.
inline constexpr int kDefaultServerPort = 54775;

struct Settings {
    bool Help = false;
    std::string Server;  // host:port; empty: online play is off
    bool Insecure = false;
    std::string SavedGames;
    std::string Record;
    std::optional<std::int64_t> Seed;
    std::string WebUrl{kDefaultWebUrl};  // empty: no website, no rules page
};

// The settings of a command line (argv[0] is the program), or the text of
// the first thing wrong with it.
std::variant<Settings, std::string> ParseArgs(int argc, const char* const argv[]);

// The help text, for the program named `program`.
std::string Usage(std::string_view program);

// The rules page of a website; none without a website.
std::string RulesUrlOf(std::string_view webUrl);

// The controller's settings: the first game's seed is clockSeed unless the
// command line gave one.
gui::ControllerArgs ControllerArgsOf(const Settings& s, std::int64_t clockSeed,
                                     std::function<void(const std::string&)> openBrowser);

// Microseconds since 1970-01-01 00:00 UTC.
std::int64_t ClockSeed();

}  // namespace zarvok::main_pc
