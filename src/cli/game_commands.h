#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace zarvok::cli {

// zarvok-cli selfplay --mode classic|onecity --size S|M|L|XL --types T0,T1,...
//                     --seed N [--games K] [--max-steps M] [--save DIR]
int RunSelfplay(const std::vector<std::string>& args, std::ostream& out);
// zarvok-cli replay FILE [--check]
int RunReplay(const std::vector<std::string>& args, std::ostream& out);

}  // namespace zarvok::cli
