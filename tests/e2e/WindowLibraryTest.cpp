// The window's library (with SDL and everything SDL brings) is loaded when a window is about to
// open and never for a headless run; when it cannot be loaded the run ends with one line that
// says why and status 2.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using testing_support::readFile;
using testing_support::writeFile;

// Boots the shell to its welcome box, closes it, and shuts it down with Esc and the question.
constexpr const char* SHUTDOWN_SCRIPT = "key enter\nkey esc\nkey enter\n";
constexpr int NO_DISPLAY_STATUS = 2;

class WindowLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / ("morvel-window-library-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy(MORVEL_DRIVE, dir / "drive", fs::copy_options::recursive);
        writeFile(dir / "shutdown.scr", SHUTDOWN_SCRIPT);
    }
    void TearDown() override { fs::remove_all(dir); }

    int headless(const std::string& environment) {
        return testing_support::runMorvel(
            {"--headless", "--drive", (dir / "drive").string(), "--script", (dir / "shutdown.scr").string()}, dir,
            environment);
    }
    int windowed(const std::string& environment) {
        return testing_support::runMorvel({"--drive", (dir / "drive").string()}, dir, environment);
    }
    std::string errors() const { return readFile(dir / "stderr.txt"); }

    fs::path dir;
};

// The dynamic loader names every library it loads on standard error.
const std::string LOADER_LOG = "LD_DEBUG=files";
// A display named, but no server behind it.
const std::string UNREACHABLE_DISPLAY = "env -u WAYLAND_DISPLAY DISPLAY=:9999 SDL_VIDEODRIVER=x11";

bool sdlLoaded(const std::string& loaderLog) { return loaderLog.find("libSDL2") != std::string::npos; }

} // namespace

TEST_F(WindowLibrary, OnlyARunThatOpensAWindowLoadsSdl) {
    EXPECT_EQ(headless(LOADER_LOG), 0) << errors();
    EXPECT_FALSE(sdlLoaded(errors())) << "a headless boot and shutdown loaded SDL";
    EXPECT_EQ(errors().find("morvel_window.so"), std::string::npos);

    EXPECT_EQ(windowed(UNREACHABLE_DISPLAY + " " + LOADER_LOG), NO_DISPLAY_STATUS) << errors();
    EXPECT_TRUE(sdlLoaded(errors())) << "the window was to open without SDL";
    EXPECT_NE(errors().find("cannot reach the display server"), std::string::npos) << errors();
}

TEST_F(WindowLibrary, ALibraryThatCannotBeLoadedEndsTheRunWithOneLineAndStatus2) {
    // A machine library of its own in front of the build's, and so a window library beside it
    // that each case chooses; a display is named, so that only the library can be at fault.
    const fs::path lib = dir / "lib";
    const fs::path machine = lib / fs::path(MORVEL_MACHINE_LIBRARY).filename();
    const fs::path window = lib / "morvel_window.so";
    fs::create_directories(lib);
    fs::copy_file(MORVEL_MACHINE_LIBRARY, machine);
    const std::string environment = UNREACHABLE_DISPLAY + " LD_LIBRARY_PATH=" + lib.string();
    enum class Put { Nothing, Text, MachineLibrary };
    struct Case {
        const char* what;
        Put put;
        const char* says;
    } cases[] = {
        {"missing", Put::Nothing, "morvel_window.so"},
        {"not a library", Put::Text, "morvel_window.so"},
        // The machine's own library, already loaded, so that nothing is loaded twice.
        {"a library without the entry", Put::MachineLibrary, "morvelOpenWindowDisplay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(window);
        if (c.put == Put::Text) writeFile(window, SHUTDOWN_SCRIPT);
        if (c.put == Put::MachineLibrary) fs::create_symlink(machine.filename(), window);
        EXPECT_EQ(windowed(environment), NO_DISPLAY_STATUS);
        const std::string said = errors();
        EXPECT_NE(said.find("cannot load the window library"), std::string::npos) << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        EXPECT_NE(said.find("--headless"), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        fs::remove(dir / "drive" / "MORVEL" / "QMPTR.DAT"); // what the halted kernel left behind
    }
}
