// Order texts: the readers, and every phase's order check of both boards.
#include <cstddef>
#include <cstdint>
#include <string>

#include "coreutils/orders.h"
#include "corewrapper/wrapper.h"
#include "fuzz_games.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Each reader gets the raw bytes as text, including empty input.
    zarvok::coreutils::StrToNid(text);
    zarvok::coreutils::StrToNids(text);
    zarvok::coreutils::StrToMoves(10, text);
    // Static locals: both games are decoded on the first input only and reused for all later ones.
    static auto classic = zarvok::corewrapper::Deserialize(zarvok::fuzz::ClassicGameBytes());
    static auto oneCity = zarvok::corewrapper::Deserialize(zarvok::fuzz::OneCityGameBytes());
    for (auto* w : {classic.get(), oneCity.get()}) {
        // pid runs from -1 to 3, so each board's check also sees an id below zero.
        for (int pid = -1; pid <= 3; pid++) {
            (void)w->Board().InputCheck(pid, text);
        }
    }
    return 0;
}
