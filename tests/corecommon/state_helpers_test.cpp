// The shared set-up and walks over a minimal rule node: what any rule set's
// state gets from the shared package.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "corecommon/shared_map.h"
#include "corecommon/state_queries.h"
#include "map_fixtures.h"
#include "utils/errors.h"

namespace zarvok::corecommon {
namespace {

// Smallest node type that satisfies RuleNode. NewNodes fills Pos, Neighbours, Neighbourhood and
// Owner, which the first test checks. Reset puts back only Owner = -1; Soldiers and MakingSoldiers
// keep their values.
struct TinyNode {
    utils::VecF Pos;
    std::span<const int> Neighbours;
    std::span<const int> Neighbourhood;
    int Owner = -1;
    int Soldiers = 0;
    int MakingSoldiers = 0;
    void Reset() { Owner = -1; }
};
// Compilation stops here if TinyNode no longer meets the RuleNode requirements, before any test
// runs.
static_assert(RuleNode<TinyNode>);

// Copies a span into a vector so that EXPECT_EQ can compare it with a literal list and print both
// on failure.
std::vector<int> list(std::span<const int> s) { return {s.begin(), s.end()}; }

TEST(SharedMap, NeighbourListsFollowTheAdjacencyRowsAndTheNeighbourhoodHoldsTheNode) {
    // 0 - 1 - 2, and 1 - 3
    const auto shared =
        NewSharedMap(2, std::make_shared<const graphgen::Data>(testing::MakeMap(4, {{0, 1}, {1, 2}, {1, 3}})));
    // One node per map node. Each node's spans come from the shared map built from the fixture's
    // edge list.
    const auto nodes = NewNodes<TinyNode>(*shared);
    ASSERT_EQ(nodes.size(), 4u);
    // Neighbours are ascending. Neighbourhood is the same list with the node itself put in sorted
    // place: 0, 1, 2, 3 for node 1; 1, 3 for leaf node 3.
    EXPECT_EQ(list(nodes[1].Neighbours), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(list(nodes[1].Neighbourhood), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(list(nodes[3].Neighbours), (std::vector<int>{1}));
    EXPECT_EQ(list(nodes[3].Neighbourhood), (std::vector<int>{1, 3}));
    EXPECT_EQ(nodes[2].Pos, (utils::VecF{2, 0}));
    EXPECT_EQ(nodes[2].Owner, -1);
    // A null map data pointer is rejected with ProgrammingError rather than building an empty map.
    EXPECT_THROW(NewSharedMap(2, nullptr), ProgrammingError);
}

TEST(MarkOwnerComponent, MarksTheOwnersConnectedNodesAndSkipsWhatWasMarkedBefore) {
    // A row 0-1-2-3-4 owned 5, 5, 7, 5, 5: two parts of owner 5.
    const auto shared = NewSharedMap(
        2, std::make_shared<const graphgen::Data>(testing::MakeMap(5, {{0, 1}, {1, 2}, {2, 3}, {3, 4}})));
    auto nodes = NewNodes<TinyNode>(*shared);
    for (int owner : {0, 1, 3, 4}) nodes[static_cast<std::size_t>(owner)].Owner = 5;
    nodes[2].Owner = 7;
    // One byte per node, where 0 means not yet reached. Both mark and the stack are scratch space
    // that the caller owns and reuses across calls.
    std::vector<uint8_t> mark(5, 0);
    std::vector<int> stack;
    // From node 1, the walk takes nodes 0 and 1 of owner 5 and stops at node 2, which owner 7
    // holds. It returns the count 2.
    EXPECT_EQ(MarkOwnerComponent(nodes, 1, mark, stack), 2);
    EXPECT_EQ(mark, (std::vector<uint8_t>{1, 1, 0, 0, 0}));
    // A start node that is already marked returns 0 and changes no mark.
    EXPECT_EQ(MarkOwnerComponent(nodes, 0, mark, stack), 0);  // marked already: nothing more
    // Node 4 reaches node 3, the second owner-5 part. Marks from the first walk stay set.
    EXPECT_EQ(MarkOwnerComponent(nodes, 4, mark, stack), 2);
    EXPECT_EQ(mark, (std::vector<uint8_t>{1, 1, 0, 1, 1}));
}

}  // namespace
}  // namespace zarvok::corecommon
