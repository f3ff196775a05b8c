#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "coreutils/core_interface.h"
#include "coreutils/result.h"
#include "corewrapper/enums.h"
#include "corewrapper/messages.h"

namespace zarvok::core1::board {
class Board;
}
namespace zarvok::core2::board {
class Board;
}

namespace zarvok::corewrapper {

using coreutils::CoreInterface;

class Wrapper;
struct Loaded;

// A player of a wrapped game, known to every message by its unique name. Its
// state changes only through its wishes and orders and through the steps of
// its game.
class Player {
public:
    int Id() const { return id_; }
    const std::string& Name() const { return name_; }
    double Elo() const { return elo_; }  // at the start of the game
    PlayerFeelings Feelings() const { return feelings_; }
    const std::string& Buffer() const { return buffer_; }  // the accepted order of the current step
    PlayerState State() const { return state_; }
    int64_t Time() const { return time_; }  // seconds left, -1 without a clock
    const coreutils::DeathInfo& DeathInfo() const { return deathInfo_; }
    double UpdatedElo() const { return updatedElo_; }  // set when the player leaves

    // The player's new wish; the PlayerMsg bytes, absent for a dead player.
    [[nodiscard]] std::optional<std::string> SetFeelings(PlayerFeelings state);
    // The player's order; the PlayerMsg bytes when it was accepted (the player
    // must still be Playing and the board must accept the text).
    [[nodiscard]] std::optional<std::string> SetBuffer(const std::string& buffer);
    bool Ready() const { return state_ != PlayerState::Playing; }
    bool Alive() const { return state_ != PlayerState::Dead; }

private:
    friend class Wrapper;
    Player(Wrapper& game, int id, std::string name, double elo, int64_t time)
        : game_(&game), id_(id), name_(std::move(name)), elo_(elo), time_(time) {}

    Wrapper* game_;
    int id_;
    std::string name_;
    double elo_;
    PlayerFeelings feelings_ = PlayerFeelings::WantBlood;
    std::string buffer_;
    PlayerState state_ = PlayerState::Playing;
    int64_t time_;
    coreutils::DeathInfo deathInfo_;
    double updatedElo_ = 0;
};

// The parameters of a new game as the screens send them to the server.
struct WrapperArgs {
    int64_t GameMode = 0;
    int64_t MapMode = 0;
    int64_t Seed = 0;
    int64_t Players = 0;
    int64_t TimeMode = 0;
    int64_t Time = 0;
    int64_t Increment = 0;
};
std::string EncodeWrapperArgs(const WrapperArgs& a);
[[nodiscard]] std::optional<WrapperArgs> DecodeWrapperArgs(const std::string& bytes);

struct StepResult {
    std::string msg;  // WrapperMsg bytes
    bool nextState = false;
};

// The game around one board: players by id and name, clocks, wishes,
// readiness; when a step happens; the end and the rating changes; and the
// history entries that let every copy of the game follow it.
class Wrapper {
public:
    Wrapper(const Wrapper&) = delete;
    Wrapper& operator=(const Wrapper&) = delete;
    ~Wrapper();

    void Init(const std::vector<std::string>& names, const std::vector<double>& eloes);

    // --- Players ---
    int PlayerCount() const { return static_cast<int>(allPlayers_.size()); }
    // The player of an id; an unknown id is a programming error ("no such player").
    Player& PlayerAt(int id);
    const Player& PlayerAt(int id) const;
    // The player of a name; null for an unknown name.
    Player* FindPlayer(std::string_view name);
    const Player* FindPlayer(std::string_view name) const;
    // The players still in the game, in id order.
    std::span<Player* const> AlivePlayers() { return alivePlayers_; }
    std::span<const Player* const> AlivePlayers() const { return {alivePlayers_.data(), alivePlayers_.size()}; }

    // --- The board ---
    CoreInterface& Board() { return *board_; }
    const CoreInterface& Board() const { return *board_; }
    // The board of its mode; null when the game is of the other mode. The
    // only place that tells the two modes apart is here.
    core1::board::Board* Classic() { return classic_; }
    const core1::board::Board* Classic() const { return classic_; }
    core2::board::Board* OneCity() { return oneCity_; }
    const core2::board::Board* OneCity() const { return oneCity_; }

    // --- Steps ---
    // A player's message at the authority: gameMsg bytes of the step attempt,
    // absent (nothing changes) for an unknown or dead player, undecodable
    // bytes, a message of another step or an order that was refused.
    [[nodiscard]] std::optional<std::string> PlayerMsg(const std::string& name, const std::string& playerMsg);
    // One second passes, then a step is attempted; absent after the end.
    std::optional<std::string> Time();
    // One second passes, without a step attempt.
    void TimeStep();
    StepResult TryStep();
    // Players removed from outside (for leaving); absent when none of the
    // names is a player still in the game.
    std::optional<std::string> KillPlayers(const std::vector<std::string>& names, const std::string& text);
    double PlayerElo(const std::string& name) const;
    bool End() const { return alivePlayers_.empty(); }

