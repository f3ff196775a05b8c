/*
 * Checks the One City state outside turn resolution: the player limits and starting phase of
 * NewState, the phase names, which start-node orders negotiation accepts and what it produces, the
 * checks on move matrices, how Kill ends or continues a game, and the owner-bounded walk
 * DfsByOwner. States come either from NewState or from MakeState with node tables written through
 * City, Plain and Neutral. Describe turns a state back into such a table for comparison.
 * ThrownText turns an expected ProgrammingError into its message so the text can be compared.
 */
#include <gtest/gtest.h>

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

// Player ids, used as indexes into Players.
constexpr int A = 0;
constexpr int B = 1;
constexpr int C = 2;

// 0 - 1 - 2 - 3 - 4 - 5 - 6 - 7 - 8 - 9
const graphgen::Data& Line10() {
    // Built once on the first call; every later call returns the same object, so all states made
    // from it share one map.
    static const graphgen::Data map =
        MakeMap(10, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 9}});
    return map;
}

// 0 - 1 - 2 - 3 - 4
const graphgen::Data& Path() {
    static const graphgen::Data map = MakeMap(5, {{0, 1}, {1, 2}, {2, 3}, {3, 4}});
    return map;
}

// Returns the message of a ProgrammingError thrown by f, or an empty string when f returns
// normally; any other exception passes through uncaught.
template <class F>
std::string ThrownText(F f) {
    try {
        f();
    } catch (const ProgrammingError& e) {
        return e.what();
    }
    return "";
}

TEST(NewState, TakesTwoToEightPlayers) {
    // One player and nine players both fall outside the accepted range, so NewState returns no
    // state.
    EXPECT_FALSE(NewState(1, Line10()).has_value());
    EXPECT_FALSE(NewState(9, Line10()).has_value());
    for (int players : {2, 8}) {
        const auto s = NewState(players, Line10());
        ASSERT_TRUE(s.has_value()) << players;
        EXPECT_EQ(s->Players.size(), static_cast<std::size_t>(players));
        // The distance table has one entry for each player count from 0 up to players, which is
        // why the negotiation test indexes it with the count 2.
        EXPECT_EQ(s->MinimalDistanceBetweenNodes().size(), static_cast<std::size_t>(players + 1));
    }
}

TEST(NewState, StartsTheNegotiationWithEmptyNodesAndPlayers) {
    const State s = *NewState(3, Line10());
    EXPECT_EQ(s.MoveType, MoveType::Negotation);
    for (const Player& p : s.Players) {
        // Designated initializers leave every other field at its default, so this compares the
        // whole starting player.
        EXPECT_EQ(p, (Player{.Playing = true, .CityNode = -1, .DeathInfo = {}}));
    }
    for (const Node& n : s.Nodes) {
        EXPECT_EQ(n.Owner, -1);
        EXPECT_FALSE(n.City);
        EXPECT_EQ(n.Soldiers + n.MakingSoldiers, 0);
    }
    // Node 3 in the middle of the line: Neighbours lists only 2 and 4, while Neighbourhood also
    // includes the node itself.
    EXPECT_EQ(std::vector<int>(s.Nodes[3].Neighbours.begin(), s.Nodes[3].Neighbours.end()), (std::vector<int>{2, 4}));
    EXPECT_EQ(std::vector<int>(s.Nodes[3].Neighbourhood.begin(), s.Nodes[3].Neighbourhood.end()),
              (std::vector<int>{2, 3, 4}));
    // MakeMap places node i at (i, 0).
    EXPECT_EQ(s.Nodes[9].Pos, (utils::VecF{9, 0}));
    EXPECT_EQ(FindInvariantViolation(s), std::nullopt);
}

TEST(MoveTypeText, NamesThePhases) {
    EXPECT_EQ(String(MoveType::Negotation), "Negotation");
    EXPECT_EQ(String(MoveType::Moves), "Moves");
    EXPECT_EQ(String(MoveType::End), "End");
    // 3 names no phase, so String throws and ThrownText returns the message.
    EXPECT_EQ(ThrownText([] { (void)String(static_cast<MoveType>(3)); }), "state doesn't exists");
}

