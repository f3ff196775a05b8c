/*
 * Runs one game around a board. Wrapper holds the players, their clocks, wishes and orders, and a
 * list of recorded entries, while the board (classic or One City, by game mode) judges orders and
 * decides results. Player setters change local state and return the message a seat sends. On the
 * authority, PlayerMsg decodes such a message, applies it and calls TryStep, which removes
 * players, applies a step, or reports progress. Every board change passes through afterStep1.
 * Copies and loaded games check entries with Refusal before msgUpdate applies them, so they reach
 * the authority's state.
 */
#include "corewrapper/wrapper.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "core1/board/board.h"
#include "core2/board/board.h"
#include "graphgen/graphgen.h"
#include "corewrapper/json_write.h"
#include "utils/errors.h"
#include "utils/numeric.h"
#include "utils/random.h"

namespace zarvok::corewrapper {

namespace {

bool boardsTakePlayers(std::size_t players) { return players >= 2 && players <= 8; }

}  // namespace

// --- Players -------------------------------------------------------------------

std::optional<std::string> Player::SetFeelings(PlayerFeelings state) {
    // Dead players and out-of-range wishes are refused. The message carries the current turn, so
    // the authority drops it if a step happened in between.
    if (!Alive() || !KnownFeelings(static_cast<int64_t>(state))) {
        return std::nullopt;
    }
    feelings_ = state;
    return EncodePlayerMsg(corewrapper::PlayerMsg{game_->turnCounter_, PlayerMsgType::FeelingT, state, ""});
}

std::optional<std::string> Player::SetBuffer(const std::string& buffer) {
    // Only a player who still owes an order may give one, and only text the board accepts. Success
    // moves the player to PlayingReady, which is what TryStep counts.
    if (state_ != PlayerState::Playing || game_->End() || !game_->board_->InputCheck(id_, buffer)) {
        return std::nullopt;
    }
    buffer_ = buffer;
    state_ = PlayerState::PlayingReady;
    // Feeling means nothing for a BufferT message and is filled with WantBlood.
    return EncodePlayerMsg(corewrapper::PlayerMsg{game_->turnCounter_, PlayerMsgType::BufferT,
                                                  PlayerFeelings::WantBlood, buffer});
}

// --- Creating ------------------------------------------------------------------

std::unique_ptr<Wrapper> newWrapper(GameMode gameMode, int mapMode, int64_t seed, const std::vector<std::string>& names,
                                    const std::vector<double>& eloes, const std::vector<int>& playerTypes,
                                    TimeMode timeMode, int64_t time, int64_t increment) {
    // The three vectors are parallel, and index i describes one player.
    if (names.size() != eloes.size() || names.size() != playerTypes.size()) {
        throw ProgrammingError("wrong len of the names, eloes, or aiMask");
    }
    if (std::set<std::string>(names.begin(), names.end()).size() != names.size()) {
        throw ProgrammingError("names are not unique");
    }
    std::unique_ptr<Wrapper> w(new Wrapper());
    switch (gameMode) {
        case GameMode::CityLess: {
            // A typed pointer is kept next to the owning board_ so the mode-specific board is
            // reachable without a cast. Only one of classic_ and oneCity_ is ever set.
            auto board = core1::board::NewBoard(seed, playerTypes, mapMode);
            w->classic_ = board.get();
            w->board_ = std::move(board);
            break;
        }
        case GameMode::OneCity: {
            auto board = core2::board::NewBoard(seed, playerTypes, mapMode);
            w->oneCity_ = board.get();
            w->board_ = std::move(board);
            break;
        }
    }
    // A null board makes creation return null instead of throwing. This happens when the factory
    // returns null or the mode matched no case.
    if (!w->board_) {
        return nullptr;
    }
    w->timeMode_ = timeMode;
    // Without a clock, every time is -1, which never equals the 0 that TryStep treats as timed
    // out, and TimeStep leaves it alone.
    w->time_ = timeMode == TimeMode::Inf ? -1 : time;
    w->increment_ = increment;
    w->gameMode_ = gameMode;
    w->seed_ = seed;
    w->mapMode_ = mapMode;
    for (std::size_t i = 0; i < names.size(); i++) {
        // Players are added in input order, so each id equals its index.
        w->addPlayer(names[i], eloes[i]);
    }
    return w;
}

void Wrapper::addPlayer(const std::string& name, double elo) {
    // The id is the count before insertion, and every player starts with the game's time.
    std::unique_ptr<Player> p(new Player(*this, PlayerCount(), name, elo, time_));
    nameToPlayer_[p->name_] = p.get();
    alivePlayers_.push_back(p.get());
    allPlayers_.push_back(std::move(p));
}

Wrapper::~Wrapper() = default;

// Throws for a negative count or one larger than the name pool. Otherwise it returns that many
// distinct names in shuffled order, each with a rating from utils::RandomFloat2(-100, 100).
std::pair<std::vector<std::string>, std::vector<double>> getNotInitedNames(int players) {
    std::vector<std::string> names{"Tolvane", "Nemlin",      "Dorvak",    "GOTO",       "BigONotation", "Algorithms",
                                   "Rellis",  "C",           "Cobalto",   "BrannoKest", "OdoLenner",    "Chess",
                                   "Dumbledore", "IfStatement", "FordPrefect", "Gandalf", "Smaug"};
    if (players < 0 || players > static_cast<int>(names.size())) {
        throw ProgrammingError("too many players");
    }
    utils::Shuffle(utils::GlobalRand(), names);
    names.resize(static_cast<std::size_t>(players));
    std::vector<double> eloes;
    for (int i = 0; i < players; i++) {
        eloes.push_back(utils::RandomFloat2(-100, 100));
    }
    return {names, eloes};
}

std::unique_ptr<Wrapper> NewOffline(GameMode gameMode, int64_t seed, int mapMode, const std::vector<int>& playerTypes) {
    auto [names, eloes] = getNotInitedNames(static_cast<int>(playerTypes.size()));
    return newWrapper(gameMode, mapMode, seed, names, eloes, playerTypes, TimeMode::Inf, 0, 0);
}

// Renames players and replaces their ratings without touching game state. The name index is
// rebuilt from scratch, so old names stop resolving.
void Wrapper::Init(const std::vector<std::string>& names, const std::vector<double>& eloes) {
    if (names.size() != allPlayers_.size() || eloes.size() != allPlayers_.size()) {
        throw ProgrammingError("wrong len of the names and eloes");
    }
    if (std::set<std::string>(names.begin(), names.end()).size() != names.size()) {
        throw ProgrammingError("names are not unique");
    }
    nameToPlayer_.clear();
    for (std::size_t i = 0; i < allPlayers_.size(); i++) {
        allPlayers_[i]->name_ = names[i];
        allPlayers_[i]->elo_ = eloes[i];
        nameToPlayer_[names[i]] = allPlayers_[i].get();
    }
}

Player& Wrapper::PlayerAt(int id) {
    // The non-const overload forwards to the const one, so both share the range check.
    return const_cast<Player&>(static_cast<const Wrapper&>(*this).PlayerAt(id));
}

const Player& Wrapper::PlayerAt(int id) const {
    if (id < 0 || id >= PlayerCount()) {
        throw ProgrammingError("no such player");
    }
    return *allPlayers_[static_cast<std::size_t>(id)];
}

Player* Wrapper::FindPlayer(std::string_view name) {
    return const_cast<Player*>(static_cast<const Wrapper&>(*this).FindPlayer(name));
}

const Player* Wrapper::FindPlayer(std::string_view name) const {
    auto it = nameToPlayer_.find(name);
    return it == nameToPlayer_.end() ? nullptr : it->second;
}

// --- Steps ---------------------------------------------------------------------

std::optional<std::string> Wrapper::PlayerMsg(const std::string& name, const std::string& playerMsg) {
    Player* p = FindPlayer(name);
    // Unknown names, dead players and ended games are rejected before anything is decoded.
    if (!p || !p->Alive() || End()) {
        return std::nullopt;
    }
    const auto msg = DecodePlayerMsg(playerMsg);
    // A message stamped with another turn is stale and dropped, for example one made for turn 5
    // arriving when the counter is 6.
    if (!msg || msg->Turn != turnCounter_) {
        return std::nullopt;
    }
    // The setters repeat the local checks, so a message the player could not have given on its own
    // copy is refused here too.
    if (msg->T == PlayerMsgType::FeelingT && !p->SetFeelings(msg->Feeling)) {
        return std::nullopt;
    }
    if (msg->T == PlayerMsgType::BufferT && !p->SetBuffer(msg->Buffer)) {
        return std::nullopt;
    }
    // Every accepted message tries a step. The result is a progress entry while someone still owes
    // an order.
    return TryStep().msg;
}

void Wrapper::TimeStep() {
    if (End()) {
        throw ProgrammingError("End of game");
    }
    if (timeMode_ == TimeMode::Inf) {
        return;
    }
    // Only players who still owe an order lose one unit of time per tick.
    for (Player* p : alivePlayers_) {
        if (p->state_ == PlayerState::Playing) {
            p->time_ = utils::WrappingAdd(p->time_, -1);
        }
    }
}

std::optional<std::string> Wrapper::Time() {
    if (End()) {
        return std::nullopt;
    }
    TimeStep();
    return TryStep().msg;
}

// Records the clock and wish of every living player. Only InfoT also lists who has submitted, so
// SubmitedMove stays absent in removal entries.
WrapperMsg Wrapper::progress(WrapperMsgT kind) const {
    WrapperMsg m;
    m.T = kind;
    std::map<std::string, int64_t> times;
    std::map<std::string, PlayerFeelings> feel;
    for (const Player* p : alivePlayers_) {
        times[p->name_] = p->time_;
        feel[p->name_] = p->feelings_;
    }
    m.Time = std::move(times);
    m.Feel = std::move(feel);
    if (kind == WrapperMsgT::InfoT) {
        std::vector<std::string> submitted;
        for (const Player* p : alivePlayers_) {
            if (p->state_ == PlayerState::PlayingReady) {
                submitted.push_back(p->name_);
            }
        }
        m.SubmitedMove = std::move(submitted);
    }
    return m;
}

StepResult Wrapper::TryStep() {
    if (End()) {
        throw ProgrammingError("End of game");
    }
    // The entries record clocks, wishes and orders as they were before the
    // decision, so that a copy applying them decides the same.
    std::vector<Player*> victims;
    // An expired clock takes priority. While any clock reads 0, only those players are removed,
    // and surrenders and draws wait for a later step.
    for (Player* p : alivePlayers_) {
        if (p->time_ == 0) {
            victims.push_back(p);
        }
    }
    std::string reason = "TimedOut";
    if (victims.empty()) {
        for (Player* p : alivePlayers_) {
            if (p->feelings_ == PlayerFeelings::Surrender) {
                // assign replaces the previous pick, so of several surrendering players only one
                // is removed per step.
                victims.assign(1, p);  // the last one in id order
            }
        }
        reason = "Surrendered";
    }
    // A draw needs every living player to want one, so a single fighter blocks it.
    if (victims.empty() && std::all_of(alivePlayers_.begin(), alivePlayers_.end(),
                                       [](const Player* p) { return p->feelings_ == PlayerFeelings::Draw; })) {
        victims = alivePlayers_;
        reason = "Drew";
    }
    if (!victims.empty()) {
        // The snapshot is taken before the removal, because afterStep1 resets wishes and clocks. A
        // copy applying the entry therefore sees the values the decision was made on.
        const WrapperMsg async = progress(WrapperMsgT::AsyncUpdateT);
        killPlayersFromTop(victims, reason);
        reconnectMsgBuffer_.push_back(async);
        // A removal counts as a step (nextState true) even though no orders were applied.
        return {EncodeWrapperMsg(async), true};
    }
    const bool allReady = std::none_of(alivePlayers_.begin(), alivePlayers_.end(),
                                       [](const Player* p) { return p->state_ == PlayerState::Playing; });
    // Ready means nobody is left in Playing. NotPlaying players neither block the step nor
    // contribute orders.
    if (allReady) {
        std::map<std::string, std::string> actions;
        for (const Player* p : alivePlayers_) {
            if (p->state_ == PlayerState::PlayingReady) {
                actions[p->name_] = p->buffer_;
            }
        }
        return {EncodeWrapperMsg(stepWithOrders(actions)), true};
    }
    return {EncodeWrapperMsg(progress(WrapperMsgT::InfoT)), false};
}

WrapperMsg Wrapper::stepWithOrders(const std::map<std::string, std::string>& actions) {
    std::map<int, std::string> input;
    for (const auto& [name, text] : actions) {
        // at throws for a name that is not a player. The board takes its input keyed by player id.
        input[nameToPlayer_.at(name)->id_] = text;
    }
    WrapperMsg sync;
    sync.T = WrapperMsgT::SyncUpdateT;
    sync.Actions = actions;
    // The board returns the ids of the players who must give orders next.
    afterStep1(board_->Move(input));
    reconnectMsgBuffer_.push_back(sync);
    return sync;
}

void Wrapper::killPlayersFromTop(const std::vector<Player*>& players, const std::string& reason) {
    std::vector<int> ids;
    for (const Player* p : players) {
        ids.push_back(p->id_);
    }
    // A removal also goes through afterStep1, so it advances the turn and resets every living
    // player.
    afterStep1(board_->KillPlayers(ids, reason));
}

// Advances the turn and resets each living player: adds time by clock mode, clears the order, sets
// the wish back to WantBlood and marks them NotPlaying. It then marks Playing only the ids the
// board named. Finally, every player the board now reports a result for is moved to Dead and
// rated.
void Wrapper::afterStep1(const std::vector<int>& playing) {
    turnCounter_ += 1;
    for (Player* p : alivePlayers_) {
        switch (timeMode_) {
            case TimeMode::Normal:
                p->time_ = utils::WrappingAdd(p->time_, increment_);
                break;
            case TimeMode::PerRound:
                // With PerRound, every step restores the full time per step.
                p->time_ = time_;
                break;
            case TimeMode::Inf:
                break;
        }
        p->buffer_.clear();
        p->feelings_ = PlayerFeelings::WantBlood;
        p->state_ = PlayerState::NotPlaying;
    }
    for (int id : playing) {
        PlayerAt(id).state_ = PlayerState::Playing;
    }
    const auto results = board_->Result();
    int winners = 0;
    int losers = 0;
    for (const auto& [id, info] : results) {
        if (info.Result == coreutils::Result::Lost) {
            losers++;
        } else {
            winners++;
        }
    }
    std::vector<Player*> staying;
    for (Player* p : alivePlayers_) {
        auto it = results.find(p->id_);
        if (it == results.end()) {
            staying.push_back(p);
            continue;
        }
        p->state_ = PlayerState::Dead;
        p->deathInfo_ = it->second;
        if (it->second.Result == coreutils::Result::Lost) {
            // A loser loses 1/N, where N counts every player, dead or alive. With 4 players that
            // is 0.25.
            p->updatedElo_ = p->elo_ - 1.0 / static_cast<double>(allPlayers_.size());
        } else {
            // Winners share the losers' fraction. With 1 winner and 3 losers, the winner gains
            // 0.75. With 2 winners and 2 losers, each gains (2/4)/2 = 0.25. This branch only runs
            // for a winner, so winners is at least 1.
            p->updatedElo_ = p->elo_ + (static_cast<double>(losers) / static_cast<double>(winners + losers)) /
                                           static_cast<double>(winners);
        }
    }
    // Dead players keep their place and id in allPlayers_, and only the living list shrinks.
    alivePlayers_ = std::move(staying);
}

std::optional<std::string> Wrapper::KillPlayers(const std::vector<std::string>& names, const std::string& text) {
    std::vector<Player*> victims;
    for (Player* p : alivePlayers_) {
        // Names that are unknown or already dead are skipped. If none match, nothing changes and
        // no entry is recorded.
        if (std::find(names.begin(), names.end(), p->name_) != names.end()) {
            victims.push_back(p);
        }
    }
    if (victims.empty()) {
        return std::nullopt;
    }
    killPlayersFromTop(victims, text);
    WrapperMsg m;
    m.T = WrapperMsgT::ServerKilledPlayersT;
    // The entry keeps the names as given, including any that were not alive.
    m.Killed = names;
    m.KillingReason = text;
    reconnectMsgBuffer_.push_back(m);
    return EncodeWrapperMsg(m);
}

double Wrapper::PlayerElo(const std::string& name) const {
    const Player* p = FindPlayer(name);
    if (!p) {
        throw ProgrammingError("no such player");
    }
    return p->updatedElo_;
}

// --- History ---------------------------------------------------------------------

std::string Wrapper::Serialize() const {
    SerializedGame g;
    g.GameMode = static_cast<int64_t>(gameMode_);
    g.MapMode = mapMode_;
    g.Seed = seed_;
    for (const auto& p : allPlayers_) {
        g.Names.push_back(p->name_);
        g.Eloes.push_back(p->elo_);
    }
    g.TimeMode = static_cast<int64_t>(timeMode_);
    g.Time = time_;
    g.Increment = increment_;
    // The history is every recorded entry followed by a fresh InfoT for the current step, which is
    // the only place LoadGame accepts an InfoT.
    g.History = reconnectMsgBuffer_;
    g.History.push_back(progress(WrapperMsgT::InfoT));
    return EncodeSerializedGame(g);
}

namespace {

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

}  // namespace

std::optional<std::string> Wrapper::Refusal(const WrapperMsg& msg) const {
    // A name counts as alive only if it resolves to a player who is Alive.
    const auto alive = [&](const std::string& name) {
        const Player* p = FindPlayer(name);
        return p && p->Alive();
    };
    // Clocks and wishes name players still in the game; without a clock
    // every clock stands at -1.
    if (msg.Time) {
        for (const auto& [name, t] : *msg.Time) {
            if (!alive(name)) return "the clock of " + quoted(name) + ", who is not in the game";
            // A game without clocks must show -1 on every clock, which is the value newWrapper
            // gives it.
            if (timeMode_ == TimeMode::Inf && t != -1) return "a clock in a game without clocks";
        }
    }
    if (msg.Feel) {
        for (const auto& [name, f] : *msg.Feel) {
            if (!alive(name)) return "the wish of " + quoted(name) + ", who is not in the game";
            if (!KnownFeelings(static_cast<int64_t>(f))) return "an unknown wish";
        }
    }
    switch (msg.T) {
        case WrapperMsgT::InfoT:
            if (msg.SubmitedMove) {
                for (const auto& name : *msg.SubmitedMove) {
                    // Only a player who has to give an order can have given one.
                    if (!alive(name) || FindPlayer(name)->state_ == PlayerState::NotPlaying) {
                        return "an order of " + quoted(name) + ", who has none to give";
                    }
                }
            }
            return std::nullopt;
        case WrapperMsgT::AsyncUpdateT:
        case WrapperMsgT::SyncUpdateT:
            // No step or removal may follow the end of the game.
            if (End()) return "a step after the end of the game";
            return refuseStep(msg);
        case WrapperMsgT::ServerKilledPlayersT:
            // A removal must name at least one living player, because KillPlayers records nothing
            // otherwise, so such an entry could not have come from an authority.
            if (!msg.Killed || std::none_of(msg.Killed->begin(), msg.Killed->end(), alive)) {
                return "a removal of nobody who is in the game";
            }
            return std::nullopt;
    }
    // Reached only for a T outside the enumerators listed above.
    return "an unknown kind of entry";
}

// A step entry must be the step the authority took: a removal records every
// clock and wish it was decided on, and decides one; an applied step holds
// exactly the orders of the players who had to give one, each readable.
std::optional<std::string> Wrapper::refuseStep(const WrapperMsg& msg) const {
    // A removal must record the clock and wish of every living player, and these must justify it.
    // For example, one Surrender among positive clocks passes, while all WantBlood with positive
    // clocks is refused.
    if (msg.T == WrapperMsgT::AsyncUpdateT) {
        bool kills = false;
        bool allDraw = true;
        for (const Player* p : alivePlayers_) {
            if (!msg.Time || !msg.Feel || !msg.Time->count(p->name_) || !msg.Feel->count(p->name_)) {
                return "a removal that leaves out the clock or wish of " + quoted(p->name_);
            }
            const PlayerFeelings feel = msg.Feel->at(p->name_);
            kills = kills || msg.Time->at(p->name_) == 0 || feel == PlayerFeelings::Surrender;
            allDraw = allDraw && feel == PlayerFeelings::Draw;
        }
        if (!kills && !allDraw) return "a removal in which nobody ran out of time, surrendered or agreed to a draw";
        return std::nullopt;
    }
    // An applied step comes from stepWithOrders, which never sets clocks or wishes.
    if (msg.Time || msg.Feel) return "an applied step that carries clocks or wishes";
    const std::map<std::string, std::string> none;
    const auto& actions = msg.Actions ? *msg.Actions : none;
    for (const auto& [name, text] : actions) {
        const Player* p = FindPlayer(name);
        if (!p || !p->Alive()) return "an order of " + quoted(name) + ", who is not in the game";
        if (p->state_ == PlayerState::NotPlaying) return "an order of " + quoted(name) + ", who has none to give";
        if (!board_->InputCheck(p->id_, text)) return "an order of " + quoted(name) + " that cannot be read";
    }
    for (const Player* p : alivePlayers_) {
        // Every player who owes an order must appear, so a step with a missing order cannot be
        // applied.
        if (p->state_ != PlayerState::NotPlaying && !actions.count(p->name_)) {
            return "an applied step without the order of " + quoted(p->name_);
        }
    }
    return std::nullopt;
}

bool Wrapper::msgUpdate(const WrapperMsg& msg, const std::optional<std::string>& playerToSkip) {
    switch (msg.T) {
        case WrapperMsgT::InfoT:
            if (msg.Time) {
                // Progress entries copy clocks and the submitted flags. The wishes are copied too,
                // except the local player's, whose own message may still be on its way and be
                // newer.
                for (const auto& [name, t] : *msg.Time) nameToPlayer_.at(name)->time_ = t;
            }
            if (msg.Feel) {
                for (const auto& [name, f] : *msg.Feel) {
                    // Comparing with a nullopt never matches, so loading with nullopt applies
                    // every wish.
                    if (name != playerToSkip) nameToPlayer_.at(name)->feelings_ = f;
                }
            }
            if (msg.SubmitedMove) {
                for (const auto& name : *msg.SubmitedMove) nameToPlayer_.at(name)->state_ = PlayerState::PlayingReady;
            }
            return false;
        case WrapperMsgT::AsyncUpdateT:
            // The entry records every clock and wish the authority decided
            // on, the local player's included, so they decide the same here.
            for (const auto& [name, t] : *msg.Time) nameToPlayer_.at(name)->time_ = t;
            for (const auto& [name, f] : *msg.Feel) nameToPlayer_.at(name)->feelings_ = f;
            // With the recorded clocks and wishes in place, this TryStep reaches the same removal
            // the authority made.
            TryStep();
            return true;
        case WrapperMsgT::SyncUpdateT:
            // The step the authority took with the orders it recorded; a
            // clock or wish that it did not record (the local player's wish
            // still on its way) removes nobody here.
            stepWithOrders(msg.Actions.value_or(std::map<std::string, std::string>{}));
            return true;
        case WrapperMsgT::ServerKilledPlayersT:
            (void)KillPlayers(*msg.Killed, msg.KillingReason);
            return true;
    }
    throw ProgrammingError("no such option");
}

bool Wrapper::ClientUpdate(const std::string& encodedMsg, const std::string& you) {
    const auto msg = DecodeWrapperMsg(encodedMsg);
    // An entry that fails to decode or is refused by CanApply leaves the game untouched and
    // returns false.
    if (!msg || !CanApply(*msg)) {
        return false;
    }
    // The result is true for a step or removal and false for a progress entry.
    return msgUpdate(*msg, you);
}

Loaded LoadGame(const std::string& bytes) {
    // The size check runs before parsing, so an oversized input never builds a tree.
    if (bytes.size() > kMaxSerializedGameBytes) {
        return {nullptr, "larger than " + std::to_string(kMaxSerializedGameBytes >> 20) + " MB, more than any game"};
    }
    const auto g = DecodeSerializedGame(bytes);
    if (!g) return {nullptr, "not a saved game"};
    if (!KnownGameMode(g->GameMode)) return {nullptr, "unknown game mode " + std::to_string(g->GameMode)};
    if (!KnownTimeMode(g->TimeMode)) return {nullptr, "unknown clock mode " + std::to_string(g->TimeMode)};
    // The map mode is range-checked before narrowing to int, so an out-of-range value cannot wrap
    // into a known mode.
    if (g->MapMode < INT32_MIN || g->MapMode > INT32_MAX || !graphgen::KnownMode(static_cast<int>(g->MapMode))) {
        return {nullptr, "unknown map size " + std::to_string(g->MapMode)};
    }
    if (g->Names.size() != g->Eloes.size()) return {nullptr, "as many names as ratings are needed"};
    if (!boardsTakePlayers(g->Names.size())) return {nullptr, std::to_string(g->Names.size()) + " players"};
    if (std::set<std::string>(g->Names.begin(), g->Names.end()).size() != g->Names.size()) {
        return {nullptr, "two players of one name"};
    }
    // The +1 leaves room for the trailing InfoT of the step in progress.
    if (g->History.size() > kMaxHistoryEntries + 1) {
        return {nullptr, "more than " + std::to_string(kMaxHistoryEntries) + " steps, more than any game"};
    }
    auto w = newWrapper(static_cast<GameMode>(g->GameMode), static_cast<int>(g->MapMode), g->Seed, g->Names, g->Eloes,
                        std::vector<int>(g->Names.size(), 0), static_cast<TimeMode>(g->TimeMode), g->Time,
                        g->Increment);
    if (!w) return {nullptr, "unknown game mode"};
    for (std::size_t i = 0; i < g->History.size(); i++) {
        const WrapperMsg& entry = g->History[i];
        std::optional<std::string> refusal = w->Refusal(entry);
        // InfoT is accepted only as the last entry, matching what Serialize writes.
        if (!refusal && entry.T == WrapperMsgT::InfoT && i + 1 != g->History.size()) {
            refusal = "progress of a step in the middle of the history";
        }
        if (refusal) {
            return {nullptr, "entry " + std::to_string(i + 1) + " of " + std::to_string(g->History.size()) + " (" +
                                 String(entry.T) + ") cannot be applied: " + *refusal};
        }
        // Entries apply in order, so each Refusal check sees the state left by the entries before
        // it.
        w->msgUpdate(entry, std::nullopt);
    }
    return {std::move(w), ""};
}

// The reason for a refusal is dropped, and only the game or null is returned.
std::unique_ptr<Wrapper> Deserialize(const std::string& bytes) { return LoadGame(bytes).game; }

const std::map<int, std::string>& modeToEloType() {
    static const std::map<int, std::string> table{{0, "elo0"}, {1, "elo1"}, {2, "elo3"}, {3, "elo4"}};
    return table;
}

std::string EncodeWrapperArgs(const WrapperArgs& a) {
    // The assignment order sets the key order of the written arguments.
    nlohmann::ordered_json j;
    j["GameMode"] = a.GameMode;
    j["MapMode"] = a.MapMode;
    j["Seed"] = a.Seed;
    j["Players"] = a.Players;
    j["TimeMode"] = a.TimeMode;
    j["Time"] = a.Time;
    j["Increment"] = a.Increment;
    return WriteJson(j);
}
std::optional<WrapperArgs> DecodeWrapperArgs(const std::string& bytes) {
    try {
        const auto j = nlohmann::json::parse(bytes);
        if (!j.is_object()) return std::nullopt;
        WrapperArgs a;
        // A missing or null key leaves the field at its default, while a non-integer value refuses
        // the whole set of arguments.
        const auto get = [&](const char* key, int64_t& out) {
            auto it = j.find(key);
            if (it == j.end() || it->is_null()) return true;
            if (!it->is_number_integer()) return false;
            // Unsigned values above INT64_MAX are refused so the signed read cannot wrap.
            if (it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return false;
            out = it->get<int64_t>();
            return true;
        };
        if (!get("GameMode", a.GameMode) || !get("MapMode", a.MapMode) || !get("Seed", a.Seed) ||
            !get("Players", a.Players) || !get("TimeMode", a.TimeMode) || !get("Time", a.Time) ||
            !get("Increment", a.Increment)) {
            return std::nullopt;
        }
        return a;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

}  // namespace zarvok::corewrapper
