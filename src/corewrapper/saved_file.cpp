/*
 * Loads a saved game's file into memory and builds the file names of finished games. ReadSavedFile
 * checks existence and folder status before opening the file. It then reads in 64 KiB chunks and
 * stops with TooLarge once the total passes kMaxSerializedGameBytes. Whenever a problem is set
 * after reading began, the bytes are cleared, so a caller gets either content or a reason.
 */
#include "corewrapper/saved_file.h"

#include <filesystem>
#include <fstream>

#include "corewrapper/wrapper.h"

namespace zarvok::corewrapper {

SavedFile ReadSavedFile(const std::string& path) {
    SavedFile f;
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        f.problem = FileProblem::Missing;
        f.detail = ec ? ec.message() : "no such file";
        return f;
    }
    if (std::filesystem::is_directory(status)) {
        f.problem = FileProblem::Folder;
        return f;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        f.problem = FileProblem::Unreadable;
        return f;
    }
    char chunk[1 << 16];
    // The gcount test keeps the final short chunk. At end of file, read reports failure but has
    // still stored the bytes it got.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        f.bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
        if (f.bytes.size() > kMaxSerializedGameBytes) {
            f.bytes.clear();
            f.problem = FileProblem::TooLarge;
            return f;
        }
    }
    if (in.bad()) {
        f.bytes.clear();
        f.problem = FileProblem::Unreadable;
    }
    return f;
}

std::string SavedFileName(const Wrapper& w, int64_t endedMs) {
    static const char* sizes[] = {"S", "M", "L", "XL"};
    const int m = w.MapMode();
    // Map modes 0 to 3 get a letter, and any other mode, for example 7, appears as its number.
    const std::string size = m >= 0 && m < 4 ? sizes[m] : std::to_string(m);
    return std::string(w.GameMode() == GameMode::CityLess ? "classic" : "onecity") + "-" + size + "-" +
           std::to_string(w.Seed()) + "-" + std::to_string(endedMs) + ".json";
}

}  // namespace zarvok::corewrapper
