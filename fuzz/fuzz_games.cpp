#include "fuzz_games.h"

#include "corewrapper/selfplay.h"
#include "corewrapper/wrapper.h"

namespace zarvok::fuzz {

namespace {

std::string gameBytes(corewrapper::GameMode mode) {
    // Computer players give the orders of the first steps; the game is then
    // saved as the three humans A, B and C with clocks running.
    auto w = corewrapper::newWrapper(mode, 10, 4, {"A", "B", "C"}, {1, 2, 3}, {1, 1, 1},
                                     corewrapper::TimeMode::Normal, 40, 1);
    for (int step = 0; step < 3 && !w->End(); step++) {
        w->Time();
        if (auto queue = w->Board().StartAI()) {
            for (auto r = queue->Receive(); r.status == coreutils::AIQueue::Status::Value; r = queue->Receive()) {
                (void)w->PlayerAt(r.value->pid).SetBuffer(r.value->text);
            }
        }
        w->TryStep();
    }
    return w->Serialize();
}

}  // namespace

const std::string& ClassicGameBytes() {
    static const std::string bytes = gameBytes(corewrapper::GameMode::CityLess);
    return bytes;
}

const std::string& OneCityGameBytes() {
    static const std::string bytes = gameBytes(corewrapper::GameMode::OneCity);
    return bytes;
}

}  // namespace zarvok::fuzz
