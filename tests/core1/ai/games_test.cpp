/*
 * Whole-game tests for the AI. play drives PlayStep from a generated start state until End or a
 * step cap, checking the state invariants after every step and requiring that no AI recorded a
 * LastFailure. The parameterised suite plays each map mode 0, 1, 2, 3 and 10 with 2 to 6 seats
 * twice from the same seed and requires identical state sequences, so any randomness not drawn
 * from the seed shows up as a mismatch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core1/ai/selfplay.h"
#include "core1/state/invariants.h"
#include "graphgen/graphgen.h"

namespace zarvok::core1::ai {
namespace {

// The states in play order, starting with the generated start state.
struct GameRecord {
    std::vector<state::State> states;
};

// Plays until the end (or maxSteps): every answer must pass the state's own
// check (PlayStep refuses otherwise), every state must keep the invariants,
// and no consistency check may have fired.
GameRecord play(int mode, const std::vector<int>& types, int64_t seed, int maxSteps) {
    GameRecord g;
    auto players = MakePlayers(types, seed);
    g.states.push_back(*state::NewState(static_cast<int>(types.size()), graphgen::GenerateGenerate(seed, mode)));
    // Since the list starts with one state, it can end with up to maxSteps + 1 states.
    while (g.states.back().MoveType != state::MoveType::End && static_cast<int>(g.states.size()) <= maxSteps) {
        g.states.push_back(PlayStep(g.states.back(), players));
        const auto violation = state::FindInvariantViolation(g.states.back());
        // The streamed message is only built when the expectation fails, so the dereference
        // happens only when a violation exists.
        EXPECT_FALSE(violation) << *violation << " at step " << g.states.size() - 1;
        // Stops rather than playing on from a broken state.
        if (violation) break;
    }
    for (const AI& ai : players) {
        EXPECT_EQ(ai.LastFailure, "") << "seat " << ai.Pid;
    }
    return g;
}

struct GameCase {
    int mode;
    std::vector<int> types;
};

class SeededGames : public ::testing::TestWithParam<GameCase> {};

TEST_P(SeededGames, EveryAnswerIsValidAndTheSeedReplaysTheGame) {
    const GameCase& c = GetParam();
    // Gives each case its own seed, for example mode 10 with 3 seats gives 1103.
    const int64_t seed = 1000 + c.mode * 10 + static_cast<int64_t>(c.types.size());
    const GameRecord first = play(c.mode, c.types, seed, 400);
    // A failed first run skips the replay so its errors are not doubled.
    ASSERT_FALSE(HasFailure());
    const GameRecord again = play(c.mode, c.types, seed, 400);
    ASSERT_EQ(first.states.size(), again.states.size());
    for (std::size_t i = 0; i < first.states.size(); i++) {
        ASSERT_TRUE(first.states[i] == again.states[i]) << "step " << i;
    }
    EXPECT_GT(first.states.size(), 3u);
}

std::vector<GameCase> cases() {
    std::vector<GameCase> out;
    for (int mode : {0, 1, 2, 3, 10}) {
        for (int players = 2; players <= 6; players++) {
            std::vector<int> types(static_cast<std::size_t>(players), 1);
            // "AI:2" seats where the map keeps them quick enough for a test.
            const bool small = mode == 0 || mode == 10;
            for (int seat = 0; seat < players; seat++) {
                // On modes 0 and 10 every even seat is type 2, so five seats give 2,1,2,1,2; on
                // other modes only the last seat of a two- or three-seat game is, giving 1,1,2 for
                // three.
                if (small ? seat % 2 == 0 : seat == players - 1 && players <= 3) {
                    types[static_cast<std::size_t>(seat)] = 2;
                }
            }
            out.push_back(GameCase{mode, types});
        }
    }
    return out;
}

// Builds names such as mode1_112 from the mode and the seat types.
std::string caseName(const ::testing::TestParamInfo<GameCase>& info) {
    std::string name = "mode" + std::to_string(info.param.mode) + "_";
    for (int t : info.param.types) name += std::to_string(t);
    return name;
}

INSTANTIATE_TEST_SUITE_P(PresetsAndSeats, SeededGames, ::testing::ValuesIn(cases()), caseName);

TEST(Answers, EveryStrengthAnswersOpeningsByTheSameRules) {
    // Only the move search differs between the two strengths.
    const auto s = *state::NewState(3, graphgen::GenerateGenerate(5, 1));
    auto one = MakePlayers({1, 1, 1}, 5);
    auto two = MakePlayers({2, 2, 2}, 5);
    EXPECT_EQ(one[1].Negotation(s), two[1].Negotation(s));
    EXPECT_EQ(AILabels(), (std::vector<std::string>{"AI:1", "AI:2"}));
}

TEST(Answers, ForPidAnswersAnotherSeatWithTheSameGenerator) {
    auto players = MakePlayers({1, 1}, 8);
    auto s = *state::NewState(2, graphgen::GenerateGenerate(8, 0));
    s = PlayStep(s, players);
    ASSERT_EQ(s.MoveType, state::MoveType::Moves);
    AI a = AIBattery()[0]();
    a.Init(0, 77);
    // Answers for seat 1 with an AI initialised as seat 0; the answer must be valid for seat 1
    // while Pid stays 0.
    const auto m = a.MovesForPid(s, 1);
    EXPECT_EQ(a.Pid, 0);
    EXPECT_TRUE(s.CheckMoveInput(1, m));
}

}  // namespace
}  // namespace zarvok::core1::ai
