/*
 * Builds an advising copy of a saved game and asks it for one seat's order. FromSaved decodes the
 * saved bytes, checks the modes and that names and ratings pair up, rebuilds a wrapper with
 * computer players on the advised seats, and replays the saved history through Apply. OrderFor
 * then starts the board's computer players and drains their queue for the asked seat.
 */
#include "corewrapper/advisor.h"

#include <utility>
#include <vector>

#include "corewrapper/messages.h"

namespace zarvok::corewrapper {

std::unique_ptr<Advisor> Advisor::FromSaved(const std::string& savedGame, int aiType, const std::string& seat) {
    const auto saved = DecodeSerializedGame(savedGame);
    if (!saved || !KnownGameMode(saved->GameMode) || !KnownTimeMode(saved->TimeMode) || saved->Names.empty() ||
        saved->Names.size() != saved->Eloes.size()) {
        return nullptr;
    }
    // Built through the saved-game reader first: it refuses what no
    // authority could have written.
    if (!Deserialize(savedGame)) return nullptr;
    std::vector<int> types;
    // The advised seat gets aiType and every other seat gets 0; an empty seat name gives every
    // seat aiType.
    for (const std::string& name : saved->Names) types.push_back(seat.empty() || name == seat ? aiType : 0);
    auto game = newWrapper(static_cast<GameMode>(saved->GameMode), static_cast<int>(saved->MapMode), saved->Seed,
                           saved->Names, saved->Eloes, types,
                           static_cast<TimeMode>(saved->TimeMode), saved->Time, saved->Increment);
    if (!game) return nullptr;
    std::unique_ptr<Advisor> advisor(new Advisor(std::move(game)));
    // Each history entry is re-encoded and applied in order; the result of Apply is ignored, so a
    // failing entry does not stop the replay.
    for (const WrapperMsg& entry : saved->History) advisor->Apply(EncodeWrapperMsg(entry));
    return advisor;
}

bool Advisor::Apply(const std::string& entry) { return game_->ClientUpdate(entry, ""); }

std::optional<std::string> Advisor::OrderFor(const std::string& name) {
    if (game_->End()) return std::nullopt;
    const Player* me = game_->FindPlayer(name);
    if (!me || me->State() != PlayerState::Playing) return std::nullopt;
    std::optional<std::string> mine;
    if (auto queue = game_->Board().StartAI()) {
        // Reads until the queue stops yielding values; if the seat answers more than once, the
        // last answer is kept.
        for (auto r = queue->Receive(); r.status == coreutils::AIQueue::Status::Value; r = queue->Receive()) {
            if (r.value->pid == me->Id()) mine = std::move(r.value->text);
        }
    }
    return mine;
}

}  // namespace zarvok::corewrapper
