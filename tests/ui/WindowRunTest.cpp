// The window of each library generation in its test applet (tests/programs/UiWindow.cpp),
// started as the auto-run program by the real `morvel --headless` on a copy of the assembled
// drive: its picture against a reference, a redraw asked for by the desktop's task button,
// a drag by the title bar, a click on the maximise box and one on the close box; and, from
// the trace, the route by which each generation reaches the driver and its text rule.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/Picture.h"
#include "tests/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using testing_support::lines;
using testing_support::Picture;
using testing_support::readFile;
using testing_support::writeFile;

// 350 x 300 centred on 640 x 480, and where the drag below takes it.
constexpr int START_X = 144, START_Y = 39, MOVED_X = 94, MOVED_Y = 89, WIDTH = 350, HEIGHT = 300;
constexpr int TASK_BAR_TOP = 452;

struct Generation {
    const char* name;
    const char* file;      // in MORVEL\UIWIN
    const char* reference; // tests/reference/NAME.png
    bool direct;           // the driver straight on 0xA0, else through the kernel
    bool zeroAfterText;    // a text's zero byte stays before the values that follow it
    bool maximizeReacts;
};

const Generation GENERATIONS[] = {
    {"current", "WIN311.EXE", "window-311", true, true, true},
    {"info", "WININFO.EXE", "window-info", false, true, false},
    {"309", "WIN309.EXE", "window-309", false, false, false},
};

void PrintTo(const Generation& g, std::ostream* out) { *out << g.name; }

size_t depthOf(const std::string& line) { return line.find_first_not_of(' ') / 2; }
std::string trimmed(const std::string& line) { return line.substr(line.find_first_not_of(' ')); }

// A 16 x 16 icon stored column by column: a diagonal and a block in the lower left corner,
// transparent elsewhere, so that a transposed or mirrored icon shows.
std::string icon() {
    std::string bytes(256, char(199));
    for (int col = 0; col < 16; ++col)
        for (int row = 0; row < 16; ++row) {
            if (row == col || row == col + 1) bytes[size_t(col * 16 + row)] = char(40);
            if (col < 5 && row > 10) bytes[size_t(col * 16 + row)] = char(4);
        }
    return bytes;
}

class WindowRun : public ::testing::TestWithParam<Generation> {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir = fs::temp_directory_path() / ("morvel-window-run-" + std::to_string(getpid()) + "-" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        drive = dir / "drive";
        fs::copy(MORVEL_DRIVE, drive, fs::copy_options::recursive);
        fs::copy(fs::path(MORVEL_TEST_DRIVE) / "UIWIN", drive / "MORVEL" / "UIWIN", fs::copy_options::recursive);
        setKey("WelcomeText", "0");
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }

    fs::path registry() const { return drive / "MORVEL" / "DATA" / "MORVEL.REG"; }
    void setKey(const std::string& key, const std::string& value) {
        std::string text = readFile(registry());
        const size_t at = text.find("," + key + ",= ");
        ASSERT_NE(at, std::string::npos) << key;
        const size_t from = at + key.size() + 4;
        text.replace(from, text.find(',', from) - from, value);
        writeFile(registry(), text);
    }
    void setMenu(const std::string& entries) {
        std::string text = readFile(registry());
        const size_t at = text.find("  [Desktop]");
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string::npos, "  [Desktop]\r\n" + entries);
        writeFile(registry(), text);
    }
    void run(const std::string& script) {
        ASSERT_EQ(testing_support::runHeadless(drive, script, dir), 0) << readFile(dir / "stderr.txt");
        trace = lines(readFile(dir / "trace.txt"));
    }
    Picture shot(const std::string& name) {
        Picture p;
        EXPECT_TRUE(testing_support::readPng(dir / (name + ".png"), p)) << name;
        return p;
    }
    std::string shotCommand(const std::string& name) {
        return "move 620 20\nwait 20\nshot " + (dir / (name + ".png")).string() + "\n";
    }
    // The log lines written through the kernel, in order.
    std::vector<std::string> logLines() const {
        std::vector<std::string> out;
        for (const std::string& l : trace) {
            const std::string t = trimmed(l);
            if (t.rfind("> 0x91 code=15 target=0x91 ", 0) != 0) continue;
            // The text is the bytes up to its zero byte, which only one text rule sends.
            std::string text;
            for (size_t at = t.find("in=") + 3; at + 2 <= t.size() && t[at] != '|'; at += 3) {
                const char c = char(std::stoi(t.substr(at, 2), nullptr, 16));
                if (c == 0) break;
                text += c;
            }
            out.push_back(text);
        }
        return out;
    }

    fs::path dir, drive;
    std::vector<std::string> trace;
};

