// Messages of players at the authority: "name\nmessage\nname\nmessage...".
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "corewrapper/wrapper.h"
#include "fuzz_games.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Splits at every newline and keeps empty pieces: "a\n\nb" gives "a", "", "b", and empty input
    // gives one empty piece.
    for (;;) {
        const std::size_t end = input.find('\n', start);
        parts.push_back(input.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // The first byte's low bit picks the game, so the input also chooses its board.
    const bool oneCity = !input.empty() && (input[0] & 1);
    auto w = zarvok::corewrapper::Deserialize(oneCity ? zarvok::fuzz::OneCityGameBytes()
                                                      : zarvok::fuzz::ClassicGameBytes());
    // Pieces are used in pairs; an odd last piece is ignored.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        w->PlayerMsg(parts[i], parts[i + 1]);
        // Time advances only while the game has not ended.
        if (!w->End()) w->Time();
    }
    return 0;
}
