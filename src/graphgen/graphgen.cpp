/*
 * Builds a random graph of points in the plane from a seed and parameters. Generator grows a tree
 * from a node at the origin, placing each new node at a random angle and distance from a random
 * existing one; a node is kept only if it meets the spacing and radius rules and its edge crosses
 * nothing. It then adds a share of bonus edges that cross nothing and a share of cross edges that
 * do, and computes path distances and centralities. Run's order matters: the grids need every
 * node, the candidates need the tree, and the metrics need every edge.
 */
#include "graphgen/graphgen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "graphgen/box_grid.h"
#include "utils/errors.h"
#include "utils/gomath.h"
#include "utils/numeric.h"
#include "utils/random.h"

namespace zarvok::graphgen {

using utils::Line;
using utils::VecF;

// Each test is written so that a NaN parameter fails it, since every comparison with NaN is false.
bool GenArgs::Check() const {
    if (!(NodesNum > 0)) {
        return false;
    }
    if (!(0 <= BonusE && BonusE <= 1 && 0 <= CrossE && CrossE <= 1)) {
        return false;
    }
    if (!(MinNE < MinNN && MinNN < MaxNN && MinNN < MaxBE)) {
        return false;
    }
    return 0.01 <= RadiusProb && RadiusProb <= 1;
}

GenArgs NewGenArgs(int nodesNum, double bonusE, double crossE, double minNE, double minNN, double maxNN, double maxBE,
                   double maxCE, double radiusProb) {
    return GenArgs{nodesNum, bonusE, crossE, minNE, minNN, maxNN, maxBE, maxCE, radiusProb};
}

bool KnownMode(int mode) { return std::find(std::begin(kModes), std::end(kModes), mode) != std::end(kModes); }

std::string ModeLabel(int mode) {
    switch (mode) {
        case 0:
            return "S";
        case 1:
            return "M";
        case 2:
            return "L";
        case 3:
            return "XL";
        default:
            return "";
    }
}

// The mode selects the node count, the upper bound of the cross fraction and RadiusProb. The bonus
// fraction is drawn between 0.5 and 0.9, and the cross fraction between 0 and that bound, from a
// generator seeded with the seed, so one seed and mode always give the same arguments. Mode 1, for
// example, gives 45 nodes with the fixed spacings 1, 2, 3, 4 and 4.5; a mode without a preset
// gives nothing.
std::optional<GenArgs> GraphgenArgs(int64_t seed, int mode) {
    struct Preset {
        int mode;
        int nodes;
        double crossMax;
        double radiusProb;
    };
    static constexpr Preset kPresets[] = {
        {0, 20, 0.2, 0.05}, {1, 45, 0.2, 0.5}, {2, 80, 0.1, 1.0}, {3, 125, 0.1, 1.0}, {10, 10, 0.2, 0.01},
    };
    for (const auto& p : kPresets) {
        if (p.mode != mode) {
            continue;
        }
        utils::Rand r(seed);
        const double bonusE = utils::RandomFloat(r, 0.5, 0.9);
        const double crossE = utils::RandomFloat(r, 0, p.crossMax);
        return NewGenArgs(p.nodes, bonusE, crossE, 1.0, 2.0, 3.0, 4.0, 4.5, p.radiusProb);
    }
    return std::nullopt;
}

namespace {

Box boxOf(const Line& l) {
    return {std::min(l.A.X, l.B.X), std::max(l.A.X, l.B.X), std::min(l.A.Y, l.B.Y), std::max(l.A.Y, l.B.Y)};
}

// IntersectLine only returns a point that lies inside both segments' boxes,
// each widened by its tolerance and tested with IsIn. The widened boxes below
// are computed with exactly the operations IsIn uses, so when they are
// disjoint the crossing test is absent for certain.
constexpr double kCrossErr = 1e-5;

struct BoxedEdge {
    Edge edge;
    Box crossBox;  // the box as IsIn widens it for the crossing test
    Box nearBox;   // the box widened by MinNE and a safety margin

    BoxedEdge(Edge e, double nearReach)
        : edge(e), crossBox(boxOf(e.line).Widened(kCrossErr)), nearBox(boxOf(e.line).Widened(nearReach)) {}

