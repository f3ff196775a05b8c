#include "corewrapper/wrapper.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "core1/board/board.h"
#include "core2/board/board.h"
#include "graphgen/graphgen.h"
#include "utils/errors.h"
#include "utils/random.h"

namespace zarvok::corewrapper {

namespace {

std::unique_ptr<CoreInterface> makeBoard(GameMode mode, int64_t seed, const std::vector<int>& types, int mapMode) {
    switch (mode) {
        case GameMode::CityLess:
            return core1::board::NewBoard(seed, types, mapMode);
        case GameMode::OneCity:
            return core2::board::NewBoard(seed, types, mapMode);
    }
    return nullptr;
}

bool boardsTakePlayers(std::size_t players) { return players >= 2 && players <= 8; }

}  // namespace

// --- Players -------------------------------------------------------------------

std::optional<std::string> Player::SetFeelings(PlayerFeelings state) {
    if (!Alive() || !KnownFeelings(static_cast<int64_t>(state))) {
        return std::nullopt;
    }
    Feelings = state;
    return EncodePlayerMsg(corewrapper::PlayerMsg{game->turnCounter_, PlayerMsgType::FeelingT, state, ""});
}

std::optional<std::string> Player::SetBuffer(const std::string& buffer) {
    if (State != PlayerState::Playing || game->End() || !game->TGame->InputCheck(Id, buffer)) {
        return std::nullopt;
    }
    Buffer = buffer;
    State = PlayerState::PlayingReady;
    return EncodePlayerMsg(corewrapper::PlayerMsg{game->turnCounter_, PlayerMsgType::BufferT,
                                                  PlayerFeelings::WantBlood, buffer});
}

// --- Creating ------------------------------------------------------------------

std::unique_ptr<Wrapper> newWrapper(GameMode gameMode, int mapMode, int64_t seed, const std::vector<std::string>& names,
                                    const std::vector<double>& eloes, const std::vector<int>& playerTypes,
                                    TimeMode timeMode, int time, int increment) {
    if (names.size() != eloes.size() || names.size() != playerTypes.size()) {
        throw ProgrammingError("wrong len of the names, eloes, or aiMask");
    }
    if (std::set<std::string>(names.begin(), names.end()).size() != names.size()) {
        throw ProgrammingError("names are not unique");
    }
    auto board = makeBoard(gameMode, seed, playerTypes, mapMode);
    if (!board) {
        return nullptr;
    }
    std::unique_ptr<Wrapper> w(new Wrapper());
    w->TGame = std::move(board);
    w->timeMode_ = timeMode;
    w->time_ = timeMode == TimeMode::Inf ? -1 : time;
    w->increment_ = increment;
    w->gameMode_ = gameMode;
    w->seed_ = seed;
    w->mapMode_ = mapMode;
    for (std::size_t i = 0; i < names.size(); i++) {
        auto p = std::make_unique<Player>();
        p->game = w.get();
        p->Id = static_cast<int>(i);
        p->Name = names[i];
        p->Elo = eloes[i];
        p->Time = w->time_;
        w->PidToPlayer[p->Id] = p.get();
        w->NameToPlayer[p->Name] = p.get();
        w->alivePlayers_.push_back(p.get());
        w->AllPlayers.push_back(std::move(p));
    }
    return w;
}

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

void Wrapper::Init(const std::vector<std::string>& names, const std::vector<double>& eloes) {
    if (names.size() != AllPlayers.size() || eloes.size() != AllPlayers.size()) {
        throw ProgrammingError("wrong len of the names and eloes");
    }
    NameToPlayer.clear();
    for (std::size_t i = 0; i < AllPlayers.size(); i++) {
        AllPlayers[i]->Name = names[i];
        AllPlayers[i]->Elo = eloes[i];
        NameToPlayer[names[i]] = AllPlayers[i].get();
    }
}

// --- Steps ---------------------------------------------------------------------

std::optional<std::string> Wrapper::PlayerMsg(const std::string& name, const std::string& playerMsg) {
    auto it = NameToPlayer.find(name);
    if (it == NameToPlayer.end() || !it->second->Alive() || End()) {
        return std::nullopt;
    }
    const auto msg = DecodePlayerMsg(playerMsg);
    if (!msg || msg->Turn != turnCounter_) {
        return std::nullopt;
    }
    Player& p = *it->second;
    if (msg->T == PlayerMsgType::FeelingT && !p.SetFeelings(msg->Feeling)) {
        return std::nullopt;
    }
    if (msg->T == PlayerMsgType::BufferT && !p.SetBuffer(msg->Buffer)) {
        return std::nullopt;
    }
    return TryStep().msg;
}

void Wrapper::TimeStep() {
    if (End()) {
        throw ProgrammingError("End of game");
    }
    if (timeMode_ == TimeMode::Inf) {
        return;
    }
    for (Player* p : alivePlayers_) {
        if (p->State == PlayerState::Playing) {
            p->Time -= 1;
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

WrapperMsg Wrapper::progress(WrapperMsgT kind) const {
    WrapperMsg m;
    m.T = kind;
    std::map<std::string, int> times;
    std::map<std::string, PlayerFeelings> feel;
    for (const Player* p : alivePlayers_) {
        times[p->Name] = p->Time;
        feel[p->Name] = p->Feelings;
    }
    m.Time = std::move(times);
    m.Feel = std::move(feel);
    if (kind == WrapperMsgT::InfoT) {
        std::vector<std::string> submitted;
        for (const Player* p : alivePlayers_) {
            if (p->State == PlayerState::PlayingReady) {
                submitted.push_back(p->Name);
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
    const WrapperMsg info = progress(WrapperMsgT::InfoT);
    const WrapperMsg async = progress(WrapperMsgT::AsyncUpdateT);
    WrapperMsg sync;
    sync.T = WrapperMsgT::SyncUpdateT;
    std::map<std::string, std::string> actions;
    std::map<int, std::string> input;
    for (const Player* p : alivePlayers_) {
        if (p->State == PlayerState::PlayingReady) {
            actions[p->Name] = p->Buffer;
            input[p->Id] = p->Buffer;
        }
    }
    sync.Actions = std::move(actions);

    std::vector<Player*> victims;
    std::string reason;
    for (Player* p : alivePlayers_) {
        if (p->Time == 0) {
            victims.push_back(p);
        }
    }
    reason = "TimedOut";
    if (victims.empty()) {
        for (Player* p : alivePlayers_) {
            if (p->Feelings == PlayerFeelings::Surrender) {
                victims.assign(1, p);  // the last one in id order
            }
        }
        reason = "Surrendered";
    }
    if (victims.empty() && std::all_of(alivePlayers_.begin(), alivePlayers_.end(),
                                       [](const Player* p) { return p->Feelings == PlayerFeelings::Draw; })) {
        victims = alivePlayers_;
        reason = "Drew";
    }
    if (!victims.empty()) {
        killPlayersFromTop(victims, reason);
        reconnectMsgBuffer_.push_back(async);
        return {EncodeWrapperMsg(async), true};
    }
    const bool allReady = std::none_of(alivePlayers_.begin(), alivePlayers_.end(),
                                       [](const Player* p) { return p->State == PlayerState::Playing; });
    if (allReady) {
        afterStep1(TGame->Move(input));
        reconnectMsgBuffer_.push_back(sync);
        return {EncodeWrapperMsg(sync), true};
    }
    return {EncodeWrapperMsg(info), false};
}

void Wrapper::killPlayersFromTop(const std::vector<Player*>& players, const std::string& reason) {
    std::vector<int> ids;
    for (const Player* p : players) {
        ids.push_back(p->Id);
    }
    afterStep1(TGame->KillPlayers(ids, reason));
}

void Wrapper::afterStep1(const std::vector<int>& playing) {
    turnCounter_ += 1;
    for (Player* p : alivePlayers_) {
        switch (timeMode_) {
            case TimeMode::Normal:
                p->Time += increment_;
                break;
            case TimeMode::PerRound:
                p->Time = time_;
                break;
            case TimeMode::Inf:
                break;
        }
        p->Buffer.clear();
        p->Feelings = PlayerFeelings::WantBlood;
        p->State = PlayerState::NotPlaying;
    }
    for (int id : playing) {
        PidToPlayer.at(id)->State = PlayerState::Playing;
    }
    const auto results = TGame->Result();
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
        auto it = results.find(p->Id);
        if (it == results.end()) {
            staying.push_back(p);
            continue;
        }
        p->State = PlayerState::Dead;
        p->DeathInfo = it->second;
        if (it->second.Result == coreutils::Result::Lost) {
            p->UpdatedElo = p->Elo - 1.0 / static_cast<double>(AllPlayers.size());
        } else {
            p->UpdatedElo = p->Elo + (static_cast<double>(losers) / static_cast<double>(winners + losers)) /
                                         static_cast<double>(winners);
        }
    }
    alivePlayers_ = std::move(staying);
}

std::optional<std::string> Wrapper::KillPlayers(const std::vector<std::string>& names, const std::string& text) {
    std::vector<Player*> victims;
    for (Player* p : alivePlayers_) {
        if (std::find(names.begin(), names.end(), p->Name) != names.end()) {
            victims.push_back(p);
        }
    }
    if (victims.empty()) {
        return std::nullopt;
    }
    killPlayersFromTop(victims, text);
    WrapperMsg m;
    m.T = WrapperMsgT::ServerKilledPlayersT;
    m.Killed = names;
    m.KillingReason = text;
    reconnectMsgBuffer_.push_back(m);
    return EncodeWrapperMsg(m);
}

double Wrapper::PlayerElo(const std::string& name) const {
    auto it = NameToPlayer.find(name);
    if (it == NameToPlayer.end()) {
        throw ProgrammingError("no such player");
    }
    return it->second->UpdatedElo;
}

// --- History ---------------------------------------------------------------------

std::string Wrapper::Serialize() const {
    SerializedGame g;
    g.GameMode = static_cast<int64_t>(gameMode_);
    g.MapMode = mapMode_;
    g.Seed = seed_;
    for (const auto& p : AllPlayers) {
        g.Names.push_back(p->Name);
        g.Eloes.push_back(p->Elo);
    }
    g.TimeMode = static_cast<int64_t>(timeMode_);
    g.Time = time_;
    g.Increment = increment_;
    g.History = reconnectMsgBuffer_;
    g.History.push_back(progress(WrapperMsgT::InfoT));
    return EncodeSerializedGame(g);
}

bool Wrapper::CanApply(const WrapperMsg& msg) const {
    const auto known = [&](const std::string& name) { return NameToPlayer.count(name) != 0; };
    const auto alive = [&](const std::string& name) { return known(name) && NameToPlayer.at(name)->Alive(); };
    const auto feelingsKnown = [&](const WrapperMsg& m, bool mustBeAlive) {
        if (m.Feel) {
            for (const auto& [name, f] : *m.Feel) {
                if (!(mustBeAlive ? alive(name) : known(name)) || !KnownFeelings(static_cast<int64_t>(f))) return false;
            }
        }
        if (m.Time) {
            for (const auto& [name, t] : *m.Time) {
                if (!(mustBeAlive ? alive(name) : known(name))) return false;
            }
        }
        return true;
    };
    switch (msg.T) {
        case WrapperMsgT::InfoT:
            if (!feelingsKnown(msg, false)) return false;
            if (msg.SubmitedMove) {
                for (const auto& name : *msg.SubmitedMove) {
                    // Only a player who has to give an order can have given one.
                    if (!alive(name) || NameToPlayer.at(name)->State == PlayerState::NotPlaying) return false;
                }
            }
            return true;
        case WrapperMsgT::AsyncUpdateT:
        case WrapperMsgT::SyncUpdateT: {
            if (End() || !feelingsKnown(msg, true)) return false;
            std::map<std::string, std::string> actions;
            if (msg.T == WrapperMsgT::SyncUpdateT && msg.Actions) {
                for (const auto& [name, text] : *msg.Actions) {
                    if (!alive(name) || NameToPlayer.at(name)->State == PlayerState::NotPlaying) return false;
                }
                actions = *msg.Actions;
            }
            return stepWouldApply(msg, actions);
        }
        case WrapperMsgT::ServerKilledPlayersT:
            return true;
    }
    return false;
}

// Decides as TryStep would after the entry is applied: when the step ends in
// the board's Move, every order it hands over must read as an order of the
// phase (a copy may know that a player submitted without knowing the text).
bool Wrapper::stepWouldApply(const WrapperMsg& msg, const std::map<std::string, std::string>& actions) const {
    bool kills = false;
    bool allDraw = !alivePlayers_.empty();
    bool allReady = true;
    for (const Player* p : alivePlayers_) {
        int time = p->Time;
        PlayerFeelings feel = p->Feelings;
        if (msg.T == WrapperMsgT::AsyncUpdateT) {
            if (msg.Time && msg.Time->count(p->Name)) time = msg.Time->at(p->Name);
            if (msg.Feel && msg.Feel->count(p->Name)) feel = msg.Feel->at(p->Name);
        }
        kills = kills || time == 0 || feel == PlayerFeelings::Surrender;
        allDraw = allDraw && feel == PlayerFeelings::Draw;
        allReady = allReady && (p->State != PlayerState::Playing || actions.count(p->Name));
    }
    if (kills || allDraw || !allReady) {
        return true;
    }
    for (const Player* p : alivePlayers_) {
        const bool submits = actions.count(p->Name) || p->State == PlayerState::PlayingReady;
        if (submits && !TGame->InputCheck(p->Id, actions.count(p->Name) ? actions.at(p->Name) : p->Buffer)) {
            return false;
        }
    }
    return true;
}

bool Wrapper::msgUpdate(const WrapperMsg& msg, const std::string& playerToSkip) {
    switch (msg.T) {
        case WrapperMsgT::InfoT:
            if (msg.Time) {
                for (const auto& [name, t] : *msg.Time) NameToPlayer.at(name)->Time = t;
            }
            if (msg.Feel) {
                for (const auto& [name, f] : *msg.Feel) {
                    if (name != playerToSkip) NameToPlayer.at(name)->Feelings = f;
                }
            }
            if (msg.SubmitedMove) {
                for (const auto& name : *msg.SubmitedMove) NameToPlayer.at(name)->State = PlayerState::PlayingReady;
            }
            return false;
        case WrapperMsgT::AsyncUpdateT:
            if (msg.Time) {
                for (const auto& [name, t] : *msg.Time) NameToPlayer.at(name)->Time = t;
            }
            if (msg.Feel) {
                for (const auto& [name, f] : *msg.Feel) NameToPlayer.at(name)->Feelings = f;
            }
            TryStep();
            return true;
        case WrapperMsgT::SyncUpdateT:
            if (msg.Actions) {
                for (const auto& [name, text] : *msg.Actions) {
                    Player& p = *NameToPlayer.at(name);
                    p.Buffer = text;
                    p.State = PlayerState::PlayingReady;
                }
            }
            TryStep();
            return true;
        case WrapperMsgT::ServerKilledPlayersT:
            KillPlayers(msg.Killed.value_or(std::vector<std::string>{}), msg.KillingReason);
            return true;
    }
    throw ProgrammingError("no such option");
}

bool Wrapper::ClientUpdate(const std::string& encodedMsg, const std::string& you) {
    const auto msg = DecodeWrapperMsg(encodedMsg);
    if (!msg || !CanApply(*msg)) {
        return false;
    }
    return msgUpdate(*msg, you);
}

std::unique_ptr<Wrapper> Deserialize(const std::string& bytes) {
    const auto g = DecodeSerializedGame(bytes);
    if (!g || !KnownGameMode(g->GameMode) || !KnownTimeMode(g->TimeMode) ||
        !graphgen::KnownMode(static_cast<int>(g->MapMode)) || g->Names.size() != g->Eloes.size() ||
        !boardsTakePlayers(g->Names.size()) ||
        std::set<std::string>(g->Names.begin(), g->Names.end()).size() != g->Names.size()) {
        return nullptr;
    }
    auto w = newWrapper(static_cast<GameMode>(g->GameMode), static_cast<int>(g->MapMode), g->Seed, g->Names, g->Eloes,
                        std::vector<int>(g->Names.size(), 0), static_cast<TimeMode>(g->TimeMode),
                        static_cast<int>(g->Time), static_cast<int>(g->Increment));
    if (!w) {
        return nullptr;
    }
    for (const WrapperMsg& entry : g->History) {
        if (!w->CanApply(entry)) {
            return nullptr;
        }
        w->msgUpdate(entry, "");
    }
    return w;
}

const std::map<int, std::string>& modeToEloType() {
    static const std::map<int, std::string> table{{0, "elo0"}, {1, "elo1"}, {2, "elo3"}, {3, "elo4"}};
    return table;
}

std::string EncodeWrapperArgs(const WrapperArgs& a) {
    nlohmann::ordered_json j;
    j["GameMode"] = a.GameMode;
    j["MapMode"] = a.MapMode;
    j["Seed"] = a.Seed;
    j["Players"] = a.Players;
    j["TimeMode"] = a.TimeMode;
    j["Time"] = a.Time;
    j["Increment"] = a.Increment;
    return j.dump();
}

std::optional<WrapperArgs> DecodeWrapperArgs(const std::string& bytes) {
    try {
        const auto j = nlohmann::json::parse(bytes);
        if (!j.is_object()) return std::nullopt;
        WrapperArgs a;
        const auto get = [&](const char* key, int64_t& out) {
            auto it = j.find(key);
            if (it == j.end() || it->is_null()) return true;
            if (!it->is_number_integer()) return false;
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
