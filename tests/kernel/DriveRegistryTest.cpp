// The registry file of the assembled drive: a DOS text within the registry's size that
// holds every key the kernel, the graphics driver, the libraries and the desktop read, and
// names files that are there.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "kernel/Registry.h"
#include "tests/TestSupport.h"

using namespace morvel;
using testing_support::readFile;

namespace {

// This is the assembled drive itself, not a copy, so the tests here may only read from it.
const std::filesystem::path HOME = std::filesystem::path(MORVEL_DRIVE) / "MORVEL";

// A path relative to the home directory as the host holds it: upper case, slashes.
std::filesystem::path hostPath(std::string dosPath) {
    // DOS ignores case but the host's file system may not: "Data\MOUSE.PTR" becomes
    // "DATA/MOUSE.PTR". The cast to uint8_t matters because toupper() is undefined for negative
    // values, which a plain char above 127 can be.
    for (char& c : dosPath) c = c == '\\' ? '/' : char(std::toupper(uint8_t(c)));
    return HOME / dosPath;
}

// Loads the drive's registry through the kernel's own Registry, so every lookup below also
// exercises its parser. The raw text is kept for the checks on single bytes. The assertions in
// SetUp() are fatal, so no test body runs on a registry that did not load.
class DriveRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        text = readFile(HOME / "DATA" / "MORVEL.REG");
        ASSERT_FALSE(text.empty());
        ASSERT_TRUE(Registry::loadText(text.data(), text.size()));
    }
    std::string text;
};

TEST_F(DriveRegistry, IsADosTextWithinTheRegistrySize) {
    EXPECT_LE(text.size(), Registry::TEXT_BYTES);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            // The index test comes first so that a line feed at byte 0 fails instead of reading
            // before the text. The carriage return check guards the last byte in the same way.
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare line feed at byte " << i;
        }
        if (text[i] == '\r') {
            ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "bare carriage return at byte " << i;
        }
    }
}

TEST_F(DriveRegistry, HoldsTheKernelsAndTheDriversKeys) {
    // A key is the section path joined by "|", then the name between commas. AutoRun must be
    // present with an empty value, because a lookup of an absent key returns a "not found" message
    // and not an empty string.
    const std::pair<const char*, const char*> keys[] = {
        {"[HKEY_LOCAL_MACHINE]|[Config]|[Display],Driver,", "Data\\Drivers\\Graph\\VGA.EXE"},
        {"[HKEY_LOCAL_MACHINE]|[Config]|[Display],Resolution,", "640x480x256"},
        {"[HKEY_LOCAL_MACHINE]|[Config]|[Startup],GraphDelay,", "0"},
        {"[HKEY_LOCAL_MACHINE]|[Config]|[Startup],Desktop Executable,", "Desktop\\DESKTOP.EXE"},
        {"[HKEY_LOCAL_MACHINE]|[Config]|[Startup],AutoRun,", ""},
        {"[HKEY_LOCAL_MACHINE]|[Config]|[Startup],WelcomeText,", "1"},
        {"[HKEY_LOCAL_MACHINE]|[Config]|[Startup],Using Font,", "Data\\Fonts\\SYSTEM.FNT"},
        {"[HKEY_LOCAL_MACHINE]|[Config]|[Controller],Mouse Pointer,", "Data\\MOUSE.PTR"},
        {"[HKEY_LOCAL_MACHINE]|[Config]|[Controller],Auto Load MDriver,", "1"},
        {"[HKEY_LOCAL_MACHINE]|[Config]|[Controller],Mouse Driver,", "Drivers\\MOUSE.EXE"},
        {"[HKEY_LOCAL_MACHINE]|[Config]|[Controller],Acc Mouse,", "0"},
    };
    for (auto [key, value] : keys) EXPECT_STREQ(Registry::lookup(key), value) << key;
}

