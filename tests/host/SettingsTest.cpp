// The settings file: each key with the values it takes, and each wrong line named with its
// number and left out while the others hold; the options of the command line go over it.
#include "host/cli/Settings.h"
#include "host/cli/Places.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One settings text with all that must come of it, both the values and the complaints.
struct Case {
    const char* text;
    // What the settings come to, as "scale fit fullscreen speed shots drive(given)".
    std::string expected;
    // Compared whole and in order; an empty list means the text must pass without a complaint.
    std::vector<std::string> problems;
};

// Puts every setting into one string, so a line that touches a setting it should not shows up too.
// The brackets make an empty folder visible, and "given" tells a drive that was set from one left
// at its default.
std::string summary(const host::CommandLine& cl) {
    return std::to_string(cl.window.scale) + " " + (cl.window.fit ? "fit" : "whole") + " " +
           (cl.window.fullscreen ? "full" : "windowed") + " " + std::to_string(cl.machine.speed) + " [" +
           cl.window.shotsFolder + "] [" + cl.machine.driveRoot + "]" + (cl.driveGiven ? " given" : "");
}

// A # inside a value belongs to it, as in /srv/dos#1, while one after a blank starts a comment. Of
// two lines for the same setting the first holds and the second is reported with the first one's
// line number. A wrong line costs only itself: after "scale = 9" the speed of 100 is still taken.
TEST(Settings, EachKeyTakesItsValuesAndAWrongLineIsNamedAndLeftOut) {
    // The scale is 0 when nothing has set it, yet "scale = 0" is not a value the file may give: it
    // is refused, and the result is the same string.
    const std::string defaults = "0 whole windowed 6000 [] []";
    const Case cases[] = {
        {"", defaults, {}},
        {"# only a comment\n\n   \n", defaults, {}},
        {"scale = 3\n", "3 whole windowed 6000 [] []", {}},
        {"scale=fit   # as large as it goes\n", "0 fit windowed 6000 [] []", {}},
        {"fullscreen = yes\r\n", "0 whole full 6000 [] []", {}},
        {"fullscreen = no\n", defaults, {}},
        {"speed = 60\n", "0 whole windowed 60 [] []", {}},
        {"shots = ~/Pictures/morvel\n", "0 whole windowed 6000 [/home/u/Pictures/morvel] []", {}},
        {"drive = /srv/dos#1\n", "0 whole windowed 6000 [] [/srv/dos#1] given", {}},
        {"drive = ~\n", "0 whole windowed 6000 [] [/home/u] given", {}},
        {"scale = 9\nspeed = 100\n", "0 whole windowed 100 [] []",
         {"m.conf:1: scale takes a whole multiple from 1 to 8, or fit; the line is left out"}},
        {"scale = 0\n", defaults, {"m.conf:1: scale takes a whole multiple from 1 to 8, or fit; the line is left out"}},
        {"fullscreen = true\n", defaults, {"m.conf:1: fullscreen takes yes or no; the line is left out"}},
        {"speed = 59\n", defaults,
         {"m.conf:1: speed takes a number of input polls per second from 60 to 10000000; the line is left out"}},
        {"speed = 6000x\n", defaults,
         {"m.conf:1: speed takes a number of input polls per second from 60 to 10000000; the line is left out"}},
        {"\nshots = Pictures\n", defaults,
         {"m.conf:2: shots takes a folder written from / or ~/, not Pictures; the line is left out"}},
        {"drive =\n", defaults, {"m.conf:1: drive takes a folder written from / or ~/; the line is left out"}},
        {"scael = 2\n", defaults,
         {"m.conf:1: unknown setting scael (the settings are scale, fullscreen, speed, shots and drive); the line is "
          "left out"}},
        {"--fullscreen\n", defaults, {"m.conf:1: a setting is written name = value; the line is left out"}},
        {"scale = 2\nscale = 4\n", "2 whole windowed 6000 [] []",
         {"m.conf:2: scale is set already on line 1; the line is left out"}},
    };
    // Each case gets a fresh command line and problem list, so no setting carries over into the
    // next.
    for (const Case& c : cases) {
        host::CommandLine cl;
        std::vector<std::string> problems;
        host::readSettings(c.text, "m.conf", "/home/u", cl, problems);
        EXPECT_EQ(summary(cl), c.expected) << c.text;
        EXPECT_EQ(problems, c.problems) << c.text;
    }
}

