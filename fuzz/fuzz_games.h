#pragma once

#include <string>

namespace zarvok::fuzz {

// Saved games the targets start from: a Classic and a One City game of three
// humans, a few steps in, with orders pending.
const std::string& ClassicGameBytes();
const std::string& OneCityGameBytes();

}  // namespace zarvok::fuzz