    // Edges that meet at a node touch there, so the crossing test would count them; callers use
    // this to skip such edges.
    bool SharesEndWith(const Edge& o) const {
        return edge.n1Index == o.n1Index || edge.n1Index == o.n2Index || edge.n2Index == o.n1Index ||
               edge.n2Index == o.n2Index;
    }
};

class Generator {
public:
    // The cast copies the arguments into Data's GenArgs part; node 0 is the origin, and the
    // matrices are sized for the final node count. With MinNE 1, MinNN 2 and MaxNN 3, the margin
    // is 7e-6 and nearReach is 1.000007.
    Generator(int64_t seed, const GenArgs& args, int64_t maxFailed) : d_(), maxFailed_(maxFailed) {
        static_cast<GenArgs&>(d_) = args;
        d_.random.Seed(seed);
        const auto n = static_cast<std::size_t>(args.NodesNum);
        d_.Nodes.reserve(n);
        d_.Nodes.push_back(VecF{0, 0});
        d_.Matrix.assign(n, std::vector<bool>(n, false));
        d_.MinimalPathDistance.assign(n, std::vector<int>(n, 0));
        neighbours_.resize(n);
        // A distance that is certainly computed at or above the threshold
        // when the exact value exceeds it by this much: the rounding of the
        // distance formulas is many orders of magnitude smaller.
        margin_ = 1e-6 * (1 + std::fabs(args.MinNE) + std::fabs(args.MinNN) + std::fabs(args.MaxNN));
        nearReach_ = args.MinNE + margin_;
    }

    bool Run() {
        if (!spanningTree()) {
            return false;
        }
        buildGrids();
        bonusEdges();
        crossEdges();
        metrics();
        // The edges come out in the order they were added: tree edges, then bonus edges, then
        // cross edges.
        d_.edges.clear();
        d_.edges.reserve(boxed_.size());
        for (const auto& b : boxed_) {
            d_.edges.push_back(b.edge);
        }
        return true;
    }

    Data Take() { return std::move(d_); }
    int64_t LongestRejectedRun() const { return maxFailedRun_; }

private:
    // Once every node stands, a grid of the nodes and one of the edges narrow
    // down the spacing and crossing tests of the candidate edges. A cell is at
    // least as wide as the longest candidate, so a test looks at a few cells.
    void buildGrids() {
        double minX = 0, minY = 0, maxX = 0, maxY = 0;
        for (const VecF& p : d_.Nodes) {
            minX = std::min(minX, p.X);
            maxX = std::max(maxX, p.X);
            minY = std::min(minY, p.Y);
            maxY = std::max(maxY, p.Y);
        }
        // A cell as wide as the longest candidate keeps each query to a few cells; capping each
        // axis at 4096 cells bounds the memory.
        double cell = std::max({d_.MaxBE, d_.MaxCE, d_.MaxNN});
        if (!(cell > 0) || !std::isfinite(cell) || !std::isfinite(maxX - minX) || !std::isfinite(maxY - minY) ||
            (maxX - minX) / cell > 4096 || (maxY - minY) / cell > 4096) {
            // With no grids, edgeTooCloseToNodes scans every node and crossesAny scans every edge,
            // giving the same answers.
            return;  // unusual parameters: the plain loops serve
        }
        nodeGrid_ = std::make_unique<BoxGrid>(minX, minY, maxX, maxY, cell);
        edgeGrid_ = std::make_unique<BoxGrid>(minX, minY, maxX, maxY, cell);
        for (int k = 0; k < static_cast<int>(d_.Nodes.size()); k++) {
            const VecF& p = d_.Nodes[static_cast<std::size_t>(k)];
            nodeGrid_->Insert(k, Box{p.X, p.X, p.Y, p.Y});
        }
        for (int e = 0; e < static_cast<int>(boxed_.size()); e++) {
            edgeGrid_->Insert(e, boxed_[static_cast<std::size_t>(e)].crossBox);
        }
    }

    // Some existing node lies closer than MinNN to q.
    bool nodeTooCloseToNodes(VecF q) const {
        // A node farther than reach along either axis cannot be within MinNN, so it skips the
        // exact distance.
        const double reach = d_.MinNN + margin_;
        for (const VecF& n : d_.Nodes) {
            if (std::fabs(n.X - q.X) > reach || std::fabs(n.Y - q.Y) > reach) {
                continue;
            }
            if (n.GetDistance(q) < d_.MinNN) {
                return true;
            }
        }
        return false;
    }

    // Some existing edge passes closer than MinNE to q.
    bool nodeTooCloseToEdges(VecF q) const {
        for (const auto& b : boxed_) {
            // nearBox is the segment's box widened by MinNE plus the margin, so a point outside it
            // is surely not too close.
            if (b.nearBox.Outside(q.X, q.Y)) {
                continue;
            }
            if (b.edge.line.PointDist(q) < d_.MinNE) {
                return true;
            }
        }
        return false;
    }

