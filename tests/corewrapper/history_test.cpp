#include <gtest/gtest.h>

#include "core1/board/board.h"
#include "corewrapper/selfplay.h"
#include "corewrapper/wrapper.h"
#include "wrapper_test.h"

namespace zarvok::corewrapper {
namespace {

using testing::everyoneSubmits;
using testing::humans;
using testing::orderFor;

const core1::board::Board& board(const Wrapper& w) { return dynamic_cast<const core1::board::Board&>(*w.TGame); }

TEST(Serialized, AFreshGameHoldsOneProgressEntry) {
    auto w = humans(2);
    const auto g = DecodeSerializedGame(w->Serialize());
    ASSERT_TRUE(g);
    ASSERT_EQ(g->History.size(), 1u);
    EXPECT_EQ(g->History[0].T, WrapperMsgT::InfoT);
    EXPECT_EQ(g->History[0].SubmitedMove, std::vector<std::string>{});
    EXPECT_EQ(g->Names, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(w->Serialize().rfind("{\"GameMode\":0,\"MapMode\":10,\"Seed\":5,\"Names\":[\"A\",\"B\"]", 0), 0u);
}

TEST(Serialized, RoundTripKeepsTheGame) {
    auto w = humans(3, TimeMode::Normal, 200, 3, -9223372036854775807LL - 1);
    for (int step = 0; step < 4; step++) {
        w->Time();
        everyoneSubmits(*w);
        w->TryStep();
    }
    w->Time();
    w->PidToPlayer[2]->SetFeelings(PlayerFeelings::Draw);
    for (Player* p : w->AlivePlayers()) {
        if (p->State == PlayerState::Playing) {
            p->SetBuffer(orderFor(*w, p->Id));  // one order pending
            break;
        }
    }
    const std::string bytes = w->Serialize();
    auto copy = Deserialize(bytes);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Seed(), w->Seed());
    EXPECT_EQ(copy->TurnCounter(), w->TurnCounter());
    EXPECT_EQ(board(*copy).HistoryBoardStates(), board(*w).HistoryBoardStates());
    for (std::size_t i = 0; i < w->AllPlayers.size(); i++) {
        EXPECT_EQ(copy->AllPlayers[i]->Time, w->AllPlayers[i]->Time);
        EXPECT_EQ(copy->AllPlayers[i]->Feelings, w->AllPlayers[i]->Feelings);
        EXPECT_EQ(copy->AllPlayers[i]->State, w->AllPlayers[i]->State);
    }
    EXPECT_EQ(copy->Serialize(), bytes);
    EXPECT_TRUE(board(*copy).Current() == board(*w).Current());
}

TEST(ClientCopies, ProgressEntriesSetClocksAndWishesButNotYours) {
    auto w = humans(2, TimeMode::Normal, 100);
    WrapperMsg info;
    info.T = WrapperMsgT::InfoT;
    info.Time = std::map<std::string, int>{{"A", 50}, {"B", 40}};
    info.Feel = std::map<std::string, PlayerFeelings>{{"A", PlayerFeelings::Draw}, {"B", PlayerFeelings::Draw}};
    info.SubmitedMove = std::vector<std::string>{"B"};
    EXPECT_FALSE(w->ClientUpdate(EncodeWrapperMsg(info), "A"));
    EXPECT_EQ(w->PidToPlayer[0]->Time, 50);
    EXPECT_EQ(w->PidToPlayer[0]->Feelings, PlayerFeelings::WantBlood);  // A's own wish stays
    EXPECT_EQ(w->PidToPlayer[1]->Feelings, PlayerFeelings::Draw);
    EXPECT_EQ(w->PidToPlayer[1]->State, PlayerState::PlayingReady);
}

TEST(ClientCopies, AsyncEntryWithAZeroClockTimesOut) {
    auto w = humans(3, TimeMode::Normal, 100);
    WrapperMsg async;
    async.T = WrapperMsgT::AsyncUpdateT;
    async.Time = std::map<std::string, int>{{"A", 7}, {"B", 0}, {"C", 7}};
    async.Feel = std::map<std::string, PlayerFeelings>{
        {"A", PlayerFeelings::WantBlood}, {"B", PlayerFeelings::WantBlood}, {"C", PlayerFeelings::WantBlood}};
    EXPECT_TRUE(w->ClientUpdate(EncodeWrapperMsg(async), "A"));
    EXPECT_EQ(w->PidToPlayer[1]->DeathInfo.Text, "TimedOut");
    ASSERT_EQ(w->History().size(), 1u);
    EXPECT_EQ(w->History()[0], async);
}

TEST(ClientCopies, SyncEntryMissingAPlayerMakesNoStep) {
    auto w = humans(2);
    WrapperMsg sync;
    sync.T = WrapperMsgT::SyncUpdateT;
    sync.Actions = std::map<std::string, std::string>{{"A", orderFor(*w, 0)}};
    EXPECT_TRUE(w->ClientUpdate(EncodeWrapperMsg(sync), "A"));  // a step was attempted ...
    EXPECT_EQ(board(*w).HistoryBoardStates(), 1);                // ... and did not happen
    EXPECT_TRUE(w->History().empty());
    EXPECT_EQ(w->TurnCounter(), 1);
}

TEST(ClientCopies, BrokenEntriesChangeNothing) {
    auto w = humans(2);
    const std::string before = w->Serialize();
    WrapperMsg unknown;
    unknown.T = WrapperMsgT::SyncUpdateT;
    unknown.Actions = std::map<std::string, std::string>{{"Mallory", "1;2;"}};
    WrapperMsg badOrder;
    badOrder.T = WrapperMsgT::SyncUpdateT;
    badOrder.Actions = std::map<std::string, std::string>{{"A", "x"}, {"B", orderFor(*w, 1)}};
    WrapperMsg emptyOrders;  // "B submitted" but its text is unknown: the step could not be applied
    emptyOrders.T = WrapperMsgT::AsyncUpdateT;
    for (const std::string& bytes :
         {EncodeWrapperMsg(unknown), EncodeWrapperMsg(badOrder), std::string("{\"T\":9}"), std::string("[]"),
          std::string("{\"T\":2,\"Actions\":{\"A\":5}}"), std::string("\xff\xfe")}) {
        EXPECT_FALSE(w->ClientUpdate(bytes, "A")) << bytes;
        EXPECT_EQ(w->Serialize(), before) << bytes;
    }
    WrapperMsg info;
    info.T = WrapperMsgT::InfoT;
    info.SubmitedMove = std::vector<std::string>{"A", "B"};
    ASSERT_FALSE(w->ClientUpdate(EncodeWrapperMsg(info), "A"));
    EXPECT_FALSE(w->ClientUpdate(EncodeWrapperMsg(emptyOrders), "A"));
    // A finished game takes no further step.
    auto done = humans(2);
    done->PidToPlayer[0]->SetFeelings(PlayerFeelings::Surrender);
    done->TryStep();
    ASSERT_TRUE(done->End());
    WrapperMsg late;
    late.T = WrapperMsgT::AsyncUpdateT;
    EXPECT_FALSE(done->ClientUpdate(EncodeWrapperMsg(late), "A"));
}

TEST(Serialized, RefusesGamesThatCannotBeRebuilt) {
    auto w = humans(2);
    everyoneSubmits(*w);
    w->TryStep();
    const std::string good = w->Serialize();
    ASSERT_TRUE(Deserialize(good));
    auto edit = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        const auto at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return s.replace(at, from.size(), to);
    };
    const std::vector<std::string> bad{
        "", "null", "{}", "[1,2]", "{\"GameMode\":\"0\"}",
        edit("\"GameMode\":0", "\"GameMode\":5"),
        edit("\"MapMode\":10", "\"MapMode\":4"),
        edit("\"Names\":[\"A\",\"B\"]", "\"Names\":[\"A\",\"A\"]"),
        edit("\"Names\":[\"A\",\"B\"]", "\"Names\":[\"A\"]"),
        edit("\"Names\":[\"A\",\"B\"],\"Eloes\":[10.0,10.0]", "\"Names\":[\"A\"],\"Eloes\":[10.0]"),
        edit("\"TimeMode\":2", "\"TimeMode\":3"),
        edit("\"Seed\":5", "\"Seed\":18446744073709551615"),
        edit("\"Actions\":{\"A\"", "\"Actions\":{\"Z\""),
        edit("\"T\":2", "\"T\":7"),
    };
    for (const auto& bytes : bad) {
        EXPECT_EQ(Deserialize(bytes), nullptr) << bytes;
    }
}

TEST(ClientCopies, ACopyFollowingEveryEntryEndsInTheSameGame) {
    for (int64_t seed : {3, 4}) {
        // The authority plays; the copy applies every entry it produces,
        // progress entries included.
        auto authority = humans(3, TimeMode::Normal, 30, 1, seed);
        auto copy = Deserialize(authority->Serialize());
        ASSERT_TRUE(copy);
        int guard = 0;
        while (!authority->End() && guard++ < 400) {
            if (auto msg = authority->Time()) copy->ClientUpdate(*msg, "");
            for (Player* p : std::vector<Player*>(authority->AlivePlayers())) {
                if (p->State != PlayerState::Playing || (p->Id + guard) % 4 == 0) continue;
                auto bytes = p->SetBuffer(orderFor(*authority, p->Id));
                if (!bytes) continue;
                if (auto msg = authority->PlayerMsg(p->Name, *bytes)) copy->ClientUpdate(*msg, "");
            }
            if (guard % 50 == 0 && !authority->End()) {
                const auto* last = authority->AlivePlayers().back();
                if (auto msg = authority->KillPlayers({last->Name}, "Left")) copy->ClientUpdate(*msg, "");
            }
        }
        ASSERT_TRUE(authority->End());
        EXPECT_EQ(copy->History(), authority->History());
        EXPECT_TRUE(board(*copy).Current() == board(*authority).Current());
        EXPECT_EQ(board(*copy).HistoryBoardStates(), board(*authority).HistoryBoardStates());
        for (std::size_t i = 0; i < authority->AllPlayers.size(); i++) {
            EXPECT_EQ(copy->AllPlayers[i]->DeathInfo, authority->AllPlayers[i]->DeathInfo);
            EXPECT_EQ(copy->AllPlayers[i]->UpdatedElo, authority->AllPlayers[i]->UpdatedElo);
        }
    }
}

TEST(Serialized, SavedSelfPlayGamesReplayInBothModes) {
    for (GameMode mode : {GameMode::CityLess, GameMode::OneCity}) {
        for (int64_t seed : {11, 12}) {
            auto g = PlaySelfGame(mode, 1, {1, 2, 1}, seed, 5000);
            const std::string bytes = g.wrapper->Serialize();
            auto replay = Deserialize(bytes);
            ASSERT_TRUE(replay);
            EXPECT_EQ(replay->Serialize(), bytes);
            EXPECT_TRUE(replay->End());
            EXPECT_EQ(replay->History(), g.wrapper->History());
        }
    }
}

TEST(ClientCopies, AOneCityCopyFollowsEveryEntry) {
    // Computer players at the authority; the copy knows humans only and
    // follows the entries, progress entries included.
    for (int64_t seed : {21, 22}) {
        auto authority = newWrapper(GameMode::OneCity, 0, seed, {"A", "B", "C"}, {0, 0, 0}, {1, 2, 1},
                                    TimeMode::Normal, 60, 2);
        auto copy = Deserialize(authority->Serialize());
        ASSERT_TRUE(copy);
        int guard = 0;
        while (!authority->End() && guard++ < 3000) {
            if (auto msg = authority->Time()) copy->ClientUpdate(*msg, "B");
            if (authority->End()) break;
            auto queue = authority->TGame->StartAI();
            ASSERT_TRUE(queue);
            for (auto r = queue->Receive(); r.status == coreutils::AIQueue::Status::Value; r = queue->Receive()) {
                Player& p = *authority->PidToPlayer.at(r.value->pid);
                auto bytes = p.SetBuffer(r.value->text);
                ASSERT_TRUE(bytes);
                if (auto msg = authority->PlayerMsg(p.Name, *bytes)) copy->ClientUpdate(*msg, "B");
            }
        }
        ASSERT_TRUE(authority->End());
        EXPECT_EQ(copy->History(), authority->History());
        for (std::size_t i = 0; i < 3; i++) {
            EXPECT_EQ(copy->AllPlayers[i]->DeathInfo, authority->AllPlayers[i]->DeathInfo);
        }
        EXPECT_EQ(copy->Serialize(), authority->Serialize());
    }
}

}  // namespace
}  // namespace zarvok::corewrapper
