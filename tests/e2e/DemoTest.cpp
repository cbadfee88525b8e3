// `morvel --demo`, the built-in tour, run by the real binary on a copy of the assembled drive:
// its pictures in a folder it is given or makes, each an indexed PNG of the screen that shows
// what its step changed, some of them against their references; and the ways it refuses to
// start, each with a message, status 2 and nothing written over.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/Picture.h"
#include "tests/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using testing_support::lines;
using testing_support::Picture;
using testing_support::readFile;
using testing_support::runMorvel;

// The tour's pictures, in the order it takes them.
const std::vector<std::string> SHOTS = {
    "01-welcome", "02-desktop", "03-menu", "04-graphics-settings", "05-graphics-settings-background",
    "06-did-you-know", "07-did-you-know-next-tip", "08-information", "09-information-moved", "10-slider",
    "11-slider-dragged", "12-check-boxes", "13-task-bar-hidden", "14-task-bar-shown", "15-button-held",
    "16-log-viewer", "17-about", "18-shut-down-question",
};

// Each test works in a folder named after itself, holding its own copy of the drive, so a test may
// delete or shorten the programs on it without touching another's. The output of a run is read
// back from stdout.txt and stderr.txt in that folder, where the next run in the same test replaces
// it: look at it before running again.
class DemoRun : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir = testing_support::folderWithDrive("demo-test-" + name);
        drive = dir / "drive";
    }
    // A failing test leaves its folder behind, so that the pictures and the output it failed on
    // can still be looked at.
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }
    // The fixed arguments go in front of the caller's, so the first one a test passes stands right
    // after --demo, where the folder name belongs. An empty list therefore means a tour without a
    // folder.
    int demo(std::vector<std::string> args, const std::string& environment = "") {
        args.insert(args.begin(), {"--drive", drive.string(), "--demo"});
        return runMorvel(args, dir, environment);
    }
    // A run that printed nothing gives an empty string, so the comparison in the test fails
    // plainly instead of back() being called on an empty vector.
    std::string lastLine(const char* file) const {
        const auto all = lines(readFile(dir / file));
        return all.empty() ? "" : all.back();
    }

    fs::path dir, drive;
};

// Counts positions whose pixel values differ, as far as the shorter picture goes. Neither the
// sizes nor the palettes are compared, which is why the tour's test checks width and height for
// itself.
int differing(const Picture& a, const Picture& b) {
    int n = 0;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
    return n;
}

TEST_F(DemoRun, TheTourLeavesOneIndexedPictureOfTheScreenForEachStepInTheFolderAndSaysWhere) {
    const fs::path folder = dir / "shots";
    ASSERT_EQ(demo({folder.string()}), 0) << readFile(dir / "stderr.txt");
    EXPECT_EQ(lastLine("stdout.txt"), std::to_string(SHOTS.size()) + " screenshots in " + folder.string());
    // Kept in the order of SHOTS, so that the index of a picture is its number less one:
    // pictures[13] is 14-task-bar-shown.
    std::vector<Picture> pictures(SHOTS.size());
    for (size_t i = 0; i < SHOTS.size(); ++i) {
        ASSERT_TRUE(testing_support::readPng(folder / (SHOTS[i] + ".png"), pictures[i])) << SHOTS[i];
        EXPECT_EQ(pictures[i].width, 640) << SHOTS[i];
        EXPECT_EQ(pictures[i].height, 480) << SHOTS[i];
    }
    // Counting what the folder holds catches a leftover under any other name, which looking for
    // the expected names alone would miss.
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++files;
    EXPECT_EQ(files, SHOTS.size()) << "nothing else is left in the folder";
    // Every step changes the screen.
    for (size_t i = 1; i < SHOTS.size(); ++i)
        EXPECT_GT(differing(pictures[i], pictures[i - 1]), 0) << SHOTS[i] << " shows what " << SHOTS[i - 1] << " did";
    // A window hidden from the task bar and shown again is as it was.
    EXPECT_EQ(differing(pictures[13], pictures[11]), 0) << "shown again";
    // The indices stand for 03-menu, 07-did-you-know-next-tip, 11-slider-dragged,
    // 13-task-bar-hidden and 16-log-viewer. A reference has the same name with "demo-" in front,
    // and an empty answer means that the picture agrees with it.
    for (size_t i : {2u, 6u, 10u, 12u, 15u})
        EXPECT_EQ(testing_support::compareWithReference(folder / (SHOTS[i] + ".png"), "demo-" + SHOTS[i]), "")
            << SHOTS[i];
}

