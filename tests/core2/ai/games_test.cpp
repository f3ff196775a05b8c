#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core2/ai/selfplay.h"
#include "core2/state/invariants.h"
#include "graphgen/graphgen.h"

namespace zarvok::core2::ai {
namespace {

// Plays until the end (or maxSteps): every answer must pass the state's own
// check (PlayStep refuses otherwise), every state must keep the invariants,
// and no consistency check may have fired.
std::vector<state::State> play(int mode, const std::vector<int>& types, int64_t seed, int maxSteps) {
    std::vector<state::State> states;
    auto players = MakePlayers(types, seed);
    states.push_back(*state::NewState(static_cast<int>(types.size()), graphgen::GenerateGenerate(seed, mode)));
    while (states.back().MoveType != state::MoveType::End && static_cast<int>(states.size()) <= maxSteps) {
        states.push_back(PlayStep(states.back(), players));
        const auto violation = state::FindInvariantViolation(states.back());
        EXPECT_FALSE(violation) << *violation << " at step " << states.size() - 1;
        if (violation) break;
    }
    for (const AI& ai : players) {
        EXPECT_EQ(ai.LastFailure, "") << "seat " << ai.Pid;
    }
    return states;
}

struct GameCase {
    int mode;
    std::vector<int> types;
};

class SeededGames : public ::testing::TestWithParam<GameCase> {};

TEST_P(SeededGames, EveryAnswerIsValidAndTheSeedReplaysTheGame) {
    const GameCase& c = GetParam();
    const int64_t seed = 2000 + c.mode * 10 + static_cast<int64_t>(c.types.size());
    const auto first = play(c.mode, c.types, seed, 120);
    ASSERT_FALSE(HasFailure());
    const auto again = play(c.mode, c.types, seed, 120);
    ASSERT_EQ(first.size(), again.size());
    for (std::size_t i = 0; i < first.size(); i++) {
        ASSERT_TRUE(first[i] == again[i]) << "step " << i;
    }
    EXPECT_GT(first.size(), 3u);
}

std::vector<GameCase> cases() {
    std::vector<GameCase> out;
    for (int mode : graphgen::kModes) {
        for (int players = 2; players <= 6; players++) {
            std::vector<int> types(static_cast<std::size_t>(players), 1);
            // "AI:2" seats where the map keeps them quick enough for a test:
            // every other seat on the small maps, one seat of few on "M".
            const bool small = mode == 0 || mode == 10;
            for (int seat = 0; seat < players; seat++) {
                if (small ? seat % 2 == 0 : mode == 1 && seat == players - 1 && players <= 3) {
                    types[static_cast<std::size_t>(seat)] = 2;
                }
            }
            out.push_back(GameCase{mode, types});
        }
    }
    return out;
}

std::string caseName(const ::testing::TestParamInfo<GameCase>& info) {
    std::string name = "mode" + std::to_string(info.param.mode) + "_";
    for (int t : info.param.types) name += std::to_string(t);
    return name;
}

INSTANTIATE_TEST_SUITE_P(PresetsAndSeats, SeededGames, ::testing::ValuesIn(cases()), caseName);

TEST(Battery, TwoStrengthsThatNegotiateAlike) {
    EXPECT_EQ(AILabels(), (std::vector<std::string>{"AI:1", "AI:2"}));
    ASSERT_EQ(AIBattery().size(), 2u);
    // Only the move search differs between the strengths.
    const auto s = *state::NewState(3, graphgen::GenerateGenerate(5, 1));
    auto one = MakePlayers({1, 1, 1}, 5);
    auto two = MakePlayers({2, 2, 2}, 5);
    const std::vector<int> answer = one[1].Negotation(s);
    EXPECT_EQ(answer, two[1].Negotation(s));
    EXPECT_TRUE(s.CheckNegotationInput(1, answer));
}

}  // namespace
}  // namespace zarvok::core2::ai
