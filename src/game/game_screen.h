#pragma once

// The in-game screen: the map with its player panels, the zoom buttons, the
// "Next" button that submits the user's orders, the user's clock, the arrows
// through the history, the menu (offer a draw, surrender, exit, tutorial on
// or off) and the help button. Offline games, online games and replays all
// use it. It reads the wrapper and acts on it only through the functions the
// application gives it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "corewrapper/wrapper.h"
#include "game/map_leaf.h"
#include "game/resources.h"
#include "game/shared.h"
#include "vindle/game.h"
#include "vindle/tree.h"
#include "vindlew/button.h"
#include "vindlew/stateswitch.h"
#include "vindlew/text.h"

namespace zarvok::game {

class Infobox;
class CompactInfobox;

using SetFeelingsFn = std::function<void(corewrapper::Player&, corewrapper::PlayerFeelings)>;
using SetBufferFn = std::function<void(corewrapper::Player&, const std::string&)>;
using ExitFn = std::function<void()>;

class Game {
public:
    // Called once per tick while the screen is shown.
    void GuiUpdate();
    // The wrapper has gained a state: the orders being built are forgotten,
    // and a view on the latest state follows to the new one.
    void NewStateDetected();
    // Another player (of several at one screen) becomes the user; the orders
    // being built are forgotten.
    void SetYou(std::optional<int> pid);

    const std::shared_ptr<Shared>& Data() const { return data; }

    // The widgets the screen changes after it is made (tests read them).
    std::shared_ptr<MapLeaf> mapView;
    std::shared_ptr<vindlew::Button> nextButton;
    std::shared_ptr<vindlew::Text> time;
    std::shared_ptr<vindlew::CheckButton> openMenu;
    std::shared_ptr<vindle::Layout> menuLayout;
    std::shared_ptr<vindlew::Button> offerDrawButton;
    std::shared_ptr<vindlew::Button> surrenderButton;
    std::shared_ptr<vindlew::Button> exitButton;
    std::shared_ptr<vindlew::HoldButton> tutorialHoldButton;
    std::shared_ptr<vindlew::DynamicText> tutorialBox;
    std::shared_ptr<vindlew::StateSwitch<bool>> openTutorialBox;
    std::shared_ptr<vindlew::Button> backwards;
    std::shared_ptr<vindlew::Button> forwards;
    std::shared_ptr<Infobox> infobox;
    std::shared_ptr<CompactInfobox> compactInfobox;

    // The hint shown by the help button.
    std::string TutorialText(bool viewingHistory, bool end, bool alive, bool ready) const;

private:
    friend std::pair<std::shared_ptr<Game>, std::shared_ptr<vindle::Root>> NewGame(
        std::shared_ptr<const Resources>, vindle::VindleController, std::shared_ptr<corewrapper::Wrapper>,
        std::optional<int>, SetFeelingsFn, SetBufferFn, ExitFn, bool, bool);

    corewrapper::Player* you() const;
    void submit();
    void offerDraw();
    void step(int by);
    bool keys();

    std::shared_ptr<Shared> data;
    std::shared_ptr<vindle::Bopt> menuBopt;  // the menu's geometry: visible while the menu button is on
    SetFeelingsFn setFeelings;
    SetBufferFn setBuffer;
    ExitFn exitGame;
};

// The screen of a game: wrapper is the game (its board must have a view),
// you the user's player id (absent in a replay); setFeelings and setBuffer are
// how the screen acts on the wrapper, exitGame leaves the screen; showTime and
// showElo go to the player panel. The application installs the root.
std::pair<std::shared_ptr<Game>, std::shared_ptr<vindle::Root>> NewGame(
    std::shared_ptr<const Resources> res, vindle::VindleController vindleController,
    std::shared_ptr<corewrapper::Wrapper> wrapper, std::optional<int> you, SetFeelingsFn setFeelings,
    SetBufferFn setBuffer, ExitFn exitGame, bool showTime, bool showElo);

// "%02d:%02d" of whole minutes and seconds.
std::string ClockText(int64_t seconds);

}  // namespace zarvok::game
