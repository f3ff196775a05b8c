/*
 * Tests the selfplay and replay commands of the command-line tool. Runs that should succeed call
 * RunSelfplay and RunReplay in-process, parse their JSON lines and compare them with games played
 * directly through corewrapper. Runs that should fail go through runStatus, which starts the real
 * program. The expected statuses are 0 for success, 1 when replay --check finds a saved history
 * that the rebuilt game does not match, and 2 with one line on standard error for bad arguments or
 * unreadable files.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/args.h"
#include "cli/game_commands.h"
#include "cli_process.h"
#include "corewrapper/selfplay.h"
#include "corewrapper/wrapper.h"

namespace zarvok::cli {
namespace {

// Starts the built program instead of calling the command in-process, so that the exit status and
// standard error can be checked.
int runStatus(const std::string& args, std::string* err = nullptr) {
    const testing::CliRun r = testing::RunCliProcess(args);
    if (err) *err = r.err;
    return r.status;
}

TEST(Selfplay, OneLinePerGameAndSavedGamesReplay) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "selfplay_games";
    std::filesystem::create_directories(dir);
    std::ostringstream out;
    ASSERT_EQ(RunSelfplay({"--mode", "classic", "--size", "S", "--types", "1,2", "--seed", "40", "--games", "2",
                           "--save", dir.string()},
                          out),
              0);
    std::istringstream lines(out.str());
    std::string line;
    int64_t seed = 40;
    while (std::getline(lines, line)) {
        const auto j = nlohmann::json::parse(line);
        EXPECT_EQ(j["seed"], seed);
        // Each line is one game, with seeds counting up from --seed. It must match the same game
        // played here, which takes classic and S to mean CityLess and size 0.
        const auto game = corewrapper::PlaySelfGame(corewrapper::GameMode::CityLess, 0, {1, 2}, seed, 5000);
        EXPECT_EQ(j["steps"], game.steps);
        // history is the FNV-1a 64-bit hex of the serialized game.
        EXPECT_EQ(j["history"], corewrapper::Fnv1a64Hex(game.wrapper->Serialize()));
        EXPECT_EQ(j["results"].size(), 2u);
        // With --save each game is written as game-<seed>.json, and replay --check must accept it
        // with the same results.
        const std::string file = (dir / ("game-" + std::to_string(seed) + ".json")).string();
        std::ostringstream replayed;
        EXPECT_EQ(RunReplay({file, "--check"}, replayed), 0);
        const auto r = nlohmann::json::parse(replayed.str());
        EXPECT_EQ(r["mode"], "classic");
        EXPECT_EQ(r["size"], "S");
        EXPECT_EQ(r["results"], j["results"]);
        seed++;
    }
    // Exactly two lines, for seeds 40 and 41.
    EXPECT_EQ(seed, 42);
}

TEST(Selfplay, StepLimitEndsTheGameAsADraw) {
    std::ostringstream out;
    // With --max-steps 4 the game stops after four steps and every player is given a draw.
    ASSERT_EQ(RunSelfplay({"--mode", "classic", "--size", "XL", "--types", "1,1,1", "--seed", "3", "--max-steps", "4"},
                          out),
              0);
    const auto j = nlohmann::json::parse(out.str());
    EXPECT_EQ(j["steps"], 4);
    EXPECT_EQ(j["results"], nlohmann::json({{"P0", "Draw"}, {"P1", "Draw"}, {"P2", "Draw"}}));
}

TEST(Selfplay, BadArgumentsExitWithStatus2) {
    // Each of these should be rejected: an unknown mode, an unknown size, one player, type 3,
    // seven players, a non-numeric seed, a missing seed, zero games, a missing save folder, a
    // missing replay file, and replay with no file or with two.
    for (const char* args :
         {"selfplay --mode chess --size S --types 1,1 --seed 1", "selfplay --mode classic --size Q --types 1,1 --seed 1",
          "selfplay --mode classic --size S --types 1 --seed 1", "selfplay --mode classic --size S --types 1,3 --seed 1",
          "selfplay --mode classic --size S --types 1,1,1,1,1,1,1 --seed 1",
          "selfplay --mode classic --size S --types 1,1 --seed x", "selfplay --mode classic --size S --types 1,1",
          "selfplay --mode classic --size S --types 1,1 --seed 1 --games 0",
          "selfplay --mode classic --size S --types 1,1 --seed 1 --save /no/such/folder",
          "replay /no/such/file.json", "replay", "replay a b"}) {
        std::string err;
        EXPECT_EQ(runStatus(args, &err), 2) << args;
        // Every failure writes exactly one line to standard error.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << args << ": " << err;
    }
    const auto junk = std::filesystem::path(::testing::TempDir()) / "junk.json";
    // Valid JSON that is not a usable game also ends with status 2 rather than 1.
    std::ofstream(junk) << "{\"GameMode\":9}";
    EXPECT_EQ(runStatus("replay " + junk.string() + " --check"), 2);
}

std::string savedGame(int64_t seed) {
    return corewrapper::PlaySelfGame(corewrapper::GameMode::CityLess, 10, {1, 1}, seed, 5000).wrapper->Serialize();
}

std::string writeTemp(const std::string& name, const std::string& bytes) {
    const auto file = std::filesystem::path(::testing::TempDir()) / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file.string();
}

TEST(Replay, CheckFailsWhenTheSavedProgressIsNotWhatTheGameRebuilds) {
    // The trailing progress entry of a game in progress leaves out a clock
    // that the rebuilt game holds: the game loads, but its saved history is
    // not its own.
    auto w = corewrapper::newWrapper(corewrapper::GameMode::CityLess, 10, 9, {"A", "B"}, {0, 0}, {1, 1},
                                     corewrapper::TimeMode::Inf, 0, 0);
    // Moves each AI's answer from the queue into its player's buffer until the queue stops
    // yielding values, so that TryStep can reach the next state.
    auto queue = w->Board().StartAI();
    for (auto r = queue->Receive(); r.status == coreutils::AIQueue::Status::Value; r = queue->Receive()) {
        ASSERT_TRUE(w->PlayerAt(r.value->pid).SetBuffer(r.value->text));
    }
    ASSERT_TRUE(w->TryStep().nextState);
    auto g = *corewrapper::DecodeSerializedGame(w->Serialize());
    // Erase returns 1 only if B's clock was present, so the written file really differs.
    ASSERT_EQ(g.History.back().Time->erase("B"), 1u);
    const std::string file = writeTemp("partial.json", corewrapper::EncodeSerializedGame(g));
    // Plain replay still loads the file, while --check reports the mismatch with 1 rather than 2.
    EXPECT_EQ(runStatus("replay " + file), 0);
    EXPECT_EQ(runStatus("replay " + file + " --check"), 1);
}

TEST(Replay, CheckJudgesMeaningNotSpelling) {
    // Another participant writes an empty list as null and ratings as 0.0.
    std::string bytes = savedGame(9);
    const std::string from = "\"SubmitedMove\":[]";
    // Rewrites the last empty SubmitedMove and respells the Eloes zeros. 13 is the length of the
    // replaced text.
    ASSERT_NE(bytes.rfind(from), std::string::npos);
    bytes.replace(bytes.rfind(from), from.size(), "\"SubmitedMove\":null");
    bytes.replace(bytes.find("\"Eloes\":[0,0]"), 13, "\"Eloes\":[0.0,0e0]");
    const std::string file = writeTemp("spelled.json", bytes);
    std::string err;
    // The meaning is the same, so --check still passes.
    EXPECT_EQ(runStatus("replay " + file + " --check", &err), 0) << err;
}

TEST(Replay, HostileFilesEndInOneLineAndStatus2) {
    std::string bytes = savedGame(9);
    auto g = *corewrapper::DecodeSerializedGame(bytes);
    corewrapper::WrapperMsg stray;  // progress in the middle of the history
    stray.SubmitedMove = std::vector<std::string>{};
    // An empty move inserted second is progress in the middle of the history, which the error
    // reports as entry 2.
    g.History.insert(g.History.begin() + 1, stray);
    const std::string strayFile = writeTemp("stray.json", corewrapper::EncodeSerializedGame(g));
    const std::string folder = ::testing::TempDir();
    const std::string huge = writeTemp("huge.json", "");
    // Resizing makes the file one byte over the limit without writing any contents.
    std::filesystem::resize_file(huge, corewrapper::kMaxSerializedGameBytes + 1);
    struct Case {
        std::string args;
        std::string message;
    };
    std::vector<Case> cases = {
        {"replay " + strayFile, "entry 2 of"},
        {"replay " + folder, "it is a folder"},
        {"replay " + huge, "larger than 32 MB"},
        {"replay /no/such/file.json", "no such file"},
    };
#ifndef _WIN32
    // A file without an end.
    cases.push_back({"replay /dev/zero", "larger than 32 MB"});
#endif
    for (const auto& c : cases) {
        std::string err;
        EXPECT_EQ(runStatus(c.args, &err), 2) << c.args;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.args << ": " << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.args << ": " << err;
    }
    std::filesystem::remove(huge);
}

TEST(Selfplay, FollowedGamesKeepEveryCopyEqual) {
    for (const char* mode : {"classic", "onecity"}) {
        std::ostringstream out;
        ASSERT_EQ(RunSelfplay({"--mode", mode, "--size", "S", "--types", "1,2,1", "--seed", "70", "--games", "3",
                               "--follow"},
                              out),
                  0);
        std::istringstream lines(out.str());
        int games = 0;
        for (std::string line; std::getline(lines, line); games++) {
            const auto j = nlohmann::json::parse(line);
            // --follow adds copiesEqual to each line, and every game in both modes must report its
            // copies equal.
            EXPECT_EQ(j["copiesEqual"], true) << line;
            EXPECT_EQ(j["results"].size(), 3u);
        }
        EXPECT_EQ(games, 3);
    }
}

}  // namespace
}  // namespace zarvok::cli
