// Saved games and initial room messages: any bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "corewrapper/wrapper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    auto w = zarvok::corewrapper::Deserialize(bytes);
    if (w) {
        // What was accepted must rebuild again from its own form.
        if (!zarvok::corewrapper::Deserialize(w->Serialize())) {
            std::abort();
        }
    }
    return 0;
}
