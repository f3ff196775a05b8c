#pragma once

// Reading a saved game's file from outside: the whole file, refused beyond
// what any saved game can hold, so that a device, a folder or an endless
// stream ends in a reason instead of exhausted memory.

#include <string>

namespace zarvok::corewrapper {

enum class FileProblem { None, Missing, Folder, Unreadable, TooLarge };

struct SavedFile {
    std::string bytes;
    FileProblem problem = FileProblem::None;
    std::string detail;  // the system's words for a missing file
};

// At most kMaxSerializedGameBytes are read.
SavedFile ReadSavedFile(const std::string& path);

}  // namespace zarvok::corewrapper
