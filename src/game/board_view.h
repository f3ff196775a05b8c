#pragma once

// The board views: the side of a board the game screen sees. A view sits
// beside the board of one mode, passes the local player's gestures and the
// composing of orders on to it, and draws any state of its history: bare, with
// the orders and events of the step that followed it, or (the last state)
// with the order being composed. The board belongs to the wrapper, which
// outlives the view.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "boarddraw/board_draw.h"
#include "coreutils/orders.h"
#include "game/core_interface.h"
#include "platform/image.h"
#include "utils/vecf.h"
#include "vindle/camera.h"
#include "vindlew/fonter.h"

namespace zarvok::core1::board {
class Board;
}
namespace zarvok::core2::board {
class Board;
}

namespace zarvok::game {

// What both views do alike: everything but the look of a node, which each
// mode computes itself (Looks).
template <class BoardT>
class BoardView : public CoreInterface {
public:
    explicit BoardView(BoardT& board) : board_(board) {}

    void Draged(int pid, int from, int to) override;
    bool Draggable(int pid, int nid) const override;
    // Edges, then every node of the state in id order, then (last state only)
    // the arrows of the movement that led to it. A historyState outside the
    // history, or drawing before Init, is a programming error.
    void Draw(platform::Image& screen, vindle::Camera& camera, int historyState, bool drawTrans) override;
    std::pair<std::string, bool> GetMoveBuffer(int pid) const override;
    const std::vector<utils::VecF>& GetNodesAsVecF() const override;
    int HistoryBoardStates() const override;
    bool Holdable(int pid, int nid) const override;
    void Holded(int pid, int nid) override;
    // Loads the map's pictures and makes the number fonters, which follow the
    // camera's zoom; the view keeps the camera for them.
    void Init(std::shared_ptr<vindle::Camera> camera) override;
    std::pair<std::vector<std::string>, std::vector<std::string>> PlayerText(int pid) const override;
    void ResetMoveBuffer() override;
    std::pair<std::string, bool> StateStr() const override;
    void Tap(int pid, int nid) override;
    std::vector<std::string> TutorialText() const override;
    void Update() override;

    // What every node of state historyState shows, in id order: the bare
    // state; with drawTrans the step that followed it; for the last state the
    // order being composed whatever drawTrans says. A historyState outside
    // the history is a programming error ("no such history state").
    virtual std::vector<boarddraw::NodeLook> Looks(int historyState, bool drawTrans) const = 0;
    // The movement whose arrows are drawn over state historyState, as a
    // nodes-by-nodes matrix: the one recorded by the step into the last
    // state; absent for other states and after other steps.
    std::optional<coreutils::Moves> HelpArrowMoves(int historyState) const;

protected:
    BoardT& board_;

private:
    std::shared_ptr<vindle::Camera> camera_;  // read by the fonters
    std::vector<std::shared_ptr<vindlew::Fonter>> fonters_;
    boarddraw::EdgeLayer edges_;
};

extern template class BoardView<core1::board::Board>;
extern template class BoardView<core2::board::Board>;

// The Classic board's view: territory choices and soldier placements show as
// selections, and the nodes of the last such step get a pointing arrow.
class ClassicView final : public BoardView<core1::board::Board> {
public:
    using BoardView::BoardView;
    std::vector<boarddraw::NodeLook> Looks(int historyState, bool drawTrans) const override;
};

// The One City board's view: cities are drawn as such, and the nodes a turn
// made neutral are crossed out.
class OneCityView final : public BoardView<core2::board::Board> {
public:
    using BoardView::BoardView;
    std::vector<boarddraw::NodeLook> Looks(int historyState, bool drawTrans) const override;
};

}  // namespace zarvok::game
