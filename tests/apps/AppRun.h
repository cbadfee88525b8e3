#pragma once
// Headless runs of the whole shell for the applets' stories: a copy of the assembled drive per
// test, a script with screenshots, the trace of the kernel's calls.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "host/machine/Screenshot.h"
#include "tests/Picture.h"
#include "tests/TestSupport.h"

namespace app_run {

namespace fs = std::filesystem;
using testing_support::Picture;
using testing_support::readFile;

// Boot with the welcome box closed; the task bar's "Programs" opens the desktop's menu: its own
// three entries and a separator at the top, then the six programs in rows of 18 pixels from
// y = 341 down to the task bar at 452. startFromMenu clicks the middle of program entry N.
inline const char* const BOOT = "wait 50\nkey enter\nwait 20\n";
inline constexpr int MENU_TOP_ENTRY = 341, MENU_ROW = 18;
inline std::string startFromMenu(int entry) {
    return "click 35 465\nwait 20\nclick 30 " + std::to_string(MENU_TOP_ENTRY + MENU_ROW * (entry - 1) + MENU_ROW / 2) +
           "\nwait 20\n";
}
// The task bar's "Shut down", and Enter for the question's "Shut down".
inline const char* const SHUT_DOWN = "click 600 466\nwait 20\nkey enter\n";
inline const char* const ASIDE = "move 600 300\nwait 20\n"; // the pointer away from every window
inline std::string click(int x, int y) {
    return "click " + std::to_string(x) + " " + std::to_string(y) + "\nwait 20\n";
}

class AppRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testing_support::folderWithDrive(std::string("app-") +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        drive = dir / "drive";
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }

    std::string shot(const std::string& name) { return "shot " + (dir / (name + ".png")).string() + "\n"; }
    Picture picture(const std::string& name) {
        Picture p;
        EXPECT_TRUE(testing_support::readPng(dir / (name + ".png"), p)) << name;
        return p;
    }
    // The program the kernel starts after the desktop, as a path below MORVEL.
    void setAutoRun(const std::string& program) {
        const fs::path reg = drive / "MORVEL" / "DATA" / "MORVEL.REG";
        std::string text = readFile(reg);
        const size_t at = text.find(",AutoRun,= ");
        ASSERT_NE(at, std::string::npos);
        text.insert(at + 11, program);
        testing_support::writeFile(reg, text);
    }
    // The probe that asks the program started last to hide when the pointer comes to (3, 3),
    // as the task bar hides the window in front; started after the desktop.
    void useHider() {
        fs::create_directories(drive / "MORVEL" / "PROBES");
        fs::copy_file(fs::path(MORVEL_TEST_DRIVE) / "PROBES" / "HIDER.EXE", drive / "MORVEL" / "PROBES" / "HIDER.EXE");
        setAutoRun("PROBES\\HIDER.EXE");
    }
    // The screen mode the kernel sets at boot, as the registry names it ("800x600x256").
    void useResolution(const std::string& mode) {
        const fs::path reg = drive / "MORVEL" / "DATA" / "MORVEL.REG";
        std::string text = readFile(reg);
        const std::string key = ",Resolution,= 640x480x256,";
        const size_t at = text.find(key);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, key.size(), ",Resolution,= " + mode + ",");
        testing_support::writeFile(reg, text);
    }
    // The rectangle of a shot, as a picture of its own, against tests/reference/NAME.png.
    std::string compareCut(const std::string& shotName, const std::string& name, int x1, int y1, int x2, int y2) {
        const Picture p = picture(shotName);
        if (p.pixels.empty()) return "no shot " + shotName;
        std::vector<uint8_t> pixels;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) pixels.push_back(p.at(x, y));
        dos::DacEntry dac[256];
        for (size_t i = 0; i < 256 && i < p.palette.size(); ++i)
            dac[i] = {uint8_t(p.palette[i].red >> 2), uint8_t(p.palette[i].green >> 2), uint8_t(p.palette[i].blue >> 2)};
        const fs::path cut = dir / (name + ".png");
        if (!host::writeIndexedPng(cut.string(), pixels.data(), x2 - x1 + 1, y2 - y1 + 1, dac, 256))
            return "cannot write " + cut.string();
        return testing_support::compareWithReference(cut, name);
    }
    static constexpr const char* HIDE = "move 3 3\nwait 10\n";
    void run(const std::string& script) {
        ASSERT_EQ(testing_support::runHeadless(drive, script, dir), 0) << readFile(dir / "stderr.txt");
        trace = readFile(dir / "trace.txt");
    }
    bool logged(const std::string& program, const std::string& what) const {
        return trace.find("|#K Program (" + program + ") " + what) != std::string::npos;
    }

    fs::path dir, drive;
    std::string trace;
};

// How many pixels of two pictures of one size differ.
inline int differing(const Picture& a, const Picture& b) {
    int n = 0;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
    return n + int(a.pixels.size() != b.pixels.size()) * 1000000;
}

// The pixels of the task bar's first program button (x 71 to 177, y 455 to 476 on a 640 x 480
// screen) that differ from the bar's plain face, seen in the gap after "Programs": 0 when no
// program has a button there.
inline int taskButtonPixels(const Picture& p) {
    const uint8_t bar = p.at(68, 466);
    int n = 0;
    for (int y = 455; y <= 476; ++y)
        for (int x = 71; x <= 177; ++x) n += p.at(x, y) != bar;
    return n;
}

// How many pixels of the rectangle (x1, y1)-(x2, y2) differ between two pictures.
inline int differingIn(const Picture& a, const Picture& b, int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += a.at(x, y) != b.at(x, y);
    return n;
}

inline int countOf(const Picture& p, uint8_t index, int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += p.at(x, y) == index;
    return n;
}

// A window's outer edges at (x, y), x + w, y + h: the desktop's colour just outside them only.
inline std::string windowEdgesFault(const Picture& p, int x, int y, int w, int h) {
    const uint8_t desktop = p.at(5, 200);
    struct Probe {
        int x, y;
        bool desktop;
    };
    const Probe probes[] = {{x - 1, y + h / 2, true},  {x, y + h / 2, false},     {x + w, y + h / 2, false},
                            {x + w + 1, y + h / 2, true}, {x + w / 3, y - 1, true}, {x + w / 3, y, false},
                            {x + w / 3, y + h, false},    {x + w / 3, y + h + 1, true}};
    for (const Probe& e : probes)
        if ((p.at(e.x, e.y) == desktop) != e.desktop)
            return "(" + std::to_string(e.x) + "," + std::to_string(e.y) + ") is " + (e.desktop ? "not " : "") +
                   "the desktop";
    return "";
}

} // namespace app_run