// The desktop alone, with the pointer where every shot has it.
Picture desktopAlone(const fs::path& dir, const fs::path& drive) {
    const fs::path file = dir / "desktop-alone.png";
    EXPECT_EQ(testing_support::runHeadless(drive, "wait 60\nmove 620 20\nwait 20\nshot " + file.string() + "\nkey esc\n",
                                           dir),
              0);
    Picture p;
    EXPECT_TRUE(testing_support::readPng(file, p));
    return p;
}

// Pixels outside `keep` (and above the task bar, whose buttons change) that differ.
int differencesOutside(const Picture& got, const Picture& expected, int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = 0; y < TASK_BAR_TOP && y < got.height; ++y)
        for (int x = 0; x < got.width; ++x)
            if ((x < x1 || x > x2 || y < y1 || y > y2) && got.at(x, y) != expected.at(x, y)) ++n;
    return n;
}

TEST_P(WindowRun, DrawsRedrawsMovesAndClosesByItsOwnRoute) {
    const Generation& g = GetParam();
    const Picture alone = desktopAlone(dir, drive);
    setKey("AutoRun", std::string("UIWIN\\") + g.file);
    writeFile(drive / "MORVEL" / "UIWIN" / "UIWIN.QMI", icon());
    // Maximise box of the centred window: (R - 36, T + 8) to (R - 24, T + 19); close box of the
    // moved one: (R - 21, T + 8) to (R - 9, T + 19).
    const int maximizeX = START_X + WIDTH - 30, maximizeY = START_Y + 13;
    const int closeX = MOVED_X + WIDTH - 15, closeY = MOVED_Y + 13;
    // The front program's task button hides the window; the next click shows it again.
    run("wait 60\n" + shotCommand("first") + "click 130 465\nwait 20\nclick 130 465\nwait 20\n" + shotCommand("redrawn") + "click " +
        std::to_string(maximizeX) + " " + std::to_string(maximizeY) + "\nwait 20\n" +
        "move 200 50\nwait 5\ndown\nwait 10\nmove 180 80\nwait 10\nmove 150 100\nwait 10\nup\nwait 30\n" +
        shotCommand("moved") + "click " + std::to_string(closeX) + " " + std::to_string(closeY) + "\nwait 40\n" +
        shotCommand("closed") + "key esc\nwait 20\n");

    EXPECT_EQ(testing_support::compareWithReference(dir / "first.png", g.reference), "");
    const Picture first = shot("first"), redrawn = shot("redrawn"), moved = shot("moved"), closed = shot("closed");
    ASSERT_EQ(first.pixels.size(), alone.pixels.size());
    EXPECT_EQ(testing_support::pictureDifference(redrawn, first), "") << "a redraw in place changes nothing";
    EXPECT_EQ(differencesOutside(moved, alone, MOVED_X, MOVED_Y, MOVED_X + WIDTH, MOVED_Y + HEIGHT), 0)
        << "where the window stood before the drag the desktop shows again, no ghost and no hole";
    EXPECT_NE(moved.at(MOVED_X + 100, MOVED_Y + 150), alone.at(MOVED_X + 100, MOVED_Y + 150));
    EXPECT_EQ(differencesOutside(closed, alone, 0, 0, -1, -1), 0);

    const std::string name = std::string("Window ") + g.name;
    std::vector<std::string> expected = {"#K Program (Morvel Desktop) succesfully loaded.",
                                         "#K Program (" + name + ") succesfully loaded."};
    expected.push_back("uiwin created 144 39 350 300 layouts=1");
    if (g.maximizeReacts) expected.push_back("uiwin maximize 144 39 350 300 layouts=1");
    expected.push_back("uiwin moved 94 89 350 300 layouts=2");
    expected.push_back("uiwin close 94 89 350 300 layouts=2");
    expected.push_back("#K Program (" + name + ") succesfully unloaded.");
    expected.push_back("#K Program (Morvel Desktop) succesfully unloaded.");
    EXPECT_EQ(logLines(), expected);

    // Inside the program's own events: its calls to the driver at the next level, directly
    // or as a call to the kernel with the driver as target.
    size_t direct = 0, forwarded = 0, titleTexts = 0;
    bool inProgram = false;
    const std::string titleHex = "57 69 6e 64 6f 77 20"; // "Window "
    for (const std::string& l : trace) {
        const std::string t = trimmed(l);
        if (depthOf(l) == 0) inProgram = t.rfind("> 0x93 ", 0) == 0;
        if (!inProgram || depthOf(l) != 1 || t[0] != '>') continue;
        if (t.rfind("> 0xa0 ", 0) == 0) ++direct;
        if (t.rfind("> 0x91 ", 0) == 0 && t.find(" target=0xa0 ") != std::string::npos) ++forwarded;
        // The title's text call: x, y, the text, then colour, font and size (two bytes each).
        if (t.find(" code=20 ") == std::string::npos || t.find(titleHex) == std::string::npos) continue;
        ++titleTexts;
        const std::string after = t.substr(t.find(titleHex) + titleHex.size());
        const size_t bytesAfterName = after.find(" |") / 3 - std::string(g.name).size();
        EXPECT_EQ(bytesAfterName, g.zeroAfterText ? 7u : 6u) << t;
    }
    EXPECT_GT(titleTexts, 0u);
    if (g.direct) {
        EXPECT_GT(direct, 900u) << "the title bitmap alone is 936 pixels";
        EXPECT_EQ(forwarded, 0u);
    } else {
        EXPECT_EQ(direct, 0u);
        EXPECT_GT(forwarded, 100u);
    }
}

