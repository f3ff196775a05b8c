/*
 * Runs the UI once per engine tick: Update creates the first root from the controller, turns mouse
 * and touch input into shared touch records, routes them to the root, and swaps in any root the
 * controller returns; Draw and Layout paint and size that root. VindleController reaches back into
 * the Game for focus, the on-screen keyboard and raw input. Keyboard results arrive through
 * SendOuterChars and are consumed once by IncomingMsg.
 */
#include "vindle/game.h"

#include <cstdio>

#include "platform/text.h"
#include "utils/errors.h"

namespace zarvok::vindle {

Game::Game(ControllerInterface& controller, KeyboardCallback openKeyboard)
    : controller_(controller), openKeyboard_(std::move(openKeyboard)) {}

std::unique_ptr<Game> NewGame(ControllerInterface& controller, KeyboardCallback openKeyboard) {
    return std::make_unique<Game>(controller, std::move(openKeyboard));
}

std::pair<int, int> LogicalScreenSize(int outsideWidth, int outsideHeight, double deviceScale) {
    int w = static_cast<int>(outsideWidth * deviceScale);
    int h = static_cast<int>(outsideHeight * deviceScale);
    const int mx = std::max(w, h), mn = std::min(w, h);
    // Trims the long side to 16:9 of the short side when it is wider than that; e.g. 2000 x 900
    // gives 125 > 100, so w becomes 1600.
    if (mx / 16 > mn / 9) {
        if (mx == w)
            w = mn * 16 / 9;
        else
            h = mn * 16 / 9;
    }
    return {w, h};
}

std::vector<std::shared_ptr<GTouch>> Game::gatherTouches(const platform::InputState& in) {
    std::vector<std::shared_ptr<GTouch>> fresh;
    const auto [cx, cy] = in.CursorPosition();
    // One mouse record lives while the button is held; its counter counts ticks, and it is dropped
    // on release so that a later press makes a new one.
    if (mouse) {
        mouse->GlobX = cx;
        mouse->GlobY = cy;
        ++mouse->Counter;
        if (in.IsMouseButtonJustReleased()) {
            mouse->Released = true;
            mouse.reset();
        }
        // The library missed the release: never leave a press open.
        if (mouse && !in.IsMouseButtonPressed()) {
            mouse->Released = true;
            mouse.reset();
        }
    } else if (in.MouseButtonPressDuration() == 1) {
        mouse = std::make_shared<GTouch>(GTouch{cx, cy, 0, false, false});
        fresh.push_back(mouse);
    }

    // Touches marked released last tick are removed only now, so each release stays visible for
    // one tick.
    std::erase_if(touches, [](const auto& p) { return p.second->Released; });
    for (platform::TouchID id : in.JustPressedTouchIDs())
        touches.emplace_back(id, std::make_shared<GTouch>(GTouch{0, 0, -1, false, false}));
    for (auto& [id, t] : touches) {
        ++t->Counter;
        const bool released = in.IsTouchJustReleased(id);
        // A finger that came and went between two ticks still gets where it was.
        if (!released || t->Counter == 0) {
            const auto [x, y] = in.TouchPosition(id);
            t->GlobX = x;
            t->GlobY = y;
        }
        if (released) t->Released = true;
        if (t->Counter == 0) fresh.push_back(t);
    }
    return fresh;
}

platform::LoopError Game::Update(platform::Engine& e) {
    engine_ = &e;
    if (!root_) {
        root_ = controller_.Init(VindleController(this));
        // The first screen is made inside a tick, after the library laid out
        // for it: lay it out now, so its first update and draw see the window.
        if (screenW_ > 0) layoutRoot();
    }
    auto fresh = gatherTouches(e.Input());
    // Set before routing so that Draw paints this root from now on; a root swapped in below stays
    // blank until its own tick.
    inited_ = true;
    if (root_) {
        const auto [cx, cy] = e.Input().CursorPosition();
        root_->Route(std::move(fresh), cursorEnabled, cx, cy);
    }
    if (auto next = controller_.Update()) {
        root_ = std::move(next);
        inited_ = false;
    }
    return std::nullopt;
}

void Game::Draw(platform::Engine& e, Image& screen) {
    // Nothing of a root that has not been through a tick yet: a blank frame.
    if (!inited_ || !root_) {
        screen.Fill(platform::Black);
        return;
    }
    screen.Fill(root_->color);
    root_->DrawChildren(screen);
    char line[64];
    std::snprintf(line, sizeof line, "TPS: %0.2f | FPS: %0.2f", e.ActualTPS(), e.ActualFPS());
    platform::DebugPrintAt(screen, line, 0, 0);
}

std::pair<int, int> Game::Layout(platform::Engine& e, int outsideWidth, int outsideHeight) {
    const auto [w, h] = LogicalScreenSize(outsideWidth, outsideHeight, e.DeviceScaleFactor());
    screenW_ = w;
    screenH_ = h;
    layoutRoot();
    return {w, h};
}

void Game::layoutRoot() {
    if (root_) root_->LayOut(screenW_, screenH_);
}

void Game::SendOuterChars(bool ok, const std::string& text) {
    if (ok) {
        // Only the latest result is kept; a newer message replaces one that IncomingMsg has not
        // read yet.
        charsBuffer = text;
        incomingMsg = KeyboardMsg::Text;
    } else {
        incomingMsg = KeyboardMsg::Closed;
    }
}

void VindleController::SetFocused(std::nullptr_t) {
    if (game_->root_) game_->root_->ClearFocus();
}

void VindleController::SetFocused(const LeafInterface* target) {
    if (game_->root_) game_->root_->Focus(target, nullptr);
}

void VindleController::SetFocused(const Layout* target) {
    if (game_->root_) game_->root_->Focus(nullptr, target);
}

void VindleController::OpenKeyboard(const std::string& text, bool password) {
    if (game_->openKeyboard_) game_->openKeyboard_(text, password);
}

std::pair<std::string, KeyboardMsg> VindleController::IncomingMsg() {
    switch (game_->incomingMsg) {
        case KeyboardMsg::Nothing:
            return {"", KeyboardMsg::Nothing};
        case KeyboardMsg::Text: {
            // Clearing after the move leaves the buffer empty whatever state the move left behind.
            std::string text = std::move(game_->charsBuffer);
            game_->charsBuffer.clear();
            game_->incomingMsg = KeyboardMsg::Nothing;
            return {text, KeyboardMsg::Text};
        }
        case KeyboardMsg::Closed:
            game_->incomingMsg = KeyboardMsg::Nothing;
            return {"", KeyboardMsg::Closed};
        default:
            throw ProgrammingError("not an option");
    }
}

const platform::InputState& VindleController::Keys() const {
    // Before the first tick sets engine_, reads get this default-constructed state.
    static const platform::InputState none;
    return game_->engine_ ? game_->engine_->Input() : none;
}

}  // namespace zarvok::vindle