TEST_F(DriveRegistry, HoldsEveryColourKeyAsAPaletteValue) {
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 11, 13}) {
        std::string key = "[HKEY_LOCAL_MACHINE]|[Config]|[Display]|[Colors]," + std::to_string(n) + ",";
        std::string value = Registry::lookup(key.c_str());
        char* end = nullptr;
        long colour = std::strtol(value.c_str(), &end, 10);
        // Both tests on the text are needed: strtol() on an empty string returns 0 with end on the
        // terminator, which would pass as colour 0. A number with anything behind it, or the
        // message for an absent key, stops strtol() early and fails on *end.
        EXPECT_TRUE(!value.empty() && *end == '\0' && colour >= 0 && colour <= 255) << key << " = " << value;
    }
    // The ramps read by the newer generation must be ramps.
    for (int n : {1, 2, 4, 5}) {
        std::string key = "[HKEY_LOCAL_MACHINE]|[Config]|[Display]|[Colors]," + std::to_string(n) + ",";
        // atoi() turns text that is no number into 0, which would pass here. The loop above has
        // already checked these four keys for that.
        EXPECT_LT(std::atoi(Registry::lookup(key.c_str())), 16) << key;
    }
}

TEST_F(DriveRegistry, HoldsTheDesktopsProgramMenu) {
    for (int n = 1; n <= 6; ++n) {
        std::string program = "[HKEY_LOCAL_MACHINE]|[Desktop],Program" + std::to_string(n) + ",";
        std::string title = "[HKEY_LOCAL_MACHINE]|[Desktop],Title" + std::to_string(n) + ",";
        EXPECT_THAT(Registry::lookup(program.c_str()), ::testing::StartsWith("Programs\\")) << program;
        // An absent title would come back as the registry's message, not as null, so the test
        // looks for a word of that message.
        EXPECT_THAT(Registry::lookup(title.c_str()), ::testing::Not(::testing::HasSubstr("registery"))) << title;
    }
    // The menu ends at six entries, so adding a seventh to the drive means changing this test too.
    EXPECT_THAT(Registry::lookup("[HKEY_LOCAL_MACHINE]|[Desktop],Program7,"), ::testing::HasSubstr("not found"));
}

// The screen saver is off until the user turns it on; its wait and picture are there to change.
TEST_F(DriveRegistry, HoldsTheScreenSaversKeys) {
    EXPECT_STREQ(Registry::lookup("[HKEY_LOCAL_MACHINE]|[Desktop],Screen Saver,"), "Off");
    EXPECT_STREQ(Registry::lookup("[HKEY_LOCAL_MACHINE]|[Desktop],Saver Minutes,"), "5");
    EXPECT_STREQ(Registry::lookup("[HKEY_LOCAL_MACHINE]|[Desktop],Saver Picture,"), "Blank");
}

TEST_F(DriveRegistry, NamesTheKernelsDataFilesOfTheDrive) {
    auto pointer = hostPath(Registry::lookup("[HKEY_LOCAL_MACHINE]|[Config]|[Controller],Mouse Pointer,"));
    // Existence is asserted first because file_size() throws for a missing file.
    ASSERT_TRUE(std::filesystem::exists(pointer)) << pointer;
    EXPECT_EQ(std::filesystem::file_size(pointer), 7168u);
    std::string fontName = Registry::lookup("[HKEY_LOCAL_MACHINE]|[Config]|[Startup],Using Font,");
    // 39 characters and the terminator make 40 bytes. "Data\Fonts\SYSTEM.FNT" uses 21 of the
    // characters.
    EXPECT_LE(fontName.size(), 39u); // the kernel's font name buffer
    auto font = hostPath(fontName);
    ASSERT_TRUE(std::filesystem::exists(font)) << font;
    EXPECT_LE(std::filesystem::file_size(font), 10240u);
    // The kernel's font and the graphics driver's FONT1.FNT must be the same byte for byte, so a
    // change to one has to be made to the other.
    EXPECT_EQ(readFile(font), readFile(HOME / "DATA" / "DRIVERS" / "GRAPH" / "FONT1.FNT"));
}

} // namespace
