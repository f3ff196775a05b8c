#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core2/state/state.h"
#include "corecommon/board_core.h"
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

using corecommon::BoardArgs;

// A One City game driven by order texts, with its history, its computer
// players on a background task and the local player's order being composed.
class Board : public coreutils::CoreInterface, public corecommon::BoardCore<state::State, Transition, ai::AI> {
public:
    Board(int64_t seed, std::vector<int> players, int mode);
    // A board whose history starts at the given state.
    Board(state::State first, int64_t seed, std::vector<int> players, int mode);
    ~Board() override;

    bool InputCheck(int pid, const std::string& buffer) const override;
    std::vector<int> Move(const std::map<int, std::string>& input) override;
    std::vector<int> KillPlayers(const std::vector<int>& ids, const std::string& deathText) override;
    std::map<int, coreutils::DeathInfo> Result() const override;
    std::shared_ptr<coreutils::AIQueue> StartAI() override;

    // The phase's name, and whether the map shows it (not during the turns).
    std::pair<std::string, bool> StateStr() const;

    void Tap(int pid, int nid);
    bool Holdable(int pid, int nid) const;
    void Holded(int pid, int nid);
    std::pair<std::string, bool> GetMoveBuffer(int pid) const;
    void ResetMoveBuffer();
    std::pair<std::vector<std::string>, std::vector<std::string>> PlayerText(int pid) const;
    std::vector<std::string> TutorialText() const;
};

std::unique_ptr<Board> NewBoard(int64_t seed, std::vector<int> players, int mode);

}  // namespace zarvok::core2::board
