#include "corewrapper/selfplay.h"

#include <cstdio>

#include "utils/errors.h"

namespace zarvok::corewrapper {

SelfPlayGame PlaySelfGame(GameMode mode, int mapMode, const std::vector<int>& types, int64_t seed, int maxSteps) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < types.size(); i++) {
        names.push_back("P" + std::to_string(i));
    }
    SelfPlayGame game;
    game.wrapper = newWrapper(mode, mapMode, seed, names, std::vector<double>(types.size(), 0.0), types, TimeMode::Inf,
                              0, 0);
    if (!game.wrapper) {
        throw ProgrammingError("no such option");
    }
    Wrapper& w = *game.wrapper;
    while (!w.End() && game.steps < maxSteps) {
        // No queue when nobody has to give an order (a One City turn in
        // which no player has soldiers): the step still happens.
        if (auto queue = w.TGame->StartAI()) {
            for (auto r = queue->Receive(); r.status == coreutils::AIQueue::Status::Value; r = queue->Receive()) {
                if (!w.PidToPlayer.at(r.value->pid)->SetBuffer(r.value->text)) {
                    throw ProgrammingError("refused answer");
                }
            }
        }
        if (!w.TryStep().nextState) {
            throw ProgrammingError("step did not happen");
        }
        game.steps++;
    }
    if (!w.End()) {
        std::vector<std::string> living;
        for (const Player* p : w.AlivePlayers()) {
            living.push_back(p->Name);
        }
        w.KillPlayers(living, "Drew");
    }
    return game;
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
