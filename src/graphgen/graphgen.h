#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "utils/line.h"
#include "utils/rand.h"
#include "utils/vecf.h"

namespace zarvok::graphgen {

// Parameters of a map.
struct GenArgs {
    int NodesNum = 0;
    double BonusE = 0;      // fraction of the bonus-edge candidates that are added
    double CrossE = 0;      // fraction of the cross-edge candidates that are added
    double MinNE = 0;       // least distance between a node and an edge not ending in it
    double MinNN = 0;       // least distance between two nodes, least tree-edge length
    double MaxNN = 0;       // greatest tree-edge length
    double MaxBE = 0;       // greatest bonus-edge length
    double MaxCE = 0;       // greatest cross-edge length
    double RadiusProb = 0;  // chance to accept a node beyond every node so far

    bool Check() const;
    bool operator==(const GenArgs&) const = default;
};

GenArgs NewGenArgs(int nodesNum, double bonusE, double crossE, double minNE, double minNN, double maxNN, double maxBE,
                   double maxCE, double radiusProb);

// The map modes: 0 "S", 1 "M", 2 "L", 3 "XL" and 10.
inline constexpr int kModes[] = {0, 1, 2, 3, 10};
bool KnownMode(int mode);
// "S", "M", "L", "XL"; mode 10 has no label (empty text).
std::string ModeLabel(int mode);

// The preset of a mode with its two fractions drawn from seed; absent for an
// unknown mode.
std::optional<GenArgs> GraphgenArgs(int64_t seed, int mode);

struct Edge {
    int n1Index = 0;
    int n2Index = 0;
    utils::Line line;

    bool operator==(const Edge&) const = default;
};

// A generated map. It never changes once Generate has returned it.
struct Data : GenArgs {
    std::vector<utils::VecF> Nodes;
    std::vector<std::vector<bool>> Matrix;
    std::vector<std::vector<int>> MinimalPathDistance;
    double Radius = 0;
    int BENum = 0;
    int BEMax = 0;
    int BCNum = 0;
    int BCMax = 0;
    utils::Rand random{0};
    std::vector<Edge> edges;  // tree edges, then bonus edges, then cross edges
    std::vector<int> DegreeCentrality;
    std::vector<double> ClosenessCentrality;
    std::vector<double> EigenVectorCentrality;

    std::string String() const;
};

// Builds the map of (seed, args); absent when args fail Check or when the
// spanning tree cannot be completed (parameters no preset has).
std::optional<Data> Generate(int64_t seed, const GenArgs& args);
// The boards' entry: the preset of mode, then the map, both from seed. An
// unknown mode stops with "wrong arguments".
Data GenerateGenerate(int64_t seed, int mode);

// Consecutive rejected placements after which Generate gives up. No preset
// comes anywhere near it (the tests measure the longest run of the presets);
// it only ends parameters that can never be met, which would loop forever.
inline constexpr int64_t kMaxFailedPlacements = 20'000'000;

// Generate with another placement limit, reporting the longest run of
// rejected placements between two accepted nodes (for tests and tools).
struct GenerateReport {
    std::optional<Data> data;
    int64_t longestRejectedRun = 0;
};
GenerateReport GenerateWithLimit(int64_t seed, const GenArgs& args, int64_t maxFailedPlacements);

}  // namespace zarvok::graphgen
