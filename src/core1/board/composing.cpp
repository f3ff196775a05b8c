// The local player's order, composed from taps, holds and drags on the map.

#include <algorithm>

#include "core1/board/board.h"
#include "coreutils/composing.h"
#include "utils/errors.h"

namespace zarvok::core1::board {

namespace {
std::size_t idx(int i) { return static_cast<std::size_t>(i); }
}  // namespace

// Clears the composing state shared with the base together with this board's own territory and
// soldier picks, so the next order starts empty.
void Board::ResetMoveBuffer() {
    resetSharedComposing();
    territoryNode_ = -1;
    soldiersNodes_.clear();
}

// Taps outside the map are ignored. In the territory phase a tap on an own node replaces the
// earlier pick, so only the last one counts. In the soldiers phase each tap on an own node is
// appended, and the same node may come again, until the player may build no more. For example,
// with MaxSoldiers 5 and CurrSoldiers 3 only two taps are kept. In Moves and End a tap does
// nothing here.
void Board::Tap(int pid, int nid) {
    const state::State& s = Current();
    if (nid < 0 || nid >= static_cast<int>(s.Nodes.size())) {
        return;
    }
    switch (s.MoveType) {
        case state::MoveType::Negotation:
            tapNegotiation(nid);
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

// The range is checked against moves_, not the map. A node is holdable when it was picked for a
// soldier or when coreutils::RowPlanned reports its row of moves_.
bool Board::Holdable(int /*pid*/, int nid) const {
    if (nid < 0 || nid >= static_cast<int>(moves_.size())) {
        return false;
    }
    return std::find(soldiersNodes_.begin(), soldiersNodes_.end(), nid) != soldiersNodes_.end() ||
           coreutils::RowPlanned(moves_, nid);
}

// Holding undoes everything picked on the node: std::erase drops every copy of it from the soldier
// picks, and its whole row of moves_ is zeroed, which cancels all movements out of it.
void Board::Holded(int pid, int nid) {
    if (!Holdable(pid, nid)) {
        return;
    }
    std::erase(soldiersNodes_, nid);
    std::fill(moves_[idx(nid)].begin(), moves_[idx(nid)].end(), 0);
}

// The shared text (negotiation, movement) is the default. The territory and soldiers phases
// replace it with this board's picks. checkedBuffer then judges the text with InputCheck for this
// player.
std::pair<std::string, bool> Board::GetMoveBuffer(int pid) const {
    std::optional<std::string> text = sharedBufferText();
    switch (Current().MoveType) {
        case state::MoveType::Territory:
            text = coreutils::NidToStr(territoryNode_);
            break;
        case state::MoveType::Soldiers:
            text = coreutils::NidsToStr(soldiersNodes_);
            break;
        default:
            break;
    }
    return checkedBuffer(text, [&](const std::string& t) { return InputCheck(pid, t); });
}

std::pair<std::vector<std::string>, std::vector<std::string>> Board::PlayerText(int pid) const {
    const state::Player& p = playerOf(pid);
    // The soldiers text marks pending production only as CreatingSoldiers being non-zero, not by
    // its amount.
    return {{"Territory", "Soldiers"},
            {std::to_string(p.Territory), coreutils::SoldiersText(p.CurrSoldiers, p.CreatingSoldiers != 0, p.MaxSoldiers)}};
}

// Territory and soldiers have their own hints. Other phases take the shared hint, and a phase with
// neither is a programming error.
std::vector<std::string> Board::TutorialText() const {
    switch (Current().MoveType) {
        case state::MoveType::Territory:
            return {"Select a node from a connected part of your territory you want to keep."};
        case state::MoveType::Soldiers:
            return {"Select nodes where to create a new soldiers.", "Hold the node to reset."};
        default:
            break;
    }
    if (auto hint = sharedHint()) {
        return *hint;
    }
    throw ProgrammingError("dont happend");
}

}  // namespace zarvok::core1::board
