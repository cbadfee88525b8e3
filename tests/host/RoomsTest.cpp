// The host's rooms and the one way their includes run (host/README.md): the command line uses
// the machine and the displays, the displays use the machine, the machine uses neither, and
// nothing of the host reaches into the programs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What a file of each room may include of the project's own folders.
const std::map<std::string, std::vector<std::string>> ALLOWED = {
    {"machine", {"platform/", "host/machine/"}},
    {"display", {"platform/", "host/machine/", "host/display/"}},
    {"cli", {"platform/", "host/machine/", "host/display/", "host/cli/"}},
    {"web", {"platform/", "host/machine/", "host/display/", "host/web/"}},
};

// The system headers of a display: the window's libraries and the page's.
const std::map<std::string, std::vector<std::string>> SYSTEM_HEADERS_OF = {
    {"SDL", {"display"}},
    {"X11/", {"display"}},
    {"emscripten", {"display", "web"}},
};

// rfind with position 0 can match at the very start alone, so it does not search the rest of the
// text.
bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// `path` is relative to the project's root (host/machine/Input.cpp); `text` its contents. One
// line for each include that runs the wrong way, and for a source outside the rooms.
std::vector<std::string> wrongWayIncludes(const std::string& path, const std::string& text) {
    std::vector<std::string> faults;
    // 5 is the length of "host/". For host/machine/Input.cpp the next slash is at 12, and the 7
    // characters between are "machine". For host/Machine.cpp there is none, and the empty room is
    // not in the table.
    const size_t slash = path.find('/', 5);
    const std::string room = slash == std::string::npos ? "" : path.substr(5, slash - 5);
    const auto allowed = ALLOWED.find(room);
    // Such a file gets this one line whatever it includes, since there is no rule to hold its
    // includes against.
    if (allowed == ALLOWED.end()) return {path + ": outside the rooms machine/, display/, cli/ and web/"};
    // Allows blanks around the hash sign. Group 1 is the opening quote or bracket, group 2 the
    // header's name. The anchor keeps out an include that stands behind a // on its line. Static,
    // so the pattern is compiled once.
    static const std::regex include(R"re(^\s*#\s*include\s*([<"])([^">]+)[">])re");
    std::istringstream lines(text);
    std::string line;
    // Counts from 1, and lines without an include count too, so the number in a fault is the line
    // in the file.
    for (int number = 1; std::getline(lines, line); ++number) {
        std::smatch match;
        if (!std::regex_search(line, match, include)) continue;
        const std::string header = match[2];
        bool fits = true;
        // The two forms have opposite defaults. A quoted header is wrong unless one of the room's
        // prefixes fits; a header in brackets is fine unless it belongs to a listed library and
        // the room is not among that library's users. So <sys/stat.h> passes everywhere, and
        // <SDL.h> passes in display alone.
        if (match[1] == "\"") {
            fits = false;
            for (const std::string& prefix : allowed->second) fits = fits || startsWith(header, prefix);
        } else {
            for (const auto& [prefix, rooms] : SYSTEM_HEADERS_OF)
                if (startsWith(header, prefix)) fits = std::find(rooms.begin(), rooms.end(), room) != rooms.end();
        }
        if (!fits) faults.push_back(path + ":" + std::to_string(number) + ": " + room + "/ includes " + header);
    }
    return faults;
}

TEST(Rooms, EveryIncludeOfTheHostRunsOneWay) {
    const fs::path root = MORVEL_SOURCE_DIR;
    std::vector<std::string> faults;
    size_t sources = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root / "host")) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        // The path must begin with "host/", as the function cuts the room out by position; hence
        // it is made relative to the root and not to the host folder.
        for (const std::string& fault : wrongWayIncludes(fs::relative(entry.path(), root).string(), text.str()))
            faults.push_back(fault);
        ++sources;
    }
    EXPECT_GT(sources, 60u); // the walk found the host at all
    // Reported one by one, so a single run lists all the wrong includes.
    for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

// Tries the rule on made-up sources, because the walk over the real ones stays silent both when
// they are right and when the rule finds nothing at all.
TEST(Rooms, AnIncludeTheWrongWayIsFound) {
    struct Case {
        const char* path;
        const char* include;
        bool wrong;
    };
    const Case cases[] = {
        {"host/machine/Input.cpp", "#include \"host/machine/Script.h\"", false},
        {"host/machine/Input.cpp", "#include \"platform/Video.h\"", false},
        {"host/machine/Machine.cpp", "#include \"host/display/HeadlessDisplay.h\"", true},
        {"host/machine/Input.cpp", "#include \"host/cli/CommandLine.h\"", true},
        {"host/machine/Terminal.cpp", "#include \"host/web/Kernel.h\"", true},
        {"host/machine/KeyMap.cpp", "#include <SDL_keycode.h>", true},
        {"host/machine/Drive.cpp", "#include <sys/stat.h>", false},
        {"host/display/SdlDisplay.cpp", "#include \"host/machine/Screenshot.h\"", false},
        {"host/display/SdlDisplay.cpp", "#include <SDL.h>", false},
        {"host/display/SdlDisplay.cpp", "#include \"host/cli/CommandLine.h\"", true},
        {"host/display/WebDisplay.cpp", "#include \"host/web/Kernel.h\"", true},
        {"host/cli/main.cpp", "#include \"host/display/WindowDisplay.h\"", false},
        {"host/cli/CommandLine.cpp", "#include \"kernel/KernelKeys.h\"", true},
        {"host/cli/main.cpp", "  #  include \"protocol/Mailbox.h\"", true},
        {"host/cli/main.cpp", "#include <X11/Xlib.h>", true},
        {"host/web/WebMain.cpp", "#include \"host/display/WebDisplay.h\"", false},
        {"host/web/WebMain.cpp", "#include <emscripten/emscripten.h>", false},
        {"host/web/WebMain.cpp", "#include \"host/cli/Demo.h\"", true},
        {"host/web/WebMain.cpp", "#include \"ui/Window.h\"", true},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("// a file\n") + c.include + "\n";
        const std::vector<std::string> faults = wrongWayIncludes(c.path, text);
        EXPECT_EQ(faults.size(), c.wrong ? 1u : 0u) << c.path << ": " << c.include;
        // EXPECT_EQ does not end the test, so the vector may be empty here and must be checked
        // before its first element is read.
        if (c.wrong && !faults.empty()) {
            EXPECT_NE(faults[0].find(std::string(c.path) + ":2:"), std::string::npos);
        }
    }
}

TEST(Rooms, ASourceOutsideTheRoomsIsFound) {
    // With empty text there are no includes to judge, so the verdict rests on the path alone:
    // directly in host/, in an unknown folder, and in a known room.
    EXPECT_EQ(wrongWayIncludes("host/Machine.cpp", "").size(), 1u);
    EXPECT_EQ(wrongWayIncludes("host/tools/Extra.cpp", "").size(), 1u);
    EXPECT_TRUE(wrongWayIncludes("host/cli/Demo.cpp", "").empty());
}

} // namespace
