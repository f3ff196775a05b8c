#pragma once

// The table of packages in src/README.md, read from the README itself, and
// the check of every #include "pkg/..." under src/ against it.

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zarvok::house {

// folder -> the folders its "may use" cell names (names that are not folders
// of the table, such as std or SDL2, are left out).
using Table = std::map<std::string, std::set<std::string>>;

// The rows of the first table whose header has the columns "folder" and
// "may use"; absent (with why) when there is no such table.
std::optional<Table> ReadTable(const std::string& readme, std::string& why);

// What each folder may include: itself, what its row names, and what those
// may include in turn (the table says arrows carry on down). A cycle in the
// table is reported in why and gives an empty result.
Table Allowed(const Table& table, std::string& why);

struct Violation {
    std::string file;     // relative to the source root
    int line = 0;
    std::string include;  // the included path
    std::string why;

    std::string Text() const;
};

// Every quoted include of the source files (.h, .cpp, .inc) below root whose
// first folder is a folder of the tree, checked against the table. A file in a
// folder the table does not list, and an include of such a folder, are
// violations too.
std::vector<Violation> CheckTree(const std::filesystem::path& root, const Table& table);

}  // namespace zarvok::house