    // Some node other than the ends lies closer than MinNE to the segment.
    bool edgeTooCloseToNodes(const Line& line, const Box& nearBox, int end1, int end2) {
        const auto tooClose = [&](int k) {
            // The ends lie on the segment at distance zero and would always count.
            if (k == end1 || k == end2) {
                return false;
            }
            const VecF& p = d_.Nodes[static_cast<std::size_t>(k)];
            return !nearBox.Outside(p.X, p.Y) && line.PointDist(p) < d_.MinNE;
        };
        if (nodeGrid_) {
            return nodeGrid_->Any(nearBox, tooClose);
        }
        for (int k = 0; k < static_cast<int>(d_.Nodes.size()); k++) {
            if (tooClose(k)) {
                return true;
            }
        }
        return false;
    }

    // The tested edge crosses an edge of the list that shares no end with it.
    static bool crosses(const BoxedEdge& tested, const BoxedEdge& b) {
        // Cheapest tests come first: box overlap, then a shared end, then the exact intersection.
        return !BoxesDisjoint(b.crossBox, tested.crossBox) && !b.SharesEndWith(tested.edge) &&
               b.edge.line.IntersectLine(tested.edge.line);
    }

    static bool crossesAny(const BoxedEdge& tested, const std::vector<BoxedEdge>& list, BoxGrid* grid) {
        if (grid) {
            return grid->Any(tested.crossBox,
                             [&](int id) { return crosses(tested, list[static_cast<std::size_t>(id)]); });
        }
        for (const auto& b : list) {
            if (crosses(tested, b)) {
                return true;
            }
        }
        return false;
    }

    void addEdge(const BoxedEdge& b) {
        if (edgeGrid_) {
            // The id is the index the edge gets in boxed_, so grid answers index boxed_ directly.
            edgeGrid_->Insert(static_cast<int>(boxed_.size()), b.crossBox);
        }
        boxed_.push_back(b);
        const auto i = static_cast<std::size_t>(b.edge.n1Index);
        const auto j = static_cast<std::size_t>(b.edge.n2Index);
        d_.Matrix[i][j] = true;
        d_.Matrix[j][i] = true;
        neighbours_[i].push_back(b.edge.n2Index);
        neighbours_[j].push_back(b.edge.n1Index);
    }

    // failed counts the tries since the last accepted node, and placement gives up at maxFailed_.
    // The accepted try is itself counted, so three rejections followed by a success record a run
    // of 3 in maxFailedRun_.
    bool spanningTree() {
        utils::Rand& r = d_.random;
        int64_t failed = 0;
        while (static_cast<int>(d_.Nodes.size()) < d_.NodesNum) {
            if (failed >= maxFailed_) {
                return false;
            }
            failed++;
            // The parent is any placed node, chosen uniformly.
            const int p = static_cast<int>(r.Intn(static_cast<int64_t>(d_.Nodes.size())));
            const double f1 = r.Float64();
            const double f2 = r.Float64();
            // (f1 + f1)·π is an angle over the full turn; the distance lies between MinNN and
            // MaxNN.
            const double phi = (f1 + f1) * utils::gomath::Pi;
            const double dist = d_.MinNN + (d_.MaxNN - d_.MinNN) * f2;
            const VecF& from = d_.Nodes[static_cast<std::size_t>(p)];
            const VecF q{from.X + utils::gomath::Cos(phi) * dist, from.Y + utils::gomath::Sin(phi) * dist};
            if (nodeTooCloseToNodes(q) || nodeTooCloseToEdges(q)) {
                continue;
            }
            const int n = static_cast<int>(d_.Nodes.size());
            const Line line{from, q};
            const BoxedEdge edge(Edge{p, n, line}, nearReach_);
            // The parent is passed as both ends: q is not in Nodes yet, so only the parent needs
            // excluding.
            if (edgeTooCloseToNodes(line, edge.nearBox, p, p)) {
                continue;
            }
            // No grid exists while the tree grows, so every tree edge is checked against the full
            // list.
            if (crossesAny(edge, boxed_, nullptr)) {
                continue;
            }
            const double radius = std::sqrt(q.X * q.X + q.Y * q.Y);
            // A node beyond the farthest radius so far is taken only with probability RadiusProb,
            // and then widens the radius. With RadiusProb 1 the tree grows outward freely; with
            // small values it mostly fills the space already reached.
            if (radius > d_.Radius) {
                if (r.Float64() < d_.RadiusProb) {
                    d_.Radius = radius;
                } else {
                    continue;
                }
            }
            addEdge(edge);
            d_.Nodes.push_back(q);
            maxFailedRun_ = std::max(maxFailedRun_, failed - 1);
            failed = 0;
        }
        return true;
    }