// Without a folder named, each tour makes a new one beside those already there.
TEST_F(DemoRun, WithoutAFolderEachTourMakesTheNextNewOneInTheCurrentDirectory) {
    // Number 1 is taken before the tour starts, so it has to go on to number 2. The file inside
    // shows afterwards that the folder was neither emptied nor used.
    fs::create_directories(dir / "morvel-demo-1");
    testing_support::writeFile(dir / "morvel-demo-1" / "mine.txt", "kept");
    // The environment text stands before the command in the shell line, so a "cd" joined with &&
    // sets the directory in which the tour makes its folder.
    ASSERT_EQ(demo({}, "cd " + testing_support::quoted(dir.string()) + " &&"), 0) << readFile(dir / "stderr.txt");
    EXPECT_EQ(lastLine("stdout.txt"),
              std::to_string(SHOTS.size()) + " screenshots in " + (dir / "morvel-demo-2").string());
    EXPECT_TRUE(fs::is_regular_file(dir / "morvel-demo-2" / "18-shut-down-question.png"));
    EXPECT_EQ(readFile(dir / "morvel-demo-1" / "mine.txt"), "kept");
    EXPECT_FALSE(fs::exists(dir / "morvel-demo-1" / "01-welcome.png"));
}

// The run script on a machine without a display server stops before it sets up or builds
// anything, says why and offers the tour.
TEST_F(DemoRun, WithoutADisplayTheRunScriptOffersTheTourInsteadOfAWindow) {
    const std::string script = std::string(MORVEL_SOURCE_DIR) + "/tools/run.sh";
    // Both display variables are taken away, so the result does not depend on the machine that
    // runs the test. Standard input is empty and the time is limited, so a script that waits or
    // starts a build cannot hang the test.
    const auto runScript = [&](const std::string& args) {
        const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY timeout 60 bash " +
                                    testing_support::quoted(script) + " " + args + " </dev/null >" +
                                    testing_support::quoted((dir / "stdout.txt").string()) + " 2>" +
                                    testing_support::quoted((dir / "stderr.txt").string());
        const int raw = std::system(command.c_str());
        // A shell ended by a signal has no exit status; -1 stands for that and cannot be mistaken
        // for the expected 2.
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    };
    for (const char* args : {"", "--trace calls.txt"}) {
        EXPECT_EQ(runScript(args), 2) << args;
        const std::string err = readFile(dir / "stderr.txt");
        EXPECT_NE(err.find("No display here"), std::string::npos) << err;
        EXPECT_NE(err.find("tools/run.sh --demo"), std::string::npos) << err;
        EXPECT_EQ(readFile(dir / "stdout.txt"), "") << "nothing was built";
    }
}

// What a refused tour leaves of the folder "shots".
enum class Left { Nothing, TheUsersPicture, PicturesSoFar };

// One way to refuse: prepare spoils the fresh drive or folder, args start the tour, and message
// and left say what must come of it.
struct Refusal {
    const char* what;
    std::function<void(const fs::path& dir, const fs::path& drive)> prepare;
    std::vector<std::string> args; // after --demo; "@" stands for the test's folder
    const char* message;           // a part of what it says on stderr
    Left left;
};

