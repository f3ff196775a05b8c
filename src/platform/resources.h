#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zarvok::platform {

// A read-only folder compiled into the program (see zarvok_embed_resources in
// embed_resources.cmake). Paths use "/" and start with the folder's own name,
// e.g. "resources/fonts/a.ttf".
class EmbeddedTree {
public:
    using Bytes = std::span<const std::uint8_t>;
    explicit EmbeddedTree(std::map<std::string, Bytes, std::less<>> files) : files_(std::move(files)) {}

    // Names directly inside dir ("" is the top level), ascending.
    std::vector<std::string> ReadDir(std::string_view dir) const;
    std::optional<Bytes> Open(std::string_view path) const;

private:
    std::map<std::string, Bytes, std::less<>> files_;
};

}  // namespace zarvok::platform
