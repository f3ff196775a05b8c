#pragma once

// The application: one Controller that the UI framework asks every tick for
// the screen to show, the start-up settings, and the pieces several screens
// share (back button, selector rows, the "Start" button). Screens are built
// fresh by their load functions and switched through loadNextScene only.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <optional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "connection/client_controller.h"
#include "game/resources.h"
#include "platform/image.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "server/messages.h"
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

// A screen's receiver of the server's messages.
class MsgUpdaterInterface {
public:
    virtual ~MsgUpdaterInterface() = default;
    virtual void msgUpdate(Controller& c, server::ServerToClient m) = 0;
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
    void loadNextScene(std::shared_ptr<MsgUpdaterInterface> receiver, std::shared_ptr<UpdaterInterface> updater,
                       std::shared_ptr<vindle::Root> root);
    // Hands one server message to the current screen's receiver.
    void receiveMsg(server::ServerToClient m);
    // The server sent what the current screen does not expect: the
    // connection is dropped at the end of this tick's messages and opened
    // again (the login screen comes back prefilled).
    void protocolViolation(const server::ServerToClient& m);
    // The same for what the message held (never its content).
    void protocolViolation(const std::string& what);
    // The seed of the next new game; the one after it is drawn from it, so
    // the games of one run form a chain. Prints "seed: N".
    int64_t nextGameSeedAndUpdate();

    void loadInitScn();
    std::shared_ptr<vindle::Root> getInitScn();
    // Connects to the game server and shows the login screen; on failure
    // shows why, with a way back.
    void loadConnectingScn();
    // Closes the connection (when there is one).
    void closeConnection();
    // Whether the connection waits for nothing (mode Pending): a request may
    // be sent, and the forms' back buttons may leave.
    bool pending() const { return client.Mode() == connection::ClientControllerMode::Pending; }
    // Sends when the connection is in one of the modes; false (nothing sent)
    // otherwise.
    bool sendIn(const server::ClientToServer& m, std::initializer_list<connection::ClientControllerMode> modes);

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
    // The one connection to the game server; Dead until "Online".
    connection::ClientController client;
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
    std::shared_ptr<MsgUpdaterInterface> msgUpdater;
    std::shared_ptr<UpdaterInterface> updater;
    std::shared_ptr<vindle::Root> newLayout;
    // The account as the server last sent it, and the name and password last
    // typed on the login or register screen (memory only).
    server::User user;
    std::string login;
    std::string password;
    // Where the "seed: " lines go (standard output).
    std::ostream* out;
    // Milliseconds since 1970 (the system clock unless a test sets it).
    std::function<int64_t()> clockMs;

private:
    // The screen just replaced, kept to the end of the tick: its widgets'
    // actions may still be running when they switch the screen.
    std::shared_ptr<UpdaterInterface> retired_;
    std::shared_ptr<MsgUpdaterInterface> retiredReceiver_;
    // Set by protocolViolation: the rest of the tick's messages are dropped.
    bool violated_ = false;
};

// The screens of the other files.
void loadNewSingleScn(Controller& c);
void loadSavedGamesScn(Controller& c);
void loadLoginScn2(Controller& c);

}  // namespace zarvok::gui
