#pragma once

#include <memory>
#include <string_view>

#include "platform/image.h"
#include "platform/resources.h"
#include "platform/text.h"

namespace zarvok::vindle {

// Resources are part of the program: a missing or broken one throws
// std::runtime_error with the underlying reason, which ends the program.
platform::Image LoadImage(const platform::EmbeddedTree& tree, std::string_view name);
std::shared_ptr<const platform::Font> LoadFont(const platform::EmbeddedTree& tree, std::string_view name);
// A face of size pixels (points at 72 dots per inch).
std::shared_ptr<platform::Face> GetFace(const std::shared_ptr<const platform::Font>& font, double size);

}  // namespace zarvok::vindle