    // Candidates are node pairs not yet joined, at most maxLen apart, that pass no other node
    // closer than MinNE. Shuffling with the seeded generator makes the prefix taken by addNewEdges
    // a random but reproducible sample.
    std::vector<BoxedEdge> potentialEdges(double maxLen) {
        std::vector<BoxedEdge> out;
        const int n = d_.NodesNum;
        // Pairs farther apart than maxLen along one axis are settled without
        // the exact distance (the margin dwarfs its rounding).
        const double reach = maxLen + margin_;
        for (int i = 0; i < n; i++) {
            const VecF& ni = d_.Nodes[static_cast<std::size_t>(i)];
            for (int j = i + 1; j < n; j++) {
                const VecF& nj = d_.Nodes[static_cast<std::size_t>(j)];
                if (std::fabs(ni.X - nj.X) > reach || std::fabs(ni.Y - nj.Y) > reach) {
                    continue;
                }
                if (d_.Matrix[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]) {
                    continue;
                }
                const VecF& a = d_.Nodes[static_cast<std::size_t>(i)];
                const VecF& b = d_.Nodes[static_cast<std::size_t>(j)];
                // Written as !(<=) so that a NaN distance is rejected.
                if (!(a.GetDistance(b) <= maxLen)) {
                    continue;
                }
                BoxedEdge candidate(Edge{i, j, Line{a, b}}, nearReach_);
                if (edgeTooCloseToNodes(candidate.edge.line, candidate.nearBox, i, j)) {
                    continue;
                }
                out.push_back(candidate);
            }
        }
        d_.random.Shuffle(static_cast<int64_t>(out.size()), [&](int64_t x, int64_t y) {
            std::swap(out[static_cast<std::size_t>(x)], out[static_cast<std::size_t>(y)]);
        });
        return out;
    }

    int addNewEdges(const std::vector<BoxedEdge>& kept, double fraction) {
        // Rounded up: a fraction of 0.5 of 7 candidates adds 4, any positive fraction of a
        // non-empty list adds at least one, and a fraction of 0 adds none.
        const int count = static_cast<int>(std::ceil(static_cast<double>(kept.size()) * fraction));
        for (int i = 0; i < count; i++) {
            addEdge(kept[static_cast<std::size_t>(i)]);
        }
        return count;
    }

    // Candidates are kept greedily in shuffled order when they cross neither an existing edge nor
    // an earlier kept one. As a result, any prefix of kept is free of crossings among itself and
    // with the tree.
    void bonusEdges() {
        std::vector<BoxedEdge> kept;
        std::unique_ptr<BoxGrid> keptGrid;
        if (edgeGrid_) {
            // A copy of edgeGrid_ emptied of items keeps the same area and cell size for the kept
            // list.
            keptGrid = std::make_unique<BoxGrid>(*edgeGrid_);
            keptGrid->Clear();
        }
        for (const auto& candidate : potentialEdges(d_.MaxBE)) {
            if (crossesAny(candidate, kept, keptGrid.get()) || crossesAny(candidate, boxed_, edgeGrid_.get())) {
                continue;
            }
            if (keptGrid) {
                keptGrid->Insert(static_cast<int>(kept.size()), candidate.crossBox);
            }
            kept.push_back(candidate);
        }
        // BEMax counts the eligible bonus edges; BENum counts those actually added.
        d_.BEMax = static_cast<int>(kept.size());
        d_.BENum = addNewEdges(kept, d_.BonusE);
    }

    // Here a candidate is kept only when it crosses an edge already placed. boxed_ does not change
    // inside the loop, so kept cross edges are not tested against each other.
    void crossEdges() {
        std::vector<BoxedEdge> kept;
        // Pairs joined by a bonus edge are already set in Matrix and are not offered again.
        for (const auto& candidate : potentialEdges(d_.MaxCE)) {
            if (crossesAny(candidate, boxed_, edgeGrid_.get())) {
                kept.push_back(candidate);
            }
        }
        d_.BCMax = static_cast<int>(kept.size());
        d_.BCNum = addNewEdges(kept, d_.CrossE);
    }

