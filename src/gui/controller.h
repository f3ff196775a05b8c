#pragma once

// The application: one Controller that the UI framework asks every tick for
// the screen to show, the start-up settings, and the pieces several screens
// share (back button, selector rows, the "Start" button). Screens are built
// fresh by their load functions and switched through loadNextScene only.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/resources.h"
#include "platform/image.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "vindle/game.h"
#include "vindle/geometry.h"
#include "vindle/tree.h"
#include "vindlew/button.h"

namespace zarvok::gui {

// The start-up settings.
struct ControllerArgs {
    int64_t Seed = 0;               // seed of the first game
    std::string ServerAdress;       // host:port of the game server; empty: online play is off
    std::string SavedGamesPath;     // folder of saved games; empty: "Saved Games" is off
    bool TestingEnv = false;        // connect without TLS (a test server)
    std::string WebUrl;             // the website
    std::string RulesUrl;           // the rules page
    std::function<void(const std::string&)> OpenBrowser;  // opens a web address, returns at once
    // Beyond the game's own settings: the folder every finished offline game
    // is written to as a saved game; empty: nothing is written.
    std::string RecordPath;
};

class Controller;

// A screen's work in one tick.
class UpdaterInterface {
public:
    virtual ~UpdaterInterface() = default;
    virtual void update(Controller& c) = 0;
};

// The layout of one selector row and of the "Start" button of the new-game
// screens: min(0.75 W, 0.5 H) wide, a fifth of that high.
vindle::SizeFunc layoutScaler();
// The box of a selector row centred at (W/2, H/2 + offset h).
vindle::Bopt SelectorRow(double offset);

class Controller : public vindle::ControllerInterface {
public:
    // resources: the application's embedded tree (top folder "resources").
    Controller(ControllerArgs args, const platform::EmbeddedTree& resources);

    std::shared_ptr<vindle::Root> Init(vindle::VindleController vc) override;
    std::shared_ptr<vindle::Root> Update() override;

    // The one way a screen is switched: it is shown at the end of this tick
    // (or at once, when asked for by a button's action).
    void loadNextScene(std::shared_ptr<UpdaterInterface> updater, std::shared_ptr<vindle::Root> root);
    // The seed of the next new game; the one after it is drawn from it, so
    // the games of one run form a chain. Prints "seed: N".
    int64_t nextGameSeedAndUpdate();

    void loadInitScn();
    std::shared_ptr<vindle::Root> getInitScn();
    // Connects to the game server; on failure shows why, with a way back.
    void loadConnectingScn();

    // A back-arrow button in the top-left corner.
    std::shared_ptr<vindlew::Button> makeBackButton(vindlew::Action action);
    // A row choosing one of `values` ("<" and ">" at its right end), centred
    // at (W/2, H/2 + offset h); the getter returns the value shown.
    std::pair<std::shared_ptr<vindle::Layout>, std::function<std::string()>> newSelector(
        double offset, const std::string& label, std::vector<std::string> values, int index);
    // The "Start" button of the new-game screens.
    std::shared_ptr<vindlew::Button> newBoardNextButton(double offset, vindlew::Action action);
    // Fresh fonts and pictures for a game screen.
    game::Resources loadGameResources() const;

    // --- state ---
    const platform::EmbeddedTree& resources;
    std::shared_ptr<const platform::Font> guiFont;
    platform::Image backArrowImg;
    std::function<void(const std::string&)> openBrowser;
    int64_t nextGameSeed;
    std::string serverAddress;
    std::string savedGamesPath;
    std::string rulesUrl;
    std::string webUrl;
    std::string recordPath;
    vindle::VindleController vindleController{nullptr};
    std::shared_ptr<UpdaterInterface> updater;
    std::shared_ptr<vindle::Root> newLayout;
    // Where the "seed: " lines go (standard output).
    std::ostream* out;
    // Milliseconds since 1970 (the system clock unless a test sets it).
    std::function<int64_t()> clockMs;
    // Dials the game server and waits for its first message: absent on
    // success, else why it failed. Null while this build has no connection.
    std::function<std::optional<std::string>()> tryConnect;

private:
    // The screen just replaced, kept to the end of the tick: its widgets'
    // actions may still be running when they switch the screen.
    std::shared_ptr<UpdaterInterface> retired_;
};

// The screens of the other files.
void loadNewSingleScn(Controller& c);
void loadSavedGamesScn(Controller& c);

}  // namespace zarvok::gui
