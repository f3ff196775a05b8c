/*
 * Tests the map generator from several sides. Each preset is run over many seeds and every map is
 * checked against the structural rules. Its output must equal, bit for bit, the plainly written
 * algorithm in plain_generator. Further cases cover the same map for the same seed, preset
 * fractions drawn from the seed, refusal of unknown modes and bad arguments, the placement attempt
 * limit and the text form. The parameterized tests call the helpers expectSameMap and
 * expectValidMap once per seed and check HasFatalFailure after each call, because an ASSERT inside
 * a void helper only returns from that helper.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "graphgen/graphgen.h"
#include "plain_generator.h"
#include "utils/errors.h"

namespace zarvok::graphgen {
namespace {

// Fields are compared one by one so that a failure names the first field that differs. The seed
// goes into the messages because the callers loop over hundreds of seeds.
void expectSameMap(const Data& got, const Data& want, int64_t seed) {
    ASSERT_EQ(got.Nodes.size(), want.Nodes.size()) << "seed " << seed;
    for (std::size_t i = 0; i < got.Nodes.size(); i++) {
        // Bit for bit: == on doubles, never a tolerance.
        ASSERT_EQ(got.Nodes[i], want.Nodes[i]) << "seed " << seed << " node " << i;
    }
    // Whole edge vectors are compared with Edge's operator==, so both the endpoint indices and the
    // order of the edges must agree.
    ASSERT_EQ(got.edges, want.edges) << "seed " << seed;
    EXPECT_EQ(got.BENum, want.BENum);
    EXPECT_EQ(got.BEMax, want.BEMax);
    EXPECT_EQ(got.BCNum, want.BCNum);
    EXPECT_EQ(got.BCMax, want.BCMax);
    EXPECT_EQ(got.Radius, want.Radius);
    EXPECT_EQ(got.Matrix, want.Matrix);
    EXPECT_EQ(got.MinimalPathDistance, want.MinimalPathDistance);
    EXPECT_EQ(got.DegreeCentrality, want.DegreeCentrality);
    EXPECT_EQ(got.ClosenessCentrality, want.ClosenessCentrality);
    EXPECT_EQ(got.EigenVectorCentrality, want.EigenVectorCentrality);
}

// Every rule a finished map must satisfy.
void expectValidMap(const Data& d, int64_t seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const int n = d.NodesNum;
    ASSERT_EQ(static_cast<int>(d.Nodes.size()), n);
    // The first node is placed at the origin and every later node grows from an earlier one.
    EXPECT_EQ(d.Nodes[0], (utils::VecF{0, 0}));
    const int treeEdges = n - 1;
    // Edges are stored in three runs: n-1 tree edges, one for each node after the first, then
    // BENum bonus edges, then BCNum cross edges. The checks below index by these runs; for example
    // n=20, BENum=5 and BCNum=2 give 26 edges.
    ASSERT_EQ(static_cast<int>(d.edges.size()), treeEdges + d.BENum + d.BCNum);
    // The taken count is the ceiling of the candidate count times the fraction; for example
    // BEMax=7 and BonusE=0.6 give ceil(4.2)=5.
    EXPECT_EQ(d.BENum, static_cast<int>(std::ceil(d.BEMax * d.BonusE)));
    EXPECT_EQ(d.BCNum, static_cast<int>(std::ceil(d.BCMax * d.CrossE)));
    // A positive product rounds up to at least one, so a map that had a cross candidate and a
    // positive fraction must use one.
    if (d.BCMax >= 1 && d.CrossE > 0) {
        EXPECT_GE(d.BCNum, 1);
    }
    for (int i = 0; i < n; i++) {
        for (int j = i + 1; j < n; j++) {
            ASSERT_GE(d.Nodes[i].GetDistance(d.Nodes[j]), d.MinNN) << i << " " << j;
        }
    }
    for (int e = 0; e < static_cast<int>(d.edges.size()); e++) {
        const Edge& edge = d.edges[e];
        // Tree edge e attaches node e+1 to an earlier parent. Its length lies between MinNN and
        // MaxNN, and the 1e-9 margin absorbs rounding from placing the node with cos and sin.
        if (e < treeEdges) {
            EXPECT_EQ(edge.n2Index, e + 1);
            EXPECT_LT(edge.n1Index, edge.n2Index);
            EXPECT_GE(edge.line.Len(), d.MinNN - 1e-9);
            EXPECT_LE(edge.line.Len(), d.MaxNN + 1e-9);
        } else {
            EXPECT_LT(edge.n1Index, edge.n2Index);
        }
        // Edge endpoints must be exactly the node coordinates, with n1Index at A and n2Index at B.
        EXPECT_EQ(edge.line.A, d.Nodes[edge.n1Index]);
        EXPECT_EQ(edge.line.B, d.Nodes[edge.n2Index]);
        // Apart from its own endpoints, every node keeps at least MinNE from every edge.
        for (int k = 0; k < n; k++) {
            if (k != edge.n1Index && k != edge.n2Index) {
                ASSERT_GE(edge.line.PointDist(d.Nodes[k]), d.MinNE) << "edge " << e << " node " << k;
            }
        }
    }
    // Edges that share an endpoint meet there, so the intersection test would report them; such
    // pairs are exempt.
    const auto sharesEnd = [](const Edge& a, const Edge& b) {
        return a.n1Index == b.n1Index || a.n1Index == b.n2Index || a.n2Index == b.n1Index || a.n2Index == b.n2Index;
    };
    // Tree and bonus edges together must form a drawing in which no two edges cross.
    const int planar = treeEdges + d.BENum;
    for (int i = 0; i < planar; i++) {
        for (int j = i + 1; j < planar; j++) {
            if (!sharesEnd(d.edges[i], d.edges[j])) {
                ASSERT_FALSE(d.edges[i].line.IntersectLine(d.edges[j].line)) << i << " crosses " << j;
            }
        }
    }
    // A cross edge must cross at least one tree or bonus edge; an edge that crosses none would
    // belong with the bonus edges.
    for (int c = planar; c < static_cast<int>(d.edges.size()); c++) {
        bool crosses = false;
        for (int i = 0; i < planar && !crosses; i++) {
            crosses = !sharesEnd(d.edges[i], d.edges[c]) && d.edges[i].line.IntersectLine(d.edges[c].line);
        }
        EXPECT_TRUE(crosses) << "cross edge " << c << " crosses nothing";
    }
    int trueEntries = 0;
    for (int i = 0; i < n; i++) {
        int degree = 0;
        EXPECT_FALSE(d.Matrix[i][i]);
        EXPECT_EQ(d.MinimalPathDistance[i][i], 0);
        for (int j = 0; j < n; j++) {
            EXPECT_EQ(d.Matrix[i][j], d.Matrix[j][i]);
            EXPECT_EQ(d.MinimalPathDistance[i][j], d.MinimalPathDistance[j][i]);
            // Adjacency must agree with a shortest distance of exactly one, and every distinct
            // pair must be at distance at least one.
            EXPECT_EQ(d.Matrix[i][j], d.MinimalPathDistance[i][j] == 1);
            if (i != j) {
                EXPECT_GE(d.MinimalPathDistance[i][j], 1);
            }
            degree += d.Matrix[i][j];
        }
        trueEntries += degree;
        EXPECT_EQ(d.DegreeCentrality[i], degree);
    }
    // Each edge sets two matrix cells, so the degree sum equals twice the edge count. A duplicate
    // edge would set the same cells again and break this equality.
    EXPECT_EQ(trueEntries, 2 * static_cast<int>(d.edges.size()));
}

class EveryPreset : public ::testing::TestWithParam<int> {};

TEST_P(EveryPreset, MapsKeepEveryRuleOverManySeeds) {
    // Seeds are spread by a prime step from an offset, so negative seeds are covered too: seed 0
    // becomes -1000.
    for (int64_t seed = 0; seed < 500; seed++) {
        const Data d = GenerateGenerate(seed * 7919 - 1000, GetParam());
        expectValidMap(d, seed);
        if (HasFatalFailure()) return;
    }
}

TEST_P(EveryPreset, ShortcutsGiveTheSameMapAsThePlainAlgorithm) {
    // Modes 2 and 3 have the largest maps (80 and 125 nodes in the preset table below), and they
    // run 150 seeds instead of 300.
    const int seeds = GetParam() == 2 || GetParam() == 3 ? 150 : 300;
    for (int64_t seed = 0; seed < seeds; seed++) {
        const int64_t s = seed * 104729 + 3;
        // Presets are valid, so the optional arguments are dereferenced without a check.
        const auto args = *GraphgenArgs(s, GetParam());
        expectSameMap(*Generate(s, args), testing::PlainGenerate(s, args), s);
        if (HasFatalFailure()) return;
    }
}

TEST_P(EveryPreset, PlacementNeverComesNearTheAttemptLimit) {
    int64_t longest = 0;
    for (int64_t seed = 0; seed < 500; seed++) {
        // The run is capped at kMaxFailedPlacements failed placements. The report gives the
        // longest run of rejected placements seen while building the map.
        const auto report = GenerateWithLimit(seed, *GraphgenArgs(seed, GetParam()), kMaxFailedPlacements);
        ASSERT_TRUE(report.data);
        longest = std::max(longest, report.longestRejectedRun);
    }
    RecordProperty("longestRejectedRun", std::to_string(longest));
    // The longest run must stay below a thousandth of the limit, so a preset can never reach the
    // limit by chance.
    EXPECT_LT(longest * 1000, kMaxFailedPlacements);
}

// Each instantiation is named after its mode, for example "mode10".
INSTANTIATE_TEST_SUITE_P(Presets, EveryPreset, ::testing::Values(0, 1, 2, 3, 10),
                         [](const auto& info) { return "mode" + std::to_string(info.param); });

TEST(Maps, SameSeedSameMapAndOtherSeedOtherMap) {
    for (int mode : kModes) {
        const Data a = GenerateGenerate(42, mode);
        const Data b = GenerateGenerate(42, mode);
        expectSameMap(a, b, 42);
        const Data c = GenerateGenerate(43, mode);
        // A seed one apart must move at least one node.
        EXPECT_NE(a.Nodes, c.Nodes);
    }
}

TEST(Maps, PresetsDrawTheirFractionsFromTheSeed) {
    struct Case {
        int mode, nodes;
        double crossMax, radiusProb;
    };
    for (const auto& c : {Case{0, 20, 0.2, 0.05}, Case{1, 45, 0.2, 0.5}, Case{2, 80, 0.1, 1.0}, Case{3, 125, 0.1, 1.0},
                          Case{10, 10, 0.2, 0.01}}) {
        // This replays the preset's draws. The same seed is given to a fresh Rand, the first
        // Float64 sets the bonus fraction in [0.5, 0.9) and the second sets the cross fraction in
        // [0, crossMax), so the order of the two draws matters.
        const GenArgs a = *GraphgenArgs(-77, c.mode);
        utils::Rand r(-77);
        const double bonus = 0.5 + 0.4 * r.Float64();
        const double cross = 0 + c.crossMax * r.Float64();
        // The fixed values are MinNE 1, MinNN 2, MaxNN 3, MaxBE 4 and MaxCE 4.5, in the order that
        // the text form prints them.
        EXPECT_EQ(a, NewGenArgs(c.nodes, bonus, cross, 1.0, 2.0, 3.0, 4.0, 4.5, c.radiusProb));
        EXPECT_TRUE(a.Check());
    }
}

TEST(Maps, UnknownModesStopWithWrongArguments) {
    for (int mode : {4, 9, -1, 11}) {
        // Unknown modes give an empty result from GraphgenArgs, while GenerateGenerate throws
        // ProgrammingError with the message "wrong arguments".
        EXPECT_FALSE(GraphgenArgs(1, mode));
        try {
            GenerateGenerate(1, mode);
            ADD_FAILURE() << "mode " << mode << " accepted";
        } catch (const ProgrammingError& e) {
            EXPECT_STREQ(e.what(), "wrong arguments");
        }
    }
}

TEST(Maps, CheckRefusesParametersOutsideTheRules) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const GenArgs good = NewGenArgs(20, 0.5, 0.1, 1, 2, 3, 4, 4.5, 0.5);
    EXPECT_TRUE(good.Check());
    struct Case {
        const char* what;
        GenArgs args;
    };
    // Each bad case starts from a copy of the valid arguments and breaks exactly one rule, so each
    // failure is caused by that one change.
    auto with = [&](auto change) {
        GenArgs a = good;
        change(a);
        return a;
    };
    const Case bad[] = {
        {"no nodes", with([](GenArgs& a) { a.NodesNum = 0; })},
        {"bonus above 1", with([](GenArgs& a) { a.BonusE = 1.01; })},
        {"cross below 0", with([](GenArgs& a) { a.CrossE = -0.1; })},
        {"MinNE not below MinNN", with([](GenArgs& a) { a.MinNE = 2; })},
        {"MinNN not below MaxNN", with([](GenArgs& a) { a.MaxNN = 2; })},
        {"MinNN not below MaxBE", with([](GenArgs& a) { a.MaxBE = 1.5; })},
        {"radius chance too small", with([](GenArgs& a) { a.RadiusProb = 0.009; })},
        {"radius chance above 1", with([](GenArgs& a) { a.RadiusProb = 1.5; })},
        {"NaN fails", with([&](GenArgs& a) { a.MinNN = nan; })},
    };
    for (const auto& c : bad) {
        EXPECT_FALSE(c.args.Check()) << c.what;
        // Generate refuses the same arguments that Check refuses, giving an empty result instead
        // of a map.
        EXPECT_FALSE(Generate(1, c.args)) << c.what;
    }
    EXPECT_TRUE(with([](GenArgs& a) { a.MaxCE = -5; }).Check());  // MaxCE is not checked
}

TEST(Maps, UnmeetableParametersGiveUpInsteadOfLooping) {
    // Nodes on a thin ring around their parent, edges almost as far from
    // every node as nodes from each other, and a tiny chance to grow.
    const GenArgs tight = NewGenArgs(60, 0.5, 0.1, 1.9999, 2, 2.0001, 4, 4.5, 0.01);
    // Under these arguments a placement nearly always fails. With a limit of 1000 failed attempts
    // the generator returns no map instead of looping on.
    const auto report = GenerateWithLimit(5, tight, 1000);
    EXPECT_FALSE(report.data);
    const auto preset = *GraphgenArgs(5, 3);
    // For a valid preset the limit changes nothing: the map is the same as the one Generate makes
    // for the same seed.
    expectSameMap(*GenerateWithLimit(5, preset, kMaxFailedPlacements).data, *Generate(5, preset), 5);
}

TEST(Maps, TextForm) {
    const Data d = GenerateGenerate(3, 0);
    const std::string s = d.String();
    // rfind with position 0 tests whether the text begins with the prefix.
    EXPECT_EQ(s.rfind("Nodes: 20\nBonusE: ", 0), 0u) << s;
    char want[256];
    // The BonusE line ends with the taken and available counts, such as "(5/7)", followed by the
    // CrossE label.
    std::snprintf(want, sizeof want, "(%d/%d)\nCrossE: ", d.BENum, d.BEMax);
    EXPECT_NE(s.find(want), std::string::npos) << s;
    // Fixed parameters print with two decimals; the mode 0 preset has a radius chance of 0.05.
    EXPECT_NE(s.find("\nMinNE: 1.00\nMinNN: 2.00\nMaxNN: 3.00\nMaxBE: 4.00\nMaxCE: 4.50\nRadiusProb: 0.05"),
              std::string::npos)
        << s;
}

}  // namespace
}  // namespace zarvok::graphgen
