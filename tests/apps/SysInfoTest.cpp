// The Information window in the whole shell: started from the desktop's menu in headless runs
// of the real `morvel`, its page revealed row by row at its place on a 640 x 480 screen, the
// next page after the fifth row, the reveal started again after a drag by the title bar, and
// its end by the close box, with the screen, the palette and the log as a user leaves them.
#include <gtest/gtest.h>


#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/Picture.h"
#include "tests/TestSupport.h"
#include "tests/apps/AppRun.h"

namespace fs = std::filesystem;

namespace {

using testing_support::Picture;
using testing_support::readFile;

constexpr uint8_t HIDDEN_TEXT = 201;
constexpr uint8_t SHADES[15] = {167, 168, 169, 170, 171, 172, 173, 174, 173, 172, 171, 170, 169, 168, 0};
constexpr int WINDOW_W = 350, WINDOW_H = 250;
constexpr int START_X = 144, START_Y = 64; // centred on 640 x 480

// The desktop's task bar and menu: "Programs" at the left end, "Information" its third entry.
const char* const START_INFORMATION = "click 35 465\nwait 20\nclick 30 385\n";
const char* const SHUT_DOWN = "click 600 466\nwait 20\nkey enter\n"; // and yes to the question

bool isShade(uint8_t index) { return index >= 167 && index <= 174; }

// What a screenshot shows of the window at (wx, wy): its text rows' reveal bands, 15 pixel
// rows from wy + 30 + 25 * row, and the column's run from wx + 20 to wx + width - 10.
struct View {
    const Picture& picture;
    int wx, wy;

    int firstX() const { return wx + 20; }
    int lastX() const { return wx + WINDOW_W - 10; }
    int bandTop(int row) const { return wy + 30 + 25 * row; }

    // The rightmost column of a row's band that shows light, or -1.
    int litTo(int row) const {
        int to = -1;
        for (int x = firstX(); x <= lastX(); ++x)
            for (int i = 0; i < 15; ++i)
                if (isShade(picture.at(x, bandTop(row) + i))) to = x;
        return to;
    }
    int countOf(uint8_t index, int x1, int x2, int y1, int y2) const {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) n += picture.at(x, y) == index;
        return n;
    }
    int hiddenIn(int row, int x1, int x2) const { return countOf(HIDDEN_TEXT, x1, x2, bandTop(row), bandTop(row) + 14); }
    // Every column the light has passed holds only its row's shade or black: no hidden text.
    std::string passedColumnsFault(int row, int to) const {
        for (int x = firstX(); x <= to; ++x)
            for (int i = 0; i < 15; ++i) {
                const uint8_t got = picture.at(x, bandTop(row) + i);
                if (got != 0 && got != SHADES[i])
                    return "(" + std::to_string(x) + "," + std::to_string(bandTop(row) + i) + ") is " + std::to_string(got);
            }
        return "";
    }
};

class SysInfoRun : public app_run::AppRun {};

// A window's title bar at (wx, wy): a pixel of the bar left of the title text.
uint8_t titleBarPixel(const Picture& p, int wx, int wy) { return p.at(wx + 4, wy + 10); }

// How many pixels of two pictures of one size differ.
int differing(const Picture& a, const Picture& b) {
    int n = 0;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
    return n + int(a.pixels.size() != b.pixels.size()) * 1000000;
}

bool black(const png_color& c) { return c.red == 0 && c.green == 0 && c.blue == 0; }

