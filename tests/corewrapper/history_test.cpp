/*
 * Tests the game wrapper's saved form and the copies that follow an authority. The authority
 * answers clock ticks, player messages, steps and removals with history entries: progress (InfoT),
 * clock-and-wish updates (AsyncUpdateT), applied steps with every order (SyncUpdateT) and removals
 * (ServerKilledPlayersT). Serialize writes the settings and that history. Deserialize and LoadGame
 * rebuild a game by replaying the entries. ClientUpdate applies one entry to a copy for a named
 * seat. A copy fed every entry must end identical to its authority. Refusal names the reason an
 * entry cannot apply. A refused or broken entry must leave Serialize's output unchanged.
 */
#include <gtest/gtest.h>

#include "core1/board/board.h"
#include "corewrapper/selfplay.h"
#include "corewrapper/wrapper.h"
#include "wrapper_test.h"

#include <limits>

namespace zarvok::corewrapper {
namespace {

using testing::everyoneSubmits;
using testing::humans;
using testing::orderFor;

// The classic board behind a wrapper. The pointer from Classic() is dereferenced unchecked.
const core1::board::Board& board(const Wrapper& w) { return *w.Classic(); }

TEST(Serialized, AFreshGameHoldsOneProgressEntry) {
    auto w = humans(2);
    // A fresh game's saved form holds exactly one entry: a progress entry with an empty submitted
    // list.
    const auto g = DecodeSerializedGame(w->Serialize());
    ASSERT_TRUE(g);
    ASSERT_EQ(g->History.size(), 1u);
    EXPECT_EQ(g->History[0].T, WrapperMsgT::InfoT);
    EXPECT_EQ(g->History[0].SubmitedMove, std::vector<std::string>{});
    EXPECT_EQ(g->Names, (std::vector<std::string>{"A", "B"}));
    // rfind(…, 0) matches only at position 0, so the saved text must start with these settings in
    // this order.
    EXPECT_EQ(w->Serialize().rfind("{\"GameMode\":0,\"MapMode\":10,\"Seed\":5,\"Names\":[\"A\",\"B\"]", 0), 0u);
}

TEST(Serialized, RoundTripKeepsTheGame) {
    // The smallest int64 seed must come back unchanged after four clocked steps and a save.
    auto w = humans(3, TimeMode::Normal, 200, 3, -9223372036854775807LL - 1);
    for (int step = 0; step < 4; step++) {
        w->Time();
        everyoneSubmits(*w);
        w->TryStep();
    }
    w->Time();
    // A pending Draw wish and one player's pending order must also survive the round trip.
    ASSERT_TRUE(w->PlayerAt(2).SetFeelings(PlayerFeelings::Draw));
    for (Player* p : w->AlivePlayers()) {
        if (p->State() == PlayerState::Playing) {
            ASSERT_TRUE(p->SetBuffer(orderFor(*w, p->Id())));  // one order pending
            break;
        }
    }
    const std::string bytes = w->Serialize();
    auto copy = Deserialize(bytes);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Seed(), w->Seed());
    EXPECT_EQ(copy->TurnCounter(), w->TurnCounter());
    EXPECT_EQ(board(*copy).HistoryBoardStates(), board(*w).HistoryBoardStates());
    for (int i = 0; i < w->PlayerCount(); i++) {
        EXPECT_EQ(copy->PlayerAt(i).Time(), w->PlayerAt(i).Time());
        EXPECT_EQ(copy->PlayerAt(i).Feelings(), w->PlayerAt(i).Feelings());
        EXPECT_EQ(copy->PlayerAt(i).State(), w->PlayerAt(i).State());
    }
    // Saving the rebuilt game must give the exact same bytes.
    EXPECT_EQ(copy->Serialize(), bytes);
    // Boards are compared with ==, inside EXPECT_TRUE.
    EXPECT_TRUE(board(*copy).Current() == board(*w).Current());
}

TEST(ClientCopies, ProgressEntriesSetClocksAndWishesButNotYours) {
    auto w = humans(2, TimeMode::Normal, 100);
    WrapperMsg info;
    info.T = WrapperMsgT::InfoT;
    info.Time = std::map<std::string, int64_t>{{"A", 50}, {"B", 40}};
    info.Feel = std::map<std::string, PlayerFeelings>{{"A", PlayerFeelings::Draw}, {"B", PlayerFeelings::Draw}};
    info.SubmitedMove = std::vector<std::string>{"B"};
    // ClientUpdate returns false here. Still, A's clock becomes 50, and B takes the entry's Draw
    // wish and becomes PlayingReady because it is listed as submitted.
    EXPECT_FALSE(w->ClientUpdate(EncodeWrapperMsg(info), "A"));
    EXPECT_EQ(w->PlayerAt(0).Time(), 50);
    // The seat's own wish is not taken from the entry; the copy's local value stays.
    EXPECT_EQ(w->PlayerAt(0).Feelings(), PlayerFeelings::WantBlood);  // A's own wish stays
    EXPECT_EQ(w->PlayerAt(1).Feelings(), PlayerFeelings::Draw);
    EXPECT_EQ(w->PlayerAt(1).State(), PlayerState::PlayingReady);
}

TEST(ClientCopies, AsyncEntryWithAZeroClockTimesOut) {
    auto w = humans(3, TimeMode::Normal, 100);
    WrapperMsg async;
    async.T = WrapperMsgT::AsyncUpdateT;
    async.Time = std::map<std::string, int64_t>{{"A", 7}, {"B", 0}, {"C", 7}};
    async.Feel = std::map<std::string, PlayerFeelings>{
        {"A", PlayerFeelings::WantBlood}, {"B", PlayerFeelings::WantBlood}, {"C", PlayerFeelings::WantBlood}};
    // B's clock at 0 in a clock entry removes B as TimedOut. The entry is kept as the copy's only
    // history entry.
    EXPECT_TRUE(w->ClientUpdate(EncodeWrapperMsg(async), "A"));
    EXPECT_EQ(w->PlayerAt(1).DeathInfo().Text, "TimedOut");
    ASSERT_EQ(w->History().size(), 1u);
    EXPECT_EQ(w->History()[0], async);
}

TEST(ClientCopies, SyncEntryMissingAPlayerMakesNoStep) {
    auto w = humans(2);
    WrapperMsg sync;
    sync.T = WrapperMsgT::SyncUpdateT;
    sync.Actions = std::map<std::string, std::string>{{"A", orderFor(*w, 0)}};
    // A step must carry every alive player's order. Without B's there is no step, no history
    // entry, turn 1 stays and A is still Playing.
    EXPECT_EQ(w->Refusal(sync), "an applied step without the order of \"B\"");
    EXPECT_FALSE(w->ClientUpdate(EncodeWrapperMsg(sync), "A"));
    EXPECT_EQ(board(*w).HistoryBoardStates(), 1);
    EXPECT_TRUE(w->History().empty());
    EXPECT_EQ(w->TurnCounter(), 1);
    EXPECT_EQ(w->PlayerAt(0).State(), PlayerState::Playing);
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
    // An unknown player, an unreadable order, an unknown entry type, a non-object, a wrongly typed
    // order and invalid UTF-8 are each refused, and the saved bytes stay identical.
    for (const std::string& bytes :
         {EncodeWrapperMsg(unknown), EncodeWrapperMsg(badOrder), std::string("{\"T\":9}"), std::string("[]"),
          std::string("{\"T\":2,\"Actions\":{\"A\":5}}"), std::string("\xff\xfe")}) {
        EXPECT_FALSE(w->ClientUpdate(bytes, "A")) << bytes;
        EXPECT_EQ(w->Serialize(), before) << bytes;
    }
    WrapperMsg info;
    info.T = WrapperMsgT::InfoT;
    info.SubmitedMove = std::vector<std::string>{"A", "B"};
    // After a progress entry marks both players as submitted, a clock entry with no clocks, wishes
    // or orders is still refused.
    ASSERT_FALSE(w->ClientUpdate(EncodeWrapperMsg(info), "A"));
    EXPECT_FALSE(w->ClientUpdate(EncodeWrapperMsg(emptyOrders), "A"));
    // A finished game takes no further step.
    auto done = humans(2);
    ASSERT_TRUE(done->PlayerAt(0).SetFeelings(PlayerFeelings::Surrender));
    // One surrender among two players ends the game at the next step.
    done->TryStep();
    ASSERT_TRUE(done->End());
    WrapperMsg late;
    late.T = WrapperMsgT::AsyncUpdateT;
    // A finished game refuses even an empty clock entry.
    EXPECT_FALSE(done->ClientUpdate(EncodeWrapperMsg(late), "A"));
}

TEST(Serialized, RefusesGamesThatCannotBeRebuilt) {
    auto w = humans(2);
    everyoneSubmits(*w);
    w->TryStep();
    const std::string good = w->Serialize();
    ASSERT_TRUE(Deserialize(good));
    // Replaces the first match in the good text. EXPECT_NE flags a missing pattern, since
    // otherwise the case would test the untouched game.
    auto edit = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        const auto at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return s.replace(at, from.size(), to);
    };
    // Each text must fail: empty text, non-objects, a string mode, out-of-range game, map and time
    // modes, duplicate names, a single player, a seed beyond int64, an order from an unknown name
    // and an unknown entry type.
    const std::vector<std::string> bad{
        "", "null", "{}", "[1,2]", "{\"GameMode\":\"0\"}",
        edit("\"GameMode\":0", "\"GameMode\":5"),
        edit("\"MapMode\":10", "\"MapMode\":4"),
        edit("\"Names\":[\"A\",\"B\"]", "\"Names\":[\"A\",\"A\"]"),
        edit("\"Names\":[\"A\",\"B\"]", "\"Names\":[\"A\"]"),
        edit("\"Names\":[\"A\",\"B\"],\"Eloes\":[10,10]", "\"Names\":[\"A\"],\"Eloes\":[10]"),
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
            // Loops over a snapshot of the alive players, so the live list is not walked while
            // messages change the game.
            for (Player* p : std::vector<Player*>(authority->AlivePlayers().begin(), authority->AlivePlayers().end())) {
                // Skips a player whenever (id + guard) % 4 == 0, so many steps wait on missing
                // orders while clocks run.
                if (p->State() != PlayerState::Playing || (p->Id() + guard) % 4 == 0) continue;
                auto bytes = p->SetBuffer(orderFor(*authority, p->Id()));
                if (!bytes) continue;
                if (auto msg = authority->PlayerMsg(p->Name(), *bytes)) copy->ClientUpdate(*msg, "");
            }
            // Every 50 rounds the last alive player is removed as "Left", so removal entries are
            // covered too. guard caps the game at 400 rounds.
            if (guard % 50 == 0 && !authority->End()) {
                const auto* last = authority->AlivePlayers().back();
                if (auto msg = authority->KillPlayers({last->Name()}, "Left")) copy->ClientUpdate(*msg, "");
            }
        }
        ASSERT_TRUE(authority->End());
        // Equal histories, boards, removal reasons and updated Elo mean the copy reached the same
        // end.
        EXPECT_EQ(copy->History(), authority->History());
        EXPECT_TRUE(board(*copy).Current() == board(*authority).Current());
        EXPECT_EQ(board(*copy).HistoryBoardStates(), board(*authority).HistoryBoardStates());
        for (int i = 0; i < authority->PlayerCount(); i++) {
            EXPECT_EQ(copy->PlayerAt(i).DeathInfo(), authority->PlayerAt(i).DeathInfo());
            EXPECT_EQ(copy->PlayerAt(i).UpdatedElo(), authority->PlayerAt(i).UpdatedElo());
        }
    }
}

