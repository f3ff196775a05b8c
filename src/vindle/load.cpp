/*
 * Reads named resources from an embedded file tree, decodes them as PNG images or fonts, and makes
 * sized faces from fonts. Each name is looked up below the tree's first top-level entry, and an
 * empty tree or an absent file throws.
 */
#include "vindle/load.h"

#include <stdexcept>
#include <string>

namespace zarvok::vindle {

namespace {

// Names are relative to the tree's single top folder.
platform::EmbeddedTree::Bytes open(const platform::EmbeddedTree& tree, std::string_view name) {
    const auto top = tree.ReadDir("");
    if (top.empty()) throw std::runtime_error("resource tree is empty");
    // Only the first top-level entry is used: a top entry "res" and the name "a.png" give
    // "res/a.png".
    const std::string path = top.front() + "/" + std::string(name);
    auto bytes = tree.Open(path);
    if (!bytes) throw std::runtime_error("open " + path + ": file does not exist");
    return *bytes;
}

}  // namespace

platform::Image LoadImage(const platform::EmbeddedTree& tree, std::string_view name) {
    return platform::Image::DecodePNG(open(tree, name));
}

std::shared_ptr<const platform::Font> LoadFont(const platform::EmbeddedTree& tree, std::string_view name) {
    return platform::Font::Parse(open(tree, name));
}

std::shared_ptr<platform::Face> GetFace(const std::shared_ptr<const platform::Font>& font, double size) {
    return std::make_shared<platform::Face>(font, size);
}

}  // namespace zarvok::vindle
