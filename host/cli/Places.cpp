/*
 * Works out the user's folders from environment variables and, for pictures, from the text of
 * user-dirs.dirs. An empty result means "not known" throughout and is passed on as it is, so
 * callers must test for it before they add to a path. Nothing is created here, and the environment
 * is read afresh on each call. The parsing of the pictures entry is apart from the disk access, so
 * it can be run on plain text.
 */
#include "host/cli/Places.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace host {

namespace {

// An empty value fails the test for '/' as well, so unset, empty and relative all come back as an
// empty string.
std::string absoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

} // namespace

std::string homeFolder() { return absoluteVariable("HOME"); }

// `belowHome` must be relative: joining an absolute path with / would drop the home folder. With
// HOME=/home/u and ".config" the result is /home/u/.config.
std::filesystem::path xdgFolder(const char* variable, const char* belowHome) {
    const std::string set = absoluteVariable(variable);
    if (!set.empty()) return set;
    const std::string home = homeFolder();
    return home.empty() ? std::filesystem::path() : std::filesystem::path(home) / belowHome;
}

std::filesystem::path settingsFile() {
    const std::filesystem::path config = xdgFolder("XDG_CONFIG_HOME", ".config");
    // Adding to an empty path would give the relative "morvel/morvel.conf", a file in whatever
    // folder the run was started from.
    return config.empty() ? config : config / "morvel" / "morvel.conf";
}

std::filesystem::path dataFolder() {
    const std::filesystem::path data = xdgFolder("XDG_DATA_HOME", ".local/share");
    return data.empty() ? data : data / "morvel";
}

// A later entry replaces an earlier one, even when it comes out empty. With home /home/u,
// "$HOME/Pictures/" becomes /home/u/Pictures, while "$HOME/" is cut to /home/u, equals home and so
// gives none.
std::string picturesFolderIn(const std::string& userDirs, const std::string& home) {
    constexpr std::string_view KEY = "XDG_PICTURES_DIR=\"";
    std::istringstream in(userDirs);
    std::string folder;
    for (std::string line; std::getline(in, line);) {
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, KEY.size(), KEY) != 0) continue;
        const size_t close = line.find('"', start + KEY.size());
        if (close == std::string::npos) continue;
        std::string value = line.substr(start + KEY.size(), close - start - KEY.size());
        if (value.starts_with("$HOME")) {
            if (home.empty()) continue;
            value = home + value.substr(5);
        }
        while (value.size() > 1 && value.back() == '/') value.pop_back();
        folder = value.starts_with("/") && value != home ? value : std::string();
    }
    return folder;
}

std::filesystem::path picturesFolder() {
    const std::filesystem::path config = xdgFolder("XDG_CONFIG_HOME", ".config");
    if (config.empty()) return {};
    std::ifstream in(config / "user-dirs.dirs", std::ios::binary);
    std::ostringstream text;
    // A file that cannot be opened puts nothing into `text`, so it needs no test of its own: the
    // parser then finds no entry.
    text << in.rdbuf();
    const std::string folder = picturesFolderIn(text.str(), homeFolder());
    std::error_code ec;
    return !folder.empty() && std::filesystem::is_directory(folder, ec) ? std::filesystem::path(folder)
                                                                        : std::filesystem::path();
}

} // namespace host
