// Checks every #include "pkg/..." of the source tree against the table of
// packages in its README: include_rules <src folder>. Exit status 1 and one
// line per violation when any arrow is not allowed.

#include <fstream>
#include <iostream>
#include <sstream>

#include "include_rules.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: include_rules <src folder>\n";
        return 2;
    }
    const std::filesystem::path root = argv[1];
    std::ifstream in(root / "README.md");
    if (!in) {
        std::cerr << "no README.md in " << root << "\n";
        return 2;
    }
    std::stringstream readme;
    readme << in.rdbuf();
    std::string why;
    const auto table = zarvok::house::ReadTable(readme.str(), why);
    if (!table) {
        std::cerr << "README.md: " << why << "\n";
        return 1;
    }
    const auto violations = zarvok::house::CheckTree(root, *table);
    for (const auto& v : violations) {
        std::cerr << v.Text() << "\n";
    }
    if (!violations.empty()) {
        return 1;
    }
    std::cout << table->size() << " packages, every include allowed\n";
    return 0;
}