TEST(Serialized, SavedSelfPlayGamesReplayInBothModes) {
    for (GameMode mode : {GameMode::CityLess, GameMode::OneCity}) {
        for (int64_t seed : {11, 12}) {
            // A finished self-play game must replay to an ended game with the same history and
            // identical saved bytes.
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
            // The queue yields the computer orders of this phase. Each goes through SetBuffer and
            // PlayerMsg, and any answered entry reaches the copy as seat B.
            auto queue = authority->Board().StartAI();
            ASSERT_TRUE(queue);
            for (auto r = queue->Receive(); r.status == coreutils::AIQueue::Status::Value; r = queue->Receive()) {
                Player& p = *&authority->PlayerAt(r.value->pid);
                auto bytes = p.SetBuffer(r.value->text);
                ASSERT_TRUE(bytes);
                if (auto msg = authority->PlayerMsg(p.Name(), *bytes)) copy->ClientUpdate(*msg, "B");
            }
        }
        ASSERT_TRUE(authority->End());
        EXPECT_EQ(copy->History(), authority->History());
        for (std::size_t i = 0; i < 3; i++) {
            EXPECT_EQ(copy->PlayerAt(i).DeathInfo(), authority->PlayerAt(i).DeathInfo());
        }
        // At the end the copy's saved bytes match the authority's exactly.
        EXPECT_EQ(copy->Serialize(), authority->Serialize());
    }
}

