// What the Graphics Settings panel makes of the Colors keys and of the driver's folder: how
// each key is read and what colour that gives, what a pick in the palette sets, and which
// programs of the folder it offers as drivers.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/gfxset/ColourKeys.h"
#include "apps/gfxset/DriverList.h"
#include "platform/Files.h"
#include "platform/Memory.h"
#include "tests/TestSupport.h"
#include "tests/host/MachineFixture.h"

namespace {

namespace fs = std::filesystem;
using gfxset::COLOUR_KEYS;
using gfxset::Reading;

const gfxset::ColourKey& key(int number) {
    for (const gfxset::ColourKey& k : COLOUR_KEYS)
        if (k.number == number) return k;
    ADD_FAILURE() << "no Colors," << number;
    return COLOUR_KEYS[0];
}

// The keys the window and control library reads, and which of them its current windows and
// buttons take as ramps (the frame's, the title bar's, the buttons' and the title text's).
TEST(GfxSetColourKeys, TheTenKeysAreListedRampsWhereTheCurrentWindowsReadRamps) {
    std::vector<int> numbers, ramps;
    for (const gfxset::ColourKey& k : COLOUR_KEYS) {
        numbers.push_back(k.number);
        if (k.reading == Reading::Ramp) ramps.push_back(k.number);
        // Who reads it the way the list says is named.
        EXPECT_NE(k.reading == Reading::Ramp ? k.asRamp : k.asIndex, nullptr) << k.number;
    }
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 11, 13}));
    EXPECT_EQ(ramps, (std::vector<int>{1, 2, 4, 5}));
    EXPECT_EQ(key(1).shade, 10); // the client area and the faces
    EXPECT_EQ(key(2).shade, 5);  // the title bar's body
    EXPECT_EQ(key(5).shade, 14); // the title text
}

TEST(GfxSetColourKeys, AValueIsShownAsItsReadersDrawItAndMarkedWhereTheyCannotUseIt) {
    struct Case {
        int number, value;
        bool usable;
        int swatch;
        const char* text;
    };
    const Case cases[] = {
        {1, 9, true, 9 * 16 + 10, "ramp 9"},   {2, 8, true, 8 * 16 + 5, "ramp 8"},
        {2, 15, true, 15 * 16 + 5, "ramp 15"}, {2, 16, false, 5, "ramp 16!"},
        {1, 20, false, (20 * 16 + 10) & 0xFF, "ramp 20!"}, {5, -1, false, (-16 + 14) & 0xFF, "ramp -1!"},
        {3, 15, true, 15, "index 15"},         {11, 126, true, 126, "index 126"},
        {11, 255, true, 255, "index 255"},     {13, 256, false, 0, "index 256!"},
        {8, -3, false, 253, "index -3!"},      {4, 0, true, 11, "ramp 0"},
    };
    for (const Case& c : cases) {
        const gfxset::ColourKey& k = key(c.number);
        char text[32];
        gfxset::describeValue(text, sizeof text, k, c.value);
        EXPECT_EQ(gfxset::usable(k, c.value), c.usable) << c.number << "=" << c.value;
        EXPECT_EQ(gfxset::swatchColour(k, c.value), c.swatch) << c.number << "=" << c.value;
        EXPECT_STREQ(text, c.text) << c.number << "=" << c.value;
    }
}

// A row of the palette is a ramp: a ramp key takes the row, an index key the entry.
TEST(GfxSetColourKeys, APickGivesARampKeyTheRowAndAnIndexKeyTheEntry) {
    EXPECT_EQ(gfxset::pickedValue(key(2), 203), 12);
    EXPECT_EQ(gfxset::pickedValue(key(2), 15), 0);
    EXPECT_EQ(gfxset::pickedValue(key(4), 255), 15);
    EXPECT_EQ(gfxset::pickedValue(key(3), 203), 203);
    EXPECT_EQ(gfxset::pickedValue(key(13), 0), 0);
    char path[64], text[8];
    gfxset::colourKeyPath(path, sizeof path, 11);
    EXPECT_STREQ(path, "[HKEY_LOCAL_MACHINE]|[Config]|[Display]|[Colors],11,");
    gfxset::colourText(text, sizeof text, 203);
    EXPECT_STREQ(text, "203");
}

