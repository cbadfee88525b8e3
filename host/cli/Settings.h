#pragma once
// The settings file (host/cli/Places.h: ~/.config/morvel/morvel.conf): what a user sets once,
// named as the options are. One `name = value` a line, `#` at the start of a word begins a
// comment; folders are written from / or from ~/. The options of the command line go over it.
// A wrong line is named with its number and left out, so its setting keeps its default, and the
// run goes on with the others.
#include <filesystem>
#include <string>
#include <vector>

#include "host/cli/CommandLine.h"

namespace host {

// The names, in the order the usage text gives them.
inline constexpr const char* SETTING_NAMES[] = {"scale", "fullscreen", "speed", "shots", "drive"};
inline constexpr size_t SETTINGS_FILE_LIMIT = 65536; // bytes; a longer file is not read at all

// `text` is the file named `fileName` in the problems ("FILE:N: ..."); `home` stands for ~.
void readSettings(const std::string& text, const std::string& fileName, const std::string& home, CommandLine& into,
                  std::vector<std::string>& problems);

// The file itself: a missing one is no problem; one that cannot be read, or is longer than the
// limit, is one, and nothing of it is taken.
void loadSettings(const std::filesystem::path& file, const std::string& home, CommandLine& into,
                  std::vector<std::string>& problems);

} // namespace host