// An online game of two computer seats: the authority, and the copy of the
// seat B, which applies every entry the authority sends.
struct Online {
    // copy's initializer reads authority. This works because members are built in declaration
    // order, and authority is declared first.
    explicit Online(GameMode mode)
        : authority(newWrapper(mode, 0, 31, {"A", "B"}, {0, 0}, {1, 1}, TimeMode::Normal, 100, 1)),
          copy(Deserialize(authority->Serialize())) {}

    // nullopt means the authority produced no entry; the copy then gets nothing.
    void arrive(const std::optional<std::string>& entry) {
        if (entry) copy->ClientUpdate(*entry, "B");
    }
    std::optional<std::string> send(const std::string& name, PlayerMsgType t, PlayerFeelings f, std::string text) {
        // A player message stamped with the authority's current turn.
        return authority->PlayerMsg(name, EncodePlayerMsg({authority->TurnCounter(), t, f, std::move(text)}));
    }
    // The computer orders of the phase reach the authority one by one; the
    // copy applies every entry the authority answers with.
    void ordersOfThePhase() {
        const int64_t turn = authority->TurnCounter();
        if (auto queue = authority->Board().StartAI()) {
            for (auto r = queue->Receive(); r.status == coreutils::AIQueue::Status::Value; r = queue->Receive()) {
                arrive(send(authority->PlayerAt(r.value->pid).Name(), PlayerMsgType::BufferT, PlayerFeelings::WantBlood,
                            r.value->text));
            }
        }
        // If no order caused a step, TryStep is called and its entry, if any, is forwarded.
        if (authority->TurnCounter() == turn) arrive(authority->TryStep().msg);
    }

