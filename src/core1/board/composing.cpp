// The local player's order, composed from taps, holds and drags on the map.

#include <algorithm>

#include "core1/board/board.h"
#include "coreutils/composing.h"
#include "utils/errors.h"

namespace zarvok::core1::board {

namespace {
std::size_t idx(int i) { return static_cast<std::size_t>(i); }
}  // namespace

void Board::ResetMoveBuffer() {
    negotationNodes_ = datstruct::NewSet();
    bannedNodes_ = datstruct::NewSet();
    territoryNode_ = -1;
    const std::size_t n = nodes_.size();
    moves_.assign(n, std::vector<int>(n, 0));
    soldiersNodes_.clear();
}

void Board::Tap(int pid, int nid) {
    const state::State& s = Current();
    if (nid < 0 || nid >= static_cast<int>(s.Nodes.size())) {
        return;
    }
    switch (s.MoveType) {
        case state::MoveType::Negotation:
            coreutils::TapNegotiation(negotationNodes_, bannedNodes_, nid, static_cast<int>(s.AlivePlayers().size()),
                                      static_cast<int>(s.Nodes.size()),
                                      [&s](int a, int b) { return s.NodesTooClose(a, b); });
            return;
        case state::MoveType::Territory:
            if (s.Nodes[idx(nid)].Owner == pid) {
                territoryNode_ = nid;
            }
            return;
        case state::MoveType::Soldiers: {
            const state::Player& p = s.Players[idx(pid)];
            if (s.Nodes[idx(nid)].Owner == pid &&
                static_cast<int>(soldiersNodes_.size()) < p.MaxSoldiers - p.CurrSoldiers) {
                soldiersNodes_.push_back(nid);
            }
            return;
        }
        case state::MoveType::Moves:
        case state::MoveType::End:
            return;
    }
}

bool Board::Holdable(int /*pid*/, int nid) const {
    if (nid < 0 || nid >= static_cast<int>(moves_.size())) {
        return false;
    }
    return std::find(soldiersNodes_.begin(), soldiersNodes_.end(), nid) != soldiersNodes_.end() ||
           coreutils::RowPlanned(moves_, nid);
}

void Board::Holded(int pid, int nid) {
    if (!Holdable(pid, nid)) {
        return;
    }
    std::erase(soldiersNodes_, nid);
    std::fill(moves_[idx(nid)].begin(), moves_[idx(nid)].end(), 0);
}

bool Board::Draggable(int pid, int nid) const {
    const state::State& s = Current();
    return s.MoveType == state::MoveType::Moves && nid >= 0 && nid < static_cast<int>(s.Nodes.size()) &&
           s.Nodes[idx(nid)].Owner == pid && coreutils::Unplanned(moves_, nid, s.Nodes[idx(nid)].Soldiers) != 0;
}

void Board::Draged(int pid, int n1, int n2) {
    const state::State& s = Current();
    const int n = static_cast<int>(s.Nodes.size());
    if (n2 < 0 || n2 >= n || !Draggable(pid, n1) || !s.Matrix()[idx(n1)][idx(n2)]) {
        return;
    }
    moves_[idx(n1)][idx(n2)] += 1;
}

std::pair<std::string, bool> Board::GetMoveBuffer(int pid) const {
    const state::State& s = Current();
    std::string text;
    switch (s.MoveType) {
        case state::MoveType::Negotation:
            text = coreutils::NidsToStr(negotationNodes_.ToSlice());
            break;
        case state::MoveType::Moves:
            text = coreutils::MovesToStr(moves_);
            break;
        case state::MoveType::Territory:
            text = coreutils::NidToStr(territoryNode_);
            break;
        case state::MoveType::Soldiers:
            text = coreutils::NidsToStr(soldiersNodes_);
            break;
        case state::MoveType::End:
            return {"", false};
    }
    if (!InputCheck(pid, text)) {
        return {"", false};
    }
    return {text, true};
}

std::pair<std::vector<std::string>, std::vector<std::string>> Board::PlayerText(int pid) const {
    const state::State& s = Current();
    if (pid < 0 || pid >= static_cast<int>(s.Players.size())) {
        throw ProgrammingError("no such player");
    }
    const state::Player& p = s.Players[idx(pid)];
    return {{"Territory", "Soldiers"},
            {std::to_string(p.Territory), coreutils::SoldiersText(p.CurrSoldiers, p.CreatingSoldiers != 0, p.MaxSoldiers)}};
}

std::vector<std::string> Board::TutorialText() const {
    const state::State& s = Current();
    switch (s.MoveType) {
        case state::MoveType::Negotation: {
            const int k = static_cast<int>(s.AlivePlayers().size());
            return coreutils::NegotiationHint(k, s.MinimalDistanceBetweenNodes()[idx(k)]);
        }
        case state::MoveType::Moves:
            return coreutils::MovesHint();
        case state::MoveType::Territory:
            return {"Select a node from a connected part of your territory you want to keep."};
        case state::MoveType::Soldiers:
            return {"Select nodes where to create a new soldiers.", "Hold the node to reset."};
        case state::MoveType::End:
            return {};
    }
    throw ProgrammingError("dont happend");
}

}  // namespace zarvok::core1::board
