/*
 * Maps game seeds to saved-game files in the server's folder by parsing each file's name. Find
 * answers from its map under the mutex. On a miss it rescans the folder, but only if fresh is
 * asked or the last scan is over 300 ms old. scan adds files whose time is at least notBeforeMs_
 * and never removes any.
 */
#include "loadtool/saved_games.h"

#include <charconv>

namespace zarvok::loadtool {

std::optional<SavedName> ReadSavedName(const std::string& name) {
    if (!name.ends_with(".json")) return std::nullopt;
    const auto first = name.find('-');
    if (first == std::string::npos) return std::nullopt;
    const auto second = name.find('-', first + 1);
    // The seed may be negative: its end is the last dash before the time.
    const auto last = name.rfind('-');
    // The seed needs at least one character between the second and the last dash. In
    // "a-b-42-1700.json" the seed is 42 and the time 1700; in "a-b--5-1700.json" the seed is -5.
    if (second == std::string::npos || last <= second + 1) return std::nullopt;
    auto number = [&](std::size_t from, std::size_t to) -> std::optional<int64_t> {
        int64_t v = 0;
        const auto [p, ec] = std::from_chars(name.data() + from, name.data() + to, v);
        if (ec != std::errc{} || p != name.data() + to) return std::nullopt;
        return v;
    };
    const auto seed = number(second + 1, last);
    const auto ms = number(last + 1, name.size() - 5);
    if (!seed || !ms) return std::nullopt;
    return SavedName{*seed, *ms};
}

std::optional<std::filesystem::path> SavedGames::Find(int64_t seed, bool fresh) {
    const std::lock_guard lock(mutex_);
    if (const auto it = bySeed_.find(seed); it != bySeed_.end()) return it->second;
    if (fresh || std::chrono::steady_clock::now() - scanned_ > std::chrono::milliseconds(300)) scan();
    if (const auto it = bySeed_.find(seed); it != bySeed_.end()) return it->second;
    return std::nullopt;
}

void SavedGames::scan() {
    scanned_ = std::chrono::steady_clock::now();
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with('.')) continue;  // a file still being written
        const auto saved = ReadSavedName(name);
        // emplace keeps the first path found for a seed, so a later file with the same seed does
        // not replace it.
        if (saved && saved->ms >= notBeforeMs_) bySeed_.emplace(saved->seed, it->path());
    }
}

}  // namespace zarvok::loadtool