    std::unique_ptr<Wrapper> authority;
    std::unique_ptr<Wrapper> copy;
};

TEST(ClientCopies, AWishOnItsWayDoesNotTurnTheAuthoritysStep) {
    for (GameMode mode : {GameMode::CityLess, GameMode::OneCity}) {
        for (PlayerFeelings wish : {PlayerFeelings::Surrender, PlayerFeelings::Draw}) {
            SCOPED_TRACE(::testing::Message() << "mode " << int(mode) << " wish " << String(wish));
            Online g(mode);
            g.ordersOfThePhase();
            // With a draw, A's offer is seen first; B then agrees on its copy.
            if (wish == PlayerFeelings::Draw) g.arrive(g.send("A", PlayerMsgType::FeelingT, wish, ""));
            // B's wish is set on the copy. The resulting message bytes are held back until the
            // authority has stepped.
            const auto late = g.copy->PlayerAt(1).SetFeelings(wish);
            ASSERT_TRUE(late);
            const int64_t turn = g.authority->TurnCounter();
            g.ordersOfThePhase();  // the authority steps before B's wish arrives
            ASSERT_EQ(g.authority->TurnCounter(), turn + 1);
            EXPECT_FALSE(g.copy->End());
            EXPECT_TRUE(SameGame(*g.authority, *g.copy));
            // The wish arrives a step late: the authority ignores it, and the
            // copy, which took the same step, no longer holds it.
            EXPECT_FALSE(g.authority->PlayerMsg("B", *late));
            // The step the copy applied reset B's wish to WantBlood.
            EXPECT_EQ(g.copy->PlayerAt(1).Feelings(), PlayerFeelings::WantBlood);
            // Given again, it ends the game on both alike.
            if (wish == PlayerFeelings::Draw) g.arrive(g.send("A", PlayerMsgType::FeelingT, wish, ""));
            const auto again = g.copy->PlayerAt(1).SetFeelings(wish);
            ASSERT_TRUE(again);
            g.arrive(g.authority->PlayerMsg("B", *again));
            EXPECT_TRUE(g.authority->End());
            EXPECT_TRUE(g.copy->End());
            // Both games record B's end with the same text: "Drew" for an agreed draw,
            // "Surrendered" otherwise.
            EXPECT_EQ(g.copy->PlayerAt(1).DeathInfo().Text, wish == PlayerFeelings::Draw ? "Drew" : "Surrendered");
            EXPECT_TRUE(SameGame(*g.authority, *g.copy));
        }
    }
}

