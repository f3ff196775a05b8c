#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "cli/args.h"
#include "cli/game_commands.h"
#include "corewrapper/selfplay.h"
#include "corewrapper/wrapper.h"

namespace zarvok::cli {
namespace {

int runStatus(const std::string& args, std::string* err = nullptr) {
    const std::string errFile = ::testing::TempDir() + "/cli_game_err.txt";
    const int st = std::system((std::string(ZARVOK_CLI) + " " + args + " >/dev/null 2>" + errFile).c_str());
    if (err) {
        std::ifstream in(errFile);
        *err = std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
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
        const auto game = corewrapper::PlaySelfGame(corewrapper::GameMode::CityLess, 0, {1, 2}, seed, 5000);
        EXPECT_EQ(j["steps"], game.steps);
        EXPECT_EQ(j["history"], corewrapper::Fnv1a64Hex(game.wrapper->Serialize()));
        EXPECT_EQ(j["results"].size(), 2u);
        const std::string file = (dir / ("game-" + std::to_string(seed) + ".json")).string();
        std::ostringstream replayed;
        EXPECT_EQ(RunReplay({file, "--check"}, replayed), 0);
        const auto r = nlohmann::json::parse(replayed.str());
        EXPECT_EQ(r["mode"], "classic");
        EXPECT_EQ(r["size"], "S");
        EXPECT_EQ(r["results"], j["results"]);
        seed++;
    }
    EXPECT_EQ(seed, 42);
}

TEST(Selfplay, StepLimitEndsTheGameAsADraw) {
    std::ostringstream out;
    ASSERT_EQ(RunSelfplay({"--mode", "classic", "--size", "XL", "--types", "1,1,1", "--seed", "3", "--max-steps", "4"},
                          out),
              0);
    const auto j = nlohmann::json::parse(out.str());
    EXPECT_EQ(j["steps"], 4);
    EXPECT_EQ(j["results"], nlohmann::json({{"P0", "Draw"}, {"P1", "Draw"}, {"P2", "Draw"}}));
}

TEST(Selfplay, BadArgumentsExitWithStatus2) {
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
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << args << ": " << err;
    }
    const auto junk = std::filesystem::path(::testing::TempDir()) / "junk.json";
    std::ofstream(junk) << "{\"GameMode\":9}";
    EXPECT_EQ(runStatus("replay " + junk.string() + " --check"), 2);
}

TEST(Replay, CheckFailsWhenTheSavedHistoryWasNotProducedByTheRules) {
    auto game = corewrapper::PlaySelfGame(corewrapper::GameMode::CityLess, 10, {1, 1}, 9, 5000);
    // A saved file whose history holds a stray progress entry in the middle:
    // it rebuilds, but the rebuilt history differs.
    auto g = *corewrapper::DecodeSerializedGame(game.wrapper->Serialize());
    corewrapper::WrapperMsg info;
    info.SubmitedMove = std::vector<std::string>{};
    g.History.insert(g.History.begin() + 1, info);
    const auto file = std::filesystem::path(::testing::TempDir()) / "stray.json";
    std::ofstream(file) << corewrapper::EncodeSerializedGame(g);
    EXPECT_EQ(runStatus("replay " + file.string()), 0);
    EXPECT_EQ(runStatus("replay " + file.string() + " --check"), 1);
}

}  // namespace
}  // namespace zarvok::cli
