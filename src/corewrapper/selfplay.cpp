#include "corewrapper/selfplay.h"

#include <cstdio>
#include <deque>
#include <utility>

#include "core1/board/board.h"
#include "core2/board/board.h"
#include "utils/errors.h"
#include "utils/rand.h"

namespace zarvok::corewrapper {

namespace {

std::unique_ptr<Wrapper> newSelfGame(GameMode mode, int mapMode, const std::vector<int>& types, int64_t seed) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < types.size(); i++) {
        names.push_back("P" + std::to_string(i));
    }
    auto w = newWrapper(mode, mapMode, seed, names, std::vector<double>(types.size(), 0.0), types, TimeMode::Inf, 0, 0);
    if (!w) {
        throw ProgrammingError("no such option");
    }
    return w;
}

// The computer orders of the current phase, in the order the board's task
// hands them over. None when nobody has to give an order (a One City turn
// in which no player has soldiers): the step still happens.
std::vector<coreutils::AIOrder> computerOrders(Wrapper& w) {
    std::vector<coreutils::AIOrder> orders;
    if (auto queue = w.Board().StartAI()) {
        for (auto r = queue->Receive(); r.status == coreutils::AIQueue::Status::Value; r = queue->Receive()) {
            orders.push_back(std::move(*r.value));
        }
    }
    return orders;
}

std::vector<std::string> livingNames(const Wrapper& w) {
    std::vector<std::string> names;
    for (const Player* p : w.AlivePlayers()) {
        names.push_back(p->Name());
    }
    return names;
}

}  // namespace

int PlayComputerSteps(Wrapper& w, int maxSteps) {
    int steps = 0;
    while (!w.End() && steps < maxSteps) {
        for (const auto& order : computerOrders(w)) {
            if (!w.PlayerAt(order.pid).SetBuffer(order.text)) {
                throw ProgrammingError("refused answer");
            }
        }
        if (!w.TryStep().nextState) {
            throw ProgrammingError("step did not happen");
        }
        steps++;
    }
    return steps;
}

SelfPlayGame PlaySelfGame(GameMode mode, int mapMode, const std::vector<int>& types, int64_t seed, int maxSteps) {
    SelfPlayGame game;
    game.wrapper = newSelfGame(mode, mapMode, types, seed);
    Wrapper& w = *game.wrapper;
    game.steps = PlayComputerSteps(w, maxSteps);
    if (!w.End()) {
        (void)w.KillPlayers(livingNames(w), "Drew");
    }
    return game;
}

namespace {

// An authority with one following copy per seat, and the seats' messages
// that are still on their way to the authority.
class FollowedGame {
public:
    FollowedGame(GameMode mode, int mapMode, const std::vector<int>& types, int64_t seed)
        : authority_(newSelfGame(mode, mapMode, types, seed)),
          // The seats' whims have a generator of their own, so that the
          // computer players draw exactly as in any other game of the seed.
          whims_(static_cast<int64_t>(static_cast<uint64_t>(seed) ^ 0x5eedf0110eULL)) {
        const std::string joined = authority_->Serialize();
        for (int id = 0; id < authority_->PlayerCount(); id++) {
            copies_.push_back(Deserialize(joined));
            if (!copies_.back()) throw ProgrammingError("a copy cannot join");
        }
    }

    Wrapper& Authority() { return *authority_; }
    std::unique_ptr<Wrapper> TakeAuthority() { return std::move(authority_); }

    // A seat gives an order on its copy and sends it at once.
    void Order(int seat, const std::string& text) {
        auto msg = copy(seat).PlayerAt(seat).SetBuffer(text);
        if (!msg) {
            // The copy no longer sees the authority's phase: the order goes
            // out as the authority expects it, and the copy is not equal.
            diverged_ = true;
            msg = EncodePlayerMsg({authority_->TurnCounter(), PlayerMsgType::BufferT, PlayerFeelings::WantBlood, text});
        }
        deliver(seat, *msg);
    }

    // The authority's clock tick: a step when everybody is ready.
    void Tick() {
        if (!authority_->End()) broadcast(authority_->TryStep().msg);
    }

    // Every living seat may change its wish on its copy; the message waits
    // for the authority's next entry.
    void Whims() {
        for (int seat = 0; seat < authority_->PlayerCount(); seat++) {
            Player& me = copy(seat).PlayerAt(seat);
            if (!me.Alive() || whims_.Intn(24) != 0) continue;
            const int pick = whims_.Intn(40);
            const PlayerFeelings wish = pick < 20 ? PlayerFeelings::Draw
                                        : pick < 39 ? PlayerFeelings::WantBlood
                                                    : PlayerFeelings::Surrender;
            if (auto msg = me.SetFeelings(wish)) {
                inFlight_.emplace_back(seat, std::move(*msg));
            }
        }
    }

