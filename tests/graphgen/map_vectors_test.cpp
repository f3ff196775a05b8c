/*
 * Holds generated maps to reference data read from map_vectors.json. For more than a thousand seed
 * and mode pairs, a 64-bit FNV-1a digest of the whole map must match the stored one. Sample maps
 * compare node coordinates by their bit patterns, along with edge indices and the edge counters.
 * Start distance tables built by coreutils are compared as well. vectors() parses the file once
 * for all tests, and digest feeds the fields in a fixed order, so adding or reordering fields
 * changes every stored digest.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "coreutils/rules.h"
#include "graphgen/graphgen.h"

namespace zarvok::graphgen {
namespace {

// Maps written by the reference platform (tools/refvectors): whole maps must
// agree to the last bit, or the players would see different maps.
const nlohmann::json& vectors() {
    // The function-local static is parsed on first use, and C++ makes that initialization run
    // once.
    static const nlohmann::json j = [] {
        std::ifstream in(std::string(ZARVOK_TEST_DATA_DIR) + "/map_vectors.json");
        return nlohmann::json::parse(in);
    }();
    return j;
}

// Fnv is 64-bit FNV-1a: each byte is XORed into the hash, which is then multiplied by the FNV
// prime, starting from the offset basis in h_.
class Fnv {
public:
    void Word(uint64_t u) {
        // Bytes are taken from the low end by shifting rather than from memory, so the digest does
        // not depend on the host's byte order.
        for (int i = 0; i < 8; i++) {
            h_ ^= (u >> (8 * i)) & 0xff;
            h_ *= 1099511628211ULL;
        }
    }
    void Int(int64_t i) { Word(static_cast<uint64_t>(i)); }
    // Doubles are hashed by their bit pattern, so a difference in the last bit, or 0.0 against
    // -0.0, changes the digest.
    void Float(double f) { Word(std::bit_cast<uint64_t>(f)); }
    std::string Hex() const {
        char buf[17];
        std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h_));
        return buf;
    }

private:
    uint64_t h_ = 14695981039346656037ULL;
};

// The order is node count, coordinates, edge count, edge index pairs, the four counters, Radius,
// BonusE, CrossE, the distance matrix and the three centralities. The adjacency Matrix is not fed
// in.
std::string digest(const Data& d) {
    Fnv h;
    h.Int(static_cast<int64_t>(d.Nodes.size()));
    for (const auto& v : d.Nodes) {
        h.Float(v.X);
        h.Float(v.Y);
    }
    h.Int(static_cast<int64_t>(d.edges.size()));
    for (const auto& e : d.edges) {
        h.Int(e.n1Index);
        h.Int(e.n2Index);
    }
    for (int c : {d.BENum, d.BEMax, d.BCNum, d.BCMax}) h.Int(c);
    h.Float(d.Radius);
    h.Float(d.BonusE);
    h.Float(d.CrossE);
    for (const auto& row : d.MinimalPathDistance)
        for (int x : row) h.Int(x);
    for (int x : d.DegreeCentrality) h.Int(x);
    for (double x : d.ClosenessCentrality) h.Float(x);
    for (double x : d.EigenVectorCentrality) h.Float(x);
    return h.Hex();
}

// Reference doubles are stored as hexadecimal text of their 64 bits, which is read back exactly
// with base 16 and bit_cast.
double fromBits(const std::string& hex) { return std::bit_cast<double>(std::stoull(hex, nullptr, 16)); }

TEST(ReferenceMaps, EveryMapMatchesTheReferencePlatform) {
    const auto& list = vectors()["digests"];
    ASSERT_GT(list.size(), 1000u);
    for (const auto& v : list) {
        // Seeds are stored as strings and read with stoll, so the full 64-bit range is kept.
        const int64_t seed = std::stoll(v["seed"].get<std::string>());
        const int mode = v["mode"];
        ASSERT_EQ(digest(GenerateGenerate(seed, mode)), v["digest"].get<std::string>())
            << "mode " << mode << " seed " << seed;
    }
}

TEST(ReferenceMaps, NodesAndEdgesOfSampleMaps) {
    for (const auto& v : vectors()["full"]) {
        const int64_t seed = std::stoll(v["seed"].get<std::string>());
        const Data d = GenerateGenerate(seed, v["mode"]);
        SCOPED_TRACE("mode " + std::to_string(v["mode"].get<int>()) + " seed " + std::to_string(seed));
        const auto& nodes = v["nodes"];
        // Nodes are a flat list with X then Y for each node, hence twice the node count.
        ASSERT_EQ(nodes.size(), 2 * d.Nodes.size());
        for (std::size_t i = 0; i < d.Nodes.size(); i++) {
            EXPECT_EQ(std::bit_cast<uint64_t>(d.Nodes[i].X), std::bit_cast<uint64_t>(fromBits(nodes[2 * i])));
            EXPECT_EQ(std::bit_cast<uint64_t>(d.Nodes[i].Y), std::bit_cast<uint64_t>(fromBits(nodes[2 * i + 1])));
        }
        const auto& edges = v["edges"];
        ASSERT_EQ(edges.size(), 2 * d.edges.size());
        for (std::size_t i = 0; i < d.edges.size(); i++) {
            EXPECT_EQ(d.edges[i].n1Index, edges[2 * i].get<int>());
            EXPECT_EQ(d.edges[i].n2Index, edges[2 * i + 1].get<int>());
        }
        EXPECT_EQ(d.BENum, v["BENum"].get<int>());
        EXPECT_EQ(d.BEMax, v["BEMax"].get<int>());
        EXPECT_EQ(d.BCNum, v["BCNum"].get<int>());
        EXPECT_EQ(d.BCMax, v["BCMax"].get<int>());
        // Radius must also match exactly, with == on the double.
        EXPECT_EQ(d.Radius, fromBits(v["Radius"]));
    }
}

TEST(ReferenceMaps, StartDistanceTables) {
    for (const auto& v : vectors()["startTables"]) {
        const int64_t seed = std::stoll(v["seed"].get<std::string>());
        const Data d = GenerateGenerate(seed, v["mode"]);
        // The table is built from the distance matrix and the player count in the entry.
        EXPECT_EQ(coreutils::StartDistanceTable(d.MinimalPathDistance, v["players"]), v["table"].get<std::vector<int>>())
            << "mode " << v["mode"] << " seed " << seed << " players " << v["players"];
    }
}

}  // namespace
}  // namespace zarvok::graphgen
