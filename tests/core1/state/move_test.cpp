/*
 * Tests the resolution of the movement phase on a six-node ladder map. Each hand-made case is
 * resolved once through per-player order matrices (Move) and once through the merged, sorted order
 * list (MoveList). The two results must be equal, must leave the input state unchanged, must match
 * the expected nodes, deaths and phase, and must pass FindInvariantViolation. Further tests cover
 * the phase that follows a movement, the exact ProgrammingError texts for bad orders, the phase
 * guard, and conversion between the list and matrix forms.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core1/state/invariants.h"
#include "core1/state/state.h"
#include "fixtures.h"
#include "utils/errors.h"

namespace zarvok::core1::state {
namespace {

using testing::Describe;
using testing::MakeMap;
using testing::MakeState;
using testing::NodeSpecs;
using testing::ToString;

constexpr int A = 0;
constexpr int B = 1;
constexpr int C = 2;
constexpr int N = -1;  // neutral

// 0 - 1 - 2
// |   |   |
// 3 - 4 - 5
const graphgen::Data& Ladder() {
    // Static, so every case shares one map; the node count 6 is assumed by AsMatrices and the
    // assertion tests.
    static const graphgen::Data map = MakeMap(6, {{0, 1}, {1, 2}, {3, 4}, {4, 5}, {0, 3}, {1, 4}, {2, 5}});
    return map;
}

// One expected death: the player, its result and its text.
struct Death {
    int pid;
    coreutils::Result result;
    std::string text;
};

// One rule case. The deaths list must name every player who dies, because the test also compares
// the number of dead players with it; phase is checked only when it is set.
struct MoveCase {
    std::string rule;
    int players;
    NodeSpecs before;
    std::map<int, SoldierMoves> orders;  // per player, ascending (from, to)
    NodeSpecs after;
    std::vector<Death> deaths = {};
    std::optional<MoveType> phase = std::nullopt;
};

// Both forms of the joint order: one matrix per player, and the merged list.
std::map<int, coreutils::Moves> AsMatrices(const MoveCase& c) {
    // Gives every player from 0 to players-1 a matrix, an all-zero one when it has no orders, so
    // Move receives an entry for each player.
    std::map<int, coreutils::Moves> out;
    for (int pid = 0; pid < c.players; pid++) {
        auto it = c.orders.find(pid);
        out[pid] = ToMatrix(6, it == c.orders.end() ? SoldierMoves{} : it->second);
    }
    return out;
}

// Merges all players' orders and sorts them, because MoveList rejects lists that are not in
// ascending (from, to) order.
SoldierMoves AsList(const MoveCase& c) {
    SoldierMoves all;
    for (const auto& [pid, list] : c.orders) {
        all.insert(all.end(), list.begin(), list.end());
    }
    std::sort(all.begin(), all.end());
    return all;
}

const std::vector<MoveCase>& Cases() {
    // In the first case B sends all 3 soldiers from node 0 to A's node 1, which holds 3: A keeps
    // node 1 with 1 and node 0 stays B's with 0. In the fourth, A moves all 3 from node 1 to the
    // neutral node 2 while B sends 2 from node 0 into node 1, so B takes node 1 with 2 and its 2
    // in production are lost, and A takes node 2 with 3. In the head-on case with 5 against 3, A
    // ends on node 0 with 2 and B, with no node left, is killed; C still lives, so nobody wins.
    static const std::vector<MoveCase> cases{
        {"a defender of 3 attacked by 3 keeps the node with 1",
         2,
         {{B, 3}, {A, 3}, {N}, {N}, {N}, {N}},
         {{B, {{0, 1, 3}}}},
         {{B, 0}, {A, 1}, {N}, {N}, {N}, {N}}},
        {"a defender of 3 attacked by 4 loses the node, the attacker keeps 1",
         2,
         {{B, 4}, {A, 3}, {A, 1}, {N}, {N}, {N}},
         {{B, {{0, 1, 4}}}},
         {{B, 0}, {B, 1}, {A, 1}, {N}, {N}, {N}}},
        {"a defender of 3 attacked by 1 keeps all 3",
         2,
         {{B, 1}, {A, 3}, {N}, {N}, {N}, {N}},
         {{B, {{0, 1, 1}}}},
         {{B, 0}, {A, 3}, {N}, {N}, {N}, {N}}},
        {"an emptied node falls to a single attacker and loses its production",
         2,
         {{B, 2}, {A, 3, 2}, {N}, {N}, {N}, {N}},
         {{A, {{1, 2, 3}}}, {B, {{0, 1, 2}}}},
         {{B, 0}, {B, 2, 0}, {A, 3}, {N}, {N}, {N}}},
        {"head-on, 5 against 3: 2 travel on and take the node they were sent to",
         3,
         {{B, 3}, {A, 5}, {N}, {N}, {N}, {C, 1}},
         {{A, {{1, 0, 5}}}, {B, {{0, 1, 3}}}},
         {{A, 2}, {A, 0}, {N}, {N}, {N}, {C, 1}},
         {{B, coreutils::Result::Lost, "Killed"}}},
        {"head-on, 3 against 3: nobody arrives and both nodes stay with their owners",
         2,
         {{B, 3}, {A, 3}, {N}, {N}, {N}, {N}},
         {{A, {{1, 0, 3}}}, {B, {{0, 1, 3}}}},
         {{B, 0}, {A, 0}, {N}, {N}, {N}, {N}}},
        {"head-on survivors fight the soldiers that stayed behind",
         3,
         {{B, 4}, {A, 5}, {N}, {N}, {N}, {C, 1}},
         {{A, {{1, 0, 5}}}, {B, {{0, 1, 3}}}},
         {{A, 1}, {A, 0}, {N}, {N}, {N}, {C, 1}},
         {{B, coreutils::Result::Lost, "Killed"}}},
        {"armies of 5, 4 and 4 on a neutral node: the 5 take it with 1",
         3,
         {{N}, {A, 5}, {N}, {B, 4}, {N}, {C, 4}},
         {{A, {{1, 4, 5}}}, {B, {{3, 4, 4}}}, {C, {{5, 4, 4}}}},
         {{N}, {A, 0}, {N}, {B, 0}, {A, 1}, {C, 0}}},
        {"two attackers of 4 against a defender of 1: the owner keeps the node with 0",
         3,
         {{N}, {A, 1}, {N}, {B, 4}, {A, 1}, {C, 4}},
         {{B, {{3, 4, 4}}}, {C, {{5, 4, 4}}}},
         {{N}, {A, 1}, {N}, {B, 0}, {A, 0}, {C, 0}}},
        {"two equal attackers stronger than nobody leave a neutral node neutral",
         3,
         {{N}, {A, 1}, {N}, {B, 3}, {N}, {C, 3}},
         {{B, {{3, 4, 3}}}, {C, {{5, 4, 3}}}},
         {{N}, {A, 1}, {N}, {B, 0}, {N}, {C, 0}}},
        {"an order to stay is ignored",
         2,
         {{B, 1}, {A, 3}, {N}, {N}, {N}, {N}},
         {{A, {{1, 1, 2}}}},
         {{B, 1}, {A, 3}, {N}, {N}, {N}, {N}}},
        {"soldiers ordered to stay count with the ones that do not move",
         2,
         {{B, 1}, {A, 3}, {N}, {N}, {N}, {N}},
         {{A, {{1, 1, 2}, {1, 2, 1}}}},
         {{B, 1}, {A, 2}, {A, 1}, {N}, {N}, {N}}},
        {"arrivals of one attacker from several nodes add up",
         2,
         {{B, 2}, {A, 3}, {B, 2}, {N}, {A, 1}, {N}},
         {{B, {{0, 1, 2}, {2, 1, 2}}}},
         {{B, 0}, {B, 1}, {B, 0}, {N}, {A, 1}, {N}}},
        {"the owner's arrivals add to its defence",
         2,
         {{B, 3}, {A, 2}, {N}, {N}, {A, 1}, {N}},
         {{A, {{4, 1, 1}}}, {B, {{0, 1, 3}}}},
         {{B, 0}, {A, 1}, {N}, {N}, {A, 0}, {N}}},
        {"without soldiers staying the owner's arrivals have no half and can tie",
         2,
         {{B, 3}, {A, 2}, {N}, {N}, {A, 3}, {N}},
         {{A, {{1, 2, 2}, {4, 1, 3}}}, {B, {{0, 1, 3}}}},
         {{B, 0}, {A, 0}, {A, 2}, {N}, {A, 0}, {N}}},
        {"movements between two nodes of one owner are not reduced",
         2,
         {{A, 2}, {A, 1}, {N}, {N}, {N}, {B, 1}},
         {{A, {{0, 1, 2}, {1, 0, 1}}}},
         {{A, 1}, {A, 2}, {N}, {N}, {N}, {B, 1}}},
        {"a node whose soldiers all leave keeps its owner",
         2,
         {{N}, {A, 2}, {A, 1}, {N}, {N}, {B, 1}},
         {{A, {{1, 2, 2}}}},
         {{N}, {A, 0}, {A, 3}, {N}, {N}, {B, 1}}},
        {"the last node lost ends the game: the loser is killed, the other wins",
         2,
         {{B, 1}, {A, 4}, {N}, {N}, {N}, {N}},
         {{A, {{1, 0, 4}}}},
         {{A, 3}, {A, 0}, {N}, {N}, {N}, {N}},
         {{B, coreutils::Result::Lost, "Killed"}, {A, coreutils::Result::Win, "Won"}},
         MoveType::End},
    };
    return cases;
}

TEST(MoveResolution, RulesOnHandMadeMaps) {
    for (const MoveCase& c : Cases()) {
        SCOPED_TRACE(c.rule);
        // Every case starts in the movement phase with all players playing, since MakeState gets
        // no playing list.
        const State before = MakeState(Ladder(), c.players, MoveType::Moves, c.before);
        // A copy to prove afterwards that neither resolution changed the state it was called on.
        const State untouched = before;
        for (const auto& [pid, m] : AsMatrices(c)) {
            // The orders must pass input validation, so a failure points at the rule and not at a
            // malformed order.
            ASSERT_TRUE(before.CheckMoveInput(pid, m)) << "player " << pid;
        }
        const State viaMatrix = before.Move(AsMatrices(c));
        const State viaList = before.MoveList(AsList(c));
        EXPECT_EQ(ToString(Describe(viaMatrix)), ToString(c.after));
        // Compares the whole states, not just the node descriptions, so players and phase must
        // agree too.
        EXPECT_TRUE(viaList == viaMatrix) << ToString(Describe(viaList));
        EXPECT_TRUE(before == untouched);
        EXPECT_EQ(FindInvariantViolation(viaMatrix), std::nullopt);
        for (const Death& d : c.deaths) {
            const Player& p = viaMatrix.Players[static_cast<std::size_t>(d.pid)];
            EXPECT_TRUE(p.Dead) << d.pid;
            EXPECT_EQ(p.DeathInfo, (coreutils::DeathInfo{d.result, d.text})) << d.pid;
        }
        // Counting all dead players catches deaths a case did not expect.
        const auto dead = std::count_if(viaMatrix.Players.begin(), viaMatrix.Players.end(),
                                        [](const Player& p) { return p.Dead; });
        EXPECT_EQ(static_cast<std::size_t>(dead), c.deaths.size());
        if (c.phase) {
            EXPECT_EQ(viaMatrix.MoveType, *c.phase);
        }
    }
}

TEST(MoveResolution, MovementWithoutSplitConvertsProductionAndAsksForSoldiers) {
    // A: nodes 0 and 1 (2 soldiers, 1 in the making), B: node 5 with 1 soldier.
    const State before =
        MakeState(Ladder(), 2, MoveType::Moves, {{A, 1}, {A, 1, 1}, {N}, {N}, {N}, {B, 1}});
    // An empty map means nobody sends orders; node 1's soldier in production becomes a real one,
    // giving 2.
    const State after = before.Move(std::map<int, coreutils::Moves>{});
    EXPECT_EQ(after.Nodes[1].Soldiers, 2);
    EXPECT_EQ(after.Nodes[1].MakingSoldiers, 0);
    // A holds 3 soldiers against a limit of 1: nobody builds, everyone moves.
    EXPECT_EQ(after.MoveType, MoveType::Moves);
    EXPECT_EQ(after.Playing(), (std::vector<int>{A, B}));
}

TEST(MoveResolution, CapturingPartOfATerritoryLeadsToTheTerritoryPhase) {
    // A owns the row 0-1-2; B takes the middle with 2 against 0.
    const State before =
        MakeState(Ladder(), 2, MoveType::Moves, {{A, 0, 1}, {A, 0}, {A, 0}, {N}, {B, 2}, {N}});
    // B moves 2 from node 4 into node 1, which A holds with 0, and cuts A's row 0-1-2 into nodes 0
    // and 2, so A alone must choose a part.
    const State after = before.MoveList({{4, 1, 2}});
    EXPECT_EQ(after.Nodes[1].Owner, B);
    EXPECT_EQ(after.MoveType, MoveType::Territory);
    EXPECT_EQ(after.Playing(), (std::vector<int>{A}));
    // Production waits for the territory phase.
    EXPECT_EQ(after.Nodes[0].MakingSoldiers, 1);
}

TEST(MoveAssertions, MatrixViolationsStopWithTheirTexts) {
    const State s = MakeState(Ladder(), 2, MoveType::Moves, {{A, 2}, {A, 1}, {N}, {B, 1}, {N}, {N}});
    // A malformed matrix with the exact text its ProgrammingError must carry.
    struct Bad {
        std::string text;
        SoldierMoves moves;
    };
    // In the last case the 1 soldier on the diagonal counts with the 2 sent out, making 3 against
    // node 0's 2 soldiers.
    const std::vector<Bad> cases{
        {"outcoming is less then 0", {{0, 1, -1}}},
        {"wrong connection", {{0, 2, 1}}},
        {"outcoming > soldiers", {{0, 1, 2}, {0, 3, 1}}},
        {"outcoming > soldiers", {{0, 0, 1}, {0, 1, 2}}},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.text);
        // The matrix is filled directly rather than through ToMatrix.
        coreutils::Moves m(6, std::vector<int>(6, 0));
        for (const SoldierMove& mv : c.moves) {
            m[static_cast<std::size_t>(mv.From)][static_cast<std::size_t>(mv.To)] = mv.Count;
        }
        try {
            // Each bad order is rejected three ways: by CheckMoveMatrix2 and by MoveList with the
            // exact text, and by Move with any ProgrammingError.
            s.CheckMoveMatrix2(m);
            ADD_FAILURE() << "matrix accepted";
        } catch (const ProgrammingError& e) {
            EXPECT_STREQ(e.what(), c.text.c_str());
        }
        try {
            s.MoveList(c.moves);
            ADD_FAILURE() << "list accepted";
        } catch (const ProgrammingError& e) {
            EXPECT_STREQ(e.what(), c.text.c_str());
        }
        EXPECT_THROW(s.Move(std::map<int, coreutils::Moves>{{A, m}}), ProgrammingError);
    }
}

TEST(MoveAssertions, OwnerOfEveryRowIsAsserted) {
    // Node 0 belongs to A, so a matrix with a move out of row 0 is accepted for A and must fail
    // for B with "WRONG OWNER!".
    const State s = MakeState(Ladder(), 2, MoveType::Moves, {{A, 2}, {A, 1}, {N}, {B, 1}, {N}, {N}});
    coreutils::Moves m(6, std::vector<int>(6, 0));
    m[0][1] = 1;
    EXPECT_NO_THROW(s.CheckMoveMatrix(m, A));
    try {
        s.CheckMoveMatrix(m, B);
        ADD_FAILURE() << "accepted";
    } catch (const ProgrammingError& e) {
        EXPECT_STREQ(e.what(), "WRONG OWNER!");
    }
}

TEST(MoveAssertions, ListMustFollowTheMatrixOrderAndSize) {
    const State s = MakeState(Ladder(), 2, MoveType::Moves, {{A, 2}, {A, 2}, {N}, {B, 1}, {N}, {N}});
    // A descending pair, a repeated pair, a target beyond the 6 nodes and a 5×5 matrix on a 6-node
    // map are all rejected.
    EXPECT_THROW(s.MoveList({{1, 0, 1}, {0, 1, 1}}), ProgrammingError);
    EXPECT_THROW(s.MoveList({{0, 1, 1}, {0, 1, 1}}), ProgrammingError);
    EXPECT_THROW(s.MoveList({{0, 6, 1}}), ProgrammingError);
    EXPECT_THROW(s.Move(std::map<int, coreutils::Moves>{{A, coreutils::Moves(5, std::vector<int>(5, 0))}}),
                 ProgrammingError);
}

TEST(MoveAssertions, MoveOutsideTheMovementPhaseIsWrongState) {
    // Every phase except Moves; the texts keep the spelling "Negotation" used by MoveType.
    for (MoveType t : {MoveType::Negotation, MoveType::Territory, MoveType::Soldiers, MoveType::End}) {
        const State s = MakeState(Ladder(), 2, t, {{A, 1}, {N}, {N}, {N}, {N}, {B, 1}});
        try {
            s.Move(std::map<int, coreutils::Moves>{});
            // Names the phase in which Move wrongly succeeded.
            ADD_FAILURE() << String(t);
        } catch (const ProgrammingError& e) {
            EXPECT_STREQ(e.what(), "wrong state");
        }
        // Even an empty list is rejected, because the phase is checked for the list form too.
        EXPECT_THROW(s.MoveList({}), ProgrammingError);
    }
}

TEST(MoveForms, ListAndMatrixConvertIntoEachOther) {
    coreutils::Moves m(3, std::vector<int>(3, 0));
    m[0][1] = 2;
    m[2][2] = 1;
    m[2][0] = 4;
    // ToSoldierMoves drops zero entries and lists the rest row by row in column order, diagonal
    // included, so row 2 gives (2,0,4) before (2,2,1); ToMatrix of size 3 must restore the matrix
    // exactly.
    const SoldierMoves list = ToSoldierMoves(m);
    EXPECT_EQ(list, (SoldierMoves{{0, 1, 2}, {2, 0, 4}, {2, 2, 1}}));
    EXPECT_EQ(ToMatrix(3, list), m);
}

}  // namespace
}  // namespace zarvok::core1::state
