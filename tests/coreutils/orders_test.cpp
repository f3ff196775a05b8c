/*
 * Tests the text forms of orders and their readers. A node id is decimal. A node list is ids each
 * followed by ";". Moves are "from,to,count;" triplets for the nonzero cells of an n×n matrix. The
 * readers parse these texts back with strict format and range checks. The batch converters run a
 * reader for every player in a map and throw ProgrammingError("wrong buffer!") on the first bad
 * text. Also covered: the names of Result values and NewOutgoing.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "coreutils/orders.h"
#include "coreutils/result.h"
#include "utils/errors.h"

namespace zarvok::coreutils {
namespace {

TEST(OrderTexts, Writing) {
    EXPECT_EQ(NidToStr(7), "7");
    EXPECT_EQ(NidToStr(-1), "-1");
    // Every id gets its own ";" terminator, duplicates included. An empty list gives an empty
    // text, not a lone ";".
    EXPECT_EQ(NidsToStr({3, 8, 8}), "3;8;8;");
    EXPECT_EQ(NidsToStr({2, 2}), "2;2;");
    EXPECT_EQ(NidsToStr({}), "");
    Moves m(6, std::vector<int>(6, 0));
    m[0][4] = 2;
    m[5][1] = 1;
    // Only nonzero cells are written, in row-then-column order, so (0,4) comes before (5,1). An
    // all-zero matrix writes nothing.
    EXPECT_EQ(MovesToStr(m), "0,4,2;5,1,1;");
    EXPECT_EQ(MovesToStr(Moves(3, std::vector<int>(3, 0))), "");
}

TEST(OrderTexts, MovesRoundTrip) {
    Moves m(3, std::vector<int>(3, 0));
    m[0][1] = 2;
    m[2][2] = 1;
    EXPECT_EQ(MovesToStr(m), "0,1,2;2,2,1;");
    // The first argument is the node count. It sets the matrix size to 3×3 and the upper bound for
    // both node ids of a triplet.
    auto back = StrToMoves(3, "0,1,2;2,2,1;");
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, m);
}

TEST(OrderTexts, ReadingMoves) {
    struct Case {
        std::string text;
        bool ok;
    };
    // Each text with whether StrToMoves(3, …) must accept it. Negative counts pass, but negative
    // or too-large node ids, non-digits, spaces, counts that overflow int, wrong arity and a
    // missing ";" all fail.
    const Case cases[] = {
        {"", true},
        {"0,1,2;", true},
        {"0,1,2;0,1,5;", true},  // a later triplet overwrites
        {"2,0,-3;", true},       // counts are checked by the rules, not here
        {"0,1,2", false},        // no closing ";"
        {"0,1;", false},         // two numbers
        {"0,1,2,3;", false},
        {"0,9,1;", false},  // node out of range
        {"-1,0,1;", false},
        {"a,1,1;", false},
        {";", false},
        {"0,1,99999999999;", false},
        {"0, 1,1;", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StrToMoves(3, c.text).has_value(), c.ok) << c.text;
    }
    // The same (0,1) pair given twice: the later count 5 replaces 2 instead of adding to it.
    EXPECT_EQ((*StrToMoves(3, "0,1,2;0,1,5;"))[0][1], 5);
    // An empty text is a valid order with no moves: an all-zero 2×2 matrix.
    EXPECT_EQ(*StrToMoves(2, ""), Moves(2, std::vector<int>(2, 0)));
}

TEST(OrderTexts, ReadingNodeLists) {
    struct Case {
        std::string text;
        std::vector<int> nids;
        bool ok;
    };
    // StrToNids returns the ids read before the first failure together with an ok flag. A last id
    // without ";" is accepted ("3;8" gives {3}, ok; "4;5" gives {4}, ok). An empty field (";" or
    // "1;;") or a non-number ("4;x;") sets ok false but keeps what was read.
    const Case cases[] = {
        {"3;8;", {3, 8}, true}, {"3;8", {3}, true},   {"", {}, true},     {"4;x;", {4}, false},
        {"4;5", {4}, true},     {";", {}, false},     {"-2;+3;", {-2, 3}, true}, {"1;;", {1}, false},
    };
    for (const auto& c : cases) {
        const auto r = StrToNids(c.text);
        EXPECT_EQ(r.nids, c.nids) << c.text;
        EXPECT_EQ(r.ok, c.ok) << c.text;
    }
}

TEST(OrderTexts, ReadingOneNode) {
    EXPECT_EQ(StrToNid("7"), 7);
    EXPECT_EQ(StrToNid("-7"), -7);
    EXPECT_EQ(StrToNid("+7"), 7);
    EXPECT_EQ(StrToNid("007"), 7);
    // StrToNid takes one optional sign and leading zeros. It rejects spaces, hex, exponents,
    // trailing characters, a doubled sign and values outside int; 2147483648 is one above the
    // largest int.
    for (const char* bad : {"", "-", "+", "7;", " 7", "7 ", "0x7", "1e3", "--7", "2147483648"}) {
        EXPECT_FALSE(StrToNid(bad)) << bad;
    }
    // The smallest int is accepted. It is written as -2147483647 - 1 so that the literal stays an
    // int expression.
    EXPECT_EQ(StrToNid("-2147483648"), -2147483647 - 1);
}

TEST(OrderTexts, BatchesConvertEveryPlayer) {
    EXPECT_EQ(StringToNidBatch({{0, "3"}, {2, "5"}}), (std::map<int, int>{{0, 3}, {2, 5}}));
    EXPECT_EQ(StringToNidsBatch({{1, "1;2;"}}), (std::map<int, std::vector<int>>{{1, {1, 2}}}));
    EXPECT_EQ(StringToMovesBatch(2, {{0, "0,1,1;"}})[0][0][1], 1);
    // Unary + turns each captureless lambda into a plain function pointer, so all three share one
    // type in the braced list.
    for (auto f : {+[] { StringToNidBatch({{0, "x"}}); }, +[] { StringToNidsBatch({{0, "1;x;"}}); },
                   +[] { StringToMovesBatch(2, {{0, "0,5,1;"}}); }}) {
        try {
            f();
            ADD_FAILURE() << "accepted a broken text";
        } catch (const ProgrammingError& e) {
            // Each batch reader reports a bad text with the same message.
            EXPECT_STREQ(e.what(), "wrong buffer!");
        }
    }
}

TEST(Results, Texts) {
    EXPECT_EQ(String(Result::Lost), "Lost");
    EXPECT_EQ(String(Result::Draw), "Draw");
    EXPECT_EQ(String(Result::Win), "Win");
    try {
        // A value outside Lost, Draw and Win throws, so FAIL is reached only if String returns
        // normally.
        String(static_cast<Result>(3));
        FAIL();
    } catch (const ProgrammingError& e) {
        EXPECT_STREQ(e.what(), "does not happen");
    }
    EXPECT_EQ(NewOutgoing({1, 2}, 3), (Outgoing{{1, 2}, 3}));
}

}  // namespace
}  // namespace zarvok::coreutils
