#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "coreutils/core_interface.h"
#include "coreutils/result.h"
#include "corewrapper/enums.h"
#include "corewrapper/messages.h"

namespace zarvok::corewrapper {

using coreutils::CoreInterface;

class Wrapper;

// A player of a wrapped game, known to every message by its unique name.
struct Player {
    Wrapper* game = nullptr;
    int Id = 0;
    std::string Name;
    double Elo = 0;  // at the start of the game
    PlayerFeelings Feelings = PlayerFeelings::WantBlood;
    std::string Buffer;  // the accepted order of the current step
    PlayerState State = PlayerState::Playing;
    int Time = 0;  // seconds left, -1 without a clock
    coreutils::DeathInfo DeathInfo;
    double UpdatedElo = 0;  // set when the player leaves

    // The player's new wish; the PlayerMsg bytes, absent for a dead player.
    std::optional<std::string> SetFeelings(PlayerFeelings state);
    // The player's order; the PlayerMsg bytes when it was accepted (the player
    // must still be Playing and the board must accept the text).
    std::optional<std::string> SetBuffer(const std::string& buffer);
    bool Ready() const { return State != PlayerState::Playing; }
    bool Alive() const { return State != PlayerState::Dead; }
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
std::optional<WrapperArgs> DecodeWrapperArgs(const std::string& bytes);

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

    std::unique_ptr<CoreInterface> TGame;
    std::vector<std::unique_ptr<Player>> AllPlayers;  // id order
    std::map<int, Player*> PidToPlayer;
    std::map<std::string, Player*> NameToPlayer;

    void Init(const std::vector<std::string>& names, const std::vector<double>& eloes);

    // A player's message at the authority: gameMsg bytes of the step attempt,
    // absent (nothing changes) for an unknown or dead player, undecodable
    // bytes, a message of another step or an order that was refused.
    std::optional<std::string> PlayerMsg(const std::string& name, const std::string& playerMsg);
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

    std::string Serialize() const;
    // Applies one history entry of another copy; false when no step was
    // attempted, and nothing changes when the entry cannot be applied.
    bool ClientUpdate(const std::string& encodedMsg, const std::string& you);
    bool msgUpdate(const WrapperMsg& msg, const std::string& playerToSkip);
    // Whether an entry can be applied to this copy (known names and values,
    // readable orders, a game that has not ended).
    bool CanApply(const WrapperMsg& msg) const;

    const std::vector<Player*>& AlivePlayers() const { return alivePlayers_; }
    const std::vector<WrapperMsg>& History() const { return reconnectMsgBuffer_; }
    int TurnCounter() const { return turnCounter_; }
    corewrapper::GameMode GameMode() const { return gameMode_; }
    corewrapper::TimeMode TimeMode() const { return timeMode_; }
    int64_t Seed() const { return seed_; }
    int MapMode() const { return mapMode_; }
    int TimeSetting() const { return time_; }
    int Increment() const { return increment_; }

private:
    friend struct Player;
    friend std::unique_ptr<Wrapper> newWrapper(corewrapper::GameMode, int, int64_t, const std::vector<std::string>&,
                                               const std::vector<double>&, const std::vector<int>&, corewrapper::TimeMode,
                                               int, int);
    Wrapper() = default;

    WrapperMsg progress(WrapperMsgT kind) const;
    bool stepWouldApply(const WrapperMsg& msg, const std::map<std::string, std::string>& actions) const;
    void killPlayersFromTop(const std::vector<Player*>& players, const std::string& reason);
    void afterStep1(const std::vector<int>& playing);

    std::vector<Player*> alivePlayers_;
    corewrapper::TimeMode timeMode_ = corewrapper::TimeMode::Inf;
    int time_ = -1;
    int increment_ = 0;
    std::vector<WrapperMsg> reconnectMsgBuffer_;
    int turnCounter_ = 1;
    corewrapper::GameMode gameMode_ = corewrapper::GameMode::CityLess;
    int64_t seed_ = 0;
    int mapMode_ = 0;
};

// A new game; absent for an unknown game mode. Lists of different lengths
// are a programming error ("wrong len of the names, eloes, or aiMask").
std::unique_ptr<Wrapper> newWrapper(GameMode gameMode, int mapMode, int64_t seed, const std::vector<std::string>& names,
                                    const std::vector<double>& eloes, const std::vector<int>& playerTypes,
                                    TimeMode timeMode, int time, int increment);
// An offline game: default names and ratings, no clock.
std::unique_ptr<Wrapper> NewOffline(GameMode gameMode, int64_t seed, int mapMode, const std::vector<int>& playerTypes);
// The first `players` of the shuffled default names, with random ratings.
std::pair<std::vector<std::string>, std::vector<double>> getNotInitedNames(int players);

// A saved or received game replayed from its history; absent for anything
// that is not a game both boards can rebuild entry by entry.
std::unique_ptr<Wrapper> Deserialize(const std::string& bytes);

// Mode number -> the key of its rating kind.
const std::map<int, std::string>& modeToEloType();

}  // namespace zarvok::corewrapper
