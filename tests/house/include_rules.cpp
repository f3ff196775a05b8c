/*
 * Reads the package table out of a markdown README, works out which folders each folder may reach,
 * and scans a source tree for quoted includes that point into a folder it may not reach. ReadTable
 * parses the rows into a Table keyed by folder. Allowed turns that Table into the transitive reach
 * of every folder. CheckTree calls Allowed itself, then walks the files under root in sorted order
 * and maps each include target to its longest table folder. Problems with the table reach the
 * caller through the why string, and CheckTree reports a cycle as one README.md violation.
 */
#include "include_rules.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

namespace zarvok::house {

namespace {

std::string trim(const std::string& s) {
    // Spaces, tabs and carriage returns go from both ends, so a line ending in CRLF reads like one
    // ending in LF; a line of only those characters gives an empty string.
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) {
        return "";
    }
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// The cells of a markdown table row "| a | b |".
std::vector<std::string> cells(const std::string& line) {
    std::vector<std::string> out;
    const std::string t = trim(line);
    // Only a line whose first non-blank character is a bar counts as a row; any other line yields
    // no cells, which ReadTable treats as a gap.
    if (t.size() < 2 || t.front() != '|') {
        return out;
    }
    std::string cell;
    // A bar between backticks belongs to the cell: in "| x | `a|b` |" the toggle is on at the
    // inner bar, so the row has two cells, not three.
    bool code = false;
    for (std::size_t i = 1; i < t.size(); i++) {
        const char c = t[i];
        if (c == '`') {
            code = !code;
        }
        if (c == '|' && !code) {
            out.push_back(trim(cell));
            cell.clear();
        } else {
            cell += c;
        }
    }
    // Text after the last bar is dropped, so "| a | b" gives only a: a cell counts once a bar
    // closes it.
    return out;
}

std::string unquote(std::string s) {
    // Every backtick is removed, not just the outer pair, so `core1/ai` and core1/ai name the same
    // folder.
    std::erase(s, '`');
    return trim(s);
}

// The longest folder of the table that holds path ("core1/ai/x.h" is in
// "core1/ai"); empty when none does.
std::string packageOf(const std::string& path, const Table& table) {
    std::string best;
    for (const auto& [folder, uses] : table) {
        // The '/' test stops "core1" from matching "core12/x.h", and a path equal to a folder is
        // not inside it. Example: "core1/ai/x.h" against "core1" and "core1/ai" gives "core1/ai",
        // the longer one.
        if (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/' &&
            folder.size() > best.size()) {
            best = folder;
        }
    }
    return best;
}

}  // namespace

std::optional<Table> ReadTable(const std::string& readme, std::string& why) {
    std::istringstream in(readme);
    std::string line;
    // Both stay -1 until one header row names both columns; a header lacking either is forgotten
    // and the search goes on, so a later table can still match.
    int folderCol = -1;
    int usesCol = -1;
    std::vector<std::vector<std::string>> rows;
    while (std::getline(in, line)) {
        const auto row = cells(line);
        if (row.empty()) {
            // Non-row lines before any data row are skipped; the first one after data rows ends
            // the table, so later tables and text are never read.
            if (folderCol >= 0 && !rows.empty()) {
                break;  // the end of the table
            }
            continue;
        }
        if (folderCol < 0) {
            for (std::size_t i = 0; i < row.size(); i++) {
                if (row[i] == "folder") folderCol = static_cast<int>(i);
                if (row[i] == "may use") usesCol = static_cast<int>(i);
            }
            if (folderCol < 0 || usesCol < 0) {
                folderCol = usesCol = -1;
            }
            continue;
        }
        // The separator under the header is all dashes, colons and spaces; a row whose first cell
        // is empty passes this test too and is skipped.
        if (row[0].find_first_not_of("-: ") == std::string::npos) {
            continue;  // the header's rule
        }
        rows.push_back(row);
    }
    if (folderCol < 0) {
        why = "no table with the columns \"folder\" and \"may use\"";
        return std::nullopt;
    }
    Table table;
    for (const auto& row : rows) {
        // One row short of either column refuses the whole table, naming that row's first cell.
        if (static_cast<int>(row.size()) <= std::max(folderCol, usesCol)) {
            why = "a row of the table lacks a cell: " + row[0];
            return std::nullopt;
        }
        // The first pass creates every folder key with no uses, so the second pass can tell table
        // folders from names like std or SDL2 whatever the row order.
        table[unquote(row[static_cast<std::size_t>(folderCol)])];
    }
    for (const auto& row : rows) {
        std::string uses = row[static_cast<std::size_t>(usesCol)];
        // Remarks go before the split on commas, so "coreutils (orders), SDL2" yields coreutils
        // and SDL2, and a comma inside a remark cannot split an item.
        uses = std::regex_replace(uses, std::regex(R"(\([^)]*\))"), "");  // remarks in parentheses
        // Two rows for the same folder merge into one set, since they share a key.
        std::set<std::string>& allowed = table[unquote(row[static_cast<std::size_t>(folderCol)])];
        std::istringstream items(uses);
        std::string item;
        while (std::getline(items, item, ',')) {
            item = unquote(item);
            // Names that are not table folders are dropped; a folder naming itself is kept here
            // and later reported by Allowed as a cycle.
            if (table.count(item) != 0) {
                allowed.insert(item);
            }
        }
    }
    return table;
}

Table Allowed(const Table& table, std::string& why) {
    Table out;
    for (const auto& [folder, uses] : table) {
        std::set<std::string>& reach = out[folder];
        // Depth-first walk with an explicit stack; reach doubles as the visited set, so each
        // folder is expanded at most once per starting folder.
        std::vector<std::string> todo(uses.begin(), uses.end());
        while (!todo.empty()) {
            const std::string next = todo.back();
            todo.pop_back();
            // Meeting the start folder again means a path leads back to it, and the whole result
            // is discarded. Example: a uses b, b uses a; starting at a, b is popped, a is pushed,
            // then a is popped and reported.
            if (next == folder) {
                why = "the table has a cycle through " + folder;
                return {};
            }
            if (reach.insert(next).second) {
                // at() relies on every use being a key, which ReadTable's filter ensures for the
                // tables it builds.
                const auto& more = table.at(next);
                todo.insert(todo.end(), more.begin(), more.end());
            }
        }
        // The folder joins its own reach only after the walk, so the cycle check above is not
        // tripped by it, and includes within one folder are allowed.
        reach.insert(folder);
    }
    return out;
}

std::string Violation::Text() const {
    // Gives "file:line: #include "target": reason", with the line counted from one.
    return file + ":" + std::to_string(line) + ": #include \"" + include + "\": " + why;
}

std::vector<Violation> CheckTree(const std::filesystem::path& root, const Table& table) {
    namespace fs = std::filesystem;
    std::string why;
    const Table allowed = Allowed(table, why);
    std::vector<Violation> out;
    if (!why.empty()) {
        out.push_back(Violation{"README.md", 0, "", why});
        return out;
    }
    // Only the top-level directory names of root decide whether an include points into the tree;
    // "nlohmann/json.hpp" is ignored unless root has such a folder.
    std::set<std::string> topFolders;
    for (const auto& entry : fs::directory_iterator(root)) {
        if (entry.is_directory()) {
            topFolders.insert(entry.path().filename().string());
        }
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const auto ext = entry.path().extension();
        if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp" || ext == ".inc")) {
            files.push_back(entry.path());
        }
    }
    // Sorting fixes the order of the report, whatever order the directory walk returns.
    std::sort(files.begin(), files.end());
    // Matches quoted includes only, with any spaces around the # and after include; angle-bracket
    // includes never match.
    const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    for (const fs::path& path : files) {
        const std::string file = fs::relative(path, root).generic_string();
        // A file directly in root or in an unlisted folder gets an empty from; its includes into
        // the tree are then reported, while includes without a slash are still skipped.
        const std::string from = packageOf(file, table);
        std::ifstream in(path);
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            number++;
            std::smatch m;
            if (!std::regex_search(line, m, include)) {
                continue;
            }
            const std::string target = m[1].str();
            const auto slash = target.find('/');
            if (slash == std::string::npos || topFolders.count(target.substr(0, slash)) == 0) {
                continue;  // a file beside this one, or outside the tree
            }
            if (from.empty()) {
                out.push_back(Violation{file, number, target, "the file's folder is not in the table"});
                continue;
            }
            const std::string to = packageOf(target, table);
            if (to.empty()) {
                out.push_back(Violation{file, number, target, "the included folder is not in the table"});
            } else if (allowed.at(from).count(to) == 0) {
                out.push_back(Violation{file, number, target, from + " may not use " + to});
            }
        }
    }
    return out;
}

}  // namespace zarvok::house
