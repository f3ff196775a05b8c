#pragma once

// Reading a saved game's file from outside: the whole file, refused beyond
// what any saved game can hold, so that a device, a folder or an endless
// stream ends in a reason instead of exhausted memory.

#include <cstdint>
#include <string>

namespace zarvok::corewrapper {

class Wrapper;

// The file name a finished game is written under, by the client's records
// and by the server: "classic-S-<seed>-<ms>.json", "onecity-XL-...".
std::string SavedFileName(const Wrapper& w, int64_t endedMs);

enum class FileProblem { None, Missing, Folder, Unreadable, TooLarge };

struct SavedFile {
    std::string bytes;
    FileProblem problem = FileProblem::None;
    std::string detail;  // the system's words for a missing file
};

// At most kMaxSerializedGameBytes are read.
SavedFile ReadSavedFile(const std::string& path);

}  // namespace zarvok::corewrapper
