// A long run: every applet started from the desktop's menu and closed by its close box a
// thousand times, in turn, then the shell shut down. Every start loads its program and every
// close unloads it, and the machine powers off holding exactly what a plain boot and shutdown
// leaves: no memory block, XMS handle or program image more, and the same free figures in the
// about box before and after.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/Picture.h"
#include "tests/TestSupport.h"
#include "tests/apps/AppRun.h"

namespace {

namespace fs = std::filesystem;
using testing_support::lines;
using testing_support::Picture;
using testing_support::readFile;

constexpr int ROUNDS = 1000;

struct Applet {
    const char* program; // below C:\MORVEL\PROGRAMS
    int menuEntry;
    int closeX, closeY;
};
// The close box sits 15 pixels in from the right edge of the title bar, 13 down.
const Applet APPLETS[] = {
    {"GFXSET\\GFXSET.EXE", 1, 144 + 350 - 15, 39 + 13},   {"DIDYOU\\DIDYOU.EXE", 2, 132 + 375 - 15, 95 + 13},
    {"SYSINFO\\SYSINFO.EXE", 3, 144 + 350 - 15, 64 + 13}, {"SLIDER\\SLIDER.EXE", 4, 219 + 200 - 15, 64 + 13},
    {"CHECKBOX\\CHECKBOX.EXE", 5, 219 + 200 - 15, 139 + 13}, {"BUTTON\\BUTTON.EXE", 6, 219 + 200 - 15, 139 + 13},
};

// The kernel's log takes 1 KB of extended memory a line and, once full, holds 32 to 64 lines:
// the free figure the about box shows depends on where the log stands in that cycle. A round
// logs 12 lines (a load and an unload for each applet), so the cycle of 32 lines comes round
// again every 8 rounds; the figures are compared after the first 8 and after the last.
constexpr int WARM_ROUNDS = 8;
static_assert(ROUNDS % WARM_ROUNDS == 0);

// The about box (F1 with no window open) and its memory figures' rows.
constexpr int FIGURES_X1 = 125, FIGURES_Y1 = 178, FIGURES_X2 = 515, FIGURES_Y2 = 212;

class Soak : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testing_support::folderWithDrive("soak");
        drive = dir / "drive";
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }

    std::string about(const std::string& name) {
        return "key f1\nwait 20\nshot " + (dir / (name + ".png")).string() + "\nkey enter\nwait 20\n";
    }
    // The report's lines, after a run of `script` that must shut down cleanly.
    std::vector<std::string> run(const std::string& name, const std::string& script) {
        const fs::path scr = dir / (name + ".scr"), report = dir / (name + ".report");
        testing_support::writeFile(scr, script);
        const int status = testing_support::runMorvel({"--headless", "--timeout-polls", "100000000", "--drive",
                                                       drive.string(), "--script", scr.string()},
                                                      dir, "MORVEL_LEFTOVERS=" + testing_support::quoted(report.string()));
        EXPECT_EQ(status, 0) << name << ": " << readFile(dir / "stderr.txt");
        return lines(readFile(report));
    }

    fs::path dir, drive;
};

// What the report says was loaded and unloaded, and everything else it says.
void split(const std::vector<std::string>& report, std::map<std::string, std::string>& ran,
           std::vector<std::string>& held) {
    for (const std::string& line : report) {
        const size_t colon = line.rfind(": ");
        if (line.starts_with("ran ") && colon != std::string::npos)
            ran[line.substr(4, colon - 4)] = line.substr(colon + 2);
        else
            held.push_back(line);
    }
}

TEST_F(Soak, AThousandStartsAndClosesOfEveryAppletLeaveNothingBeyondWhatABootLeaves) {
    std::map<std::string, std::string> bootRan, soakRan;
    std::vector<std::string> bootHeld, soakHeld;
    split(run("boot", std::string(app_run::BOOT) + app_run::SHUT_DOWN), bootRan, bootHeld);
    ASSERT_FALSE(bootHeld.empty()) << "no report";

    std::string script = app_run::BOOT;
    for (int round = 0; round < ROUNDS; ++round) {
        if (round == WARM_ROUNDS) script += about("before");
        for (const Applet& a : APPLETS)
            script += "click 35 465\nwait 5\nclick 30 " +
                      std::to_string(app_run::MENU_TOP_ENTRY + app_run::MENU_ROW * (a.menuEntry - 1) + app_run::MENU_ROW / 2) +
                      "\nwait 10\nclick " + std::to_string(a.closeX) + " " + std::to_string(a.closeY) + "\nwait 10\n";
    }
    script += about("after") + app_run::SHUT_DOWN;
    split(run("soak", script), soakRan, soakHeld);

    EXPECT_EQ(soakHeld, bootHeld) << "held at power off beyond a plain boot's";
    const std::string times = "loaded " + std::to_string(ROUNDS) + ", unloaded " + std::to_string(ROUNDS);
    for (const Applet& a : APPLETS) {
        const std::string path = std::string("C:\\MORVEL\\PROGRAMS\\") + a.program;
        EXPECT_EQ(soakRan[path], times) << path;
        soakRan.erase(path);
    }
    EXPECT_EQ(soakRan, bootRan) << "the kernel, the driver and the desktop once each";

    Picture before, after;
    ASSERT_TRUE(testing_support::readPng(dir / "before.png", before));
    ASSERT_TRUE(testing_support::readPng(dir / "after.png", after));
    const uint8_t face = before.at(FIGURES_X2 - 10, FIGURES_Y1 + 15);
    EXPECT_GT(app_run::countOf(before, uint8_t(face ^ 0xFF), FIGURES_X1, FIGURES_Y1, FIGURES_X2, FIGURES_Y2) +
                  (FIGURES_X2 - FIGURES_X1 + 1) * (FIGURES_Y2 - FIGURES_Y1 + 1) -
                  app_run::countOf(before, face, FIGURES_X1, FIGURES_Y1, FIGURES_X2, FIGURES_Y2),
              200)
        << "the about box shows its figures there";
    EXPECT_EQ(app_run::differingIn(before, after, FIGURES_X1, FIGURES_Y1, FIGURES_X2, FIGURES_Y2), 0)
        << "free conventional and extended memory in the about box, before and after";
}

} // namespace
