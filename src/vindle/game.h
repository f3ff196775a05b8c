#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine.h"
#include "vindle/tree.h"

namespace zarvok::vindle {

class Game;
class VindleController;

// The application as the framework sees it.
class ControllerInterface {
public:
    virtual ~ControllerInterface() = default;
    virtual std::shared_ptr<Root> Init(VindleController vc) = 0;
    // A new root to show at once, or nullptr.
    virtual std::shared_ptr<Root> Update() = 0;
};

// What the outer keyboard left for the program: nothing, text, or closed
// without text.
enum class KeyboardMsg : std::uint8_t { Nothing = 0, Text = 1, Closed = 2 };

// The application's handle on the framework; copies refer to the same game.
class VindleController {
public:
    explicit VindleController(Game* g) : game_(g) {}
    // Focuses target and every container on the path to it; nullptr clears focus.
    void SetFocused(const LeafInterface* target);
    void SetFocused(const Layout* target);
    void SetFocused(std::nullptr_t);
    void OpenKeyboard(const std::string& text, bool password);
    // Takes the message; the text comes only with KeyboardMsg::Text.
    std::pair<std::string, KeyboardMsg> IncomingMsg();
    // The library's input of the current tick (typed characters, keys).
    const platform::InputState& Keys() const;

private:
    Game* game_;
};

using KeyboardCallback = std::function<void(const std::string& text, bool password)>;

// The framework's root object: the library's game contract over a component tree.
class Game : public platform::Game {
public:
    Game(ControllerInterface& controller, KeyboardCallback openKeyboard);

    platform::LoopError Update(platform::Engine& e) override;
    void Draw(platform::Engine& e, Image& screen) override;
    std::pair<int, int> Layout(platform::Engine& e, int outsideWidth, int outsideHeight) override;

    // For an on-screen keyboard host; call between ticks.
    void SendOuterChars(bool ok, const std::string& text);
    void DisableCursorPosition() { cursorEnabled = false; }

    const std::shared_ptr<Root>& root() const { return root_; }
    bool inited() const { return inited_; }

private:
    friend class VindleController;
    std::vector<std::shared_ptr<GTouch>> gatherTouches(const platform::InputState& in);
    // Lays the root out over the logical screen of the last layout pass.
    void layoutRoot();

    ControllerInterface& controller_;
    KeyboardCallback openKeyboard_;
    std::shared_ptr<Root> root_;
    bool inited_ = false;
    std::shared_ptr<GTouch> mouse;
    std::vector<std::pair<platform::TouchID, std::shared_ptr<GTouch>>> touches;
    KeyboardMsg incomingMsg = KeyboardMsg::Nothing;
    std::string charsBuffer;
    bool cursorEnabled = true;
    platform::Engine* engine_ = nullptr;  // during a call from the library
    // The logical screen of the last layout pass (0 x 0 before the first).
    int screenW_ = 0, screenH_ = 0;
};

std::unique_ptr<Game> NewGame(ControllerInterface& controller, KeyboardCallback openKeyboard);

// Window's outside size -> logical screen: device pixels, never longer than 16:9.
std::pair<int, int> LogicalScreenSize(int outsideWidth, int outsideHeight, double deviceScale);

}  // namespace zarvok::vindle
