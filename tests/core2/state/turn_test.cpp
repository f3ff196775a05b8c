// One City turns on small hand-made maps: each case is resolved both from the
// players' order matrices (Move2) and from the joint list the computer players
// use (MoveList), which must agree.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core2/state/invariants.h"
#include "core2/state/state.h"
#include "one_city_fixtures.h"
#include "utils/errors.h"

namespace zarvok::core2::state {
namespace {

using testing::City;
using testing::Describe;
using testing::MakeMap;
using testing::MakeState;
using testing::Neutral;
using testing::NodeSpecs;
using testing::Plain;
using testing::ToString;

// Player ids, used as indexes into Players and as keys of the order maps.
constexpr int A = 0;
constexpr int B = 1;
constexpr int C = 2;

// 0 - 1 - 2 - 3 - 4
const graphgen::Data& Path() {
    static const graphgen::Data map = MakeMap(5, {{0, 1}, {1, 2}, {2, 3}, {3, 4}});
    return map;
}

// 0 - 1 - 2
// |   |   |
// 3 - 4 - 5
const graphgen::Data& Ladder() {
    // The two rows are joined by rungs, which the cut-off case needs: once B takes node 1, node 2
    // touches only nodes 1 and 5 of B and loses its path to A's city at 0.
    static const graphgen::Data map = MakeMap(6, {{0, 1}, {1, 2}, {3, 4}, {4, 5}, {0, 3}, {1, 4}, {2, 5}});
    return map;
}

//     1
//     |
// 2 - 0 - 4
//     |
//     3
const graphgen::Data& Star() {
    static const graphgen::Data map = MakeMap(5, {{0, 1}, {0, 2}, {0, 3}, {0, 4}});
    return map;
}

// Cities can be swapped without meeting on an edge (0 to 2 and 3 to 1);
// node 4 stands apart.
// 0 - 1
// |   |
// 2 - 3     4
const graphgen::Data& Square() {
    static const graphgen::Data map = MakeMap(5, {{0, 1}, {2, 3}, {0, 2}, {1, 3}});
    return map;
}

// The expected end of one player: its result and its death text.
struct Death {
    int pid;
    coreutils::Result result;
    std::string text;
};

// One turn scenario: the map, the node table before the turn, every player's orders, and what
// Move2 must produce.
struct TurnCase {
    std::string rule;
    // A map getter rather than a reference, so each static map is built on its first use.
    const graphgen::Data& (*map)();
    int players;
    NodeSpecs before;
    std::map<int, SoldierMoves> orders;  // per player, ascending (from, to)
    NodeSpecs after;
    // In ascending node order, because it is compared with the set's ToSlice.
    std::vector<int> reseted = {};
    // Players not listed here must still be alive after the turn.
    std::vector<Death> deaths = {};
    MoveType phase = MoveType::Moves;
};

using coreutils::Result;

// Built once. Later tests pick entries by index (6, 7 and 9), so inserting or reordering cases
// changes which scenario those tests run.
const std::vector<TurnCase>& Cases() {
    // Worked numbers from the table: 3 defenders against 3 attackers leave the defender 1, 3
    // against 4 leave the attacker 1, and groups of 5 and 3 crossing one edge leave 2 of the
    // larger group on the far node. A side that lost soldiers shows its city making 1.
    static const std::vector<TurnCase> cases{
        {"a soldier walking into the undefended city of the last other player takes it and wins",
         Path,
         2,
         {City(A, 1), City(B, 0, 1), Plain(B, 0), Plain(B, 1), Neutral},
         {{A, {{0, 1, 1}}}},
         {City(A, 0), Plain(A, 1), Neutral, Neutral, Neutral},
         {2, 3},
         {{B, Result::Lost, "Killed"}, {A, Result::Win, "Won"}},
         MoveType::End},
        {"a defender of 3 attacked by 3 keeps the node with 1",
         Ladder,
         2,
         {City(A, 0), Plain(A, 3), Plain(B, 3), Neutral, Neutral, City(B, 0)},
         {{B, {{2, 1, 3}}}},
         {City(A, 0), Plain(A, 1), Plain(B, 0), Neutral, Neutral, City(B, 0, 1)}},
        {"a defender of 3 attacked by 4 loses the node, the attacker keeps 1",
         Ladder,
         2,
         {City(A, 0), Plain(A, 3), Plain(B, 4), Neutral, Neutral, City(B, 0)},
         {{B, {{2, 1, 4}}}},
         {City(A, 0, 1), Plain(B, 1), Plain(B, 0), Neutral, Neutral, City(B, 0, 1)}},
        {"two equal attackers on an empty neutral node leave it neutral",
         Star,
         3,
         {Neutral, City(B, 2), Neutral, City(C, 2), City(A, 1)},
         {{B, {{1, 0, 2}}}, {C, {{3, 0, 2}}}},
         {Neutral, City(B, 0, 1), Neutral, City(C, 0, 1), City(A, 1)}},
        {"two equal attackers on an empty node leave it to its owner with nobody on it",
         Star,
         3,
         {Plain(A, 0), City(B, 2), Neutral, City(C, 2), City(A, 1)},
         {{B, {{1, 0, 2}}}, {C, {{3, 0, 2}}}},
         {Plain(A, 0), City(B, 0, 1), Neutral, City(C, 0, 1), City(A, 1)}},
        {"groups crossing one edge: the larger goes on with the difference",
         Path,
         2,
         {City(A, 0), Plain(A, 5), Plain(B, 3), City(B, 0), Neutral},
         {{A, {{1, 2, 5}}}, {B, {{2, 1, 3}}}},
         {City(A, 0), Plain(A, 0), Plain(A, 2), City(B, 0, 1), Neutral}},
        {"equal groups crossing one edge destroy each other",
         Path,
         2,
         {City(A, 0), Plain(A, 3), Plain(B, 3), City(B, 0), Neutral},
         {{A, {{1, 2, 3}}}, {B, {{2, 1, 3}}}},
         {City(A, 0, 1), Plain(A, 0), Plain(B, 0), City(B, 0, 1), Neutral}},
        {"a node cut off from its city by a capture turns neutral with its soldiers",
         Ladder,
         2,
         {City(A, 1), Plain(A, 0), Plain(A, 1), Neutral, Plain(B, 1), City(B, 1)},
         {{B, {{4, 1, 1}}}},
         {City(A, 1), Plain(B, 1), Neutral, Neutral, Plain(B, 0), City(B, 1)},
         {2}},
        {"a captured city stops being a city and its owner is out with all its nodes",
         Ladder,
         3,
         {City(A, 2), City(B, 0), Plain(B, 1), Neutral, Neutral, City(C, 1)},
         {{A, {{0, 1, 2}}}},
         {City(A, 0), Plain(A, 2), Neutral, Neutral, Neutral, City(C, 1)},
         {2},
         {{B, Result::Lost, "Killed"}}},
        {"a city that loses soldiers starts making the missing ones",
         Ladder,
         2,
         {City(A, 0), Plain(A, 2), Plain(B, 1), Plain(A, 0), Neutral, City(B, 1)},
         {{A, {{1, 2, 1}, {1, 4, 1}}}},
         {City(A, 0, 1), Plain(A, 0), Plain(B, 1), Plain(A, 0), Plain(A, 1), City(B, 1)}},
        {"soldiers ordered to stay stay",
         Path,
         2,
         {City(A, 2), Neutral, Neutral, Neutral, City(B, 1)},
         {{A, {{0, 0, 2}}}},
         {City(A, 2), Neutral, Neutral, Neutral, City(B, 1)}},
        {"every living player losing its city in one turn ends the game as a draw of them all",
         Square,
         2,
         {Plain(A, 1), City(A, 0), City(B, 0), Plain(B, 1), Neutral},
         {{A, {{0, 2, 1}}}, {B, {{3, 1, 1}}}},
         {Neutral, Neutral, Neutral, Neutral, Neutral},
         {0, 1, 2, 3},
         {{A, Result::Draw, "Drew"}, {B, Result::Draw, "Drew"}},
         MoveType::End},
        {"two of three players losing their cities leave the third the winner",
         Square,
         3,
         {Plain(A, 1), City(A, 0), City(B, 0), Plain(B, 1), City(C, 1)},
         {{A, {{0, 2, 1}}}, {B, {{3, 1, 1}}}},
         {Neutral, Neutral, Neutral, Neutral, City(C, 1)},
         {0, 1, 2, 3},
         {{A, Result::Lost, "Killed"}, {B, Result::Lost, "Killed"}, {C, Result::Win, "Won"}},
         MoveType::End},
    };
    return cases;
}

// One order matrix for each player that has orders; players without orders get no entry.
std::map<int, coreutils::Moves> AsMatrices(const TurnCase& c, int nodes) {
    std::map<int, coreutils::Moves> out;
    for (const auto& [pid, list] : c.orders) {
        out[pid] = ToMatrix(nodes, list);
    }
    return out;
}

// The orders of all players merged into one list and sorted into the ascending order that MoveList
// requires.
SoldierMoves AsList(const TurnCase& c) {
    SoldierMoves all;
    for (const auto& [pid, list] : c.orders) {
        all.insert(all.end(), list.begin(), list.end());
    }
    std::sort(all.begin(), all.end());
    return all;
}

TEST(Turn, ResolvesAsTheRulesSay) {
    for (const TurnCase& c : Cases()) {
        SCOPED_TRACE(c.rule);
        const State s = MakeState(c.map(), c.players, c.before);
        // A broken fixture fails here, before any resolution runs, so a wrong table is not
        // mistaken for a wrong rule.
        ASSERT_EQ(FindInvariantViolation(s), std::nullopt) << "fixture: " << *FindInvariantViolation(s);
        const int nodes = static_cast<int>(s.Nodes.size());
        for (const auto& [pid, m] : AsMatrices(c, nodes)) {
            // Every scripted order must also pass the public input check, so no case relies on
            // orders a player could not send.
            ASSERT_TRUE(s.CheckMoveInput(pid, m)) << "order of player " << pid;
        }
        const auto [next, reseted] = s.Move2(AsMatrices(c, nodes));
        EXPECT_EQ(Describe(next), c.after) << ToString(Describe(next));
        EXPECT_EQ(reseted.ToSlice(), c.reseted);
        EXPECT_EQ(next.MoveType, c.phase);
        // For each player: dead exactly when the case lists a death, and then with that result and
        // text.
        for (std::size_t p = 0; p < next.Players.size(); p++) {
            const auto death = std::find_if(c.deaths.begin(), c.deaths.end(),
                                            [p](const Death& d) { return d.pid == static_cast<int>(p); });
            EXPECT_EQ(next.Players[p].Dead, death != c.deaths.end()) << "player " << p;
            if (death != c.deaths.end()) {
                EXPECT_EQ(next.Players[p].DeathInfo, (coreutils::DeathInfo{death->result, death->text}))
                    << "player " << p;
            }
        }
        const auto violation = FindInvariantViolation(next);
        EXPECT_EQ(violation, std::nullopt) << *violation;
        // MoveList and Move must give the same state as Move2 in every case.
        EXPECT_TRUE(s.MoveList(AsList(c)) == next) << "the list resolves differently";
        EXPECT_TRUE(s.Move(AsMatrices(c, nodes)) == next);
    }
}

TEST(Turn, PlayersAndProductionAfterACapture) {
    // The 4-node player of the "missing soldiers" case: 1 soldier, room for 2.
    const TurnCase& c = Cases()[9];
    const State s = MakeState(c.map(), c.players, c.before);
    const State next = s.Move2(AsMatrices(c, 6)).first;
    const Player& a = next.Players[A];
    // A now holds 0, 1, 3 and the new 4, so its territory is 4, and its one soldier stands on node
    // 4.
    EXPECT_EQ(a.Territory, 4);
    EXPECT_EQ(a.CurrSoldiers, 1);
    EXPECT_EQ(a.MaxSoldiers, 2);
    EXPECT_TRUE(a.CreatingSoldier) << "the city makes a soldier for the coming turn";
    EXPECT_TRUE(a.Playing);
    EXPECT_EQ(a.CityNode, 0);
    // The soldier stands on the city after the next turn, and nothing more is made.
    const State after = next.Move2({}).first;
    EXPECT_EQ(Describe(after)[0], City(A, 1));
    EXPECT_EQ(after.Players[A].CurrSoldiers, 2);
    EXPECT_FALSE(after.Players[A].CreatingSoldier);
}

TEST(Turn, NobodyPlayingStillRunsTheCitiesProduction) {
    // After equal groups destroyed each other nobody has a soldier.
    const TurnCase& c = Cases()[6];
    const State s = MakeState(c.map(), c.players, c.before);
    const State idle = s.Move2(AsMatrices(c, 5)).first;
    // Nobody has a soldier to play, yet the game stays in Moves instead of ending.
    EXPECT_TRUE(idle.Playing().empty());
    EXPECT_EQ(idle.MoveType, MoveType::Moves);
    // The empty turn puts each city's made soldier onto it, so both players play again.
    const auto [next, reseted] = idle.Move2({});
    EXPECT_EQ(Describe(next), (NodeSpecs{City(A, 1), Plain(A, 0), Plain(B, 0), City(B, 1), Neutral}));
    EXPECT_EQ(reseted.Size(), 0);
    EXPECT_EQ(next.Playing(), (std::vector<int>{A, B}));
    EXPECT_TRUE(idle.MoveList({}) == next);
}

TEST(Turn, TheOldStateIsUntouched) {
    for (const TurnCase& c : Cases()) {
        SCOPED_TRACE(c.rule);
        const State s = MakeState(c.map(), c.players, c.before);
        const State copy = s;
        (void)s.Move2(AsMatrices(c, static_cast<int>(s.Nodes.size())));
        (void)s.MoveList(AsList(c));
        // Neither Move2 nor MoveList may change the state they were called on.
        EXPECT_TRUE(s == copy);
    }
}

TEST(Turn, OnlyInTheMovesPhase) {
    // The fixture's last argument keeps the state in Negotation, where turns are refused.
    const State s = MakeState(Path(), 2, {City(A, 1), Neutral, Neutral, Neutral, City(B, 1)}, {},
                              MoveType::Negotation);
    std::string text;
    try {
        (void)s.Move2({});
    } catch (const ProgrammingError& e) {
        text = e.what();
    }
    EXPECT_EQ(text, "wrong state");
    // MoveList refuses this phase as well; only the exception type is checked.
    EXPECT_THROW((void)s.MoveList({}), ProgrammingError);
}

TEST(Turn, MoveListAssertsItsOrder) {
    const State s = MakeState(Path(), 2, {City(A, 2), Neutral, Neutral, City(B, 1), Neutral});
    // Node 0 holds only 2 soldiers, so sending 3 exceeds them.
    EXPECT_THROW((void)s.MoveList({{0, 1, 3}}), ProgrammingError) << "more than stand on the node";
    EXPECT_THROW((void)s.MoveList({{0, 2, 1}}), ProgrammingError) << "no edge";
    // The list starts at node 3 and then goes back to 0, which breaks ascending order.
    EXPECT_THROW((void)s.MoveList({{3, 4, 1}, {0, 1, 1}}), ProgrammingError) << "out of order";
}

TEST(Turn, MoveListIntoReusesAnyState) {
    const TurnCase& c = Cases()[7];
    const State s = MakeState(c.map(), c.players, c.before);
    // The reused state starts on another map with another layout; MoveListInto must overwrite it
    // completely to equal MoveList's result.
    State reused = MakeState(Path(), 2, {City(A, 1), Neutral, Neutral, Neutral, City(B, 1)});
    s.MoveListInto(AsList(c), reused);
    EXPECT_TRUE(reused == s.MoveList(AsList(c)));
    // After the call the reused state points at the source state's adjacency matrix, not at its
    // own former one.
    EXPECT_EQ(&reused.Matrix(), &s.Matrix());
}

}  // namespace
}  // namespace zarvok::core2::state