TEST_F(SysInfoRun, PageOneIsRevealedRowByRowAtItsPlaceAndPageTwoFollowsTheFifthRow) {
    const std::string script = "wait 50\nkey enter\nwait 20\n" + std::string(START_INFORMATION) + "wait 10\n" +
                               shot("start") + "wait 3000\n" + shot("row1") + "wait 57000\n" + shot("row2") +
                               "wait 200000\n" + shot("page2") + SHUT_DOWN;
    // No trace: a page takes some 240,000 mouse reads.
    testing_support::writeFile(dir / "run.scr", script);
    ASSERT_EQ(testing_support::runMorvel({"--headless", "--timeout-polls", "2000000", "--drive", drive.string(),
                                          "--script", (dir / "run.scr").string()},
                                         dir),
              0)
        << readFile(dir / "stderr.txt");

    {
        const Picture p = picture("start");
        const View v{p, START_X, START_Y};
        ASSERT_EQ(p.width, 640);
        ASSERT_TRUE(black(p.palette.at(HIDDEN_TEXT))) << "the hidden text colour is black";
        EXPECT_EQ(p.at(START_X + 7 + 7, START_Y + 3 + 3), 31) << "the icon's white dot, column 7, row 3";
        // The panel (149, 94) 340 x 215 is black inside; page 1 stands in it in the hidden
        // colour, every pixel of it in a band, its lines from x = 164 on, none in row 5.
        const int panelHidden = v.countOf(HIDDEN_TEXT, 150, 488, 95, 308);
        EXPECT_EQ(panelHidden + v.countOf(0, 150, 488, 95, 308), 339 * 214) << "nothing else on the panel";
        int inBands = 0;
        for (int row = 1; row <= 4; ++row) {
            EXPECT_GT(v.hiddenIn(row, 164, 166), 0) << "line " << row - 1 << " starts at x = 164";
            EXPECT_EQ(v.hiddenIn(row, 150, 163), 0) << "line " << row - 1 << " starts at x = 164";
            inBands += v.hiddenIn(row, 150, 488);
        }
        EXPECT_EQ(v.hiddenIn(5, 150, 488), 0) << "page 1 has no fifth line";
        EXPECT_EQ(inBands, panelHidden) << "hidden text outside the bands y = 119-133, 144-158, 169-183, 194-208";
        EXPECT_EQ(v.countOf(HIDDEN_TEXT, 0, 639, 0, 479), panelHidden) << "the long lines are kept inside the panel";
        for (int row = 1; row <= 5; ++row) EXPECT_EQ(v.litTo(row), -1) << "no reveal step before the 50th slice";
    }
    {
        const Picture p = picture("row1");
        const View v{p, START_X, START_Y};
        const int to = v.litTo(1);
        // 3,000 mouse reads are some 1,000 slices: about 20 steps of one column every 50th.
        EXPECT_GT(to, v.firstX() + 10);
        EXPECT_LT(to, v.firstX() + 35);
        EXPECT_EQ(v.passedColumnsFault(1, to), "");
        EXPECT_GT(v.hiddenIn(1, to + 2, v.lastX()), 0) << "the rest of the line is still hidden";
        for (int row = 2; row <= 5; ++row) EXPECT_EQ(v.litTo(row), -1) << "row " << row << " waits for row 1";
    }
    {
        const Picture p = picture("row2");
        const View v{p, START_X, START_Y};
        EXPECT_EQ(v.hiddenIn(1, 150, 488), 0) << "row 1 is revealed to its end";
        EXPECT_EQ(v.passedColumnsFault(1, v.lastX()), "");
        const int to = v.litTo(2);
        EXPECT_GT(to, v.firstX());
        EXPECT_EQ(v.passedColumnsFault(2, to), "");
        EXPECT_GT(v.hiddenIn(2, to + 2, v.lastX()), 0);
        EXPECT_EQ(v.litTo(3), -1);
    }
    {
        const Picture p = picture("page2");
        const View v{p, START_X, START_Y};
        EXPECT_GT(v.hiddenIn(5, 150, 488), 0) << "page 2 has a fifth line";
        for (int row = 2; row <= 5; ++row) EXPECT_EQ(v.litTo(row), -1) << "page 1 is cleared, row " << row;
        EXPECT_GT(v.litTo(1), v.firstX()) << "page 2's reveal is under way in row 1";
        EXPECT_EQ(v.passedColumnsFault(1, v.litTo(1)), "");
    }
}

