/*
 * Writes and reads the order texts: node ids as plain integers, negotiation orders as ids each
 * followed by ';', and movement orders as "from,to,count;" triplets for the non-zero matrix
 * entries. The single readers return nothing on malformed text. The batch readers parse each
 * player's text and throw "wrong buffer!" on the first one that fails. StrToMoves builds on
 * StrToMoveTriplets, which builds on split and StrToNid.
 */
#include "coreutils/orders.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

#include "utils/errors.h"

namespace zarvok::coreutils {

std::string NidToStr(int num) { return std::to_string(num); }

// Every id is followed by ';', so [3, 7] gives "3;7;" and an empty list gives the empty string.
std::string NidsToStr(const std::vector<int>& list) {
    std::string out;
    for (int nid : list) {
        out += std::to_string(nid);
        out += ';';
    }
    return out;
}

// Only non-zero entries are written, row then column, so 2 soldiers from node 0 to 1 give "0,1,2;"
// and an all-zero matrix gives the empty string.
std::string MovesToStr(const Moves& moves) {
    std::string out;
    for (std::size_t n1 = 0; n1 < moves.size(); n1++) {
        for (std::size_t n2 = 0; n2 < moves[n1].size(); n2++) {
            if (moves[n1][n2] != 0) {
                out += std::to_string(n1);
                out += ',';
                out += std::to_string(n2);
                out += ',';
                out += std::to_string(moves[n1][n2]);
                out += ';';
            }
        }
    }
    return out;
}

std::optional<int> StrToNid(std::string_view text) {
    // from_chars does not accept '+', and an unsigned read refuses '-', so the sign is stripped
    // here and the magnitude is read unsigned.
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // A lone sign or empty text is no number.
    if (text.empty()) {
        return std::nullopt;
    }
    uint64_t magnitude = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, magnitude, 10);
    // Trailing or leading characters, as in "12a" or " 12", make the whole text invalid instead of
    // reading a prefix.
    if (ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    // Values that do not fit an int could never name a node or a count of
    // soldiers; refusing them here is the same verdict the rules would give.
    const uint64_t limit = negative ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1;
    // The negative limit is one larger, so "-2147483648" reads as the least int while "2147483648"
    // is refused.
    if (magnitude > limit) {
        return std::nullopt;
    }
    const int64_t value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    return static_cast<int>(value);
}

namespace {

// Splits like the reference strings.Split: n separators give n + 1 pieces.
std::vector<std::string_view> split(std::string_view text, char sep) {
    // Empty pieces are kept: "1;;2;" splits into "1", "", "2" and "".
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t pos = text.find(sep, start);
        if (pos == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, pos - start));
        start = pos + 1;
    }
}

}  // namespace

NidsRead StrToNids(std::string_view text) {
    NidsRead read;
    const auto pieces = split(text, ';');
    // The piece after the last ';' is not read, so "3;7;" gives [3, 7], and a text with no ';'
    // gives an empty list with ok set.
    for (std::size_t i = 0; i + 1 < pieces.size(); i++) {
        auto nid = StrToNid(pieces[i]);
        if (!nid) {
            // ok stays false here, and nids keeps the ids read before the bad piece.
            return read;
        }
        read.nids.push_back(*nid);
    }
    read.ok = true;
    return read;
}

std::optional<std::vector<MoveTriplet>> StrToMoveTriplets(int nodes, std::string_view text) {
    if (nodes < 0) {
        return std::nullopt;
    }
    const auto pieces = split(text, ';');
    // The text must be empty or end in ';'. split returns at least one piece, so back() exists.
    if (!pieces.back().empty()) {
        return std::nullopt;
    }
    std::vector<MoveTriplet> read;
    for (std::size_t i = 0; i + 1 < pieces.size(); i++) {
        const auto parts = split(pieces[i], ',');
        if (parts.size() != 3) {
            return std::nullopt;
        }
        auto n1 = StrToNid(parts[0]);
        auto n2 = StrToNid(parts[1]);
        auto count = StrToNid(parts[2]);
        if (!n1 || !n2 || !count) {
            return std::nullopt;
        }
        // Ids outside the node range are refused here, but counts are not: a negative count gets
        // through and is left to the order checks.
        if (*n1 < 0 || *n1 >= nodes || *n2 < 0 || *n2 >= nodes) {
            return std::nullopt;
        }
        read.push_back(MoveTriplet{*n1, *n2, *count});
    }
    // A later triplet for the same pair overwrites an earlier one.
    std::stable_sort(read.begin(), read.end(), [](const MoveTriplet& a, const MoveTriplet& b) {
        return a.from != b.from ? a.from < b.from : a.to < b.to;
    });
    std::vector<MoveTriplet> out;
    for (std::size_t i = 0; i < read.size(); i++) {
        const bool last = i + 1 == read.size() || read[i + 1].from != read[i].from || read[i + 1].to != read[i].to;
        // A latest count of 0 removes the pair, so the result holds each pair at most once,
        // ascending by (from, to), with no zero counts.
        if (last && read[i].count != 0) {
            out.push_back(read[i]);
        }
    }
    return out;
}

std::optional<Moves> StrToMoves(int nodes, std::string_view text) {
    auto triplets = StrToMoveTriplets(nodes, text);
    if (!triplets) {
        return std::nullopt;
    }
    // The matrix starts all zero, so any pair the text omits means no movement; nodes is
    // non-negative here because the triplet read refuses a negative value.
    Moves moves(static_cast<std::size_t>(nodes), std::vector<int>(static_cast<std::size_t>(nodes), 0));
    for (const MoveTriplet& t : *triplets) {
        moves[static_cast<std::size_t>(t.from)][static_cast<std::size_t>(t.to)] = t.count;
    }
    return moves;
}

std::map<int, int> StringToNidBatch(const std::map<int, std::string>& texts) {
    std::map<int, int> out;
    for (const auto& [pid, text] : texts) {
        auto nid = StrToNid(text);
        if (!nid) {
            // Any unreadable text throws, and the values already read for earlier players are
            // lost.
            throw ProgrammingError("wrong buffer!");
        }
        out[pid] = *nid;
    }
    return out;
}

std::map<int, std::vector<int>> StringToNidsBatch(const std::map<int, std::string>& texts) {
    std::map<int, std::vector<int>> out;
    for (const auto& [pid, text] : texts) {
        auto read = StrToNids(text);
        if (!read.ok) {
            throw ProgrammingError("wrong buffer!");
        }
        out[pid] = std::move(read.nids);
    }
    return out;
}

std::map<int, Moves> StringToMovesBatch(int nodes, const std::map<int, std::string>& texts) {
    std::map<int, Moves> out;
    for (const auto& [pid, text] : texts) {
        auto moves = StrToMoves(nodes, text);
        if (!moves) {
            throw ProgrammingError("wrong buffer!");
        }
        out[pid] = std::move(*moves);
    }
    return out;
}

}  // namespace zarvok::coreutils