TEST(Negotiation, ChecksCountRangeAndDistance) {
    const State s = *NewState(2, Line10());
    // On Line10 the path distance from 0 to k is k, so {0, least - 1} falls just short of the
    // table's limit and {0, least} meets it exactly; with least 4, {0, 3} is refused and {0, 4}
    // accepted.
    const int least = s.MinimalDistanceBetweenNodes()[2];
    ASSERT_GE(least, 1);
    ASSERT_LE(least, 9);
    struct Case {
        std::vector<int> nids;
        bool ok;
        std::string why;
    };
    const std::vector<Case> cases{
        {{0, 9}, true, "far apart"},
        {{0}, false, "one node short"},
        {{0, 5, 9}, false, "one node too many"},
        {{4, 4}, false, "a repeated node"},
        {{0, least - 1}, false, "closer than the table allows"},
        {{0, least}, true, "exactly the table's distance"},
        {{-1, 9}, false, "no such node"},
        {{0, 10}, false, "no such node"},
    };
    for (const Case& c : cases) {
        // Each case is an order from player A on the same fresh two-player state.
        EXPECT_EQ(s.CheckNegotationInput(A, c.nids), c.ok) << c.why;
    }
}

TEST(Negotiation, StartNodesBecomeCities) {
    const State s = *NewState(2, Line10());
    // Both players ask for the same pair {0, 9}; the test only requires that they end on different
    // cities, not which city each one gets.
    const State next = s.Negotation({{A, {0, 9}}, {B, {0, 9}}});
    EXPECT_EQ(next.MoveType, MoveType::Moves);
    const NodeSpecs nodes = Describe(next);
    int cities = 0;
    for (int pid : {A, B}) {
        const Player& p = next.Players[static_cast<std::size_t>(pid)];
        ASSERT_GE(p.CityNode, 0);
        EXPECT_EQ(nodes[static_cast<std::size_t>(p.CityNode)], City(pid, 1));
        // A new city holds its one soldier, so each player starts with territory 1, one soldier
        // and room for one.
        EXPECT_EQ(p, (Player{.Playing = true, .Territory = 1, .CurrSoldiers = 1, .MaxSoldiers = 1, .CityNode = p.CityNode, .DeathInfo = {}}));
        cities++;
    }
    EXPECT_EQ(cities, 2);
    EXPECT_NE(next.Players[A].CityNode, next.Players[B].CityNode);
    EXPECT_EQ(FindInvariantViolation(next), std::nullopt);
    // Negotiation has moved the phase to Moves, so a second negotiation throws "wrong state".
    EXPECT_EQ(ThrownText([&] { (void)next.Negotation({{A, {0, 9}}, {B, {0, 9}}}); }), "wrong state");
}

