#pragma once

// The data one game screen shares with its map view and player panels. The
// screen makes and owns it; the map view makes the camera at its first
// layout.

#include <memory>
#include <optional>

#include "corewrapper/wrapper.h"
#include "game/core_interface.h"
#include "game/resources.h"
#include "vindle/camera.h"
#include "vindle/game.h"

namespace zarvok::game {

class Infobox;

struct Shared {
    std::shared_ptr<corewrapper::Wrapper> wrapper;
    // The user's player id; absent when nobody at this screen plays (a replay).
    std::optional<int> you;
    std::shared_ptr<CoreInterface> coreDriver;
    std::shared_ptr<const Resources> res;
    std::shared_ptr<vindle::Camera> camera;  // null until the map's first layout
    // The history position shown: 2 x state index, plus 1 for the step that
    // followed that state.
    int currState = 0;
    vindle::VindleController vindleController{nullptr};
    // The text panel, which a tap on the disc column opens.
    std::weak_ptr<Infobox> infobox;

    // The user's player, null without one.
    const corewrapper::Player* You() const { return you ? &wrapper->PlayerAt(*you) : nullptr; }
};

}  // namespace zarvok::game
