/*
 * Buffers input events in the pending fields as the On* methods deliver them, and StartTick copies
 * that pending state into the current fields that every query reads. Any number of On* calls may
 * come between ticks. StartTick must run once at the start of each tick, and the queries then stay
 * fixed until the next call.
 */
#include "platform/input.h"

#include <algorithm>

namespace zarvok::platform {

namespace {

// Turns UTF-8 into code points, one U+FFFD per bad byte. For example, 0xC3 0xA9 gives a lead of
// 0x03, then (0x03 << 6) | 0x29 = 0xE9.
std::u32string DecodeUtf8(const std::string& s) {
    std::u32string out;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The number of bytes in the sequence comes from the lead byte's top bits; 0 means the
        // byte cannot start a sequence.
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        // A sequence cut off by the end of the string also becomes U+FFFD, and decoding resumes at
        // the next byte.
        if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((c >> 6) != 2) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        // After a bad continuation byte only one byte is consumed, so the bytes that follow are
        // decoded again as new leads.
        i += ok ? static_cast<std::size_t>(len) : 1;
    }
    return out;
}

// The casts truncate toward zero, so -0.7 becomes 0, not -1.
std::pair<int, int> Trunc(double x, double y) { return {static_cast<int>(x), static_cast<int>(y)}; }

}  // namespace

std::pair<int, int> InputState::CursorPosition() const { return Trunc(curX_, curY_); }

bool InputState::IsTouchJustReleased(TouchID id) const {
    return std::find(justReleasedTouches_.begin(), justReleasedTouches_.end(), id) != justReleasedTouches_.end();
}

// An unknown id reads (0, 0). A finger released this tick still answers with its last position.
std::pair<int, int> InputState::TouchPosition(TouchID id) const {
    auto it = touches_.find(id);
    if (it == touches_.end()) return {0, 0};
    return Trunc(it->second.first, it->second.second);
}

bool InputState::IsKeyJustPressed(Key k) const { return std::find(keys_.begin(), keys_.end(), k) != keys_.end(); }

void InputState::OnCursor(double x, double y) {
    pendX_ = x;
    pendY_ = y;
}

// Edges are measured against the last pending state. A press and a release between two ticks
// therefore set both flags.
void InputState::OnButton(bool down) {
    if (down && !pendDown_) pendPressed_ = true;
    if (!down && pendDown_) pendReleased_ = true;
    pendDown_ = down;
}

void InputState::OnFingerDown(TouchID id, double x, double y) {
    pendTouches_[id] = {x, y};
    pendTouchDown_.push_back(id);
}

void InputState::OnFingerMove(TouchID id, double x, double y) {
    auto it = pendTouches_.find(id);
    if (it != pendTouches_.end()) it->second = {x, y};
}

// Only fingers that went down are recorded. The release position is ignored, so the last move's
// position stands.
void InputState::OnFingerUp(TouchID id, double, double) {
    if (pendTouches_.count(id)) pendTouchUp_.push_back(id);
}

void InputState::OnText(const std::string& utf8) { pendChars_ += DecodeUtf8(utf8); }

void InputState::OnKey(Key k) { pendKeys_.push_back(k); }

void InputState::OnWheel(double dy) { pendWheelY_ += dy; }

// Press counting: a new press restarts at 1, a held button counts up, and a button that is up
// reads 0.
void InputState::StartTick() {
    curX_ = pendX_;
    curY_ = pendY_;
    if (pendPressed_)
        pressTicks_ = 1;
    else if (pendDown_ && pressTicks_ > 0)
        ++pressTicks_;
    else if (!pendDown_)
        pressTicks_ = 0;
    buttonDown_ = pendDown_;
    justReleased_ = pendReleased_;
    pendPressed_ = pendReleased_ = false;

    // Fingers released in the previous tick are gone now; those released
    // since keep their last position for this tick.
    for (TouchID id : justReleasedTouches_) touches_.erase(id);
    // Moving and then clearing leaves the pending lists empty whatever the move left behind.
    justPressedTouches_ = std::move(pendTouchDown_);
    justReleasedTouches_ = std::move(pendTouchUp_);
    pendTouchDown_.clear();
    pendTouchUp_.clear();
    // The pending positions are copied, then released fingers are dropped from them. Next tick the
    // erase above removes them from touches_ as well.
    for (const auto& [id, pos] : pendTouches_) touches_[id] = pos;
    for (TouchID id : justReleasedTouches_) pendTouches_.erase(id);

    chars_ = std::move(pendChars_);
    pendChars_.clear();
    keys_ = std::move(pendKeys_);
    pendKeys_.clear();
    wheelY_ = pendWheelY_;
    pendWheelY_ = 0;
}

}  // namespace zarvok::platform
