#include "game/board_view.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <type_traits>
#include <utility>

#include "core1/board/board.h"
#include "core2/board/board.h"
#include "corecommon/soldier_moves.h"
#include "corewrapper/wrapper.h"
#include "datstruct/set.h"
#include "utils/errors.h"

namespace zarvok::game {

namespace {

using boarddraw::NodeLook;

std::size_t idx(int i) { return static_cast<std::size_t>(i); }

// What a drawing lays over the bare state.
enum class Overlay {
    Bare,       // nothing
    Step,       // the orders and events of the step that followed the state
    Composing,  // the last state: the order being composed
};

Overlay overlayOf(int historyState, bool drawTrans, int states) {
    if (historyState < 0 || historyState >= states) {
        throw ProgrammingError("no such history state");
    }
    if (historyState == states - 1) {
        return Overlay::Composing;
    }
    return drawTrans ? Overlay::Step : Overlay::Bare;
}

bool has(const std::optional<datstruct::Set>& set, int nid) { return set && set->Has(nid); }

int occurrences(const std::vector<int>& list, int nid) {
    return static_cast<int>(std::count(list.begin(), list.end(), nid));
}

// One group per other node that row nid of the matrix sends soldiers to, in
// node order; soldiers told to stay are no group.
std::vector<coreutils::Outgoing> outgoingOf(const coreutils::Moves& moves, int nid,
                                            const std::vector<utils::VecF>& nodes) {
    std::vector<coreutils::Outgoing> out;
    const std::vector<int>& row = moves[idx(nid)];
    for (std::size_t j = 0; j < row.size(); j++) {
        if (j != idx(nid) && row[j] != 0) {
            out.push_back({nodes[j], row[j]});
        }
    }
    return out;
}

// What one drawing of a history state reads from the board.
template <class BoardT>
struct Frame {
    using State = std::remove_cvref_t<decltype(std::declval<const BoardT&>().Current())>;
    using Transition = typename std::remove_cvref_t<decltype(std::declval<const BoardT&>().Transitions())>::value_type;