TEST(MoveInput, FollowsTheClassicChecks) {
    // A: city 1 with 3, node 2 with 1; B: city 4 with 2.
    const State s = MakeState(Path(), 2, {Neutral, City(A, 3), Plain(A, 1), Neutral, City(B, 2)});
    // Turns a list of (from, to, count) orders into the 5 by 5 matrix that CheckMoveInput takes.
    const auto order = [](std::vector<SoldierMove> list) { return ToMatrix(5, list); };
    struct Case {
        std::string why;
        int pid;
        coreutils::Moves moves;
        bool ok;
    };
    // In the second case A's city sends 1 to 0, keeps 1 and sends 1 to 2, using all 3 soldiers; in
    // the third case its row adds up to 4, one more than stand there.
    const std::vector<Case> cases{
        {"nothing moves", A, order({}), true},
        {"all soldiers along edges and staying", A, order({{1, 0, 1}, {1, 1, 1}, {1, 2, 1}, {2, 3, 1}}), true},
        {"a row that sends more than stand on its node", A, order({{1, 0, 2}, {1, 2, 2}}), false},
        {"one entry larger than the node's soldiers", A, order({{2, 3, 2}}), false},
        {"a negative entry", A, order({{1, 0, -1}}), false},
        {"from another player's node", A, order({{4, 3, 1}}), false},
        {"along no edge", A, order({{1, 3, 1}}), false},
        {"a matrix of another size", A, coreutils::Moves(4, std::vector<int>(4, 0)), false},
        {"a row of another size", A, {{0, 0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(s.CheckMoveInput(c.pid, c.moves), c.ok) << c.why;
    }
}

TEST(Kill, OneOfTwoLeavesTheOtherTheWinner) {
    const State s = MakeState(Path(), 2, {City(A, 1), Plain(A, 1), Neutral, Neutral, City(B, 1)});
    // Only B is left, so the game ends at once and B wins.
    const State next = s.Kill({A}, "Surrendered");
    EXPECT_EQ(next.MoveType, MoveType::End);
    EXPECT_EQ(next.Players[A].DeathInfo, (coreutils::DeathInfo{coreutils::Result::Lost, "Surrendered"}));
    EXPECT_EQ(next.Players[B].DeathInfo, (coreutils::DeathInfo{coreutils::Result::Win, "Won"}));
    EXPECT_EQ(Describe(next), (NodeSpecs{Neutral, Neutral, Neutral, Neutral, City(B, 1)}))
        << "the loser's nodes, city included, turn neutral; the winner keeps its own";
    EXPECT_EQ(FindInvariantViolation(next), std::nullopt);
}

TEST(Kill, EveryoneLeftLeavingIsADraw) {
    // C is already out as "Killed" through the fixture's dead list.
    const State s = MakeState(Path(), 3, {City(A, 1), Neutral, City(B, 1), Neutral, Neutral}, {C});
    // Killing A and B, with or without the dead C, ends the game in a draw for both; C's earlier
    // loss is not rewritten.
    for (const std::vector<int>& ids : {std::vector<int>{A, B}, std::vector<int>{A, B, C}}) {
        const State next = s.Kill(ids, "Drew");
        EXPECT_EQ(next.MoveType, MoveType::End);
        EXPECT_EQ(next.Players[A].DeathInfo, (coreutils::DeathInfo{coreutils::Result::Draw, "Drew"}));
        EXPECT_EQ(next.Players[B].DeathInfo, (coreutils::DeathInfo{coreutils::Result::Draw, "Drew"}));
        EXPECT_EQ(next.Players[C].DeathInfo, (coreutils::DeathInfo{coreutils::Result::Lost, "Killed"}))
            << "a player who was out already keeps its result";
        EXPECT_EQ(FindInvariantViolation(next), std::nullopt);
    }
}

TEST(Kill, OneOfThreeLosesAndTheGameGoesOn) {
    const State s = MakeState(Path(), 3, {City(A, 1), Neutral, City(B, 1), Plain(B, 0), City(C, 1)});
    // A and C are still alive, so the phase stays Moves; B's city and its plain node 3 turn
    // neutral.
    const State next = s.Kill({B}, "TimedOut");
    EXPECT_EQ(next.MoveType, MoveType::Moves);
    EXPECT_EQ(next.Players[B], (Player{.Playing = false,
                                       .CityNode = -1,
                                       .Dead = true,
                                       .DeathInfo = {coreutils::Result::Lost, "TimedOut"}}));
    EXPECT_EQ(Describe(next), (NodeSpecs{City(A, 1), Neutral, Neutral, Neutral, City(C, 1)}));
    EXPECT_EQ(next.Playing(), (std::vector<int>{A, C}));
    EXPECT_EQ(next.AlivePlayers(), (std::vector<int>{A, C}));
    EXPECT_EQ(FindInvariantViolation(next), std::nullopt);
    EXPECT_TRUE(s.Players[B].Playing) << "the old state is untouched";
    // A three-player state only has the ids 0 to 2.
    EXPECT_EQ(ThrownText([&] { (void)s.Kill({3}, "TimedOut"); }), "no such player");
}

TEST(Kill, DuringTheNegotiationTheOthersStillNegotiate) {
    const State s = *NewState(3, Line10());
    // Killing B before any city exists keeps the phase as Negotation, and A may still submit {0,
    // 9}.
    const State next = s.Kill({B}, "Surrendered");
    EXPECT_EQ(next.MoveType, MoveType::Negotation);
    EXPECT_EQ(next.Playing(), (std::vector<int>{A, C}));
    EXPECT_TRUE(next.CheckNegotationInput(A, {0, 9}));
    EXPECT_EQ(FindInvariantViolation(next), std::nullopt);
}

TEST(DfsByOwner, WalksTheOwnersConnectedNodes) {
    const State s =
        MakeState(Line10(), 2, {City(A, 1), Plain(A), Neutral, Plain(A), Plain(A), City(B, 1), Neutral, Neutral});
    datstruct::Set seen = datstruct::NewSet();
    // The walk from A's city stops at neutral node 2, so only 0 and 1 join seen.
    s.DfsByOwner(0, seen);
    EXPECT_EQ(seen.ToSlice(), (std::vector<int>{0, 1}));
    // seen keeps its earlier nodes: the second walk adds 3 and 4 and stops at neutral 2 and at B's
    // city 5.
    s.DfsByOwner(3, seen);
    EXPECT_EQ(seen.ToSlice(), (std::vector<int>{0, 1, 3, 4}));
    datstruct::Set neutral = datstruct::NewSet();
    // Neutral counts as an owner of its own here: the walk from 6 covers the neutral run 6 to 9
    // and stops at B's node 5.
    s.DfsByOwner(6, neutral);
    EXPECT_EQ(neutral.ToSlice(), (std::vector<int>{6, 7, 8, 9}));
}

}  // namespace
}  // namespace zarvok::core2::state
