#include "host/cli/RunFiles.h"

#include <filesystem>
#include <system_error>

namespace host {

namespace {

namespace fs = std::filesystem;

// The path as the file system resolves it, links and `..` included, as far as it exists.
fs::path resolved(const std::string& path) {
    std::error_code ec;
    fs::path full = fs::weakly_canonical(fs::absolute(path, ec), ec);
    return ec ? fs::path(path).lexically_normal() : full;
}

bool within(const fs::path& path, const fs::path& folder) {
    auto [end, rest] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    (void)rest;
    return end == folder.end();
}

// The same file by two paths: the same resolved path, or the same file once both exist (a
// hard link).
bool sameFile(const std::string& a, const std::string& b) {
    if (resolved(a) == resolved(b)) return true;
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;
}

} // namespace

bool checkRunFiles(const RunFiles& files, std::string& problem) {
    const fs::path drive = resolved(files.drive);
    for (size_t i = 0; i < files.outputs.size(); ++i) {
        const RunFiles::Output& output = files.outputs[i];
        // A pipe or a terminal is no file to lose.
        std::error_code ec;
        const fs::file_status status = fs::status(output.path, ec);
        if (!ec && (fs::is_fifo(status) || fs::is_character_file(status))) continue;
        if (within(resolved(output.path), drive)) {
            problem = output.what + " " + output.path + " lies in the drive " + files.drive +
                      ": writing it would change the drive's files; name a file outside it";
            return false;
        }
        if (!files.script.empty() && sameFile(output.path, files.script)) {
            problem = output.what + " " + output.path + " is the script the run reads; name another file";
            return false;
        }
        for (size_t j = 0; j < i; ++j) {
            if ((output.wholeRun || files.outputs[j].wholeRun) && sameFile(output.path, files.outputs[j].path)) {
                problem = output.what + " " + output.path + " is also " + files.outputs[j].what +
                          "; give each its own file";
                return false;
            }
        }
    }
    return true;
}

} // namespace host
