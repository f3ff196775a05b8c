#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zarvok::platform {

enum class Key { Enter, Tab, Backspace, Escape, Left, Right };

using TouchID = std::int64_t;

// Input as seen by one tick. Events are collected between ticks and become
// visible together when the next tick starts, so every tick sees a consistent
// picture whatever the frame rate. Positions are logical-screen pixels.
class InputState {
public:
    std::pair<int, int> CursorPosition() const;  // truncated toward zero
    bool IsMouseButtonPressed() const { return buttonDown_; }
    // Ticks the left button has been held: 1 in the tick it went down (even if
    // it came up again before the tick), 0 when up.
    int MouseButtonPressDuration() const { return pressTicks_; }
    bool IsMouseButtonJustReleased() const { return justReleased_; }

    // Fingers that touched down since the previous tick, in the order they did.
    const std::vector<TouchID>& JustPressedTouchIDs() const { return justPressedTouches_; }
    bool IsTouchJustReleased(TouchID id) const;
    std::pair<int, int> TouchPosition(TouchID id) const;

    // Characters typed since the previous tick (Unicode code points).
    const std::u32string& InputChars() const { return chars_; }
    // Whether the key went down since the previous tick (repeats do not count).
    bool IsKeyJustPressed(Key k) const;
    // Mouse wheel notches turned since the previous tick: positive away from
    // the user (up), negative toward the user.
    double WheelY() const { return wheelY_; }

    // --- feeding, called by the window or the headless screen ---
    void OnCursor(double x, double y);
    void OnButton(bool down);
    void OnFingerDown(TouchID id, double x, double y);
    void OnFingerMove(TouchID id, double x, double y);
    void OnFingerUp(TouchID id, double x, double y);
    void OnText(const std::string& utf8);
    void OnKey(Key k);
    void OnWheel(double dy);
    // Makes what arrived since the previous tick current.
    void StartTick();

private:
    // Pending (between ticks).
    double pendX_ = 0, pendY_ = 0;
    bool pendDown_ = false, pendPressed_ = false, pendReleased_ = false;
    std::map<TouchID, std::pair<double, double>> pendTouches_;
    std::vector<TouchID> pendTouchDown_, pendTouchUp_;
    std::u32string pendChars_;
    std::vector<Key> pendKeys_;
    double pendWheelY_ = 0;

    // Current tick.
    double curX_ = 0, curY_ = 0;
    bool buttonDown_ = false, justReleased_ = false;
    int pressTicks_ = 0;
    std::map<TouchID, std::pair<double, double>> touches_;
    std::vector<TouchID> justPressedTouches_, justReleasedTouches_;
    std::u32string chars_;
    std::vector<Key> keys_;
    double wheelY_ = 0;
};

}  // namespace zarvok::platform
