#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarvok::coreutils {

// An order matrix: entry [a][b] soldiers go from node a to node b; [a][a] stay.
using Moves = std::vector<std::vector<int>>;

// Text forms of orders, as they travel between the screen, the computer
// players, the wrapper, saved games and the server:
//   territory:   "7"
//   node list:   "3;8;8;"           (negotiation and soldier orders)
//   movement:    "0,4,2;5,1,1;"     (source,target,count; row by row)
std::string NidToStr(int num);
std::string NidsToStr(const std::vector<int>& list);
std::string MovesToStr(const Moves& moves);

struct NidsRead {
    std::vector<int> nids;  // the ids read before the first malformed piece
    bool ok = false;
};

// One entry of a movement order: count soldiers from node `from` to `to`.
struct MoveTriplet {
    int from = 0;
    int to = 0;
    int count = 0;

    bool operator==(const MoveTriplet&) const = default;
};

// A whole text as one decimal integer (optional leading sign).
std::optional<int> StrToNid(std::string_view text);
// Pieces before the last ";" are read; the last piece is ignored.
NidsRead StrToNids(std::string_view text);
// Absent when a triplet is malformed, a node id is outside 0..nodes-1, or the
// text does not end with ";" (the empty text is the all-zero matrix).
std::optional<Moves> StrToMoves(int nodes, std::string_view text);
// The same reading as StrToMoves, as the matrix's non-zero entries ascending
// by (from, to): what the boards check and resolve without building the
// nodes-by-nodes matrix.
std::optional<std::vector<MoveTriplet>> StrToMoveTriplets(int nodes, std::string_view text);

// Conversions of a whole turn's checked texts; a text that does not read is a
// programming error ("wrong buffer!").
std::map<int, int> StringToNidBatch(const std::map<int, std::string>& texts);
std::map<int, std::vector<int>> StringToNidsBatch(const std::map<int, std::string>& texts);
std::map<int, Moves> StringToMovesBatch(int nodes, const std::map<int, std::string>& texts);

}  // namespace zarvok::coreutils
