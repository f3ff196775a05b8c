/*
 * The board for the Classic rules, built on BoardCore. Both constructors, for a new game from a
 * seed or for a given first state, seat the computer players from the battery. They also compute
 * the angle of each node's helper arrow and reset the move buffer. InputCheck, Move and StartAI
 * leave the shared phases to common helpers (sharedInputCheck, JointOrder, sharedAnswer) and
 * handle Territory and Soldiers here. Move applies the parsed inputs and records the step as a
 * Transition.
 */
#include "core1/board/board.h"

#include <algorithm>

#include "core1/ai/ai.h"
#include "corecommon/board_helpers.h"
#include "coreutils/composing.h"
#include "coreutils/orders.h"
#include "coreutils/rules.h"
#include "graphgen/graphgen.h"
#include "utils/errors.h"
#include "utils/numeric.h"

namespace zarvok::core1::board {

namespace {
std::size_t idx(int i) { return static_cast<std::size_t>(i); }
}  // namespace


Board::Board(int64_t seed, std::vector<int> players, int mode)
    : BoardCore(seed, std::move(players), mode, &state::NewState) {
    setUp();
}

Board::Board(state::State first, int64_t seed, std::vector<int> players, int mode)
    : BoardCore(std::move(first), seed, std::move(players), mode) {
    setUp();
}

void Board::setUp() {
    seatComputers(ai::AIBattery());
    const state::State& s = Current();
    // nodes_ holds the positions in the same order as the state's nodes; angles are measured from
    // node i to each neighbour.
    for (std::size_t i = 0; i < s.Nodes.size(); i++) {
        std::vector<double> angles;
        for (int j : s.Nodes[i].Neighbours) {
            angles.push_back(utils::GetAngle(nodes_[i], nodes_[idx(j)]));
        }
        // Every map node has an edge; a lone node points its arrow up.
        helperArrowsPositions_.push_back(angles.empty() ? 0 : utils::MaxEmptyAngleInCircle(angles));
    }
    ResetMoveBuffer();
}

Board::~Board() = default;

std::unique_ptr<Board> NewBoard(int64_t seed, std::vector<int> players, int mode) {
    return std::make_unique<Board>(seed, std::move(players), mode);
}

bool Board::InputCheck(int pid, const std::string& buffer) const {
    // The shared check gives an answer for the phases it handles; the others fall through.
    if (const auto shared = sharedInputCheck(pid, buffer)) {
        return *shared;
    }
    const state::State& s = Current();
    switch (s.MoveType) {
        case state::MoveType::Territory: {
            const auto nid = coreutils::StrToNid(buffer);
            // Text that does not parse is refused rather than thrown.
            return nid && s.CheckTerritoryInput(pid, *nid);
        }
        case state::MoveType::Soldiers: {
            const auto read = coreutils::StrToNids(buffer);
            return read.ok && s.CheckSoldiersInput(pid, read.nids);
        }
        default:
            break;
    }
    // The other phases reach here without an answer.
    throw ProgrammingError("no such option");
}

std::vector<int> Board::Move(const std::map<int, std::string>& input) {
    const state::State& s = Current();
    Transition step;
    std::optional<state::State> next;
    switch (s.MoveType) {
        case state::MoveType::Negotation: {
            const auto nids = coreutils::StringToNidsBatch(input);
            next = s.Negotation(nids);
            // The record keeps the proposals rather than the raw text.
            step.negotation = proposals(nids);
            break;
        }
        case state::MoveType::Moves: {
            auto joint = corecommon::JointOrder(static_cast<int>(s.Nodes.size()), input);
            next = s.MoveList(joint);
            step.moves = std::move(joint);
            break;
        }
        case state::MoveType::Territory: {
            const auto nids = coreutils::StringToNidBatch(input);
            next = s.Territory(nids);
            // The record keeps only which nodes were chosen, not by which seat.
            datstruct::Set named = datstruct::NewSet();
            for (const auto& [pid, nid] : nids) {
                named.Add(nid);
            }
            step.territory = named;
            break;
        }
        case state::MoveType::Soldiers: {
            const auto nids = coreutils::StringToNidsBatch(input);
            next = s.Soldiers(nids);
            // The soldier nodes are flattened in ascending seat order, as the map iterates.
            std::vector<int> all;
            for (const auto& [pid, list] : nids) {
                all.insert(all.end(), list.begin(), list.end());
            }
            step.soldiers = std::move(all);
            break;
        }
        case state::MoveType::End:
            throw ProgrammingError("End of game");
    }
    // Every case that does not throw has set next.
    return record(std::move(*next), std::move(step));
}

std::vector<int> Board::KillPlayers(const std::vector<int>& ids, const std::string& deathText) {
    // killStep is told which Transition field takes the killed seats.
    return killStep(ids, deathText, [](Transition& t) -> auto& { return t.killed; });
}

std::map<int, coreutils::DeathInfo> Board::Result() const { return corecommon::DeadPlayers(Current()); }

std::shared_ptr<coreutils::AIQueue> Board::StartAI() {
    return startComputers([](ai::AI& player, const state::State& s) {
        // Phases shared with the other rules are answered first.
        if (auto text = sharedAnswer(player, s)) {
            return std::move(*text);
        }
        switch (s.MoveType) {
            case state::MoveType::Territory:
                return coreutils::NidToStr(player.Territory(s));
            case state::MoveType::Soldiers:
                return coreutils::NidsToStr(player.Soldiers(s));
            default:
                break;
        }
        throw ProgrammingError("no such state");
    });
}

// The flag is true in every case here.
std::pair<std::string, bool> Board::StateStr() const { return {state::String(Current().MoveType), true}; }

}  // namespace zarvok::core1::board
