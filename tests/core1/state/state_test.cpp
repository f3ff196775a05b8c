/*
 * Tests State outside the movement resolution. It covers how NewState builds a first state, the
 * MoveType names, and each phase's input validators. It also covers the Negotation, Territory and
 * Soldiers transitions, the rejection of transitions in the wrong phase, Kill with its draw and
 * win endings, and the owner-bounded depth-first walk. Most states are built with MakeState on
 * small path maps, so every count can be checked by hand.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "core1/state/invariants.h"
#include "core1/state/state.h"
#include "coreutils/rules.h"
#include "fixtures.h"
#include "utils/errors.h"

namespace zarvok::core1::state {
namespace {

using coreutils::Result;
using testing::Describe;
using testing::Edges;
using testing::MakeMap;
using testing::MakeState;
using testing::NodeSpecs;
using testing::ToString;

// Player ids double as indexes into State::Players; N marks a neutral node.
constexpr int A = 0;
constexpr int B = 1;
constexpr int C = 2;
constexpr int N = -1;

// Edges of the path 0-1-…-(nodes-1); fewer than 2 nodes give no edges.
Edges PathEdges(int nodes) {
    Edges e;
    for (int i = 0; i + 1 < nodes; i++) {
        e.emplace_back(i, i + 1);
    }
    return e;
}

// Copies a span so it can be compared with a vector.
std::vector<int> AsVector(std::span<const int> s) { return {s.begin(), s.end()}; }

// Sets only the fields these tests check; the others keep their defaults and still take part in
// Player's ==.
Player PlayerWith(bool playing, int territory, int soldiers, int maxSoldiers) {
    Player p;
    p.Playing = playing;
    p.Territory = territory;
    p.CurrSoldiers = soldiers;
    p.MaxSoldiers = maxSoldiers;
    return p;
}

// Requires a ProgrammingError with exactly this text; any other exception type escapes and fails
// the test.
template <typename F>
void ExpectProgrammingError(F&& f, const std::string& text) {
    try {
        f();
        ADD_FAILURE() << "no error, expected \"" << text << "\"";
    } catch (const ProgrammingError& e) {
        EXPECT_EQ(std::string(e.what()), text);
    }
}

TEST(NewState, AcceptsTwoToEightPlayers) {
    const graphgen::Data map = MakeMap(10, PathEdges(10));
    for (int players : {-1, 0, 1, 2, 3, 8, 9}) {
        // Only counts from 2 to 8 give a state; -1, 0, 1 and 9 give an empty optional.
        EXPECT_EQ(NewState(players, map).has_value(), players >= 2 && players <= 8) << players;
    }
}

TEST(NewState, BuildsTheFirstStateOnTheMap) {
    // Edges are given in any order, such as {3, 1}.
    const graphgen::Data map = MakeMap(6, {{3, 1}, {3, 5}, {0, 1}, {2, 4}});
    const State s = *NewState(2, map);
    EXPECT_EQ(s.MoveType, MoveType::Negotation);
    ASSERT_EQ(s.Players.size(), 2u);
    for (const Player& p : s.Players) {
        // Every player starts in play with zero counts and a Lost result with an empty text.
        EXPECT_EQ(p, PlayerWith(true, 0, 0, 0));
        EXPECT_EQ(p.DeathInfo, (coreutils::DeathInfo{Result::Lost, ""}));
    }
    ASSERT_EQ(s.Nodes.size(), 6u);
    // Neighbours lists node 3's adjacent nodes in ascending order; Neighbourhood also includes
    // node 3 itself in its sorted place.
    EXPECT_EQ(AsVector(s.Nodes[3].Neighbours), (std::vector<int>{1, 5}));
    EXPECT_EQ(AsVector(s.Nodes[3].Neighbourhood), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(AsVector(s.Nodes[0].Neighbourhood), (std::vector<int>{0, 1}));
    EXPECT_EQ(AsVector(s.Nodes[1].Neighbourhood), (std::vector<int>{0, 1, 3}));
    for (std::size_t i = 0; i < 6; i++) {
        EXPECT_EQ(s.Nodes[i].Pos, map.Nodes[i]);
        EXPECT_EQ(Describe(s)[i], (testing::NodeSpec{N, 0, 0}));
    }
    EXPECT_EQ(s.Matrix(), map.Matrix);
    EXPECT_EQ(s.DistanceMatrix(), map.MinimalPathDistance);
    // Entries 0 and 1 are never read; the table comes from the seed-0 sampling.
    EXPECT_EQ(s.MinimalDistanceBetweenNodes().size(), 3u);
    EXPECT_EQ(s.MinimalDistanceBetweenNodes()[0], 0);
    EXPECT_EQ(s.MinimalDistanceBetweenNodes()[1], 0);
    // With 2 players the table has entries 0 to 2, the same ones StartDistanceTable gives for this
    // map.
    EXPECT_EQ(s.MinimalDistanceBetweenNodes(), coreutils::StartDistanceTable(map.MinimalPathDistance, 2));
}

TEST(NewState, TableHasAnEntryPerNumberOfPlayers) {
    const graphgen::Data map = graphgen::GenerateGenerate(7, 1);
    for (int players = 2; players <= 8; players++) {
        const State s = *NewState(players, map);
        const auto& table = s.MinimalDistanceBetweenNodes();
        // One entry for every player count from 0 up to players, and every entry from 2 on is at
        // least 1.
        ASSERT_EQ(table.size(), static_cast<std::size_t>(players + 1));
        for (int k = 2; k <= players; k++) {
            EXPECT_GE(table[static_cast<std::size_t>(k)], 1) << players << " " << k;
        }
        // The same map and player count always give the same table.
        EXPECT_EQ(table, NewState(players, map)->MinimalDistanceBetweenNodes());
    }
}

TEST(MoveTypeText, NamesKeepTheirSpelling) {
    const std::vector<std::tuple<MoveType, int, std::string>> texts{{MoveType::Negotation, 0, "Negotation"},
                                                                    {MoveType::Moves, 1, "Moves"},
                                                                    {MoveType::Territory, 2, "Territory"},
                                                                    {MoveType::Soldiers, 3, "Soldiers"},
                                                                    {MoveType::End, 4, "End"}};
    for (const auto& [t, value, text] : texts) {
        // The numeric values 0 to 4 and the names are fixed, including the spelling "Negotation".
        EXPECT_EQ(static_cast<int>(t), value);
        EXPECT_EQ(String(t), text);
    }
    // A value past End must throw with this exact text.
    ExpectProgrammingError([] { return String(static_cast<MoveType>(5)); }, "state doesn't exists");
}

TEST(NegotiationOrder, NeedsOneNodePerPlayerFarEnoughApart) {
    // On a path the distance between nodes i and j is |i - j|, which makes the boundary cases
    // below easy to place.
    const graphgen::Data map = MakeMap(10, PathEdges(10));
    const State s = *NewState(2, map);
    // The minimum distance between starting nodes for two players.
    const int d = s.MinimalDistanceBetweenNodes()[2];
    ASSERT_GE(d, 3) << "the path is long enough for a real distance";
    struct Case {
        std::string what;
        std::vector<int> nids;
        bool valid;
    };
    // With 2 players an order must name exactly 2 distinct nodes on the map, at least d apart, in
    // any order.
    const std::vector<Case> cases{
        {"two nodes exactly the distance apart", {0, d}, true},
        {"two nodes farther apart, any order", {9, 0}, true},
        {"two nodes one edge too close", {0, d - 1}, false},
        {"a repeated node", {4, 4}, false},
        {"one entry too few", {0}, false},
        {"one entry too many", {0, 9, d}, false},
        {"a node id below the map", {-1, 9}, false},
        {"a node id beyond the map", {0, 10}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(s.CheckNegotationInput(A, c.nids), c.valid) << c.what;
        EXPECT_EQ(s.CheckNegotationInput(B, c.nids), c.valid) << c.what;
    }
    // Distance d itself is allowed; d - 1 is too close.
    EXPECT_FALSE(s.NodesTooClose(0, d));
    EXPECT_TRUE(s.NodesTooClose(0, d - 1));
}

// A owns 0, 1, 2 with 1 soldier (limit 2); B owns 4 with 1 soldier (limit 1).
State SoldierScene() {
    static const graphgen::Data map = MakeMap(6, PathEdges(6));
    // A alone plays, because B's single node is already at its limit of 1.
    return MakeState(map, 2, MoveType::Soldiers, {{A, 1}, {A, 0}, {A, 0}, {N}, {B, 1}, {N}}, {A});
}

TEST(SoldierOrder, NamesAtLeastTheMissingSoldiersOnOwnNodes) {
    const State s = SoldierScene();
    struct Case {
        std::string what;
        int pid;
        std::vector<int> nids;
        bool valid;
    };
    // A needs one more soldier, so it must name at least one node, and every named node, including
    // repeats, must be its own. B lacks nothing, so an empty list is valid; id 7 is not a player.
    const std::vector<Case> cases{
        {"one missing soldier, one own node", A, {2}, true},
        {"fewer entries than missing soldiers", A, {}, false},
        {"entries beyond the missing soldiers still name own nodes", A, {1, 1, 0}, true},
        {"a node of another player", A, {4}, false},
        {"a neutral node", A, {3}, false},
        {"a node beyond the map", A, {6}, false},
        {"one good, one foreign entry", A, {0, 4}, false},
        {"nothing missing, nothing named", B, {}, true},
        {"an unknown player", 7, {}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(s.CheckSoldiersInput(c.pid, c.nids), c.valid) << c.what;
    }
}

TEST(TerritoryOrder, NamesOneOwnNode) {
    const State s = SoldierScene();
    const std::vector<std::tuple<int, int, bool>> cases{
        {A, 0, true}, {A, 2, true}, {A, 4, false}, {A, 3, false}, {B, 4, true}, {A, -1, false}, {A, 6, false}};
    for (const auto& [pid, nid, valid] : cases) {
        EXPECT_EQ(s.CheckTerritoryInput(pid, nid), valid) << pid << " " << nid;
    }
}

TEST(MovementOrder, StaysWithinOwnSoldiersAndEdges) {
    // 0 - 1 - 2 - 3 - 4 - 5; A: 1 (3 soldiers), 2 (1); B: 4 (2).
    static const graphgen::Data map = MakeMap(6, PathEdges(6));
    const State s = MakeState(map, 2, MoveType::Moves, {{N}, {A, 3}, {A, 1}, {N}, {B, 2}, {N}});
    struct Case {
        std::string what;
        SoldierMoves moves;
        bool valid;
    };
    // The diagonal counts against a node's soldiers like any move out, moves may follow only
    // edges, and rows of nodes A does not own may hold only zeros.
    const std::vector<Case> cases{
        {"nobody moves", {}, true},
        {"every soldier of a node out, to both sides", {{1, 0, 1}, {1, 2, 2}}, true},
        {"staying soldiers are named on the diagonal", {{1, 1, 3}}, true},
        {"into a neighbour of another owner", {{2, 3, 1}}, true},
        {"a negative count", {{1, 0, -1}}, false},
        {"more than stand on the node in one entry", {{1, 0, 4}}, false},
        {"more than stand on the node over the row, diagonal included", {{1, 1, 1}, {1, 2, 3}}, false},
        {"to a node without an edge", {{1, 3, 1}}, false},
        {"from a node of another player", {{4, 3, 1}}, false},
        {"zero entries in rows of other owners", {{0, 1, 0}, {4, 3, 0}}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(s.CheckMoveInput(A, ToMatrix(6, c.moves)), c.valid) << c.what;
    }
    // The matrix must be exactly 6×6.
    EXPECT_FALSE(s.CheckMoveInput(A, coreutils::Moves(5, std::vector<int>(6, 0)))) << "a row missing";
    EXPECT_FALSE(s.CheckMoveInput(A, coreutils::Moves(6, std::vector<int>(5, 0)))) << "short rows";
    // B may split its 2 soldiers on node 4 between both neighbours.
    EXPECT_TRUE(s.CheckMoveInput(B, ToMatrix(6, {{4, 3, 1}, {4, 5, 1}})));
}

TEST(Negotiation, EveryPlayerStartsOnTheFarthestChoice) {
    const graphgen::Data map = MakeMap(10, PathEdges(10));
    const State s = *NewState(2, map);
    const State old = s;
    // A proposes nodes 0 and 5 and B proposes 4 and 9; A ends on node 0 and B on node 9.
    const State next = s.Negotation({{A, {0, 5}}, {B, {4, 9}}});
    EXPECT_TRUE(s == old);
    EXPECT_EQ(next.MoveType, MoveType::Moves);
    EXPECT_EQ(Describe(next)[0], (testing::NodeSpec{A, 1, 0}));
    EXPECT_EQ(Describe(next)[9], (testing::NodeSpec{B, 1, 0}));
    for (const Player& p : next.Players) {
        // Each player then holds one node with one soldier and a limit of 1.
        EXPECT_EQ(p, PlayerWith(true, 1, 1, 1));
    }
    EXPECT_EQ(FindInvariantViolation(next), std::nullopt);
}

TEST(Phases, TransitionsOutsideTheirPhaseAreWrongState) {
    static const graphgen::Data map = MakeMap(6, PathEdges(6));
    using Call = std::function<void(const State&)>;
    // One call for each phase that has a transition; End has none.
    const std::map<MoveType, Call> calls{
        {MoveType::Negotation, [](const State& s) { (void)s.Negotation({{A, {0, 5}}, {B, {5, 0}}}); }},
        {MoveType::Moves, [](const State& s) { (void)s.Move(std::map<int, coreutils::Moves>{}); }},
        {MoveType::Territory, [](const State& s) { (void)s.Territory({{A, 0}}); }},
        {MoveType::Soldiers, [](const State& s) { (void)s.Soldiers({{A, {0}}}); }},
    };
    for (MoveType phase :
         {MoveType::Negotation, MoveType::Moves, MoveType::Territory, MoveType::Soldiers, MoveType::End}) {
        // The state is in the given phase whether or not its nodes would make sense there.
        const State s = MakeState(map, 2, phase, {{A, 1}, {N}, {N}, {N}, {N}, {B, 1}});
        for (const auto& [own, call] : calls) {
            if (own != phase) {
                SCOPED_TRACE(String(phase) + " calling the transition of " + String(own));
                // The orders need not be valid, because the wrong phase must be rejected first
                // with "wrong state".
                ExpectProgrammingError([&] { call(s); }, "wrong state");
            }
        }
    }
}

TEST(Kill, OneOfThreeLosesAndItsNodesTurnNeutral) {
    static const graphgen::Data map = MakeMap(6, PathEdges(6));
    const State s = MakeState(map, 3, MoveType::Moves, {{A, 2, 1}, {A, 1}, {N}, {B, 1}, {N}, {C, 1}});
    const State old = s;
    // A's nodes turn neutral with their soldiers and production cleared. A is left dead and out of
    // play with a Lost result and the given text, all counts zero; the phase stays Moves because B
    // and C remain.
    const State next = s.Kill({A}, "Surrendered");
    EXPECT_TRUE(s == old);
    EXPECT_EQ(next.Players[A], (Player{.Playing = false,
                                       .Dead = true,
                                       .DeathInfo = coreutils::DeathInfo{Result::Lost, "Surrendered"}}));
    EXPECT_EQ(ToString(Describe(next)), ToString({{N}, {N}, {N}, {B, 1}, {N}, {C, 1}}));
    EXPECT_EQ(next.MoveType, MoveType::Moves);
    EXPECT_EQ(next.Playing(), (std::vector<int>{B, C}));
    EXPECT_EQ(next.AlivePlayers(), (std::vector<int>{B, C}));
    EXPECT_EQ(FindInvariantViolation(next), std::nullopt);
}

TEST(Kill, EveryoneLeftLeavingAtOnceIsADraw) {
    static const graphgen::Data map = MakeMap(6, PathEdges(6));
    const State s = MakeState(map, 3, MoveType::Moves, {{A, 2}, {N}, {N}, {B, 1}, {N}, {C, 1}});
    const State afterA = s.Kill({A}, "TimedOut");
    // Killing everyone left at once turns their deaths into draws with the given text; A keeps its
    // earlier loss.
    const State end = afterA.Kill({B, C}, "Drew");
    EXPECT_EQ(end.MoveType, MoveType::End);
    EXPECT_EQ(end.Players[A].DeathInfo, (coreutils::DeathInfo{Result::Lost, "TimedOut"}));
    EXPECT_EQ(end.Players[B].DeathInfo, (coreutils::DeathInfo{Result::Draw, "Drew"}));
    EXPECT_EQ(end.Players[C].DeathInfo, (coreutils::DeathInfo{Result::Draw, "Drew"}));
    EXPECT_TRUE(end.AlivePlayers().empty());
    EXPECT_TRUE(end.Playing().empty());
    EXPECT_EQ(FindInvariantViolation(end), std::nullopt);
}

TEST(Kill, TheLastOneLeftWinsAndKeepsTheFinalMap) {
    static const graphgen::Data map = MakeMap(6, PathEdges(6));
    // Only A plays the soldier phase; B's node holds 1 soldier.
    const State s = MakeState(map, 2, MoveType::Soldiers, {{A, 0}, {A, 0}, {N}, {B, 1}, {N}, {N}}, {A});
    const State end = s.Kill({A}, "TimedOut");
    EXPECT_EQ(end.MoveType, MoveType::End);
    EXPECT_EQ(end.Players[A].DeathInfo, (coreutils::DeathInfo{Result::Lost, "TimedOut"}));
    // The last living player is marked dead with a Win result and the text "Won". Its Territory
    // count drops to 0, but it still owns node 3 on the final map.
    EXPECT_EQ(end.Players[B].DeathInfo, (coreutils::DeathInfo{Result::Win, "Won"}));
    EXPECT_TRUE(end.Players[B].Dead);
    EXPECT_EQ(end.Players[B].Territory, 0);
    EXPECT_EQ(end.Nodes[3].Owner, B);
    EXPECT_EQ(FindInvariantViolation(end), std::nullopt);
}

TEST(Kill, DuringTheNegotiationTheOthersStillNegotiate) {
    const graphgen::Data map = graphgen::GenerateGenerate(3, 1);
    const State s = *NewState(3, map);
    const State next = s.Kill({B}, "Surrendered");
    EXPECT_EQ(next.MoveType, MoveType::Negotation);
    EXPECT_EQ(next.Playing(), (std::vector<int>{A, C}));
    // Two players now propose two nodes each, two-player distance apart.
    const int d2 = next.MinimalDistanceBetweenNodes()[2];
    const auto& dist = next.DistanceMatrix();
    int a = 0;
    int b = 0;
    // Keeps the last node pair whose distance is exactly d2.
    for (std::size_t i = 0; i < dist.size(); i++) {
        for (std::size_t j = 0; j < dist.size(); j++) {
            if (dist[i][j] == d2) {
                a = static_cast<int>(i);
                b = static_cast<int>(j);
            }
        }
    }
    ASSERT_NE(a, b) << "the map has two nodes at the two-player distance";
    EXPECT_TRUE(next.CheckNegotationInput(A, {a, b}));
    // Two players, so three entries are one too many.
    EXPECT_FALSE(next.CheckNegotationInput(A, {a, b, b}));
    EXPECT_EQ(FindInvariantViolation(next), std::nullopt);
}

TEST(Kill, APhaseNobodyIsLeftToPlayIsSkipped) {
    // A is split and the only one to choose a part; once it leaves, production
    // converts and the soldier phase follows for C, which may build one more.
    static const graphgen::Data map = MakeMap(6, PathEdges(6));
    const State s =
        MakeState(map, 3, MoveType::Territory, {{A, 1}, {B, 1, 1}, {A, 1}, {C, 0}, {C, 0}, {C, 1}}, {A});
    const State next = s.Kill({A}, "TimedOut");
    EXPECT_EQ(next.MoveType, MoveType::Soldiers);
    // Node 1's production of 1 turns into a soldier: 1 + 1 = 2.
    EXPECT_EQ(next.Nodes[1].Soldiers, 2);
    EXPECT_EQ(next.Playing(), (std::vector<int>{C}));
    EXPECT_EQ(FindInvariantViolation(next), std::nullopt);
}

TEST(Kill, UnknownPlayerIsAProgrammingError) {
    static const graphgen::Data map = MakeMap(6, PathEdges(6));
    const State s = MakeState(map, 2, MoveType::Moves, {{A, 1}, {N}, {N}, {N}, {N}, {B, 1}});
    // With 2 players only ids 0 and 1 exist.
    EXPECT_THROW(s.Kill({2}, "x"), ProgrammingError);
    EXPECT_THROW(s.Kill({-1}, "x"), ProgrammingError);
}

TEST(TerritoryPhase, TheNamedPartStaysAndTheRestTurnsNeutral) {
    // A: {0, 1} and {3, 4} around B's node 2; A keeps the part of node 4.
    static const graphgen::Data map = MakeMap(6, PathEdges(6));
    const State s =
        MakeState(map, 2, MoveType::Territory, {{A, 2, 1}, {A, 1}, {B, 1}, {A, 0, 1}, {A, 1}, {N}}, {A});
    const State old = s;
    // A names node 4, so its part {3, 4} stays and the part {0, 1} turns neutral and empty.
    const State next = s.Territory({{A, 4}});
    EXPECT_TRUE(s == old);
    // Production converts on every node that is left.
    EXPECT_EQ(ToString(Describe(next)), ToString({{N}, {N}, {B, 1}, {A, 1}, {A, 1}, {N}}));
    EXPECT_EQ(next.Players[A].Territory, 2);
    EXPECT_EQ(next.Players[A].CurrSoldiers, 2);
    // Both are at their limits of 1 soldier: straight on to the movement.
    EXPECT_EQ(next.MoveType, MoveType::Moves);
    EXPECT_EQ(FindInvariantViolation(next), std::nullopt);
}

TEST(SoldierPhase, OnlyPlayersBelowTheirLimitBuild) {
    // A: 3 nodes, 2 soldiers (limit 2); B: 3 nodes, 1 soldier (limit 2).
    // Nobody moves and nobody is split, so the soldier phase follows.
    static const graphgen::Data map = MakeMap(6, PathEdges(6));
    const State s = MakeState(map, 2, MoveType::Moves, {{A, 1}, {A, 1}, {A, 0}, {B, 0}, {B, 0}, {B, 1}});
    const State next = s.Move(std::map<int, coreutils::Moves>{});
    EXPECT_EQ(next.MoveType, MoveType::Soldiers);
    EXPECT_EQ(next.Playing(), (std::vector<int>{B}));
    // B lacks one soldier, so it must name at least one own node.
    EXPECT_FALSE(next.CheckSoldiersInput(B, {}));
    EXPECT_TRUE(next.CheckSoldiersInput(B, {3}));
    EXPECT_EQ(FindInvariantViolation(next), std::nullopt);
}

TEST(SoldierPhase, NewSoldiersWaitOneMovementPhase) {
    static const graphgen::Data map = MakeMap(6, PathEdges(6));
    const State s =
        MakeState(map, 2, MoveType::Soldiers, {{A, 0}, {A, 0}, {A, 0}, {N}, {N}, {B, 1}}, {A});
    // Naming node 1 twice orders two soldiers there.
    const State made = s.Soldiers({{A, {1, 1}}});
    // The new soldiers sit in production and count in CreatingSoldiers, not CurrSoldiers.
    EXPECT_EQ(Describe(made)[1], (testing::NodeSpec{A, 0, 2}));
    EXPECT_EQ(made.Players[A].CreatingSoldiers, 2);
    EXPECT_EQ(made.Players[A].CurrSoldiers, 0);
    // A has nothing to move yet; after the movement phase they stand.
    EXPECT_EQ(made.MoveType, MoveType::Moves);
    EXPECT_EQ(made.Playing(), (std::vector<int>{B}));
    const State moved = made.Move(std::map<int, coreutils::Moves>{{B, ToMatrix(6, {})}});
    // The movement phase turned the production into 2 soldiers, so A now plays the movement too.
    EXPECT_EQ(Describe(moved)[1], (testing::NodeSpec{A, 2, 0}));
    EXPECT_EQ(moved.MoveType, MoveType::Moves);
    EXPECT_EQ(moved.Playing(), (std::vector<int>{A, B}));
}

TEST(Walk, DfsByOwnerFollowsOneOwnerInColumnOrder) {
    // 0 - 1 - 2, 1 - 3, 3 - 4, 2 - 4; A: 0..3, neutral: 4.
    const graphgen::Data map = MakeMap(5, {{0, 1}, {1, 2}, {1, 3}, {3, 4}, {2, 4}});
    const State s = MakeState(map, 2, MoveType::Moves, {{A, 1}, {A, 0}, {A, 0}, {A, 0}, {N}});
    std::vector<int> order;
    datstruct::Set seen = datstruct::NewSet();
    // The walk starts at node 2 and visits only nodes of its owner, taking neighbours in ascending
    // order. From 2 it skips the neutral node 4 and goes to 1, from 1 it goes to 0 before 3, which
    // gives 2, 1, 0, 3.
    s.DfsByOwner(2, seen, [&](int n) { order.push_back(n); });
    EXPECT_EQ(order, (std::vector<int>{2, 1, 0, 3}));
    // The seen set lists the visited nodes in ascending order.
    EXPECT_EQ(seen.ToSlice(), (std::vector<int>{0, 1, 2, 3}));
    datstruct::Set neutral = datstruct::NewSet();
    // A start node of another owner is walked alone; here the callback is left out.
    s.DfsByOwner(4, neutral);
    EXPECT_EQ(neutral.ToSlice(), (std::vector<int>{4}));
    // Already seen: nothing more is walked.
    std::vector<int> again;
    s.DfsByOwner(0, seen, [&](int n) { again.push_back(n); });
    EXPECT_TRUE(again.empty());
}

}  // namespace
}  // namespace zarvok::core1::state
