// Whole One City games with random valid orders on every map preset and every
// number of players: after each transition the state keeps its invariants,
// the state it came from is untouched, the computer players' list path gives
// exactly the state of the public turn, and the nodes made neutral are the
// ones reported.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core2/state/invariants.h"
#include "core2/state/random_orders.h"
#include "core2/state/state.h"
#include "graphgen/graphgen.h"

namespace zarvok::core2::state {
namespace {

// Once this many transitions have passed, every remaining player is killed with "Drew", so the
// loop in PlayGame always reaches End, even if nobody wins.
constexpr int kKillAllAfter = 400;  // transitions; then everyone left agrees on a draw

// Counts summed over every game and checked at the end, to show the random games really fought,
// reset, captured, won and drew; wins counts winning players, while draws counts drawn games.
struct Tally {
    int turns = 0;
    int wins = 0;
    int draws = 0;
    int reseted = 0;
    int killedByCapture = 0;
};

// Plays one Moves transition. Each playing player gets a random order, which must pass
// CheckMoveInput. Four resolution paths must then give the same next state: Move2 on the matrices,
// MoveList on the merged list, Move2List with its reset report, and MoveListInto on a reused
// state. share goes to RandomMoveOrder unchanged.
State MovementStep(const State& s, utils::Rand& rnd, double share, State& reused, Tally& tally) {
    std::map<int, coreutils::Moves> matrices;
    SoldierMoves all;
    const int nodes = static_cast<int>(s.Nodes.size());
    for (int pid : s.Playing()) {
        const SoldierMoves mine = RandomMoveOrder(s, pid, rnd, share);
        coreutils::Moves m = ToMatrix(nodes, mine);
        EXPECT_TRUE(s.CheckMoveInput(pid, m)) << "player " << pid;
        matrices[pid] = std::move(m);
        all.insert(all.end(), mine.begin(), mine.end());
    }
    // MoveList rejects a list that is not in ascending order, so the orders of all players are
    // merged and sorted before any list path sees them.
    std::sort(all.begin(), all.end());
    auto [next, reseted] = s.Move2(matrices);
    EXPECT_TRUE(s.MoveList(all) == next) << "the list and the matrices resolve differently";
    const auto [listNext, listReseted] = s.Move2List(all);
    EXPECT_TRUE(listNext == next) << "Move2List and Move2 resolve differently";
    EXPECT_EQ(listReseted.ToSlice(), reseted.ToSlice()) << "Move2List reports other neutralised nodes";
    // reused still holds the previous transition's result, so this also checks that MoveListInto
    // overwrites every field of a state that is not fresh.
    s.MoveListInto(all, reused);
    EXPECT_TRUE(reused == next) << "a reused state resolves differently";
    // Only a reset makes an owned node neutral, and every reset node is neutral.
    for (int nid : reseted) {
        EXPECT_EQ(next.Nodes[static_cast<std::size_t>(nid)].Owner, -1) << "node " << nid;
    }
    for (std::size_t n = 0; n < s.Nodes.size(); n++) {
        if (s.Nodes[n].Owner >= 0 && next.Nodes[n].Owner == -1) {
            EXPECT_TRUE(reseted.Has(static_cast<int>(n))) << "node " << n << " turned neutral unreported";
        }
    }
    tally.turns++;
    tally.reseted += reseted.Size();
    // Only deaths inside a Moves transition are counted here with the text "Killed"; the deaths
    // PlayGame causes through Kill carry "Drew" or "TimedOut" and never pass through this
    // function.
    for (std::size_t p = 0; p < s.Players.size(); p++) {
        if (!s.Players[p].Dead && next.Players[p].Dead && next.Players[p].DeathInfo.Text == "Killed") {
            tally.killedByCapture++;
        }
    }
    return std::move(next);
}

// Runs one whole game from a fresh state to End. For each transition it picks the forced draw, a
// random timeout, a negotiation or a movement step, then checks that the old state is untouched,
// that the map data is shared and that the invariants hold.
void PlayGame(int mode, int players, int64_t seed, Tally& tally) {
    SCOPED_TRACE("mode " + std::to_string(mode) + ", " + std::to_string(players) + " players, seed " +
                 std::to_string(seed));
    auto map = std::make_shared<const graphgen::Data>(graphgen::GenerateGenerate(seed, mode));
    State s = *NewState(players, map);
    ASSERT_EQ(FindInvariantViolation(s), std::nullopt);
    // Example: seed 2024 with 3 players gives 2024 * 97 + 3 = 196331, so every game draws its own
    // sequence.
    utils::Rand rnd(seed * 97 + players);
    // share stays fixed for the whole game and lies from 0.3 up to 0.9 when Float64 draws from [0,
    // 1).
    const double share = 0.3 + 0.6 * rnd.Float64();
    State reused;
    for (int step = 0; s.MoveType != MoveType::End; step++) {
        SCOPED_TRACE("transition " + std::to_string(step) + " from " + String(s.MoveType));
        const State before = s;
        State next;
        const std::vector<int> alive = s.AlivePlayers();
        if (step >= kKillAllAfter) {
            next = s.Kill(alive, "Drew");
        } else if (rnd.Intn(150) == 0) {
            next = s.Kill({alive[static_cast<std::size_t>(rnd.Intn(static_cast<int64_t>(alive.size())))]},
                          "TimedOut");
        } else if (s.MoveType == MoveType::Negotation) {
            std::map<int, std::vector<int>> orders;
            for (int pid : s.Playing()) {
                orders[pid] = RandomNegotiationOrder(s, rnd);
            }
            next = s.Negotation(orders);
        } else {
            next = MovementStep(s, rnd, share, reused, tally);
        }
        // An ASSERT only returns from this function, so after the first failing transition the
        // game stops instead of going on from a broken state.
        ASSERT_FALSE(::testing::Test::HasFailure());
        EXPECT_TRUE(s == before) << "a transition changed the state it was called on";
        // A successor shares the adjacency and distance matrices by address but must own a new
        // node array, so a transition never writes into the old state's nodes.
        EXPECT_EQ(&next.Matrix(), &s.Matrix());
        EXPECT_EQ(&next.DistanceMatrix(), &s.DistanceMatrix());
        EXPECT_NE(next.Nodes.data(), s.Nodes.data());
        const auto violation = FindInvariantViolation(next);
        ASSERT_EQ(violation, std::nullopt) << *violation;
        s = std::move(next);
    }
    int wins = 0;
    int draws = 0;
    for (const Player& p : s.Players) {
        EXPECT_TRUE(p.Dead);
        wins += p.DeathInfo.Result == coreutils::Result::Win ? 1 : 0;
        draws += p.DeathInfo.Result == coreutils::Result::Draw ? 1 : 0;
    }
    // A finished game has either exactly one winner and no draw, or no winner and at least one
    // drawing player.
    EXPECT_TRUE((wins == 1 && draws == 0) || (wins == 0 && draws > 0)) << wins << " wins, " << draws << " draws";
    tally.wins += wins;
    // One drawn game adds 1, however many players drew.
    tally.draws += draws > 0 ? 1 : 0;
}

TEST(RandomGames, EveryPresetAndPlayerCountKeepsTheRules) {
    Tally tally;
    for (int mode : graphgen::kModes) {
        for (int players = 2; players <= 6; players++) {
            for (int64_t seed : {21, 9090}) {
                // Each mode gets 5 player counts times 2 seeds; a mode of 2 with 3 players and
                // base 21 plays seed 21 + 2000 + 3 = 2024.
                PlayGame(mode, players, seed + mode * 1000 + players, tally);
                // A fatal failure inside PlayGame only returns from PlayGame, so the test stops
                // here instead of running the remaining games.
                if (HasFatalFailure()) {
                    return;
                }
            }
        }
    }
    // The games fought, cut territory off, took cities and ended both ways.
    EXPECT_GT(tally.turns, 0);
    EXPECT_GT(tally.reseted, 0);
    EXPECT_GT(tally.killedByCapture, 0);
    EXPECT_GT(tally.wins, 0);
    EXPECT_GT(tally.draws, 0);
}

}  // namespace
}  // namespace zarvok::core2::state