// Hidden (as the task bar hides the window in front), the window puts back what it covered and
// its light column stops: nothing more is drawn where the window was.
TEST_F(SysInfoRun, HiddenItPutsBackWhatItCoveredAndDrawsNothingMore) {
    useHider();
    const std::string aside = "move 600 300\nwait 20\n";
    const std::string script = "wait 50\nkey enter\nwait 20\n" + aside + shot("desktop") + START_INFORMATION +
                               "wait 3000\n" + shot("shown") + "move 3 3\nwait 10\n" + aside + shot("hidden") +
                               "wait 6000\n" + shot("later") + SHUT_DOWN;
    ASSERT_EQ(testing_support::runHeadless(drive, script, dir), 0) << readFile(dir / "stderr.txt");
    const Picture desktop = picture("desktop"), shown = picture("shown"), hidden = picture("hidden"),
                  later = picture("later");
    ASSERT_EQ(desktop.width, 640);
    EXPECT_NE(titleBarPixel(shown, START_X, START_Y), titleBarPixel(desktop, START_X, START_Y)) << "the window showed";
    for (int y = START_Y; y <= START_Y + WINDOW_H; ++y)
        for (int x = START_X; x <= START_X + WINDOW_W; ++x) ASSERT_EQ(hidden.at(x, y), desktop.at(x, y)) << x << "," << y;
    EXPECT_EQ(differing(later, hidden), 0) << "no reveal steps over the desktop while hidden";
}

// A window started later lies over the Information window: the light column goes on under it
// and leaves the window in front as it is.
TEST_F(SysInfoRun, ItsLightLeavesAWindowInFrontOfItAlone) {
    const std::string aside = "move 600 20\nwait 20\n";
    const std::string didYouKnow = "click 35 465\nwait 20\nclick 40 367\n";
    const std::string script = "wait 50\nkey enter\nwait 20\n" + std::string(START_INFORMATION) + "wait 500\n" +
                               didYouKnow + "wait 500\n" + aside + shot("front") + "wait 6000\n" + shot("later") +
                               SHUT_DOWN;
    ASSERT_EQ(testing_support::runHeadless(drive, script, dir), 0) << readFile(dir / "stderr.txt");
    const Picture front = picture("front"), later = picture("later");
    ASSERT_EQ(front.width, 640);
    int changed = 0;
    for (int y = 0; y < 450; ++y)
        for (int x = 0; x < 640; ++x) changed += front.at(x, y) != later.at(x, y);
    EXPECT_EQ(changed, 0) << "the window in front (and everything else in view) unchanged";
}

