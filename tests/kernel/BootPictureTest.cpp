// The screen of a whole boot as the user sees it, against reference pictures: the welcome box
// over the desktop with the pointer on it, and the desktop once the box is gone.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/Picture.h"
#include "tests/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using testing_support::Picture;
using testing_support::readFile;

constexpr uint8_t POINTER_BLACK = 0, POINTER_WHITE = 31;
constexpr int POINTER_X = 250, POINTER_Y = 200; // inside the welcome box
constexpr int LATER_X = 520, LATER_Y = 90;      // over the desktop, once the box is closed

bool pointerColour(uint8_t index) { return index == POINTER_BLACK || index == POINTER_WHITE; }

class BootPicture : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testing_support::folderWithDrive("boot-picture");
        drive = dir / "drive";
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir, drive;
};

TEST_F(BootPicture, WelcomeBoxWithThePointerAndTheDesktopAfterItMatchTheirReferences) {
    const fs::path welcome = dir / "welcome.png", desktop = dir / "desktop.png";
    const std::string script = "wait 50\nmove " + std::to_string(POINTER_X) + " " + std::to_string(POINTER_Y) +
                               "\nwait 5\nshot " + welcome.string() + "\nkey enter\nwait 20\nmove " +
                               std::to_string(LATER_X) + " " + std::to_string(LATER_Y) + "\nwait 20\nshot " +
                               desktop.string() + "\nkey esc\n";
    ASSERT_EQ(testing_support::runHeadless(drive, script, dir), 0) << readFile(dir / "stderr.txt");

    Picture box, after;
    ASSERT_TRUE(testing_support::readPng(welcome, box));
    ASSERT_TRUE(testing_support::readPng(desktop, after));
    EXPECT_TRUE(pointerColour(box.at(POINTER_X, POINTER_Y))) << "the pointer is drawn over the box while it waits";
    EXPECT_TRUE(pointerColour(after.at(LATER_X, LATER_Y))) << "and follows the mouse afterwards";
    EXPECT_FALSE(pointerColour(after.at(POINTER_X, POINTER_Y))) << "no pointer left where the box was";

    EXPECT_EQ(testing_support::compareWithReference(welcome, "boot-welcome"), "");
    EXPECT_EQ(testing_support::compareWithReference(desktop, "boot-desktop"), "");
}

} // namespace
