#pragma once

#include <cstdint>
#include <string>

namespace zarvok::corewrapper {

enum class GameMode : uint8_t { CityLess = 0, OneCity = 1 };

// The clock of a game.
enum class TimeMode : uint8_t {
    Normal = 0,    // time per game, plus an increment after every step
    PerRound = 1,  // time per step
    Inf = 2,       // no clock
};

enum class PlayerState : uint8_t {
    Playing = 0,       // must submit an order for the current step
    PlayingReady = 1,  // has submitted an accepted order
    NotPlaying = 2,    // takes no part in this phase (counts as ready)
    Dead = 3,          // has left the game
};

// A player's wish.
enum class PlayerFeelings : uint8_t { WantBlood = 0, Draw = 1, Surrender = 2 };
// "WantBlood", "Draw", "Surrender"; anything else is a programming error.
std::string String(PlayerFeelings f);

enum class PlayerMsgType : uint8_t { FeelingT = 0, BufferT = 1 };

// Kinds of history entries.
enum class WrapperMsgT : uint8_t {
    InfoT = 0,                 // progress of the current step (not history)
    AsyncUpdateT = 1,          // players killed by time, surrender or draw
    SyncUpdateT = 2,           // all orders applied
    ServerKilledPlayersT = 3,  // players removed from outside
};

// "InfoT", "AsyncUpdateT", ...; anything else is a programming error.
std::string String(WrapperMsgT t);

bool KnownGameMode(int64_t v);
bool KnownTimeMode(int64_t v);
bool KnownFeelings(int64_t v);
bool KnownPlayerMsgType(int64_t v);
bool KnownWrapperMsgT(int64_t v);

}  // namespace zarvok::corewrapper
