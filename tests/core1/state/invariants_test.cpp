/*
 * Checks FindInvariantViolation against a small valid movement state. Each case breaks one rule on
 * a fresh copy and must be reported. A final test walks an ended game through the allowed and
 * forbidden mixes of win, draw and loss, and through which player may still own nodes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core1/state/invariants.h"
#include "core1/state/state.h"
#include "fixtures.h"

namespace zarvok::core1::state {
namespace {

using testing::MakeMap;
using testing::MakeState;

// Player ids double as indexes into State::Players.
constexpr int A = 0;
constexpr int B = 1;
// Neutral owner, the same -1 that NodeSpec uses by default.
constexpr int N = -1;

// A movement phase on the path 0-1-2-3: A owns 0 and 1, B owns 3.
State Valid() {
    // Static, so the map is built once and every Valid() state shares it.
    static const graphgen::Data map = MakeMap(4, {{0, 1}, {1, 2}, {2, 3}});
    // A holds 2 soldiers with 1 in the making on nodes 0 and 1, and B holds 2 on node 3. The
    // playing list is empty, so both players play.
    return MakeState(map, 2, MoveType::Moves, {{A, 1}, {A, 1, 1}, {N}, {B, 2}});
}

TEST(Invariants, AValidStatePasses) { EXPECT_EQ(FindInvariantViolation(Valid()), std::nullopt); }

TEST(Invariants, EveryBrokenRuleIsFound) {
    struct Case {
        std::string what;
        std::function<void(State&)> breakIt;
    };
    // Each case changes one thing in an otherwise valid state, so a report can only come from that
    // rule.
    const std::vector<Case> cases{
        {"soldiers on a neutral node", [](State& s) { s.Nodes[2].Soldiers = 1; }},
        {"production on a neutral node", [](State& s) { s.Nodes[2].MakingSoldiers = 1; }},
        {"negative soldiers", [](State& s) { s.Nodes[0].Soldiers = -1; }},
        {"an owner that does not exist", [](State& s) { s.Nodes[2].Owner = 2; }},
        {"a dead owner", [](State& s) { s.Players[B].Dead = true; }},
        {"territory that is not the node count", [](State& s) { s.Players[A].Territory = 3; }},
        {"soldiers that are not the nodes' sum", [](State& s) { s.Players[B].CurrSoldiers = 1; }},
        {"production that is not the nodes' sum", [](State& s) { s.Players[A].CreatingSoldiers = 0; }},
        {"a limit off the soldier table", [](State& s) { s.Players[A].MaxSoldiers = 2; }},
        {"a player with soldiers not playing the movement", [](State& s) { s.Players[B].Playing = false; }},
        {"a dead player who still plays",
         [](State& s) {
             // B's node is cleared and B's player record reset first, so the counts still match
             // and only the death rule under test is broken.
             s.Nodes[3].Reset();
             s.Players[B] = Player{};
             s.Players[B].Dead = true;
             s.Players[B].DeathInfo = {coreutils::Result::Lost, "Killed"};
             s.Players[B].Playing = true;
         }},
        {"a dead player without a reason",
         [](State& s) {
             // Same clearing as above; here B is dead and out of play but has no death reason.
             s.Nodes[3].Reset();
             s.Players[B] = Player{};
             s.Players[B].Dead = true;
             s.Players[B].Playing = false;
         }},
        {"an end with a living player", [](State& s) {
             // Phase End while A and B are both still alive.
             s.MoveType = MoveType::End;
             for (Player& p : s.Players) {
                 p.Playing = false;
             }
         }},
        {"a soldier phase for a player at its limit", [](State& s) {
             // A alone is made to play the soldier phase that the case's text says it may not
             // enter.
             s.MoveType = MoveType::Soldiers;
             s.Players[A].Playing = true;
             s.Players[B].Playing = false;
         }},
        {"a territory phase for a connected player", [](State& s) {
             // A plays the territory phase although its nodes 0 and 1 form one connected piece.
             s.MoveType = MoveType::Territory;
             s.Players[B].Playing = false;
         }},
    };
    for (const Case& c : cases) {
        // A fresh state for every case, so one case's change cannot mask or cause another's
        // report.
        State s = Valid();
        c.breakIt(s);
        EXPECT_NE(FindInvariantViolation(s), std::nullopt) << c.what;
    }
}

// Ends the game with every player dead and out of play, then changes death results and node
// ownership step by step to show which final states are accepted.
TEST(Invariants, AFinishedGameNeedsOneWinnerOrADraw) {
    State s = Valid();
    s.MoveType = MoveType::End;
    s.Nodes[3].Reset();
    for (Player& p : s.Players) {
        p = Player{};
        p.Playing = false;
        p.Dead = true;
        p.DeathInfo = {coreutils::Result::Lost, "Killed"};
    }
    // Nobody won and nobody drew.
    s.Nodes[0].Reset();
    s.Nodes[1].Reset();
    EXPECT_NE(FindInvariantViolation(s), std::nullopt);
    // A single draw is enough for an ended game.
    s.Players[B].DeathInfo = {coreutils::Result::Draw, "Drew"};
    EXPECT_EQ(FindInvariantViolation(s), std::nullopt);
    // A win beside a draw is rejected.
    s.Players[A].DeathInfo = {coreutils::Result::Win, "Won"};
    EXPECT_NE(FindInvariantViolation(s), std::nullopt) << "a winner beside a draw";
    // With B back to Lost, A is the single winner and the state is accepted.
    s.Players[B].DeathInfo = {coreutils::Result::Lost, "Killed"};
    EXPECT_EQ(FindInvariantViolation(s), std::nullopt);
    // The winner keeps its nodes on the final map; nobody else does.
    s.Nodes[0] = Valid().Nodes[0];
    EXPECT_EQ(FindInvariantViolation(s), std::nullopt);
    // B lost, so B owning node 3 at the end is a violation.
    s.Nodes[3] = Valid().Nodes[3];
    EXPECT_NE(FindInvariantViolation(s), std::nullopt);
}

}  // namespace
}  // namespace zarvok::core1::state
