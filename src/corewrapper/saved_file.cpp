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

}  // namespace zarvok::corewrapper
