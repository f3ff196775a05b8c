#pragma once

// Offline games: the new single game screen (mode, size, players and who
// sits at each seat) and the offline game that drives a wrapper tick by
// tick: the computer players' orders at a fixed pace, a step as soon as
// everybody is ready, the screen handed from human to human at one screen.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "coreutils/ai_runner.h"
#include "corewrapper/wrapper.h"
#include "game/game_screen.h"
#include "gui/controller.h"

namespace zarvok::gui {

// The player types as the wrapper takes them: "Human" 0, "AI:1" 1, "AI:2" 2;
// another label is a programming error ("<label> is not known as player type").
int PlayerType(const std::string& label);

struct newSingleScn : UpdaterInterface {
    std::function<std::string()> getPlayers;
    std::array<std::shared_ptr<vindlew::Button>, 6> buttons;
    std::function<std::string()> getMode, getSize;

    void update(Controller& c) override;
    // What "Start" does: the game of the chosen mode, size and seats.
    void start(Controller& c);
};

// The grid of the six seat buttons under the "Players" row.
std::shared_ptr<vindle::Layout> buttonsForChoosingPlayers(newSingleScn& scn, std::shared_ptr<vindle::Layouter> row,
                                                           std::shared_ptr<const platform::Font> font);

struct offGameScn : UpdaterInterface {
    std::shared_ptr<corewrapper::Wrapper> w;
    std::shared_ptr<game::Game> gameScn;
    std::vector<int> selfPlayPlayers;  // ids of the human seats when two or more humans share the screen
    int currIndex = 0;
    int timeStepCounter = 0;
    std::shared_ptr<coreutils::AIQueue> aiChan;
    int64_t aiSpeed = 1000;  // milliseconds a turn lasts at least
    int64_t lastUpdateTime = 0;
    bool recorded = false;

    void update(Controller& c) override;
    // The first human from currIndex on who still has to give an order
    // (currIndex is left on it); none when every human is done.
    std::optional<int> findNextSelfPlayPlayer();
    // A human's order from the "Next" button.
    void submit(corewrapper::Player& p, const std::string& text);
};

// Starts an offline game: mode, map size index (S 0 ... XL 3) and one player
// type per seat. Returns the screen's record (also its updater).
std::shared_ptr<offGameScn> loadOffGameScn(Controller& c, corewrapper::GameMode mode, int mapMode,
                                           const std::vector<int>& playerTypes);


}  // namespace zarvok::gui
