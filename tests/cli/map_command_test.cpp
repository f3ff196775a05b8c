/*
 * Checks the map subcommand: RunMap's JSON output against a direct graphgen::GenerateGenerate
 * call, the number and string spelling helpers, size and seed parsing, and, through a run of the
 * command line, the --count summary line and the exit status for bad arguments. The JSON tests
 * compare doubles with exact equality, so any rounding in the printed numbers fails them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/args.h"
#include "cli/json_out.h"
#include "cli/map_command.h"
#include "cli_process.h"
#include "coreutils/rules.h"
#include "graphgen/graphgen.h"

namespace zarvok::cli {
namespace {

using testing::CliRun;

// Runs the command line through RunCliProcess; the CliRun result carries the exit status and the
// standard output and error text that the tests compare.
CliRun runCli(const std::string& args) { return testing::RunCliProcess(args); }

TEST(MapCommand, PrintsTheMapWithExactNumbers) {
    std::ostringstream out;
    // Size XL is mode 3 (see SizesByLabelOrModeNumber), which is why mode 3 is passed to
    // GenerateGenerate below; the test then reads startDistances under both player counts, "2" and
    // "6".
    ASSERT_EQ(RunMap({"--seed", "-5", "--size", "XL", "--players", "2", "--players", "6"}, out), 0);
    const auto j = nlohmann::json::parse(out.str());
    const graphgen::Data d = graphgen::GenerateGenerate(-5, 3);
    ASSERT_EQ(j["nodes"].size(), d.Nodes.size());
    for (std::size_t i = 0; i < d.Nodes.size(); i++) {
        // Coordinates are compared with exact equality, so the printed text must parse back to the
        // very same doubles.
        EXPECT_EQ(j["nodes"][i][0].get<double>(), d.Nodes[i].X);
        EXPECT_EQ(j["nodes"][i][1].get<double>(), d.Nodes[i].Y);
    }
    ASSERT_EQ(j["edges"].size(), d.edges.size());
    // Only the first edge is compared in full; the other edges are checked by their count alone.
    EXPECT_EQ(j["edges"][0], nlohmann::json::array({d.edges[0].n1Index, d.edges[0].n2Index}));
    EXPECT_EQ(j["BonusE"].get<double>(), d.BonusE);
    EXPECT_EQ(j["BENum"], d.BENum);
    EXPECT_EQ(j["BCMax"], d.BCMax);
    EXPECT_EQ(j["Radius"].get<double>(), d.Radius);
    EXPECT_EQ(j["MinimalPathDistance"].get<std::vector<std::vector<int>>>(), d.MinimalPathDistance);
    EXPECT_EQ(j["EigenVectorCentrality"].get<std::vector<double>>(), d.EigenVectorCentrality);
    EXPECT_EQ(j["ClosenessCentrality"].get<std::vector<double>>(), d.ClosenessCentrality);
    EXPECT_EQ(j["DegreeCentrality"].get<std::vector<int>>(), d.DegreeCentrality);
    EXPECT_EQ(j["text"], d.String());
    // Keys of startDistances are player counts written as strings, and the table for 6 must equal
    // StartDistanceTable over the same distance matrix.
    EXPECT_EQ(j["startDistances"]["6"].get<std::vector<int>>(), coreutils::StartDistanceTable(d.MinimalPathDistance, 6));
    EXPECT_EQ(j["startDistances"]["2"].size(), 3u);
}

TEST(MapCommand, NumbersAreSpelledAsEveryParticipantSpellsThem) {
    // Each case pins the exact text: 1e-7 keeps an exponent while 1e-5 is written out as 0.00001,
    // and whole values such as 1000 and 0 carry no decimal point.
    EXPECT_EQ(JsonNumber(0.1), "0.1");
    EXPECT_EQ(JsonNumber(-2.5), "-2.5");
    EXPECT_EQ(JsonNumber(1e-7), "1e-7");
    EXPECT_EQ(JsonNumber(1e-5), "0.00001");
    EXPECT_EQ(JsonNumber(1000), "1000");
    EXPECT_EQ(JsonNumber(0), "0");
    EXPECT_EQ(JsonString("a\n<b>&\"c\""), "\"a\\n\\u003cb\\u003e\\u0026\\\"c\\\"\"");
}

TEST(MapCommand, SizesByLabelOrModeNumber) {
    // Labels are case-sensitive, and S maps to 0 and XL to 3; 2 and 10 are taken as they stand,
    // while 4, -1, 3.0, an empty string and a number beyond 64 bits are refused.
    EXPECT_EQ(ParseMapMode("S"), 0);
    EXPECT_EQ(ParseMapMode("XL"), 3);
    EXPECT_EQ(ParseMapMode("10"), 10);
    EXPECT_EQ(ParseMapMode("2"), 2);
    for (const char* bad : {"xl", "4", "-1", "", "3.0", "XXL", "99999999999999999999"}) {
        EXPECT_FALSE(ParseMapMode(bad)) << bad;
    }
    // The most negative 64-bit value parses, one past the largest does not, and a sign may appear
    // only once.
    EXPECT_EQ(ParseInt64("-9223372036854775808"), INT64_MIN);
    EXPECT_FALSE(ParseInt64("9223372036854775808"));
    EXPECT_FALSE(ParseInt64("+-1"));
}

TEST(MapCommand, CountPrintsOneSummaryLine) {
    // Seeds count up as every participant counts them: past the largest
    // 64-bit seed they wrap to the smallest.
    const struct {
        const char* args;
        std::vector<int64_t> seeds;
    } cases[] = {
        {"map --size S --seed 10 --count 3", {10, 11, 12}},
        {"map --size S --seed 9223372036854775807 --count 2", {INT64_MAX, INT64_MIN}},
    };
    // For each case the expected totals are summed over graphs generated in mode 0, the mode that
    // S stands for.
    for (const auto& c : cases) {
        const CliRun r = runCli(c.args);
        ASSERT_EQ(r.status, 0) << r.err;
        int64_t nodes = 0, edges = 0;
        for (int64_t s : c.seeds) {
            const auto d = graphgen::GenerateGenerate(s, 0);
            nodes += static_cast<int64_t>(d.Nodes.size());
            edges += static_cast<int64_t>(d.edges.size());
        }
        // The whole standard output must be exactly this one line; for seeds 10, 11 and 12 it
        // names 3 maps and the node and edge sums of those three graphs.
        EXPECT_EQ(r.out, "maps " + std::to_string(c.seeds.size()) + " nodes " + std::to_string(nodes) + " edges " +
                             std::to_string(edges) + "\n");
    }
}

TEST(MapCommand, BadArgumentsExitWithStatus2AndOneLine) {
    for (const char* args : {"map --seed 1 --size Q", "map --seed x1 --size S", "map --seed 1", "map --size S",
                             "map --seed 1 --size S --players 9", "map --seed 1 --size S --players",
                             "map --seed 1 --size S --count 0", "map --seed 1 --size S --frobnicate 1", "mop", ""}) {
        // Each case covers an unknown size, a non-numeric seed, a missing seed or size, 9 players,
        // a flag without its value, a zero count, an unknown flag, an unknown command or no
        // arguments at all.
        const CliRun r = runCli(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_TRUE(r.out.empty()) << args;
        // Exactly one newline on standard error means a single line of complaint.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
    }
}

}  // namespace
}  // namespace zarvok::cli