    // --- History ---
    std::string Serialize() const;
    // Applies one history entry of the authority to this copy; `you` is the
    // local player, whose own wish an older progress entry does not
    // overwrite. False when no step was attempted; nothing changes when the
    // entry cannot be applied.
    bool ClientUpdate(const std::string& encodedMsg, const std::string& you);
    // Why an entry cannot be applied to this copy (unknown names or values,
    // unreadable orders, a game that has ended, an entry no authority could
    // have written); absent when it can.
    [[nodiscard]] std::optional<std::string> Refusal(const WrapperMsg& msg) const;
    [[nodiscard]] bool CanApply(const WrapperMsg& msg) const { return !Refusal(msg); }

    const std::vector<WrapperMsg>& History() const { return reconnectMsgBuffer_; }
    int64_t TurnCounter() const { return turnCounter_; }
    corewrapper::GameMode GameMode() const { return gameMode_; }
    corewrapper::TimeMode TimeMode() const { return timeMode_; }
    int64_t Seed() const { return seed_; }
    int MapMode() const { return mapMode_; }
    int64_t TimeSetting() const { return time_; }
    int64_t Increment() const { return increment_; }

private:
    friend class Player;
    friend std::unique_ptr<Wrapper> newWrapper(corewrapper::GameMode, int, int64_t, const std::vector<std::string>&,
                                               const std::vector<double>&, const std::vector<int>&, corewrapper::TimeMode,
                                               int64_t, int64_t);
    friend Loaded LoadGame(const std::string& bytes);
    Wrapper() = default;
    void addPlayer(const std::string& name, double elo);

    // Applies one entry; `playerToSkip` is a player whose wish a progress
    // entry leaves alone (absent: none). The entry must be applicable.
    bool msgUpdate(const WrapperMsg& msg, const std::optional<std::string>& playerToSkip);
    WrapperMsg progress(WrapperMsgT kind) const;
    // The step in which every player who had to give an order has given it.
    WrapperMsg stepWithOrders(const std::map<std::string, std::string>& actions);
    void killPlayersFromTop(const std::vector<Player*>& players, const std::string& reason);
    void afterStep1(const std::vector<int>& playing);
    std::optional<std::string> refuseStep(const WrapperMsg& msg) const;

    std::unique_ptr<CoreInterface> board_;
    core1::board::Board* classic_ = nullptr;
    core2::board::Board* oneCity_ = nullptr;
    std::vector<std::unique_ptr<Player>> allPlayers_;  // id order
    std::map<std::string, Player*, std::less<>> nameToPlayer_;
    std::vector<Player*> alivePlayers_;
    corewrapper::TimeMode timeMode_ = corewrapper::TimeMode::Inf;
    int64_t time_ = -1;
    int64_t increment_ = 0;
    std::vector<WrapperMsg> reconnectMsgBuffer_;
    int64_t turnCounter_ = 1;
    corewrapper::GameMode gameMode_ = corewrapper::GameMode::CityLess;
    int64_t seed_ = 0;
    int mapMode_ = 0;
};

// A new game; absent for an unknown game mode. Lists of different lengths
// are a programming error ("wrong len of the names, eloes, or aiMask").
std::unique_ptr<Wrapper> newWrapper(GameMode gameMode, int mapMode, int64_t seed, const std::vector<std::string>& names,
                                    const std::vector<double>& eloes, const std::vector<int>& playerTypes,
                                    TimeMode timeMode, int64_t time, int64_t increment);
// An offline game: default names and ratings, no clock.
std::unique_ptr<Wrapper> NewOffline(GameMode gameMode, int64_t seed, int mapMode, const std::vector<int>& playerTypes);
// The first `players` of the shuffled default names, with random ratings.
std::pair<std::vector<std::string>, std::vector<double>> getNotInitedNames(int players);

// Bounds on a serialized game read from outside (a saved file, a server's
// room message), so that a hostile or broken input ends in a refusal rather
// than in exhausted memory. Real games take 50 to 200 steps at about 200
// bytes a step (six players on the largest maps); games between computer
// players are drawn after 5000 steps, about 1 MB. A step keeps up to 9 KB of
// board states in memory on the largest maps, so the history bound also
// bounds a loaded game to about 180 MB.
inline constexpr std::size_t kMaxSerializedGameBytes = 32u << 20;
inline constexpr std::size_t kMaxHistoryEntries = 20'000;

// A saved or received game replayed from its history, or why it cannot be.
struct Loaded {
    std::unique_ptr<Wrapper> game;
    std::string error;  // empty when the game was rebuilt
};
[[nodiscard]] Loaded LoadGame(const std::string& bytes);
// The same without the reason: absent for anything that is not a game both
// boards can rebuild entry by entry.
[[nodiscard]] std::unique_ptr<Wrapper> Deserialize(const std::string& bytes);

// Mode number -> the key of its rating kind.
const std::map<int, std::string>& modeToEloType();

}  // namespace zarvok::corewrapper
