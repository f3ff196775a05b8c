/*
 * Answers lookups in a sorted map from path to bytes. Only files are stored, so folder names are
 * found from the path prefixes.
 */
#include "platform/resources.h"

namespace zarvok::platform {

std::vector<std::string> EmbeddedTree::ReadDir(std::string_view dir) const {
    std::string prefix(dir);
    // The slash keeps "fonts" from matching "fontsx/a"; the empty prefix matches every path.
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    std::vector<std::string> out;
    for (const auto& [path, bytes] : files_) {
        if (path.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string rest = path.substr(prefix.size());
        const std::string name = rest.substr(0, rest.find('/'));
        // Entries in the same subfolder sit next to each other, and comparing with the last name
        // collapses them into one.
        if (!name.empty() && (out.empty() || out.back() != name)) out.push_back(name);
    }
    return out;
}

std::optional<EmbeddedTree::Bytes> EmbeddedTree::Open(std::string_view path) const {
    auto it = files_.find(path);
    if (it == files_.end()) return std::nullopt;
    return it->second;
}

}  // namespace zarvok::platform