    void metrics() {
        const int n = d_.NodesNum;
        // Breadth-first search from every node gives the same edge counts as
        // an all-pairs relaxation, in far fewer steps; the tree keeps every
        // node reachable.
        std::vector<int> queue(static_cast<std::size_t>(n));
        for (int s = 0; s < n; s++) {
            auto& row = d_.MinimalPathDistance[static_cast<std::size_t>(s)];
            std::fill(row.begin(), row.end(), -1);  // -1: not reached yet
            std::size_t head = 0;
            std::size_t tail = 0;
            queue[tail++] = s;
            row[static_cast<std::size_t>(s)] = 0;
            while (head < tail) {
                const int u = queue[head++];
                // Breadth-first order reaches each node first by a shortest path in edges, so the
                // first mark is final.
                const int next = row[static_cast<std::size_t>(u)] + 1;
                for (int v : neighbours_[static_cast<std::size_t>(u)]) {
                    if (row[static_cast<std::size_t>(v)] < 0) {
                        row[static_cast<std::size_t>(v)] = next;
                        queue[tail++] = v;
                    }
                }
            }
        }
        d_.DegreeCentrality.assign(static_cast<std::size_t>(n), 0);
        d_.ClosenessCentrality.assign(static_cast<std::size_t>(n), 0);
        for (int i = 0; i < n; i++) {
            const auto ui = static_cast<std::size_t>(i);
            d_.DegreeCentrality[ui] = static_cast<int>(neighbours_[ui].size());
            double sum = 0;
            for (int dist : d_.MinimalPathDistance[ui]) {
                sum += static_cast<double>(dist);
            }
            // Closeness is n−1 over the sum of hop distances: in a path of three nodes, the middle
            // node sums 2 and gets 1, while an end node sums 3 and gets 2/3.
            d_.ClosenessCentrality[ui] = static_cast<double>(n - 1) / sum;
        }
        // Sorted copies give the power iteration its neighbours in index order, whatever order the
        // edges were added in.
        std::vector<std::vector<int>> sortedNeighbours = neighbours_;
        for (auto& list : sortedNeighbours) {
            std::sort(list.begin(), list.end());
        }
        d_.EigenVectorCentrality = utils::PowerIterationOfAdjacency(sortedNeighbours);
    }

    Data d_;
    // Every edge placed, with its boxes; its index is its id in edgeGrid_.
    std::vector<BoxedEdge> boxed_;
    std::vector<std::vector<int>> neighbours_;
    std::unique_ptr<BoxGrid> nodeGrid_;
    std::unique_ptr<BoxGrid> edgeGrid_;
    double margin_ = 0;
    double nearReach_ = 0;
    int64_t maxFailed_;
    int64_t maxFailedRun_ = 0;
};

}  // namespace

GenerateReport GenerateWithLimit(int64_t seed, const GenArgs& args, int64_t maxFailedPlacements) {
    GenerateReport report;
    // Invalid arguments give a report with no data.
    if (!args.Check()) {
        return report;
    }
    Generator g(seed, args, maxFailedPlacements);
    const bool done = g.Run();
    // The longest run is reported even when the tree failed.
    report.longestRejectedRun = g.LongestRejectedRun();
    if (done) {
        report.data = g.Take();
    }
    return report;
}

std::optional<Data> Generate(int64_t seed, const GenArgs& args) {
    return std::move(GenerateWithLimit(seed, args, kMaxFailedPlacements).data);
}

// An unknown mode and a failed generation both throw ProgrammingError.
Data GenerateGenerate(int64_t seed, int mode) {
    auto args = GraphgenArgs(seed, mode);
    if (!args) {
        throw ProgrammingError("wrong arguments");
    }
    auto data = Generate(seed, *args);
    if (!data) {
        throw ProgrammingError("wrong arguments!");
    }
    return std::move(*data);
}

std::string Data::String() const {
    char buf[512];
    // snprintf cuts the text at the buffer's 512 bytes.
    std::snprintf(buf, sizeof buf,
                  "Nodes: %d\nBonusE: %.2f(%d/%d)\nCrossE: %.2f(%d/%d)\nMinNE: %.2f\nMinNN: %.2f\nMaxNN: %.2f\nMaxBE: "
                  "%.2f\nMaxCE: %.2f\nRadiusProb: %.2f",
                  NodesNum, BonusE, BENum, BEMax, CrossE, BCNum, BCMax, MinNE, MinNN, MaxNN, MaxBE, MaxCE, RadiusProb);
    return buf;
}

}  // namespace zarvok::graphgen
