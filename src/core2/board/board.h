#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core2/state/state.h"
#include "corecommon/board_helpers.h"
#include "coreutils/ai_runner.h"
#include "coreutils/core_interface.h"
#include "coreutils/orders.h"
#include "datstruct/set.h"
#include "utils/vecf.h"

namespace zarvok::core2::ai {
struct AI;
}

namespace zarvok::core2::board {

// Soldiers ordered from one node to another in a recorded joint order.
using corecommon::Moved;

// What led from one state of the history to the next; only the fields of the
// step's kind are present.
struct Transition {
    // A movement step: the nodes the turn made neutral; KillPlayers: the nodes
    // whose owner changed.
    std::optional<datstruct::Set> reseted;
    // The joint order as submitted, before any fighting: the non-zero entries
    // of the merged order matrix (staying soldiers included), by (from, to).
    std::optional<state::SoldierMoves> moves;
    std::optional<datstruct::Set> territory;    // never filled in One City
    std::optional<std::map<int, std::vector<int>>> negotation;  // node -> seats that proposed it
};

struct BoardArgs {
    int64_t seed = 0;
    std::vector<int> players;  // kind per seat: 0 human, k >= 1 computer type k
    int mode = 0;
};

// A One City game driven by order texts, with its history, its computer
// players on a background task and the local player's order being composed.
class Board : public coreutils::CoreInterface {
public:
    Board(int64_t seed, std::vector<int> players, int mode);
    // A board whose history starts at the given state.
    Board(state::State first, int64_t seed, std::vector<int> players, int mode);
    Board(const Board&) = delete;
    ~Board() override;
    Board& operator=(const Board&) = delete;

    BoardArgs Args() const;

    bool InputCheck(int pid, const std::string& buffer) const override;
    std::vector<int> Move(const std::map<int, std::string>& input) override;
    std::vector<int> KillPlayers(const std::vector<int>& ids, const std::string& deathText) override;
    std::map<int, coreutils::DeathInfo> Result() const override;
    std::shared_ptr<coreutils::AIQueue> StartAI() override;

    int HistoryBoardStates() const;
    // The phase's name, and whether the map shows it (not during the turns).
    std::pair<std::string, bool> StateStr() const;
    const std::vector<utils::VecF>& GetNodesAsVecF() const;

    const std::vector<std::shared_ptr<const state::State>>& History() const { return history_; }
    const std::vector<Transition>& Transitions() const { return transitions_; }
    const state::State& Current() const { return *history_.back(); }
    const std::vector<std::vector<bool>>& Matrix() const { return Current().Matrix(); }

    void Tap(int pid, int nid);
    bool Holdable(int pid, int nid) const;
    void Holded(int pid, int nid);
    bool Draggable(int pid, int nid) const;
    void Draged(int pid, int n1, int n2);
    std::pair<std::string, bool> GetMoveBuffer(int pid) const;
    void ResetMoveBuffer();
    std::pair<std::vector<std::string>, std::vector<std::string>> PlayerText(int pid) const;
    std::vector<std::string> TutorialText() const;

    const datstruct::Set& NegotationNodes() const { return negotationNodes_; }
    const datstruct::Set& BannedNodes() const { return bannedNodes_; }
    const coreutils::Moves& PlannedMoves() const { return moves_; }

private:
    void setUp(state::State first);

    int64_t seed_;
    std::vector<int> players_;
    int mode_;
    std::vector<utils::VecF> nodes_;
    std::vector<std::shared_ptr<const state::State>> history_;
    std::vector<Transition> transitions_;
    datstruct::Set negotationNodes_;
    coreutils::Moves moves_;
    datstruct::Set bannedNodes_;
    std::vector<ai::AI> ais_;  // complete in the implementation only
    // Last member: its task is stopped and joined before anything it reads.
    coreutils::AIRunner aiRunner_;
};

std::unique_ptr<Board> NewBoard(int64_t seed, std::vector<int> players, int mode);

}  // namespace zarvok::core2::board