    Overlay t;
    const State& state;
    const State* before;         // the state before it, if any
    const Transition* step;      // the record of the step out of it (Overlay::Step)
    const Transition* previous;  // the record of the step into it, if any
};

// The looks of every node of state historyState with what both modes show
// alike: owner and soldiers, the groups leaving the node, the seats that
// proposed it and the recorded territory choices; the negotiation nodes and
// their bans while composing. modeLook(look, nid, frame) adds what the mode
// shows besides.
template <class BoardT, class ModeLook>
std::vector<NodeLook> looksOf(const BoardT& board, int historyState, bool drawTrans, ModeLook modeLook) {
    const Overlay t = overlayOf(historyState, drawTrans, board.HistoryBoardStates());
    const auto& history = board.History();
    const auto& transitions = board.Transitions();
    const Frame<BoardT> frame{t, *history[idx(historyState)],
                              historyState > 0 ? history[idx(historyState - 1)].get() : nullptr,
                              t == Overlay::Step ? &transitions[idx(historyState)] : nullptr,
                              historyState > 0 ? &transitions[idx(historyState - 1)] : nullptr};

    const std::vector<utils::VecF>& positions = board.GetNodesAsVecF();
    const int n = static_cast<int>(positions.size());
    std::optional<coreutils::Moves> recorded;
    if (frame.step && frame.step->moves) {
        recorded = corecommon::ToMatrix(n, *frame.step->moves);
    }
    const coreutils::Moves* moves = t == Overlay::Composing ? &board.PlannedMoves() : recorded ? &*recorded : nullptr;

    std::vector<NodeLook> looks;
    looks.reserve(frame.state.Nodes.size());
    for (int nid = 0; nid < static_cast<int>(frame.state.Nodes.size()); nid++) {
        const auto& node = frame.state.Nodes[idx(nid)];
        NodeLook look;
        look.pid = node.Owner;
        look.soldiers = node.Soldiers;
        look.creating = node.MakingSoldiers;
        if (moves) {
            look.outgoing = outgoingOf(*moves, nid, positions);
        }
        if (frame.step) {
            look.selected = has(frame.step->territory, nid);
            if (frame.step->negotation) {
                if (const auto who = frame.step->negotation->find(nid); who != frame.step->negotation->end()) {
                    look.whoChosePlayers = who->second;
                }
            }
        }
        if (t == Overlay::Composing) {
            look.selected = board.NegotationNodes().Has(nid);
            look.banned = board.BannedNodes().Has(nid);
        }
        modeLook(look, nid, frame);
        looks.push_back(std::move(look));
    }
    return looks;
}

}  // namespace

// --- What both views do alike ----------------------------------------------------

template <class BoardT>
void BoardView<BoardT>::Draged(int pid, int from, int to) {
    board_.Draged(pid, from, to);
}

template <class BoardT>
bool BoardView<BoardT>::Draggable(int pid, int nid) const {
    return board_.Draggable(pid, nid);
}

template <class BoardT>
std::pair<std::string, bool> BoardView<BoardT>::GetMoveBuffer(int pid) const {
    return board_.GetMoveBuffer(pid);
}

template <class BoardT>
const std::vector<utils::VecF>& BoardView<BoardT>::GetNodesAsVecF() const {
    return board_.GetNodesAsVecF();
}

template <class BoardT>
int BoardView<BoardT>::HistoryBoardStates() const {
    return board_.HistoryBoardStates();
}

template <class BoardT>
bool BoardView<BoardT>::Holdable(int pid, int nid) const {
    return board_.Holdable(pid, nid);
}

template <class BoardT>
void BoardView<BoardT>::Holded(int pid, int nid) {
    board_.Holded(pid, nid);
}

template <class BoardT>
std::pair<std::vector<std::string>, std::vector<std::string>> BoardView<BoardT>::PlayerText(int pid) const {
    return board_.PlayerText(pid);
}

template <class BoardT>
void BoardView<BoardT>::ResetMoveBuffer() {
    board_.ResetMoveBuffer();
}

template <class BoardT>
std::pair<std::string, bool> BoardView<BoardT>::StateStr() const {
    return board_.StateStr();
}

template <class BoardT>
void BoardView<BoardT>::Tap(int pid, int nid) {
    board_.Tap(pid, nid);
}

template <class BoardT>
std::vector<std::string> BoardView<BoardT>::TutorialText() const {
    return board_.TutorialText();
}

template <class BoardT>
void BoardView<BoardT>::Init(std::shared_ptr<vindle::Camera> camera) {
    boarddraw::Init();
    // The new fonters read the new camera; the old ones go before it does.
    fonters_ = boarddraw::GetFonters(*camera);
    camera_ = std::move(camera);
}

template <class BoardT>
void BoardView<BoardT>::Update() {
    for (const auto& fonter : fonters_) {
        fonter->Update(-1, -1);
    }
}

template <class BoardT>
std::optional<coreutils::Moves> BoardView<BoardT>::HelpArrowMoves(int historyState) const {
    const int states = board_.HistoryBoardStates();
    if (overlayOf(historyState, false, states) != Overlay::Composing || historyState == 0) {
        return std::nullopt;
    }
    const auto& moves = board_.Transitions()[idx(historyState - 1)].moves;
    if (!moves) {
        return std::nullopt;
    }
    return corecommon::ToMatrix(static_cast<int>(board_.GetNodesAsVecF().size()), *moves);
}

template <class BoardT>
void BoardView<BoardT>::Draw(platform::Image& screen, vindle::Camera& camera, int historyState, bool drawTrans) {
    if (fonters_.empty()) {
        throw ProgrammingError("the board view is drawn before Init");
    }
    const std::vector<NodeLook> looks = Looks(historyState, drawTrans);
    const std::vector<utils::VecF>& nodes = board_.GetNodesAsVecF();
    // The map view lies on white: its edges are kept over white and copied.
    edges_.Draw(screen, camera, nodes, board_.Matrix(), platform::White);
    const auto& state = *board_.History()[idx(historyState)];
    for (std::size_t nid = 0; nid < looks.size(); nid++) {
        boarddraw::DrawNode(screen, camera, fonters_, state.Nodes[nid].Pos, looks[nid]);
    }
    if (const auto arrows = HelpArrowMoves(historyState)) {
        boarddraw::DrawHelpArrows(screen, camera, nodes, *arrows);
    }
}

template class BoardView<core1::board::Board>;
template class BoardView<core2::board::Board>;

// --- Classic -----------------------------------------------------------------------

std::vector<NodeLook> ClassicView::Looks(int historyState, bool drawTrans) const {
    using Board = core1::board::Board;
    const Board& board = board_;
    return looksOf(board, historyState, drawTrans, [&board](NodeLook& look, int nid, const Frame<Board>& f) {
        switch (f.t) {
            case Overlay::Bare:
                return;
            case Overlay::Step:
                look.selectedMoreTimes = f.step->soldiers ? occurrences(*f.step->soldiers, nid) : 0;
                look.banned = has(f.step->killed, nid);
                return;
            case Overlay::Composing: {
                look.selected = look.selected || board.TerritoryNode() == nid;
                look.selectedMoreTimes = occurrences(board.SoldiersNodes(), nid);
                // A node just lost to neutrality is crossed out.
                const bool lost =
                    f.before && f.before->Nodes[idx(nid)].Owner != -1 && f.state.Nodes[idx(nid)].Owner == -1;
                look.banned = look.banned || lost;
                // The arrow points at the nodes named in the territory or
                // soldier step that led here.
                if (f.previous && (has(f.previous->territory, nid) ||
                                   (f.previous->soldiers && occurrences(*f.previous->soldiers, nid) > 0))) {
                    look.pointingArrowAngle = board.HelperArrowsPositions()[idx(nid)];
                }
                return;
            }
        }
    });
}

// --- One City ----------------------------------------------------------------------

std::vector<NodeLook> OneCityView::Looks(int historyState, bool drawTrans) const {
    return looksOf(board_, historyState, drawTrans, [](NodeLook& look, int nid, const Frame<core2::board::Board>& f) {
        look.city = f.state.Nodes[idx(nid)].City;
        switch (f.t) {
            case Overlay::Bare:
                return;
            case Overlay::Step:
                look.banned = has(f.step->reseted, nid);
                return;
            case Overlay::Composing:
                // What the step into this state made neutral stays crossed out.
                look.banned = look.banned || (f.previous && has(f.previous->reseted, nid));
                return;
        }
    });
}

// --- The view of a wrapped game ----------------------------------------------------

std::shared_ptr<CoreInterface> NewBoardView(corewrapper::Wrapper& wrapper) {
    if (core1::board::Board* classic = wrapper.Classic()) {
        return std::make_shared<ClassicView>(*classic);
    }
    if (core2::board::Board* oneCity = wrapper.OneCity()) {
        return std::make_shared<OneCityView>(*oneCity);
    }
    throw ProgrammingError("the board has no view");
}

}  // namespace zarvok::game
