/*
 * Tracks the one press a button follows across ticks: Follow latches the first touch of a tick
 * while none is held, TakeRelease hands it back once released, and Clicked runs both.
 */
#include "vindlew/press.h"

#include <utility>

namespace zarvok::vindlew {

bool FollowedPress::Follow(const vindle::Input& in) {
    if (touch_) return false;
    auto delivered = in.Touches();
    if (delivered.empty()) return false;
    touch_ = delivered.front();
    return true;
}

std::optional<vindle::LTouch> FollowedPress::TakeRelease() {
    if (touch_ && touch_->Released()) return std::exchange(touch_, std::nullopt);
    return std::nullopt;
}

bool FollowedPress::Clicked(const vindle::Input& in) {
    Follow(in);
    const auto released = TakeRelease();
    return released && released->InMe();
}

}  // namespace zarvok::vindlew
