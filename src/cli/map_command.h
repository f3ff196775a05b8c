#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace zarvok::cli {

// zarvok-cli map --seed S --size Z [--players P]...
// zarvok-cli map --size Z --seed S --count N
int RunMap(const std::vector<std::string>& args, std::ostream& out);

}  // namespace zarvok::cli
