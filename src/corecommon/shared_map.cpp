/*
 * Builds what every state of one game shares: it keeps the map data and flattens each node's
 * neighbour and neighbourhood lists into two arrays with start offsets. It also computes the
 * start-distance table for the number of players.
 */
#include "corecommon/shared_map.h"

#include "coreutils/rules.h"
#include "utils/errors.h"

namespace zarvok::corecommon {

std::shared_ptr<const SharedMap> NewSharedMap(int players, std::shared_ptr<const graphgen::Data> gameMap) {
    // Checked first because the map is dereferenced right after it is moved into the result.
    if (!gameMap) {
        throw ProgrammingError("no map");
    }
    auto shared = std::make_shared<SharedMap>();
    shared->data = std::move(gameMap);
    const graphgen::Data& map = *shared->data;
    const std::size_t n = map.Nodes.size();
    for (std::size_t i = 0; i < n; i++) {
        // A node's offset is its list's length before its row is read, so node 0 starts at 0.
        shared->neighboursStart.push_back(shared->neighbours.size());
        shared->neighbourhoodStart.push_back(shared->neighbourhood.size());
        for (std::size_t j = 0; j < n; j++) {
            if (map.Matrix[i][j]) {
                shared->neighbours.push_back(static_cast<int>(j));
                shared->neighbourhood.push_back(static_cast<int>(j));
            }
            // The node itself goes in at its own column, keeping column order: a node 1 adjacent
            // to 0 and 2 gets neighbours [0, 2] and neighbourhood [0, 1, 2].
            if (i == j) {
                shared->neighbourhood.push_back(static_cast<int>(j));
            }
        }
    }
    // Closing offsets, so both offset arrays hold n + 1 entries and the last node's span length is
    // start[n] - start[n-1].
    shared->neighboursStart.push_back(shared->neighbours.size());
    shared->neighbourhoodStart.push_back(shared->neighbourhood.size());
    shared->minimalDistanceBetweenNodes = coreutils::StartDistanceTable(map.MinimalPathDistance, players);
    return shared;
}

}  // namespace zarvok::corecommon