// A second window over the first, closed: the desktop paints itself again and asks the first
// for a redraw. The first keeps what it covered, so that moving and closing it afterwards
// leaves the desktop as it was, no ghost and no hole.
TEST_F(WindowRun, AfterTheDesktopsRepaintMovingAndClosingLeaveTheDesktop) {
    const Picture alone = desktopAlone(dir, drive);
    setKey("AutoRun", "UIWIN\\WIN311.EXE");
    setMenu("    ,Title1,= Small,\r\n    ,Program1,= UIWIN\\WINSMALL.EXE,\r\n");
    // The small window (300 x 200) is centred at (169, 89); its close box is at its right end.
    run("wait 60\n" + shotCommand("one") + "click 30 465\nwait 20\nclick 40 440\nwait 40\n" + shotCommand("two") +
        "click 454 102\nwait 60\n" + shotCommand("repainted") +
        "move 200 50\nwait 5\ndown\nwait 10\nmove 150 100\nwait 10\nup\nwait 30\n" + shotCommand("moved") +
        "click " + std::to_string(MOVED_X + WIDTH - 15) + " " + std::to_string(MOVED_Y + 13) + "\nwait 60\n" +
        shotCommand("closed") + "key esc\nwait 20\n");
    const Picture one = shot("one"), two = shot("two"), repainted = shot("repainted"), moved = shot("moved"),
                  closed = shot("closed");
    ASSERT_EQ(one.pixels.size(), alone.pixels.size());
    EXPECT_GT(differencesOutside(two, one, 0, 0, -1, -1), 1000) << "the small window shows";
    EXPECT_EQ(differencesOutside(repainted, one, 0, 0, -1, -1), 0) << "the first window alone again";
    EXPECT_EQ(differencesOutside(moved, alone, MOVED_X, MOVED_Y, MOVED_X + WIDTH, MOVED_Y + HEIGHT), 0);
    EXPECT_EQ(differencesOutside(closed, alone, 0, 0, -1, -1), 0);
    const std::vector<std::string> log = logLines();
    EXPECT_NE(std::find(log.begin(), log.end(), "uiwin close 169 89 300 200 layouts=1"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "uiwin moved 94 89 350 300 layouts=2"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "#K Program (Window current) succesfully unloaded."), log.end());
}

// The window below ends while a second one lies over it: what the first puts back covers the
// second, the desktop paints itself again and asks the second to redraw. The second now stands
// on the desktop, not on the first window it was drawn over: moving and closing it leave the
// desktop, no ghost of the first.
TEST_F(WindowRun, AWindowThatLayOverAnEndedOneLeavesNoGhostOfIt) {
    const Picture alone = desktopAlone(dir, drive);
    setKey("AutoRun", "UIWIN\\WIN311.EXE");
    setMenu("    ,Title1,= Small,\r\n    ,Program1,= UIWIN\\WINSMALL.EXE,\r\n");
    // The first window is (144, 39) 350 x 300, its close box right of the small window (169, 89)
    // 300 x 200; the small one is dragged by (-80, +60) to (89, 149), its close box at its right.
    run("wait 60\nclick 30 465\nwait 20\nclick 40 440\nwait 40\nclick 479 52\nwait 60\n"
        "move 200 100\nwait 5\ndown\nwait 10\nmove 160 130\nwait 10\nmove 120 160\nwait 10\nup\nwait 30\n" +
        shotCommand("moved") + "click 374 162\nwait 60\n" + shotCommand("closed") + "key esc\nwait 20\n");
    const Picture moved = shot("moved"), closed = shot("closed");
    ASSERT_EQ(moved.pixels.size(), alone.pixels.size());
    EXPECT_EQ(differencesOutside(moved, alone, 89, 149, 389, 349), 0) << "the desktop where the small window was";
    EXPECT_NE(moved.at(200, 250), alone.at(200, 250)) << "the small window at its new place";
    EXPECT_EQ(differencesOutside(closed, alone, 0, 0, -1, -1), 0);
}

INSTANTIATE_TEST_SUITE_P(Generations, WindowRun, ::testing::ValuesIn(GENERATIONS),
                         [](const ::testing::TestParamInfo<Generation>& info) { return std::string("g") + info.param.name; });

} // namespace
