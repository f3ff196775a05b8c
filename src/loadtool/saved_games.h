#pragma once

// The server's saved-games folder, looked up by a game's seed: the server
// names each finished game "<mode>-<size>-<seed>-<ms>.json". Files of
// earlier runs (an older <ms>) are left out: a run with the same seed plays
// the same seeds again.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace zarvok::loadtool {

class SavedGames {
public:
    SavedGames(std::filesystem::path dir, int64_t notBeforeMs) : dir_(std::move(dir)), notBeforeMs_(notBeforeMs) {}

    // The file of the game of this seed; the folder is read again when the
    // seed is not known yet, at most every few hundred milliseconds unless
    // `fresh` asks for a reading now. Safe from any thread.
    std::optional<std::filesystem::path> Find(int64_t seed, bool fresh = false);

private:
    void scan();

    std::filesystem::path dir_;
    int64_t notBeforeMs_;
    std::mutex mutex_;
    std::map<int64_t, std::filesystem::path> bySeed_;
    std::chrono::steady_clock::time_point scanned_{};
};

struct SavedName {
    int64_t seed = 0;
    int64_t ms = 0;  // when the server wrote it
};
// The seed and time in a saved game's file name; absent for other names.
std::optional<SavedName> ReadSavedName(const std::string& name);

}  // namespace zarvok::loadtool