    // The authority removes everybody left (the step limit).
    void DrawTheRest() {
        if (auto entry = authority_->KillPlayers(livingNames(*authority_), "Drew")) broadcast(*entry);
    }

    bool CopiesEqual() const {
        if (diverged_) return false;
        for (const auto& c : copies_) {
            if (!SameGame(*authority_, *c)) return false;
        }
        return true;
    }

private:
    Wrapper& copy(int seat) { return *copies_[static_cast<std::size_t>(seat)]; }

    void deliver(int seat, const std::string& msg) {
        if (authority_->End()) return;
        if (auto entry = authority_->PlayerMsg(authority_->PlayerAt(seat).Name(), msg)) broadcast(*entry);
    }

    // Every copy applies the entry; then the wishes that were on their way
    // before it arrive at the authority (each answered by an entry of its
    // own, after which the wishes given meanwhile follow).
    void broadcast(const std::string& entry) {
        for (int seat = 0; seat < static_cast<int>(copies_.size()); seat++) {
            copy(seat).ClientUpdate(entry, copy(seat).PlayerAt(seat).Name());
        }
        std::deque<std::pair<int, std::string>> arriving;
        arriving.swap(inFlight_);
        for (auto& [seat, msg] : arriving) deliver(seat, msg);
    }

    std::unique_ptr<Wrapper> authority_;
    std::vector<std::unique_ptr<Wrapper>> copies_;
    utils::Rand whims_;
    std::deque<std::pair<int, std::string>> inFlight_;
    bool diverged_ = false;
};

}  // namespace

SelfPlayGame PlayFollowedGame(GameMode mode, int mapMode, const std::vector<int>& types, int64_t seed, int maxSteps) {
    FollowedGame game(mode, mapMode, types, seed);
    SelfPlayGame result;
    Wrapper& w = game.Authority();
    while (!w.End() && result.steps < maxSteps) {
        const int64_t turn = w.TurnCounter();
        game.Whims();
        for (const auto& order : computerOrders(w)) {
            if (w.End() || w.TurnCounter() != turn) break;  // a wish ended the step
            game.Order(order.pid, order.text);
        }
        if (!w.End() && w.TurnCounter() == turn) {
            // Nobody had to give an order: the authority's clock tick takes
            // the step.
            game.Tick();
        }
        if (w.TurnCounter() == turn) throw ProgrammingError("step did not happen");
        result.steps += static_cast<int>(w.TurnCounter() - turn);
    }
    if (!w.End()) game.DrawTheRest();
    result.copiesEqual = game.CopiesEqual();
    result.wrapper = game.TakeAuthority();
    return result;
}

namespace {

template <typename BoardT>
bool sameStates(const BoardT* a, const BoardT* b) {
    if (!a || !b) return a == b;
    const auto& ha = a->History();
    const auto& hb = b->History();
    if (ha.size() != hb.size()) return false;
    for (std::size_t i = 0; i < ha.size(); i++) {
        if (!(*ha[i] == *hb[i])) return false;
    }
    return true;
}

bool samePlayer(const Player& a, const Player& b) {
    return a.Name() == b.Name() && a.Elo() == b.Elo() && a.Feelings() == b.Feelings() && a.Buffer() == b.Buffer() &&
           a.State() == b.State() && a.Time() == b.Time() && a.DeathInfo() == b.DeathInfo() &&
           a.UpdatedElo() == b.UpdatedElo();
}

}  // namespace

bool SameGame(const Wrapper& a, const Wrapper& b) {
    if (a.PlayerCount() != b.PlayerCount() || a.TurnCounter() != b.TurnCounter() || a.History() != b.History() ||
        !sameStates(a.Classic(), b.Classic()) || !sameStates(a.OneCity(), b.OneCity())) {
        return false;
    }
    for (int id = 0; id < a.PlayerCount(); id++) {
        if (!samePlayer(a.PlayerAt(id), b.PlayerAt(id))) return false;
    }
    return true;
}

std::string Fnv1a64Hex(const std::string& bytes) {
    uint64_t h = 14695981039346656037ULL;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

}  // namespace zarvok::corewrapper
