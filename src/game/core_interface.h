#pragma once

// What the game screen asks of a board: the view side of a board of either
// mode. The screen shows the board through it and sends it the local
// player's gestures; it never reaches the rules directly. All calls come from
// the frame loop and none blocks.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/image.h"
#include "utils/vecf.h"
#include "vindle/camera.h"

namespace zarvok::corewrapper {
class Wrapper;
}

namespace zarvok::game {

class CoreInterface {
public:
    virtual ~CoreInterface() = default;

    // A drag by pid that began on node `from` was released over node `to`
    // (which may be `from`).
    virtual void Draged(int pid, int from, int to) = 0;
    // Whether a press by pid on nid may turn into a drag.
    virtual bool Draggable(int pid, int nid) const = 0;
    // Draws state historyState of the history; drawTrans asks for the orders
    // and events of the step that followed it. The last state always shows
    // the order being composed.
    virtual void Draw(platform::Image& screen, vindle::Camera& camera, int historyState, bool drawTrans) = 0;
    // The order composed so far as text, and whether it may be submitted now
    // (an order that may not comes back empty).
    virtual std::pair<std::string, bool> GetMoveBuffer(int pid) const = 0;
    // Node positions in game units.
    virtual const std::vector<utils::VecF>& GetNodesAsVecF() const = 0;
    // States in the history (at least 1).
    virtual int HistoryBoardStates() const = 0;
    // Whether holding nid may become a hold (it would clear something).
    virtual bool Holdable(int pid, int nid) const = 0;
    // pid held nid for the full time: that node's part of the order goes.
    virtual void Holded(int pid, int nid) = 0;
    // The camera, once, at the map's first layout; the board keeps it for its
    // drawing and its number fonts follow its zoom.
    virtual void Init(std::shared_ptr<vindle::Camera> camera) = 0;
    // Lines of pid's block in the player panel, as (left texts, right texts).
    virtual std::pair<std::vector<std::string>, std::vector<std::string>> PlayerText(int pid) const = 0;
    // Forgets the order being composed.
    virtual void ResetMoveBuffer() = 0;
    // The name of the current phase, and whether the map shows it as its label.
    virtual std::pair<std::string, bool> StateStr() const = 0;
    // pid tapped nid.
    virtual void Tap(int pid, int nid) = 0;
    // The hint paragraphs of the current phase.
    virtual std::vector<std::string> TutorialText() const = 0;
    // Once per tick: the number fonts follow the window size.
    virtual void Update() = 0;
};

// The view of the wrapper's board; the wrapper must outlive it. A board that
// has no view is a programming error ("the board has no view").
std::shared_ptr<CoreInterface> NewBoardView(corewrapper::Wrapper& wrapper);

}  // namespace zarvok::game
