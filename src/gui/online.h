#pragma once

// Online games: the online home, a new game in a private lobby with its
// clock, joining a lobby by its code, the lobby until the server starts the
// game, and the game itself, shown through the in-game screen while the
// server runs it: a copy of the game follows every entry the server sends,
// and the user's orders and wishes go to the server.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "corewrapper/enums.h"
#include "corewrapper/wrapper.h"
#include "game/game_screen.h"
#include "gui/controller.h"
#include "gui/forms.h"
#include "vindlew/text.h"

namespace zarvok::gui {

// One clock choice: the mode, the time in seconds and the seconds added
// after every step.
struct mti {
    corewrapper::TimeMode m = corewrapper::TimeMode::Inf;
    int t = 0;
    int i = 0;

    bool operator==(const mti&) const = default;
};

// The "Timer" values in selector order and their indices.
const std::vector<std::string>& modesKeys();
const std::map<std::string, int>& modes();
// The "Time" rows of "Normal", "Increment" and "Per-Round": labels in
// selector order, and the clock of each label.
const std::vector<std::string>& t0Keys();
const std::vector<std::string>& t1Keys();
const std::vector<std::string>& t2Keys();
const std::map<std::string, mti>& t0();
const std::map<std::string, mti>& t1();
const std::map<std::string, mti>& t2();

// The clock of a "Timer" value and the three "Time" rows' values.
mti parseTime(const std::string& timer, const std::string& time0, const std::string& time1, const std::string& time2);

// A lobby code typed by the user: a decimal number with an optional sign
// that fits 32 bits, taken modulo 65536; absent when it is not one.
std::optional<server::LobbyId> ParseLobbyCode(const std::string& text);

void loadOnlineHomeScn(Controller& c);
void loadJoinPrivateLobbyScn(Controller& c);

struct newMultiScn : MsgUpdaterInterface, UpdaterInterface {
    std::vector<std::shared_ptr<vindle::Layout>> timeFields;  // the "Time" rows of "Normal", "Increment", "Per-Round"
    std::function<std::string()> gTimeMode;                   // the "Timer" value
    std::function<std::string()> gMode, gGame, gSize, gPlayers;
    std::vector<std::function<std::string()>> gTimes;

    void msgUpdate(Controller& c, server::ServerToClient m) override;
    void update(Controller& c) override;
    // What "Start" does: the creation request of the chosen game.
    void start(Controller& c);
    // The game the rows describe, with this seed.
    corewrapper::WrapperArgs args(int64_t seed) const;
};
std::shared_ptr<newMultiScn> loadNewMultiScn(Controller& c);

struct lobbyScn : MsgUpdaterInterface {
    std::shared_ptr<vindlew::Text> text;

    void msgUpdate(Controller& c, server::ServerToClient m) override;
    // "Code: N" (nothing for code 0), then one line per name.
    void updateText(server::LobbyId code, const std::vector<std::string>& names);
};
std::shared_ptr<lobbyScn> loadLobbyScn(Controller& c, const server::LobbyMsg& m);

struct onGameScn : MsgUpdaterInterface, UpdaterInterface {
    std::shared_ptr<corewrapper::Wrapper> Wrapper;  // the copy of the server's game
    std::optional<int> you;                         // the user's player in it
    std::string youName;                            // empty when the user does not play in it
    std::shared_ptr<game::Game> gameScn;

    void msgUpdate(Controller& c, server::ServerToClient m) override;
    void update(Controller& c) override;
};
// The game of a room from its saved-game bytes; null (and the connection
// dropped as for any message the client cannot follow) when the bytes are
// not a game.
std::shared_ptr<onGameScn> loadOnGameScn(Controller& c, const std::string& savedGame);

}  // namespace zarvok::gui