TEST_F(DemoRun, ATourThatCannotStartOrGoOnSaysWhyWithStatusTwoAndWritesOverNothing) {
    const auto nothing = [](const fs::path&, const fs::path&) {};
    const auto aFile = [](const fs::path& d, const fs::path&) { testing_support::writeFile(d / "file", "x"); };
    // Makes a preparation that deletes one file below MORVEL. The inner function keeps the bare
    // pointer, so path has to outlive the table, as the string literals passed here do.
    const auto remove = [](const char* path) {
        return [path](const fs::path&, const fs::path& drive) { fs::remove(drive / "MORVEL" / path); };
    };
    const Refusal cases[] = {
        {"a script as well", nothing, {"@/shots", "--script", "@/x.scr"},
         "--demo runs its own tour: it takes no --script", Left::Nothing},
        {"a program to run", nothing, {"@/shots", "run", "C:\\MORVEL\\MORVEL.EXE"}, "it takes no run PATH",
         Left::Nothing},
        {"an empty folder name", nothing, {""}, "--demo takes a folder name, not an empty one", Left::Nothing},
        {"a file for a folder", aFile, {"@/file"}, "@/file is not a folder", Left::Nothing},
        {"a folder below a file", aFile, {"@/file/shots"}, "cannot make the folder @/file/shots", Left::Nothing},
        // Not even root makes files there.
        {"a folder that takes no files", nothing, {"/proc/self"}, "cannot write into the folder /proc/self",
         Left::Nothing},
        {"a folder with a picture of the tour's names",
         [](const fs::path& d, const fs::path&) {
             // The picture in the way is the seventh of the tour. Since 01-welcome.png must be
             // missing afterwards as well, the names have to be checked before the first picture
             // is written, not one by one on the way.
             fs::create_directories(d / "shots");
             testing_support::writeFile(d / "shots" / "07-did-you-know-next-tip.png", "mine");
         },
         {"@/shots"}, "@/shots already holds 07-did-you-know-next-tip.png", Left::TheUsersPicture},
        {"an applet missing", remove("PROGRAMS/SLIDER/SLIDER.EXE"), {"@/shots"},
         "the tour needs C:\\MORVEL\\PROGRAMS\\SLIDER\\SLIDER.EXE, and the drive at @/drive has none", Left::Nothing},
        {"the desktop cut short",
         [](const fs::path&, const fs::path& drive) {
             // Half of the file is still there, so finding it by name is not enough to notice the
             // damage.
             const fs::path desktop = drive / "MORVEL" / "DESKTOP" / "DESKTOP.EXE";
             fs::resize_file(desktop, fs::file_size(desktop) / 2);
         },
         {"@/shots"},
         "the tour needs C:\\MORVEL\\DESKTOP\\DESKTOP.EXE, and the one on the drive at @/drive is no program",
         Left::Nothing},
        {"no mouse driver program when the tour needs one", remove("DRIVERS/MOUSE.EXE"), {"@/shots", "--no-mouse"},
         "the tour needs C:\\MORVEL\\DRIVERS\\MOUSE.EXE", Left::Nothing},
        {"a tour cut off", nothing, {"@/shots", "--timeout-polls", "20000"},
         "the tour stopped before the shell shut down; its pictures so far are in @/shots", Left::PicturesSoFar},
    };
    // Puts the test's folder in place of each "@". The folder's own path must hold no "@", or the
    // search would find the one just put in and the loop would not end.
    const auto expand = [this](std::string text) {
        for (size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, dir.string());
        return text;
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one folder, so what the last one left is removed and the drive copied
        // anew; otherwise a program deleted for one case would be missing in the next and hide its
        // own message.
        for (const char* name : {"shots", "file", "drive"}) fs::remove_all(dir / name);
        fs::copy(MORVEL_DRIVE, drive, fs::copy_options::recursive);
        c.prepare(dir, drive);
        std::vector<std::string> args;
        for (const std::string& a : c.args) args.push_back(expand(a));
        EXPECT_EQ(demo(args), 2);
        const std::string err = readFile(dir / "stderr.txt");
        EXPECT_NE(err.find(expand(c.message)), std::string::npos) << err;
        const fs::path shots = dir / "shots";
        switch (c.left) {
        case Left::Nothing: EXPECT_FALSE(fs::exists(shots)); break;
        case Left::TheUsersPicture:
            EXPECT_EQ(readFile(shots / "07-did-you-know-next-tip.png"), "mine");
            EXPECT_FALSE(fs::exists(shots / "01-welcome.png"));
            break;
        case Left::PicturesSoFar:
            // The first picture is there and the last is not, which places the end of the run
            // inside the tour, with the pictures taken until then kept.
            EXPECT_TRUE(fs::exists(shots / "01-welcome.png"));
            EXPECT_FALSE(fs::exists(shots / "18-shut-down-question.png"));
            break;
        }
    }
}

} // namespace