TEST(ClientCopies, AClockTheStepDoesNotRecordRemovesNobody) {
    // The copy's own ticking brought B's clock to 0 just before the
    // authority's step arrived; the authority saw B's order in time.
    Online g(GameMode::CityLess);
    auto queue = g.authority->Board().StartAI();
    ASSERT_TRUE(queue);
    std::vector<coreutils::AIOrder> orders;
    for (auto r = queue->Receive(); r.status == coreutils::AIQueue::Status::Value; r = queue->Receive()) {
        orders.push_back(*r.value);
    }
    ASSERT_EQ(orders.size(), 2u);
    for (const auto& o : orders) {
        if (&o == &orders.back()) {
            // 100 ticks on the copy run B's clock to 0 just before the last order, and the step it
            // causes, arrive.
            for (int i = 0; i < 100; i++) g.copy->TimeStep();
            ASSERT_EQ(g.copy->PlayerAt(1).Time(), 0);
        }
        g.arrive(g.send(g.authority->PlayerAt(o.pid).Name(), PlayerMsgType::BufferT, PlayerFeelings::WantBlood, o.text));
    }
    // The authority stepped to turn 2. Its step entry records no timeout, so the copy keeps B
    // alive.
    EXPECT_EQ(g.authority->TurnCounter(), 2);
    EXPECT_TRUE(g.copy->PlayerAt(1).Alive());
    EXPECT_EQ(g.copy->History(), g.authority->History());
}

TEST(ClientCopies, EntriesNoAuthorityCouldWriteAreRefused) {
    auto w = humans(2, TimeMode::Normal, 100);
    // A blank entry of the given type. Every case below fills only the fields it needs.
    const auto entry = [](WrapperMsgT t) {
        WrapperMsg m;
        m.T = t;
        return m;
    };
    WrapperMsg noKill = entry(WrapperMsgT::AsyncUpdateT);
    noKill.Time = std::map<std::string, int64_t>{{"A", 5}, {"B", 5}};
    noKill.Feel = std::map<std::string, PlayerFeelings>{{"A", PlayerFeelings::Draw}, {"B", PlayerFeelings::WantBlood}};
    WrapperMsg partial = noKill;
    partial.Time->erase("B");
    partial.Feel->at("B") = PlayerFeelings::Surrender;
    WrapperMsg syncWithClocks = entry(WrapperMsgT::SyncUpdateT);
    syncWithClocks.Actions = std::map<std::string, std::string>{{"A", orderFor(*w, 0)}, {"B", orderFor(*w, 1)}};
    syncWithClocks.Time = noKill.Time;
    WrapperMsg removesNobody = entry(WrapperMsgT::ServerKilledPlayersT);
    removesNobody.Killed = std::vector<std::string>{"Mallory"};
    const WrapperMsg removesNull = entry(WrapperMsgT::ServerKilledPlayersT);
    // Each entry paired with the exact text Refusal must give for it.
    const struct {
        WrapperMsg msg;
        std::string refusal;
    } cases[] = {
        {noKill, "a removal in which nobody ran out of time, surrendered or agreed to a draw"},
        {partial, "a removal that leaves out the clock or wish of \"B\""},
        {syncWithClocks, "an applied step that carries clocks or wishes"},
        {removesNobody, "a removal of nobody who is in the game"},
        {removesNull, "a removal of nobody who is in the game"},
    };
    const std::string before = w->Serialize();
    for (const auto& c : cases) {
        EXPECT_EQ(w->Refusal(c.msg), c.refusal);
        EXPECT_FALSE(w->ClientUpdate(EncodeWrapperMsg(c.msg), "A"));
        // Every refused entry leaves the saved bytes untouched.
        EXPECT_EQ(w->Serialize(), before);
    }
    // Without a clock every clock stands at -1: nobody times out.
    auto inf = humans(2);
    WrapperMsg timeout = entry(WrapperMsgT::AsyncUpdateT);
    timeout.Time = std::map<std::string, int64_t>{{"A", 0}, {"B", -1}};
    timeout.Feel = std::map<std::string, PlayerFeelings>{{"A", PlayerFeelings::WantBlood}, {"B", PlayerFeelings::WantBlood}};
    // A clock value in a game without clocks is refused, even a 0 that would otherwise mean a
    // timeout.
    EXPECT_EQ(inf->Refusal(timeout), "a clock in a game without clocks");
    auto g = *DecodeSerializedGame(inf->Serialize());
    // The bad entry goes first in the history. LoadGame names it as entry 1 of 2, with its type
    // and reason.
    g.History.insert(g.History.begin(), timeout);
    const Loaded loaded = LoadGame(EncodeSerializedGame(g));
    EXPECT_FALSE(loaded.game);
    EXPECT_EQ(loaded.error, "entry 1 of 2 (AsyncUpdateT) cannot be applied: a clock in a game without clocks");
}