TEST(GfxSetDriverPaths, FoldersAndFullPathsAsTheKernelMakesThem) {
    struct Folder {
        const char* path;
        const char* folder;
    };
    for (const Folder& c : {Folder{"Data\\Drivers\\Graph\\VGA.EXE", "Data\\Drivers\\Graph\\"}, Folder{"VGA.EXE", ""},
                            Folder{"C:\\VGA.EXE", "C:\\"}, Folder{"C:VGA.EXE", "C:"}, Folder{"", ""}}) {
        char out[80] = "x";
        gfxset::folderOf(c.path, out, sizeof out);
        EXPECT_STREQ(out, c.folder) << c.path;
    }
    struct Full {
        const char* path;
        const char* home;
        const char* full;
    };
    for (const Full& c : {Full{"Data\\VGA.EXE", "C:\\MORVEL", "C:\\MORVEL\\Data\\VGA.EXE"},
                          Full{"Data\\VGA.EXE", "C:\\", "C:\\Data\\VGA.EXE"},
                          Full{"c:\\Other\\X.EXE", "C:\\MORVEL", "c:\\Other\\X.EXE"}}) {
        char out[200];
        gfxset::fullDosPath(c.path, c.home, out, sizeof out);
        EXPECT_STREQ(out, c.full) << c.path;
    }
}

// The kernel refuses to start itself or the mouse driver as a program: neither is a choice.
TEST(GfxSetDriverPaths, TheKernelAndTheMouseDriverAreRefusedAnyOtherProgramIsNot) {
    struct Case {
        const char* candidate;
        bool refused;
    };
    const Case cases[] = {
        {"MORVEL.EXE", true},          {"morvel.exe", true},         {"C:\\MORVEL\\MORVEL.EXE", true},
        {"Drivers\\MOUSE.EXE", true},  {"DRIVERS\\mouse.EXE", true}, {"C:\\MORVEL\\Drivers\\MOUSE.EXE", true},
        {"Data\\MORVEL.EXE", false},   {"MOUSE.EXE", false},         {"Data\\Drivers\\Graph\\VGA.EXE", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gfxset::refusedAsDriver(c.candidate, "C:\\MORVEL", "MORVEL.EXE", "Drivers\\MOUSE.EXE"), c.refused)
            << c.candidate;
    EXPECT_FALSE(gfxset::refusedAsDriver("MOUSE.EXE", "C:\\MORVEL", "MORVEL.EXE", ""));
}

TEST(GfxSetDriverPaths, AnEntryWhosePathTheKeyCannotHoldIsNoPath) {
    gfxset::DriverList list;
    list.count = 1;
    std::strcpy(list.names[0], "VGA.EXE");
    std::string folder(72, 'D');
    folder += "\\";
    std::strcpy(list.folder, folder.c_str());
    char out[80];
    EXPECT_FALSE(list.pathOf(0, out, sizeof out));
    std::strcpy(list.folder, "Data\\");
    EXPECT_TRUE(list.pathOf(0, out, sizeof out));
    EXPECT_STREQ(out, "Data\\VGA.EXE");
    EXPECT_FALSE(list.pathOf(1, out, sizeof out));
    EXPECT_EQ(list.indexOf("vga.exe"), 0);
    EXPECT_EQ(list.indexOf("VGA.EX"), -1);
}

// On a drive: the programs of the driver's folder in the order of their names, the kernel and
// the mouse driver left out, the caller's transfer area as it was.
class GfxSetDriverSearch : public MachineTest {
protected:
    void file(const std::string& path) { testing_support::writeFile(drive / path, "MZ"); }
};

TEST_F(GfxSetDriverSearch, TheFolderOfTheDriverKeyGivesItsProgramsButTheRefusedOnes) {
    fs::create_directories(drive / "HOME" / "GRAPH");
    for (const char* name : {"HOME/GRAPH/VGA.EXE", "HOME/GRAPH/ALT.EXE", "HOME/GRAPH/MOUSE.EXE", "HOME/GRAPH/FONT1.FNT",
                             "HOME/GRAPH/LongDriverName.exe", "HOME/VGA.EXE", "HOME/MORVEL.EXE", "HOME/ZED.EXE"})
        file(name);
    const dos::FarPtr area = dos::farMalloc(sizeof(dos::FindRecord));
    const dos::FarPtr before = dos::transferArea();
    gfxset::DriverList list;
    gfxset::findDrivers(list, "GRAPH\\VGA.EXE", "C:\\HOME", "GRAPH\\MOUSE.EXE", area);
    EXPECT_EQ(dos::transferArea(), before);
    ASSERT_EQ(list.count, 2);
    EXPECT_STREQ(list.names[0], "ALT.EXE");
    EXPECT_STREQ(list.names[1], "VGA.EXE");
    EXPECT_STREQ(list.folder, "GRAPH\\");

    gfxset::findDrivers(list, "VGA.EXE", "C:\\HOME", "GRAPH\\MOUSE.EXE", area);
    ASSERT_EQ(list.count, 2) << "the kernel in the home folder is no driver";
    EXPECT_STREQ(list.names[0], "VGA.EXE");
    EXPECT_STREQ(list.names[1], "ZED.EXE");

    gfxset::findDrivers(list, "MISSING\\VGA.EXE", "C:\\HOME", "", area);
    EXPECT_EQ(list.count, 0);
}

} // namespace
