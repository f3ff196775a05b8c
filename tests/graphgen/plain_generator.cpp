/*
 * Builds maps in the plainest way, as a yardstick for the fast generator. PlainGenerate grows a
 * tree by random placement with rejection, adds a fraction of the shuffled bonus candidates that
 * keep the drawing free of crossings, then a fraction of the shuffled cross candidates. It
 * finishes with all-pairs shortest paths and degree, closeness and eigenvector centrality. All
 * randomness comes from d.random, seeded once, so the map depends on the number and order of
 * draws: Intn and two Float64 per attempt, one more Float64 when the radius would grow, and one
 * shuffle per candidate list.
 */
#include "plain_generator.h"

#include <cmath>

#include "utils/gomath.h"
#include "utils/numeric.h"

namespace zarvok::graphgen::testing {

namespace {

using utils::Line;
using utils::VecF;

// An edge that shares an endpoint with a listed edge is skipped, since the two touch at that
// endpoint without crossing.
bool crossesList(const Edge& tested, const std::vector<Edge>& list) {
    for (const Edge& e : list) {
        if (e.n1Index == tested.n1Index || e.n1Index == tested.n2Index || e.n2Index == tested.n1Index ||
            e.n2Index == tested.n2Index) {
            continue;
        }
        if (e.line.IntersectLine(tested.line)) {
            return true;
        }
    }
    return false;
}

// Marks both matrix cells, which keeps Matrix symmetric; potential relies on this to skip pairs
// already joined.
void addEdge(Data& d, const Edge& e) {
    d.edges.push_back(e);
    d.Matrix[e.n1Index][e.n2Index] = true;
    d.Matrix[e.n2Index][e.n1Index] = true;
}

// Returns candidate edges for unjoined pairs no longer than maxLen whose segment keeps MinNE from
// every other node. Pairs are built with i < j, so n1Index < n2Index. The negated <= also turns
// away a NaN distance.
std::vector<Edge> potential(Data& d, double maxLen) {
    std::vector<Edge> out;
    for (int i = 0; i < d.NodesNum; i++) {
        for (int j = i + 1; j < d.NodesNum; j++) {
            if (d.Matrix[i][j] || !(d.Nodes[i].GetDistance(d.Nodes[j]) <= maxLen)) {
                continue;
            }
            const Line line{d.Nodes[i], d.Nodes[j]};
            bool close = false;
            for (int k = 0; k < d.NodesNum; k++) {
                if (k != i && k != j && line.PointDist(d.Nodes[k]) < d.MinNE) {
                    close = true;
                }
            }
            if (!close) {
                out.push_back(Edge{i, j, line});
            }
        }
    }
    // The shuffle draws from the map's generator, so the candidate count affects every later draw.
    d.random.Shuffle(static_cast<int64_t>(out.size()), [&](int64_t a, int64_t b) { std::swap(out[a], out[b]); });
    return out;
}

// Takes the first ceil(size × fraction) of an already shuffled list; for example 7 candidates at
// 0.6 take 5. With the fraction at most 1 the count never exceeds the list.
int addFirst(Data& d, const std::vector<Edge>& kept, double fraction) {
    const int count = static_cast<int>(std::ceil(static_cast<double>(kept.size()) * fraction));
    for (int i = 0; i < count; i++) {
        addEdge(d, kept[i]);
    }
    return count;
}

}  // namespace

Data PlainGenerate(int64_t seed, const GenArgs& args) {
    Data d;
    // Copies the parameters into the GenArgs base of the result.
    static_cast<GenArgs&>(d) = args;
    d.random.Seed(seed);
    const int n = args.NodesNum;
    d.Nodes = {VecF{0, 0}};
    d.Matrix.assign(n, std::vector<bool>(n, false));
    while (static_cast<int>(d.Nodes.size()) < n) {
        // The parent is drawn uniformly among the nodes placed so far. The draws happen before any
        // test, so even a rejected attempt advances the stream.
        const int p = static_cast<int>(d.random.Intn(static_cast<int64_t>(d.Nodes.size())));
        const double f1 = d.random.Float64();
        const double f2 = d.random.Float64();
        // f1 + f1 doubles exactly, so phi is 2π·f1; the distance from the parent runs from MinNN
        // to MaxNN with f2.
        const double phi = (f1 + f1) * utils::gomath::Pi;
        const double dist = d.MinNN + (d.MaxNN - d.MinNN) * f2;
        const VecF q{d.Nodes[p].X + utils::gomath::Cos(phi) * dist, d.Nodes[p].Y + utils::gomath::Sin(phi) * dist};
        bool reject = false;
        // The candidate is rejected when it is closer than MinNN to a node or closer than MinNE to
        // an edge.
        for (const VecF& other : d.Nodes) reject = reject || other.GetDistance(q) < d.MinNN;
        for (const Edge& e : d.edges) reject = reject || e.line.PointDist(q) < d.MinNE;
        if (reject) continue;
        const Edge e{p, static_cast<int>(d.Nodes.size()), Line{d.Nodes[p], q}};
        // The new edge must keep MinNE from every placed node except its parent; the new node is
        // its other endpoint.
        for (int k = 0; k < static_cast<int>(d.Nodes.size()); k++) {
            reject = reject || (k != p && e.line.PointDist(d.Nodes[k]) < d.MinNE);
        }
        if (reject || crossesList(e, d.edges)) continue;
        // A node beyond the current Radius is kept only with chance RadiusProb, and then it widens
        // the Radius. The extra Float64 is drawn only in that case.
        const double r = std::sqrt(q.X * q.X + q.Y * q.Y);
        if (r > d.Radius) {
            if (d.random.Float64() < d.RadiusProb) {
                d.Radius = r;
            } else {
                continue;
            }
        }
        addEdge(d, e);
        d.Nodes.push_back(q);
    }
    std::vector<Edge> kept;
    // At this point d.edges holds only tree edges. Candidates are kept greedily in shuffled order
    // when they cross neither a tree edge nor an earlier kept candidate, so BEMax counts this
    // crossing-free set.
    for (const Edge& c : potential(d, d.MaxBE)) {
        if (!crossesList(c, kept) && !crossesList(c, d.edges)) kept.push_back(c);
    }
    d.BEMax = static_cast<int>(kept.size());
    d.BENum = addFirst(d, kept, d.BonusE);
    kept.clear();
    // Candidates are recomputed after the bonus edges were added, so potential skips them. Only
    // candidates that cross a tree or bonus edge are kept, and cross candidates are not tested
    // against each other.
    for (const Edge& c : potential(d, d.MaxCE)) {
        if (crossesList(c, d.edges)) kept.push_back(c);
    }
    d.BCMax = static_cast<int>(kept.size());
    d.BCNum = addFirst(d, kept, d.CrossE);

    // 2^29 leaves room to add two finite distances without overflow; the < inf tests keep
    // unreachable pairs out of the sums.
    const int inf = 1 << 29;
    d.MinimalPathDistance.assign(n, std::vector<int>(n, inf));
    for (int i = 0; i < n; i++) {
        for (int j = 0; j < n; j++) {
            if (i == j) d.MinimalPathDistance[i][j] = 0;
            else if (d.Matrix[i][j]) d.MinimalPathDistance[i][j] = 1;
        }
    }
    // Floyd–Warshall relaxation: after pass k, each path may pass through nodes 0..k.
    for (int k = 0; k < n; k++)
        for (int i = 0; i < n; i++)
            for (int j = 0; j < n; j++)
                if (d.MinimalPathDistance[i][k] < inf && d.MinimalPathDistance[k][j] < inf &&
                    d.MinimalPathDistance[i][k] + d.MinimalPathDistance[k][j] < d.MinimalPathDistance[i][j])
                    d.MinimalPathDistance[i][j] = d.MinimalPathDistance[i][k] + d.MinimalPathDistance[k][j];
    auto adjacency = utils::NewSquereMatrixF(n);
    for (int i = 0; i < n; i++) {
        int degree = 0;
        double sum = 0;
        for (int j = 0; j < n; j++) {
            if (d.Matrix[i][j]) {
                degree++;
                adjacency[i][j] = 1.0;
            }
            sum += d.MinimalPathDistance[i][j];
        }
        d.DegreeCentrality.push_back(degree);
        // Closeness is (n-1) over the sum of distances; on a path a-b-c, b gets 2/2 = 1.0 and a
        // gets 2/3.
        d.ClosenessCentrality.push_back(static_cast<double>(n - 1) / sum);
    }
    // Eigenvector centrality comes from power iteration on the dense 0/1 adjacency matrix.
    d.EigenVectorCentrality = utils::PowerIteration(adjacency);
    return d;
}

}  // namespace zarvok::graphgen::testing
