#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "corewrapper/enums.h"

namespace zarvok::corewrapper {

// A player's message to the authority.
struct PlayerMsg {
    int64_t Turn = 0;
    PlayerMsgType T = PlayerMsgType::FeelingT;
    PlayerFeelings Feeling = PlayerFeelings::WantBlood;
    std::string Buffer;

    bool operator==(const PlayerMsg&) const = default;
};

// One history entry (or, with InfoT, the progress of the current step).
// Absent lists and maps are written as null.
struct WrapperMsg {
    WrapperMsgT T = WrapperMsgT::InfoT;
    std::optional<std::vector<std::string>> SubmitedMove;
    std::optional<std::map<std::string, int64_t>> Time;
    std::optional<std::map<std::string, PlayerFeelings>> Feel;
    std::optional<std::map<std::string, std::string>> Actions;
    std::optional<std::vector<std::string>> Killed;
    std::string KillingReason;

    bool operator==(const WrapperMsg&) const = default;
};

// Whether two entries say the same, whatever their spelling: an absent list
// or map means the same as an empty one (participants write either).
bool SameMeaning(const WrapperMsg& a, const WrapperMsg& b);

// A whole game: its parameters and its history, ending with one InfoT entry
// for the step in progress. Both the saved-game file and what the server sends
// to a client that (re)joins.
struct SerializedGame {
    int64_t GameMode = 0;
    int64_t MapMode = 0;
    int64_t Seed = 0;
    std::vector<std::string> Names;
    std::vector<double> Eloes;
    int64_t TimeMode = 0;
    int64_t Time = 0;
    int64_t Increment = 0;
    std::vector<WrapperMsg> History;
};

// Encoding with the peers' conventions: keys in field order, maps sorted by
// key, absent lists and maps as null, enumerations as numbers, < > & escaped.
std::string EncodePlayerMsg(const PlayerMsg& m);
std::string EncodeWrapperMsg(const WrapperMsg& m);
std::string EncodeSerializedGame(const SerializedGame& g);

// Decoding refuses (absent) anything that is not such a record: broken JSON,
// wrong types, numbers out of range, unknown enumeration values, more JSON
// values than any real record holds. Keys that are missing take their zero
// value; unknown keys are ignored; numbers are read whatever their spelling.
[[nodiscard]] std::optional<PlayerMsg> DecodePlayerMsg(const std::string& bytes);
[[nodiscard]] std::optional<WrapperMsg> DecodeWrapperMsg(const std::string& bytes);
[[nodiscard]] std::optional<SerializedGame> DecodeSerializedGame(const std::string& bytes);

}  // namespace zarvok::corewrapper