TEST(Serialized, ClocksAndTurnsAreSixtyFourBits) {
    constexpr int64_t big = 2147483647;
    // The int32 maximum plus an increment of 10 must give 2147483657, both live and after a round
    // trip: clocks are int64.
    auto w = newWrapper(GameMode::CityLess, 10, 5, {"A", "B"}, {0, 0}, {0, 0}, TimeMode::Normal, big, 10);
    everyoneSubmits(*w);
    w->TryStep();
    EXPECT_EQ(w->PlayerAt(0).Time(), big + 10);
    auto copy = Deserialize(w->Serialize());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->PlayerAt(1).Time(), big + 10);
    // At the very end of the range the clock wraps as every participant's does.
    constexpr int64_t top = std::numeric_limits<int64_t>::max();
    // Adding 1 to the int64 maximum wraps to the int64 minimum.
    auto edge = newWrapper(GameMode::CityLess, 10, 5, {"A", "B"}, {0, 0}, {0, 0}, TimeMode::Normal, top, 1);
    everyoneSubmits(*edge);
    edge->TryStep();
    EXPECT_EQ(edge->PlayerAt(0).Time(), std::numeric_limits<int64_t>::min());
    // A turn of 2^40 decodes intact.
    const auto msg = DecodePlayerMsg("{\"Turn\":1099511627776,\"T\":0,\"Feeling\":1,\"Buffer\":\"\"}");
    ASSERT_TRUE(msg);
    EXPECT_EQ(msg->Turn, 1099511627776);
}

TEST(Serialized, APlayerWithAnEmptyNameIsStillSomebody) {
    // The empty name "" is a valid player: its Draw wish survives the round trip and the games
    // stay the same.
    auto w = newWrapper(GameMode::CityLess, 10, 5, {"", "B"}, {0, 0}, {0, 0}, TimeMode::Inf, 0, 0);
    ASSERT_TRUE(w->PlayerAt(0).SetFeelings(PlayerFeelings::Draw));
    auto copy = Deserialize(w->Serialize());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->PlayerAt(0).Feelings(), PlayerFeelings::Draw);
    EXPECT_TRUE(SameGame(*w, *copy));
}

TEST(Serialized, RefusesWhatIsTooLargeToBeAGame) {
    // Empty entries by the million would hold gigabytes before they could
    // be judged; the reader stops early.
    std::string many = "{\"GameMode\":0,\"MapMode\":10,\"Names\":[\"A\",\"B\"],\"Eloes\":[0,0],\"History\":[";
    // 2.5 million empty entries. The reader refuses them, and LoadGame reports "not a saved game".
    for (int i = 0; i < 2'500'000; i++) many += "{},";
    many += "{}]}";
    EXPECT_FALSE(DecodeSerializedGame(many));
    EXPECT_EQ(LoadGame(many).error, "not a saved game");
    std::string deep(100, '[');
    // 100 nested arrays are refused as an entry.
    EXPECT_FALSE(DecodeWrapperMsg(deep + std::string(100, ']')));
    // A history of more entries than any game.
    auto w = humans(2);
    auto g = *DecodeSerializedGame(w->Serialize());
    // kMaxHistoryEntries + 2 entries is refused with a message about step count.
    g.History.assign(kMaxHistoryEntries + 2, g.History.back());
    EXPECT_EQ(LoadGame(EncodeSerializedGame(g)).error, "more than 20000 steps, more than any game");
    // One byte over kMaxSerializedGameBytes is refused before parsing content.
    EXPECT_EQ(LoadGame(std::string(kMaxSerializedGameBytes + 1, ' ')).error,
              "larger than 32 MB, more than any game");
}

TEST(Serialized, FloatsAreWrittenAsEveryParticipantWritesThem) {
    auto w = newWrapper(GameMode::CityLess, 10, 5, {"A", "B", "C"}, {1000, -0.00001, 1e-7}, {0, 0, 0}, TimeMode::Inf, 0,
                        0);
    const std::string bytes = w->Serialize();
    // Floats are written in shortest form: 1000, -0.00001 and 1e-7 exactly as given.
    EXPECT_NE(bytes.find("\"Eloes\":[1000,-0.00001,1e-7]"), std::string::npos) << bytes;
    // The arguments are written in fixed field order; -1 time is written as is.
    EXPECT_EQ(EncodeWrapperArgs({0, 1, 2, 3, 2, -1, 0}),
              "{\"GameMode\":0,\"MapMode\":1,\"Seed\":2,\"Players\":3,\"TimeMode\":2,\"Time\":-1,\"Increment\":0}");
}

}  // namespace
}  // namespace zarvok::corewrapper