// Screenshots go to the pictures folder the XDG user directories name, by default.
TEST(Settings, ThePicturesFolderIsTheOneTheUserDirectoriesName) {
    // An empty folder means that none can be used. $HOME stands for the home folder passed in,
    // blanks before the name are allowed, and a slash at the end is dropped, so "/srv/pictures/"
    // gives "/srv/pictures". A path that starts with neither / nor $HOME is refused.
    const struct {
        const char* text;
        const char* folder;
    } cases[] = {
        {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/u/Pictures"},
        {"# a comment\n  XDG_PICTURES_DIR=\"/srv/pictures/\"\n", "/srv/pictures"},
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", ""}, // the home folder itself: none
        {"XDG_PICTURES_DIR=\"Pictures\"\n", ""},
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\n", ""}, // no closing quote
        {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(host::picturesFolderIn(c.text, "/home/u"), c.folder) << c.text;
    // With no home the answer must be empty, not "/Pictures" at the root of the disk.
    EXPECT_EQ(host::picturesFolderIn("XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", ""), "") << "no home to stand for";
}

// The settings of the file are the starting values for parseCommandLine, and options replace them
// one by one. A number after --scale also ends the file's "fit". Folders may be relative here
// ("d2"), which the file does not allow.
TEST(Settings, TheCommandLineGoesOverTheFile) {
    host::CommandLine file;
    std::vector<std::string> problems;
    host::readSettings("scale = fit\nspeed = 100\ndrive = /d1\nshots = /s1\n", "m.conf", "/h", file, problems);
    // Had a line been left out, both comparisons below would fail for a reason that has nothing to
    // do with the command line.
    ASSERT_TRUE(problems.empty());
    const host::CommandLine kept = host::parseCommandLine({}, file);
    EXPECT_EQ(summary(kept), "0 fit windowed 100 [/s1] [/d1] given");
    const host::CommandLine over =
        host::parseCommandLine({"--scale", "2", "--speed", "200", "--drive", "d2", "--shots", "s2", "--fullscreen"}, file);
    EXPECT_EQ(over.error, "");
    EXPECT_EQ(summary(over), "2 whole full 200 [s2] [d2] given");
}

TEST(Settings, AFileThatCannotBeReadOrIsTooLongIsSaidAndNothingOfItIsTaken) {
    const fs::path dir = fs::temp_directory_path() / ("morvel-settings-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // A folder with the name of a settings file exists but cannot be read as one, which sets it
    // apart from the missing file.
    fs::create_directories(dir / "folder.conf");
    std::vector<std::string> problems;
    host::CommandLine cl;
    host::loadSettings(dir / "missing.conf", "/h", cl, problems);
    EXPECT_TRUE(problems.empty()) << "no file is no problem";
    host::loadSettings(dir / "folder.conf", "/h", cl, problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("cannot read the settings"), std::string::npos) << problems[0];

    // The text is one byte over the limit and its only fault is its length: a valid first line,
    // then a comment made of # signs. Were any of it used, the speed would come out as 100 instead
    // of the default.
    std::string longText = "speed = 100\n";
    longText.resize(host::SETTINGS_FILE_LIMIT + 1, '#');
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(dir / "long.conf", std::ios::binary) << longText;
    problems.clear();
    host::loadSettings(dir / "long.conf", "/h", cl, problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("longer than the 65536 bytes"), std::string::npos) << problems[0];
    EXPECT_EQ(cl.machine.speed, host::MachineOptions::DEFAULT_SPEED);

    // The same first line in a short file is taken, so it was the length that kept it out above.
    std::ofstream(dir / "good.conf", std::ios::binary) << "speed = 100\n";
    problems.clear();
    host::loadSettings(dir / "good.conf", "/h", cl, problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(cl.machine.speed, 100u);
    fs::remove_all(dir);
}

} // namespace
