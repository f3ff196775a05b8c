#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core1/state/state.h"
#include "corecommon/board_core.h"
#include "corecommon/board_helpers.h"
#include "coreutils/ai_runner.h"
#include "coreutils/core_interface.h"
#include "coreutils/orders.h"
#include "datstruct/set.h"
#include "utils/vecf.h"

namespace zarvok::core1::ai {
struct AI;
}

namespace zarvok::core1::board {

// Soldiers ordered from one node to another in a recorded joint order.
using corecommon::Moved;

// What led from one state of the history to the next; only the field of the
// step's kind is present.
struct Transition {
    std::optional<datstruct::Set> killed;       // nodes whose owner changed by KillPlayers
    // The joint order as submitted, before any fighting: the non-zero entries
    // of the merged order matrix (staying soldiers included), by (from, to).
    std::optional<state::SoldierMoves> moves;
    std::optional<datstruct::Set> territory;    // nodes named in a territory step
    std::optional<std::vector<int>> soldiers;   // all soldier lists joined, seats ascending
    std::optional<std::map<int, std::vector<int>>> negotation;  // node -> seats that proposed it
};

using corecommon::BoardArgs;

// A Classic game driven by order texts: checks and applies them, keeps every
// state with a record of each step, runs the computer players in the
// background, and composes the local player's order from taps and drags.
class Board : public coreutils::CoreInterface, public corecommon::BoardCore<state::State, Transition, ai::AI> {
public:
    Board(int64_t seed, std::vector<int> players, int mode);
    // A board whose history starts at the given state (its map is the
    // state's); the computer players are seeded from seed as usual.
    Board(state::State first, int64_t seed, std::vector<int> players, int mode);
    ~Board() override;

    // The rules side.
    bool InputCheck(int pid, const std::string& buffer) const override;
    std::vector<int> Move(const std::map<int, std::string>& input) override;
    std::vector<int> KillPlayers(const std::vector<int>& ids, const std::string& deathText) override;
    std::map<int, coreutils::DeathInfo> Result() const override;
    std::shared_ptr<coreutils::AIQueue> StartAI() override;

    // The current phase's name, and whether the map shows it (always).
    std::pair<std::string, bool> StateStr() const;
    const std::vector<double>& HelperArrowsPositions() const { return helperArrowsPositions_; }

    // The order being composed by the local player.
    void Tap(int pid, int nid);
    bool Holdable(int pid, int nid) const;
    void Holded(int pid, int nid);
    // The composed order as text, and whether it is a valid order now (an
    // invalid one comes back empty).
    std::pair<std::string, bool> GetMoveBuffer(int pid) const;
    void ResetMoveBuffer();
    // ({"Territory", "Soldiers"}, {"5", "2+/2"})
    std::pair<std::vector<std::string>, std::vector<std::string>> PlayerText(int pid) const;
    std::vector<std::string> TutorialText() const;

    const std::vector<int>& SoldiersNodes() const { return soldiersNodes_; }
    int TerritoryNode() const { return territoryNode_; }

private:
    void setUp();

    std::vector<int> soldiersNodes_;
    int territoryNode_ = -1;
    std::vector<double> helperArrowsPositions_;
};

std::unique_ptr<Board> NewBoard(int64_t seed, std::vector<int> players, int mode);

}  // namespace zarvok::core1::board
