// Messages from the game server (and, for a server, from a client): any
// bytes. What the reader accepts, the writer writes and the reader reads
// back equal, and writing that again gives the same line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "server/messages.h"

namespace {

template <typename Msg, typename Decode, typename Encode>
void roundTrip(std::string_view text, Decode decode, Encode encode) {
    const auto first = decode(text);
    if (!first.msg) {
        if (first.error.empty()) std::abort();  // a refusal always says why
        return;
    }
    const std::string line = encode(*first.msg);
    const auto second = decode(line);
    if (!second.msg || !(*second.msg == *first.msg) || encode(*second.msg) != line) {
        std::abort();
    }
    const std::string text2 = zarvok::server::String(*first.msg);
    if (!text2.empty() && text2.back() == '\n') std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zarvok::server;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    roundTrip<ServerToClient>(text, DecodeServerToClient, EncodeServerToClient);
    roundTrip<ClientToServer>(text, DecodeClientToServer, EncodeClientToServer);
    return 0;
}
