// Whole games with random valid orders on every map preset and every number of
// players: after each transition the state keeps its invariants, the state it
// came from is untouched, and the movement list resolves exactly like the
// order matrices.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core1/state/invariants.h"
#include "core1/state/random_orders.h"
#include "core1/state/state.h"
#include "coreutils/rules.h"
#include "graphgen/graphgen.h"

namespace zarvok::core1::state {
namespace {

// Bounds every game: from this transition on all living players are killed with "Drew", so the
// loop in PlayGame ends.
constexpr int kKillAllAfter = 500;  // transitions; then everyone left agrees on a draw

// Counts over all games: transitions started from each phase, indexed by the MoveType value, the
// total number of winners, and the number of games that ended in a draw.
struct Tally {
    std::array<int, 5> phases{};
    int wins = 0;
    int draws = 0;
};

// Draws a random order for each playing player, checks it in both validators, and builds the
// matrices and the merged list. It then checks that ConcatMatrix of the matrices lists the same
// orders and that both resolutions give equal states; the matrix result is returned.
State MovementStep(const State& s, utils::Rand& rnd, double share) {
    std::map<int, coreutils::Moves> matrices;
    SoldierMoves all;
    const int nodes = static_cast<int>(s.Nodes.size());
    for (int pid : s.Playing()) {
        const SoldierMoves mine = RandomMoveOrder(s, pid, rnd, share);
        coreutils::Moves m = ToMatrix(nodes, mine);
        EXPECT_TRUE(s.CheckMoveInput(pid, m)) << "player " << pid;
        EXPECT_NO_THROW(s.CheckMoveMatrix(m, pid));
        matrices[pid] = std::move(m);
        all.insert(all.end(), mine.begin(), mine.end());
    }
    // Sorted because MoveList requires ascending (from, to) order.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(ToSoldierMoves(coreutils::ConcatMatrix(matrices)), all);
    State viaMatrix = s.Move(matrices);
    const State viaList = s.MoveList(all);
    EXPECT_TRUE(viaList == viaMatrix) << "the list and the matrices resolve differently";
    return viaMatrix;
}

// Feeds each playing player a random order for the current phase, checks it with that phase's
// validator and applies the matching transition. End has no transition, so reaching it here is a
// test failure and the state is returned unchanged.
State OrdersStep(const State& s, utils::Rand& rnd, double share) {
    switch (s.MoveType) {
        case MoveType::Negotation: {
            std::map<int, std::vector<int>> orders;
            for (int pid : s.Playing()) {
                orders[pid] = RandomNegotiationOrder(s, rnd);
                EXPECT_TRUE(s.CheckNegotationInput(pid, orders[pid]));
            }
            return s.Negotation(orders);
        }
        case MoveType::Moves:
            return MovementStep(s, rnd, share);
        case MoveType::Territory: {
            std::map<int, int> orders;
            for (int pid : s.Playing()) {
                orders[pid] = RandomTerritoryOrder(s, pid, rnd);
                EXPECT_TRUE(s.CheckTerritoryInput(pid, orders[pid]));
            }
            return s.Territory(orders);
        }
        case MoveType::Soldiers: {
            std::map<int, std::vector<int>> orders;
            for (int pid : s.Playing()) {
                orders[pid] = RandomSoldiersOrder(s, pid, rnd);
                EXPECT_TRUE(s.CheckSoldiersInput(pid, orders[pid]));
                // A player in the soldier phase must have at least one soldier to build, so its
                // order may not be empty.
                EXPECT_FALSE(orders[pid].empty()) << "a player plays the soldier phase with nothing to build";
            }
            return s.Soldiers(orders);
        }
        case MoveType::End:
            break;
    }
    ADD_FAILURE() << "no orders at the end";
    return s;
}

// Transitions must share the map data with the state they came from: the same graph object,
// matrices, distance table and neighbour lists by address. The node vector itself must be a new
// allocation.
void ExpectSharesTheMap(const State& next, const State& prev) {
    EXPECT_EQ(next.GraphGenDataPtr(), prev.GraphGenDataPtr());
    EXPECT_EQ(&next.Matrix(), &prev.Matrix());
    EXPECT_EQ(&next.DistanceMatrix(), &prev.DistanceMatrix());
    EXPECT_EQ(&next.MinimalDistanceBetweenNodes(), &prev.MinimalDistanceBetweenNodes());
    ASSERT_EQ(next.Nodes.size(), prev.Nodes.size());
    for (std::size_t n = 0; n < next.Nodes.size(); n++) {
        EXPECT_EQ(next.Nodes[n].Neighbours.data(), prev.Nodes[n].Neighbours.data());
        EXPECT_EQ(next.Nodes[n].Neighbourhood.data(), prev.Nodes[n].Neighbourhood.data());
    }
    EXPECT_NE(next.Nodes.data(), prev.Nodes.data());
}

void PlayGame(int mode, int players, int64_t seed, Tally& tally) {
    SCOPED_TRACE("mode " + std::to_string(mode) + ", " + std::to_string(players) + " players, seed " +
                 std::to_string(seed));
    // The map is held by a shared pointer, so every state of the game can refer to the same data.
    auto map = std::make_shared<const graphgen::Data>(graphgen::GenerateGenerate(seed, mode));
    State s = *NewState(players, map);
    ASSERT_EQ(FindInvariantViolation(s), std::nullopt);
    // The order generator's seed depends on the game seed and the player count; for example game
    // seed 1013 with 2 players gives 1013*97+2 = 98263.
    utils::Rand rnd(seed * 97 + players);
    // Passed unchanged to every RandomMoveOrder call in this game.
    const double share = 0.2 + 0.7 * rnd.Float64();
    for (int step = 0; s.MoveType != MoveType::End; step++) {
        SCOPED_TRACE("transition " + std::to_string(step) + " from " + String(s.MoveType));
        // Counts the phase each transition starts from; End is never counted because the loop
        // stops there.
        tally.phases[static_cast<std::size_t>(s.MoveType)]++;
        const State before = s;
        State next;
        const std::vector<int> alive = s.AlivePlayers();
        // About one step in 200 removes a random living player with "TimedOut", which exercises
        // Kill in every phase.
        if (step >= kKillAllAfter) {
            next = s.Kill(alive, "Drew");
        } else if (rnd.Intn(200) == 0) {
            next = s.Kill({alive[static_cast<std::size_t>(rnd.Intn(static_cast<int64_t>(alive.size())))]},
                          "TimedOut");
        } else {
            next = OrdersStep(s, rnd, share);
        }
        // Stops the game at the first failed check, so one bad transition does not bury the report
        // under follow-on failures.
        ASSERT_FALSE(::testing::Test::HasFailure());
        EXPECT_TRUE(s == before) << "a transition changed the state it was called on";
        ExpectSharesTheMap(next, s);
        const auto violation = FindInvariantViolation(next);
        // The message dereferences the violation only when the assertion fails, which is also when
        // it holds a value.
        ASSERT_EQ(violation, std::nullopt) << *violation;
        s = std::move(next);
    }
    // At the end every player must be dead, with either exactly one winner and no draw, or no
    // winner and at least one draw.
    int wins = 0;
    int draws = 0;
    for (const Player& p : s.Players) {
        EXPECT_TRUE(p.Dead);
        wins += p.DeathInfo.Result == coreutils::Result::Win ? 1 : 0;
        draws += p.DeathInfo.Result == coreutils::Result::Draw ? 1 : 0;
    }
    EXPECT_TRUE((wins == 1 && draws == 0) || (wins == 0 && draws > 0)) << wins << " wins, " << draws << " draws";
    tally.wins += wins;
    // Counts games that ended in a draw, not players who drew.
    tally.draws += draws > 0 ? 1 : 0;
}

TEST(RandomGames, EveryPresetAndPlayerCountKeepsTheRules) {
    Tally tally;
    // Two seeds for each map preset and each player count from 2 to 6; the mode and player count
    // are added to the seed so every game gets its own map and orders.
    for (int mode : graphgen::kModes) {
        for (int players = 2; players <= 6; players++) {
            for (int64_t seed : {11, 4242}) {
                PlayGame(mode, players, seed + mode * 1000 + players, tally);
                // A fatal failure inside PlayGame ends the whole test, since later games would add
                // nothing.
                if (HasFatalFailure()) {
                    return;
                }
            }
        }
    }
    // The games reached every phase and ended both ways.
    for (std::size_t t = 0; t < 4; t++) {
        EXPECT_GT(tally.phases[t], 0) << String(static_cast<MoveType>(t));
    }
    EXPECT_GT(tally.wins, 0);
    EXPECT_GT(tally.draws, 0);
}

}  // namespace
}  // namespace zarvok::core1::state
