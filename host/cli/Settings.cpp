/*
 * Reads the settings file into a CommandLine that already holds defaults. The file is read whole
 * under a size limit, then taken line by line: comment cut off, split at the equals sign, value
 * checked and stored. Nothing here stops the run; a line that cannot be used adds one message to
 * `problems` and the next line is tried. Values go through the same parsers as the command line's
 * options where the two share them.
 */
#include "host/cli/Settings.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace host {

namespace {

// '\r' is among the blanks so that a file with CRLF line ends gives the same values. Once a first
// character is found, the search for the last one cannot fail.
std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Up to the first '#' that starts a word.
std::string withoutComment(const std::string& line) {
    // A '#' inside a word belongs to the value: "shots = /pics#1" stays whole, while "scale = 2 #
    // large" is cut after the blank.
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
    return line;
}

// Joins the names for a message, with " and " before the last one: three names a, b, c give "a, b
// and c".
std::string knownNames() {
    std::string names;
    for (size_t i = 0; i < std::size(SETTING_NAMES); ++i) {
        if (i > 0) names += i + 1 == std::size(SETTING_NAMES) ? " and " : ", ";
        names += SETTING_NAMES[i];
    }
    return names;
}

// A folder from / or from ~/; `problem` says why another is not one.
bool folderValue(const std::string& name, const std::string& value, const std::string& home, std::string& folder,
                 std::string& problem) {
    // A relative folder is refused because it would mean another place for each folder the run is
    // started from. Whether the folder exists is not looked at.
    if (value.starts_with("/")) {
        folder = value;
        return true;
    }
    if (value == "~" || value.starts_with("~/")) {
        if (home.empty()) {
            problem = name + " names a folder in ~, and HOME is not set";
            return false;
        }
        // Only the '~' is replaced: "~/pics" with home /home/u gives /home/u/pics, and "~" alone
        // gives home itself. A form such as "~name" does not reach this line and is refused.
        folder = home + value.substr(1);
        return true;
    }
    problem = name + " takes a folder written from / or ~/" + (value.empty() ? "" : ", not " + value);
    return false;
}

// One setting into `into`; false with `problem` set when its value is not one it takes.
bool apply(const std::string& name, const std::string& value, const std::string& home, CommandLine& into,
           std::string& problem) {
    // A branch that accepts its value returns at once; one that refuses sets `problem` and falls
    // to the false at the end. A new setting needs a branch here and its name in SETTING_NAMES,
    // which the message for unknown names lists.
    if (name == "scale") {
        if (parseScale(value, into.window)) return true;
        problem = std::string("scale takes ") + SCALE_VALUES;
    } else if (name == "fullscreen") {
        if (value == "yes" || value == "no") {
            into.window.fullscreen = value == "yes";
            return true;
        }
        problem = "fullscreen takes yes or no";
    } else if (name == "speed") {
        if (parseSpeed(value, into.machine.speed)) return true;
        problem = "speed takes " + speedValues();
    } else if (name == "shots") {
        return folderValue(name, value, home, into.window.shotsFolder, problem);
    } else if (name == "drive") {
        if (!folderValue(name, value, home, into.machine.driveRoot, problem)) return false;
        // Set only after the folder was accepted, so a refused line does not make the run believe
        // a drive was named.
        into.driveGiven = true;
        return true;
    } else {
        problem = "unknown setting " + name + " (the settings are " + knownNames() + ")";
    }
    return false;
}

} // namespace

void readSettings(const std::string& text, const std::string& fileName, const std::string& home, CommandLine& into,
                  std::vector<std::string>& problems) {
    std::istringstream in(text);
    std::map<std::string, int> setOn; // name -> its line
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Counted before any line is skipped, so the numbers in messages match the file with its
        // blank and comment lines.
        ++number;
        const std::string content = trimmed(withoutComment(line));
        if (content.empty()) continue;
        const std::string where = fileName + ":" + std::to_string(number) + ": ";
        // The first '=' divides the line, so a value may contain more of them: "shots = /a=b" sets
        // /a=b.
        const size_t equals = content.find('=');
        if (equals == std::string::npos) {
            problems.push_back(where + "a setting is written name = value; the line is left out");
            continue;
        }
        const std::string name = trimmed(content.substr(0, equals));
        const std::string value = trimmed(content.substr(equals + 1));
        // The first accepted line for a name wins; later ones are reported with the number of that
        // line.
        if (auto earlier = setOn.find(name); earlier != setOn.end()) {
            problems.push_back(where + name + " is set already on line " + std::to_string(earlier->second) +
                               "; the line is left out");
            continue;
        }
        std::string problem;
        if (!apply(name, value, home, into, problem)) {
            problems.push_back(where + problem + "; the line is left out");
            continue;
        }
        // Recorded only after success: after a refused "scale = x", a good scale line further down
        // still counts.
        setOn[name] = number;
    }
}

void loadSettings(const std::filesystem::path& file, const std::string& home, CommandLine& into,
                  std::vector<std::string>& problems) {
    std::error_code ec;
    // Having no settings file is normal and gives no message; the empty path that settingsFile()
    // returns without a known home ends here too.
    if (file.empty() || !std::filesystem::exists(file, ec)) return;
    std::ifstream in(file, std::ios::binary);
    // Opening a folder for reading can succeed on Linux, so the stream's state alone does not show
    // it. In the message, a good stream therefore means the folder case.
    if (!in || std::filesystem::is_directory(file, ec)) {
        problems.push_back(file.string() + ": cannot read the settings (" +
                           (in ? std::string("a folder") : std::string(std::strerror(errno))) +
                           "); the run goes on without them");
        return;
    }
    // One byte more than the limit is asked for: a file of exactly the limit passes, and a longer
    // one is noticed without reading the rest.
    std::string text(SETTINGS_FILE_LIMIT + 1, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(size_t(in.gcount()));
    if (text.size() > SETTINGS_FILE_LIMIT) {
        // The whole text is dropped and not cut at the limit, since a cut could fall inside a line
        // and leave a shortened value that still looks valid.
        problems.push_back(file.string() + ": longer than the " + std::to_string(SETTINGS_FILE_LIMIT) +
                           " bytes a settings file may have; the run goes on without it");
        return;
    }
    readSettings(text, file.string(), home, into, problems);
}

} // namespace host
