/*
 * Implements the map command. parse turns flag and value pairs into MapOptions. RunMap then either
 * writes one generated map as a single JSON line or, with --count, generates several maps and
 * prints only their total node and edge counts. writeMap emits the graph fields in a fixed order
 * through the shared writeList array writer and the JSON helpers, and adds one start-distance
 * table for each requested player count.
 */
#include "cli/map_command.h"

#include <cstdint>
#include <optional>

#include "cli/args.h"
#include "cli/json_out.h"
#include "coreutils/rules.h"
#include "graphgen/graphgen.h"
#include "utils/numeric.h"

namespace zarvok::cli {

namespace {

// players may hold several entries, one startDistances table each. An empty count selects
// single-map output.
struct MapOptions {
    int64_t seed = 0;
    int mode = 0;
    std::vector<int> players;
    std::optional<int64_t> count;
};

// Every flag takes the next word as its value. A repeated --seed, --size or --count keeps the last
// value, while --players appends. A flag in last position fails as needing a value before its name
// is checked: {"--seed","5","--size"} reaches i=2, and 3 >= 3 throws "map: --size needs a value".
MapOptions parse(const std::vector<std::string>& args) {
    MapOptions o;
    bool haveSeed = false;
    bool haveSize = false;
    for (std::size_t i = 0; i < args.size(); i++) {
        const std::string& flag = args[i];
        if (i + 1 >= args.size()) {
            throw UsageError{"map: " + flag + " needs a value"};
        }
        const std::string& value = args[++i];
        if (flag == "--seed") {
            auto seed = ParseInt64(value);
            if (!seed) {
                throw UsageError{"map: malformed seed '" + value + "'"};
            }
            o.seed = *seed;
            haveSeed = true;
        } else if (flag == "--size") {
            auto mode = ParseMapMode(value);
            if (!mode) {
                throw UsageError{"map: unknown size '" + value + "' (S, M, L, XL, 0, 1, 2, 3 or 10)"};
            }
            o.mode = *mode;
            haveSize = true;
        } else if (flag == "--players") {
            auto p = ParseInt64(value);
            // The bound 2..8 is checked on the 64-bit value, so the narrowing cast below cannot
            // lose digits.
            if (!p || *p < 2 || *p > 8) {
                throw UsageError{"map: players must be a number from 2 to 8, not '" + value + "'"};
            }
            o.players.push_back(static_cast<int>(*p));
        } else if (flag == "--count") {
            auto c = ParseInt64(value);
            if (!c || *c < 1) {
                throw UsageError{"map: count must be a positive number, not '" + value + "'"};
            }
            o.count = *c;
        } else {
            throw UsageError{"map: unknown option '" + flag + "'"};
        }
    }
    // Checked after the loop, so the flags may come in any order.
    if (!haveSeed || !haveSize) {
        throw UsageError{"map: --seed and --size are required"};
    }
    return o;
}

// Writes a comma before every element except the first, so three elements give [a,b,c] and an
// empty vector gives [].
template <typename T, typename F>
void writeList(std::ostream& out, const std::vector<T>& list, F&& write) {
    out << '[';
    for (std::size_t i = 0; i < list.size(); i++) {
        if (i) {
            out << ',';
        }
        write(list[i]);
    }
    out << ']';
}

// Object keys must be JSON strings, so each player count below is written inside quotes, e.g.
// "4":[...].
void writeMap(const graphgen::Data& d, const std::vector<int>& players, std::ostream& out) {
    out << "{\"nodes\":";
    writeList(out, d.Nodes, [&](const utils::VecF& v) { out << '[' << JsonNumber(v.X) << ',' << JsonNumber(v.Y) << ']'; });
    out << ",\"edges\":";
    writeList(out, d.edges, [&](const graphgen::Edge& e) { out << '[' << e.n1Index << ',' << e.n2Index << ']'; });
    out << ",\"BonusE\":" << JsonNumber(d.BonusE) << ",\"CrossE\":" << JsonNumber(d.CrossE) << ",\"BENum\":" << d.BENum
        << ",\"BEMax\":" << d.BEMax << ",\"BCNum\":" << d.BCNum << ",\"BCMax\":" << d.BCMax
        << ",\"Radius\":" << JsonNumber(d.Radius) << ",\"MinimalPathDistance\":";
    const auto writeInt = [&](int v) { out << v; };
    // MinimalPathDistance is a vector of rows and is written as an array of integer arrays.
    writeList(out, d.MinimalPathDistance, [&](const std::vector<int>& row) { writeList(out, row, writeInt); });
    out << ",\"DegreeCentrality\":";
    writeList(out, d.DegreeCentrality, writeInt);
    const auto writeDouble = [&](double v) { out << JsonNumber(v); };
    out << ",\"ClosenessCentrality\":";
    writeList(out, d.ClosenessCentrality, writeDouble);
    out << ",\"EigenVectorCentrality\":";
    writeList(out, d.EigenVectorCentrality, writeDouble);
    // The text form goes through JsonString, so quotes, control characters and < > & are escaped.
    out << ",\"text\":" << JsonString(d.String()) << ",\"startDistances\":{";
    for (std::size_t i = 0; i < players.size(); i++) {
        if (i) {
            out << ',';
        }
        out << '"' << players[i] << "\":";
        // Each table is derived from the map's shortest-path matrix for that player count.
        writeList(out, coreutils::StartDistanceTable(d.MinimalPathDistance, players[i]), writeInt);
    }
    // Closes startDistances and then the top-level object; the line feed makes the whole map
    // exactly one output line.
    out << "}}\n";
}

}  // namespace

int RunMap(const std::vector<std::string>& args, std::ostream& out) {
    const MapOptions o = parse(args);
    if (o.count) {
        // 64-bit totals, since a large --count can sum past the range of int.
        int64_t nodes = 0;
        int64_t edges = 0;
        for (int64_t i = 0; i < *o.count; i++) {
            // Seed i of the run is o.seed combined with i through utils::WrappingAdd, so
            // consecutive runs use consecutive seeds. Each map is discarded after its sizes are
            // counted.
            const graphgen::Data d = graphgen::GenerateGenerate(utils::WrappingAdd(o.seed, i), o.mode);
            nodes += static_cast<int64_t>(d.Nodes.size());
            edges += static_cast<int64_t>(d.edges.size());
        }
        out << "maps " << *o.count << " nodes " << nodes << " edges " << edges << '\n';
        return 0;
    }
    // Single-map mode; --players has no effect in --count mode.
    writeMap(graphgen::GenerateGenerate(o.seed, o.mode), o.players, out);
    return 0;
}

}  // namespace zarvok::cli
