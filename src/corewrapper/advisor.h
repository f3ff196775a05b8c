#pragma once

// A computer player for any seat of a game that is followed from outside,
// as a bot on a real connection plays: a copy of the game in which every
// seat is a computer player, kept up with the history entries the
// authority sends, asked for the order of one seat.

#include <memory>
#include <optional>
#include <string>

#include "corewrapper/wrapper.h"

namespace zarvok::corewrapper {

class Advisor {
public:
    // From the saved-game bytes of a room; absent when they are not a game.
    // aiType is the kind of computer player (1 or 2) that advises; with a
    // seat's name only that seat is advised (the others cost nothing).
    static std::unique_ptr<Advisor> FromSaved(const std::string& savedGame, int aiType, const std::string& seat = "");

    // Applies one entry of the authority, as a copy does; false when no step
    // was attempted.
    bool Apply(const std::string& entry);
    // The order the computer player would give for the named seat in the
    // current phase; absent when the seat has nothing to order (not in the
    // phase, dead, unknown) or the game has ended.
    std::optional<std::string> OrderFor(const std::string& name);
    const Wrapper& Game() const { return *game_; }

private:
    explicit Advisor(std::unique_ptr<Wrapper> game) : game_(std::move(game)) {}
    std::unique_ptr<Wrapper> game_;
};

}  // namespace zarvok::corewrapper
