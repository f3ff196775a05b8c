// History entries from the server applied to a running copy: the input is
// split at newlines into entries; the copy's own player is "B".
#include <cstddef>
#include <cstdint>
#include <string>

#include "corewrapper/wrapper.h"
#include "fuzz_games.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const bool oneCity = !input.empty() && (input[0] & 1);
    auto w = zarvok::corewrapper::Deserialize(oneCity ? zarvok::fuzz::OneCityGameBytes()
                                                      : zarvok::fuzz::ClassicGameBytes());
    std::size_t start = 0;
    while (start <= input.size()) {
        const std::size_t end = input.find('\n', start);
        const std::string entry = input.substr(start, end == std::string::npos ? std::string::npos : end - start);
        w->ClientUpdate(entry, "B");
        if (end == std::string::npos) break;
        start = end + 1;
    }
    w->Serialize();
    return 0;
}