TEST_F(SysInfoRun, DraggedByItsTitleBarItStartsAgainAndItsCloseBoxEndsItLeavingTheDesktopAsItWas) {
    constexpr int MOVED_X = START_X + 50, MOVED_Y = START_Y + 30;
    const int closeX = MOVED_X + WINDOW_W - 15, closeY = MOVED_Y + 13; // inside the close button
    const std::string aside = "move 600 300\nwait 20\n";                 // the pointer away from both places
    const std::string script = "wait 50\nkey enter\nwait 20\n" + aside + shot("desktop") + START_INFORMATION +
                               "wait 3000\n" + shot("before") +
                               // the title bar grabbed 100, 11 from the corner, let go 50, 30 further
                               "move 244 75\ndown\nwait 20\nmove 294 105\nwait 20\nup\nwait 20\n" + shot("moved") +
                               "wait 3000\n" + shot("lit") + "click " + std::to_string(closeX) + " " +
                               std::to_string(closeY) + "\nwait 200\n" + aside + shot("ended") + SHUT_DOWN;
    ASSERT_EQ(testing_support::runHeadless(drive, script, dir), 0) << readFile(dir / "stderr.txt");

    const Picture desktop = picture("desktop"), before = picture("before"), moved = picture("moved"),
                  lit = picture("lit"), ended = picture("ended");
    ASSERT_EQ(desktop.width, 640);
    EXPECT_FALSE(black(desktop.palette.at(HIDDEN_TEXT))) << "entry 201 is the kernel's until the program runs";

    const int litBefore = View{before, START_X, START_Y}.litTo(1);
    EXPECT_GT(litBefore, START_X + 25) << "some of row 1 was revealed before the drag";
    EXPECT_EQ(titleBarPixel(moved, MOVED_X, MOVED_Y), titleBarPixel(before, START_X, START_Y)) << "the window moved";
    // Where the window was and is no more, the desktop shows again.
    for (int y = START_Y; y <= START_Y + WINDOW_H; ++y)
        for (int x = START_X; x <= START_X + WINDOW_W; ++x)
            if (x < MOVED_X || y < MOVED_Y) {
                ASSERT_EQ(moved.at(x, y), desktop.at(x, y)) << x << "," << y;
            }
    const View movedView{moved, MOVED_X, MOVED_Y};
    EXPECT_LT(movedView.litTo(1), movedView.firstX() + 3) << "the reveal starts again at the new place";
    EXPECT_GT(movedView.hiddenIn(1, movedView.firstX() + 3, movedView.lastX()), 0) << "row 1 is hidden again";
    EXPECT_EQ(movedView.hiddenIn(5, MOVED_X + 6, MOVED_X + 344), 0) << "still page 1";
    EXPECT_GT(movedView.hiddenIn(2, MOVED_X + 6, MOVED_X + 344), 0) << "still page 1";
    const View litView{lit, MOVED_X, MOVED_Y};
    EXPECT_GT(litView.litTo(1), litView.firstX() + 5) << "and goes on there";
    EXPECT_EQ(litView.passedColumnsFault(1, litView.litTo(1)), "");

    EXPECT_TRUE(black(ended.palette.at(HIDDEN_TEXT))) << "entry 201 stays black after the program ended";
    EXPECT_EQ(differing(ended, desktop), 0) << "no ghost of the window, no hole, no task button";

    const std::string trace = readFile(dir / "trace.txt");
    EXPECT_EQ(trace.find("could not find his icon"), std::string::npos);
    const size_t loaded = trace.find("|#K Program (Morvel Info) succesfully loaded.");
    const size_t unloaded = trace.find("|#K Program (Morvel Info) succesfully unloaded.");
    ASSERT_NE(unloaded, std::string::npos) << "no unload line in the kernel's log";
    EXPECT_LT(loaded, unloaded);
    const size_t lineStart = trace.rfind('\n', unloaded) + 1;
    EXPECT_NE(trace.substr(lineStart, unloaded - lineStart).find("> 0x91 code=15 "), std::string::npos)
        << "the line is written to the log by kernel function 15";
    // Page 1 exactly as it stands, in the hidden colour, font 6, size 2.
    for (const char* line : {"Morvel is ...", "- An Opensource project, written in C++", "- A GUI for MS-DOS or FreeDOS ",
                             "- A program that doesn't need files from Windows"}) {
        std::string bytes;
        for (const char* c = line; *c != '\0'; ++c) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02x ", unsigned(uint8_t(*c)));
            bytes += hex;
        }
        EXPECT_NE(trace.find(bytes + "00 00 c9 00 06 00 02 |"), std::string::npos) << "no text call for \"" << line << "\"";
    }
    // Redrawn after the drag with the pointer shown, the page's lines are drawn with the
    // pointer hidden: text drawn under it would be wiped when it moves on, and never revealed.
    const size_t redrawnLine = trace.rfind("> 0x91 code=20 target=0xa0 in=00 0e 00 22 4d 6f 72 76 65 6c 20 69 73 ");
    ASSERT_NE(redrawnLine, std::string::npos) << "no line \"Morvel is ...\" at (164, 129) in the panel";
    EXPECT_GT(trace.rfind("> 0x91 code=3 target=0x91", redrawnLine), trace.rfind("> 0x91 code=4 target=0x91", redrawnLine))
        << "the pointer is shown while the page is drawn";
    // Its end puts back what the window covered at (194, 94), through the kernel, and gives
    // the saved area back.
    const size_t putBack = trace.find("> 0x91 code=12 target=0xa0 in=00 c2 00 5e ", unloaded);
    ASSERT_NE(putBack, std::string::npos) << "the screen under the window is not put back at its end";
    EXPECT_NE(trace.find("> 0x91 code=19 target=0xa0 ", putBack), std::string::npos) << "the area is not freed";
}

} // namespace
