/*
 * Tests the include rules against a fixed README table and small trees written to a temporary
 * folder. kReadme exercises the parser's edge cases: an extra column, backticks, a bar inside
 * code, a remark in parentheses, names outside the table and a trailing text line with a bar. The
 * Tree fixture makes a fresh folder for each test, and its check reads kReadme, runs CheckTree and
 * returns the violation texts in sorted-file order.
 */
#include "include_rules.h"

#include <gtest/gtest.h>

#include <fstream>

namespace zarvok::house {
namespace {

namespace fs = std::filesystem;

// "may use" is not next to "folder", so ReadTable must find the columns by header name; std and
// SDL2 must drop out because they are not folders.
const char* kReadme = R"(# Source packages

| folder | library | what lives there | may use |
|---|---|---|---|
| `utils` | `zarvok_utils` | vectors | std |
| `coreutils` | `zarvok_coreutils` | orders, `a|b` in code | utils |
| `core1/state` | `zarvok_core1_state` | rules | coreutils (orders), SDL2 |
| `core1/ai` | `zarvok_core1_ai` | players | core1/state |
| `core2/state` | `zarvok_core2_state` | rules | coreutils |

Text after the table | with a bar.
)";

// A small source tree with the table above and the given files.
class Tree : public ::testing::Test {
protected:
    void SetUp() override {
        // Naming the folder after the test keeps tests from sharing a tree; remove_all first
        // clears anything a run left behind without reaching TearDown.
        root_ = fs::temp_directory_path() /
                ("zarvok-include-rules-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    void write(const std::string& file, const std::string& text) {
        fs::create_directories((root_ / file).parent_path());
        // The temporary stream is flushed and closed at the end of the statement, so the file is
        // complete before check reads it.
        std::ofstream(root_ / file) << text;
    }
    std::vector<std::string> check() {
        std::string why;
        const auto table = ReadTable(kReadme, why);
        // ASSERT macros need a function returning void, so a failed read is recorded with EXPECT,
        // printing why.
        EXPECT_TRUE(table) << why;
        std::vector<std::string> out;
        for (const auto& v : CheckTree(root_, *table)) out.push_back(v.Text());
        return out;
    }

    fs::path root_;
};

// Each set holds only table folders: std and SDL2 vanish, the remark after coreutils is gone, and
// utils ends with an empty set.
TEST(IncludeRulesTable, ReadsFolderAndMayUseColumnsKeepingOnlyFoldersOfTheTable) {
    std::string why;
    const auto table = ReadTable(kReadme, why);
    ASSERT_TRUE(table) << why;
    const Table want{{"utils", {}},
                     {"coreutils", {"utils"}},
                     {"core1/state", {"coreutils"}},
                     {"core1/ai", {"core1/state"}},
                     {"core2/state", {"coreutils"}}};
    EXPECT_EQ(*table, want);
}

TEST(IncludeRulesTable, ArrowsCarryOnDownAndACycleIsReported) {
    std::string why;
    // why is shared: ReadTable leaves it untouched on success, so it stays empty only if Allowed
    // finds no cycle either.
    const Table allowed = Allowed(*ReadTable(kReadme, why), why);
    // core1/ai reaches utils only through core1/state and then coreutils, which shows the closure
    // follows arrows down.
    EXPECT_EQ(allowed.at("core1/ai"), (std::set<std::string>{"core1/ai", "core1/state", "coreutils", "utils"}));
    EXPECT_EQ(allowed.at("utils"), (std::set<std::string>{"utils"}));
    EXPECT_TRUE(why.empty());

    const Table cycle{{"a", {"b"}}, {"b", {"a"}}};
    EXPECT_TRUE(Allowed(cycle, why).empty());
    EXPECT_NE(why.find("cycle"), std::string::npos);
}

TEST(IncludeRulesTable, AReadmeWithoutTheColumnsIsRefused) {
    std::string why;
    // A table with "folder" but no "may use" is refused, and the reason names the missing column.
    EXPECT_FALSE(ReadTable("| folder | what |\n|---|---|\n| `utils` | x |\n", why));
    EXPECT_NE(why.find("may use"), std::string::npos);
}

TEST_F(Tree, AllowedArrowsPass) {
    write("utils/vec.h", "#pragma once\n#include <vector>\n");
    // local.h has no slash and is skipped; coreutils including its own header passes because each
    // folder reaches itself.
    write("coreutils/orders.cpp", "#include \"coreutils/orders.h\"\n#include \"utils/vec.h\"\n#include \"local.h\"\n");
    write("core1/ai/ai.cpp", "#include \"core1/state/state.h\"\n#include \"utils/vec.h\"  // carried down\n");
    // Angle includes and nlohmann/json.hpp, whose first part is no folder of this tree, are not
    // checked.
    write("core1/state/state.h", "#include <gtest/gtest.h>\n#include \"nlohmann/json.hpp\"\n");
    EXPECT_EQ(check(), std::vector<std::string>{});
}

TEST_F(Tree, EveryArrowTheTableDoesNotAllowIsNamedWithFileAndLine) {
    write("core2/state/turn.cpp", "// One City\n#include \"core2/state/state.h\"\n#include \"core1/state/resolution.h\"\n");
    // Spaces before and after the # still count as an include.
    write("core1/state/state.h", "#pragma once\n  #  include \"core1/ai/ai.h\"\n");
    write("utils/x.h", "#include \"coreutils/orders.h\"\n");
    write("coreutils/orders.h", "#pragma once\n");
    // Sorted-file order puts core1 before core2 before utils; lines are counted from one, so the
    // comment line in turn.cpp moves its bad include to 3.
    EXPECT_EQ(check(), (std::vector<std::string>{
                           "core1/state/state.h:2: #include \"core1/ai/ai.h\": core1/state may not use core1/ai",
                           "core2/state/turn.cpp:3: #include \"core1/state/resolution.h\": core2/state may not use "
                           "core1/state",
                           "utils/x.h:1: #include \"coreutils/orders.h\": utils may not use coreutils",
                       }));
}

TEST_F(Tree, FoldersMissingFromTheTableAreViolations) {
    // game is not in the table, so every tree include from it is reported, even one into an
    // allowed folder.
    write("game/view.cpp", "#include \"utils/vec.h\"\n");
    write("utils/vec.h", "#pragma once\n");
    write("core1/board/board.h", "#pragma once\n");
    // core1/board exists on disk but not in the table; the include is reported from the including
    // side.
    write("core1/ai/ai.h", "#include \"core1/board/board.h\"\n");
    EXPECT_EQ(check(), (std::vector<std::string>{
                           "core1/ai/ai.h:1: #include \"core1/board/board.h\": the included folder is not in the table",
                           "game/view.cpp:1: #include \"utils/vec.h\": the file's folder is not in the table",
                       }));
}

}  // namespace
}  // namespace zarvok::house
