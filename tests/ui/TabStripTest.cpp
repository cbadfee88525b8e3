// The tab strip against the stand-in kernel and the recording driver: the tab widths, the
// selection on the press, the drawing requests and its picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lib/GraphicsClient.h"
#include "protocol/KernelFunctions.h"
#include "runtime/KernelClient.h"
#include "tests/ui/RequestList.h"
#include "tests/ui/UiFixture.h"
#include "ui/TabStrip.h"

using namespace morvel;
using namespace uitest;

namespace {

using Lines = std::vector<std::string>;

// The stand-in font is 8 pixels a character.
constexpr int CELL_WIDTH = StandInDriver::CELL;

// All three conditions must hold together. Requiring a tab that is not yet selected is what keeps
// a held button from selecting, and redrawing, on each poll.
TEST(TabPressSelects, OnlyAPressOverATabNotYetSelected) {
    struct Case {
        bool over, down, selected, selects;
    };
    const Case cases[] = {
        {true, true, false, true},   {true, true, true, false},   {true, false, false, false},
        {false, true, false, false}, {false, false, false, false}, {true, false, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tabPressSelects(c.over, c.down, c.selected), c.selects)
            << "over " << c.over << " down " << c.down << " selected " << c.selected;
}

class TabStripTest : public UiTest {
protected:
    // The colours go into the registry before init, which reads them from there, and setBounds
    // follows init, which would otherwise put x and y back to 100 and the size to 0.
    void SetUp() override {
        UiTest::SetUp();
        // Asymmetric colours, so that a swapped key shows.
        setColor(1, 21);
        setColor(2, 22);
        setColor(3, 23);
        setColor(4, 24);
        s.init();
        s.setBounds(159, 79, 320, 215);
    }
    // poll answers with the number of the newly selected tab counted from 1, or 0 when the
    // selection did not change, while the field selected counts from 0.
    void pollAt(int x, int y, bool left, int expected, const char* what) {
        pointerAt(x, y, left);
        EXPECT_EQ(s.poll(), expected) << what;
    }
    TabStrip s;
};

TEST_F(TabStripTest, InitialValuesAndTheColoursFromTheRegistry) {
    TabStrip fresh;
    fresh.init();
    EXPECT_EQ(fresh.count, 0);
    EXPECT_EQ(fresh.selected, 0);
    EXPECT_EQ(fresh.nextLeft, 5);
    EXPECT_EQ(fresh.x, 100);
    EXPECT_EQ(fresh.y, 100);
    EXPECT_EQ(fresh.width + fresh.height, 0);
    // The colours are checked on the fixture's strip, whose registry values all differ.
    EXPECT_EQ(s.face, 21);
    EXPECT_EQ(s.shadow, 22);
    EXPECT_EQ(s.highlight, 23);
    EXPECT_EQ(s.darkEdge, 24);
}

TEST_F(TabStripTest, TabsLieEdgeToEdgeByTheirCaptionsWidths) {
    ASSERT_EQ(s.addTab("Global"), 1);
    ASSERT_EQ(s.addTab("Colors"), 1);
    ASSERT_EQ(s.addTab("Sound"), 1);
    // In numbers: Global takes 5..53, Colors 80..128 and Sound 155..195, and nextLeft ends at 195
    // + 27 = 222.
    const int global = 6 * CELL_WIDTH, colors = 6 * CELL_WIDTH, sound = 5 * CELL_WIDTH;
    EXPECT_EQ(s.count, 3);
    EXPECT_EQ(s.tabs[0].left, 5);
    EXPECT_EQ(s.tabs[0].right, 5 + global);
    EXPECT_EQ(s.tabs[1].left, 5 + global + 27) << "the second tab starts after the first's width + 27";
    EXPECT_EQ(s.tabs[1].right, 5 + global + 27 + colors);
    EXPECT_EQ(s.tabs[2].left, 5 + global + 27 + colors + 27);
    EXPECT_EQ(s.nextLeft, 5 + global + colors + sound + 3 * 27);
    EXPECT_EQ(std::string(s.tabs[1].caption), "Colors");
    // Right after addTab the area is still relative to the strip and only as wide as the caption,
    // 48. Once the strip has been polled and drawn it holds screen coordinates and is 12 wider, as
    // the press test below shows.
    const ClickArea& a = s.tabs[1].area;
    EXPECT_EQ(std::vector<int>({a.x, a.y, a.width, a.height}), std::vector<int>({80, 1, colors, 15}));
}

TEST_F(TabStripTest, ALongCaptionIsCutAndASixthTabIsRefusedAndLogged) {
    const std::string longText = std::string(29, 'w') + "TAIL";
    // The text is 33 characters long. Measuring it before the cut would give 264 pixels instead of
    // 232 and push the next tab too far right.
    ASSERT_EQ(s.addTab(longText.c_str()), 1);
    EXPECT_EQ(std::string(s.tabs[0].caption), std::string(29, 'w'));
    EXPECT_EQ(s.tabs[0].right - s.tabs[0].left, 29 * CELL_WIDTH) << "the width is the shown caption's";
    for (const char* t : {"b", "cc", "ddd", "eeee"}) ASSERT_EQ(s.addTab(t), 1);
    // A copy of the full strip, to show that the refused call leaves nextLeft alone.
    const TabStrip before = s;
    kernel().log.clear();
    EXPECT_EQ(s.addTab("sixth"), 0);
    EXPECT_EQ(s.count, 5);
    EXPECT_EQ(s.nextLeft, before.nextLeft);
    EXPECT_EQ(std::string(s.tabs[4].caption), "eeee");
    ASSERT_EQ(kernel().log.size(), 1u);
    EXPECT_EQ(kernel().log[0], "F Program (Ui Test) tab strip full: a sixth tab was refused") << "names its program";
    // On a full strip a null caption is refused like any other; with room left, as below, it
    // becomes an empty caption of width 0, and nextLeft still moves on by 27.
    EXPECT_EQ(s.addTab(nullptr), 0);
    TabStrip other;
    other.init();
    EXPECT_EQ(other.addTab(nullptr), 1);
    EXPECT_EQ(std::string(other.tabs[0].caption), "");
    EXPECT_EQ(other.nextLeft, 5 + 27);
}

TEST_F(TabStripTest, ATabIsTwoSlantsATopEdgeAndAShadowedCaption) {
    clearRecords();
    s.drawTab(200, 90, "Colors");
    const Lines got = requestLines();
    // 48 for the caption plus 27 for the slants, 75 in all, so the top edge runs from 211 to 260
    // and the right slant starts at 261.
    const int w = 6 * CELL_WIDTH + 27;
    // width, 17 pixels of the left slant, the top edge, two texts, 29 pixels of the right slant
    ASSERT_EQ(got.size(), 1u + 17 + 1 + 2 + 29);
    EXPECT_EQ(got[0], "width 6 1 'Colors'");
    // describe has no name for this operation and falls back to its number; the values are x, y
    // and colour.
    EXPECT_EQ(got[1], "op7 209 90 23");
    EXPECT_EQ(got[17], "op7 200 105 23");
    EXPECT_EQ(got[18], line(211, 90, 200 + w - 15, 90, 23));
    EXPECT_EQ(got[19], "text 213 103 22 6 1 'Colors'");
    // The shadow copy goes first, one pixel right and down, so that the lighter text lies on top
    // of it.
    EXPECT_EQ(got[20], "text 212 102 23 6 1 'Colors'");
    EXPECT_EQ(got[21], "op7 " + std::to_string(200 + w - 14) + " 90 23");
    EXPECT_EQ(driver().at(200 + w - 14 + 3, 92), 22) << "the right slant's shadow";
    EXPECT_EQ(driver().at(200 + w - 14 + 5, 94), 24) << "the right slant's dark edge";
    EXPECT_EQ(driver().at(200 + w - 14 + 11, 105), 22);
    EXPECT_EQ(driver().at(200 + 12, 90), 23);
    // The frame keeps its old colour here, so the slant's empty places must not be sent as
    // background pixels.
    EXPECT_EQ(driver().at(200 + 11, 91), 0) << "blanks are not drawn";
}

TEST_F(TabStripTest, DrawSendsThePageTheTabsAndTheGapUnderTheSelectedTab) {
    s.addTab("Global");
    s.addTab("Colors");
    // Index 1 is Colors, the second tab.
    s.selected = 1;
    pointerAt(10, 10); // outside the strip: the pointer stays
    clearRecords();
    s.draw();
    const Lines got = requestLines();
    // The strip's edges: R is 159 + 320 and B is 79 + 215, and both are drawn on.
    const int X = 159, Y = 79, R = 479, B = 294;
    const Lines page = {
        "bar 161 81 477 292 1 21",      line(X + 1, Y + 22, X + 1, B - 5, 21), line(X + 2, Y + 20, X + 2, Y + 21, 21),
        line(X + 3, Y + 19, X + 4, Y + 19, 21), "op7 161 98 23",                line(X + 1, Y + 20, X + 1, Y + 21, 23),
        line(X, Y + 22, X, B - 5, 23),  line(R - 4, Y + 19, R - 3, Y + 19, 23), line(X + 1, B - 4, X + 1, B - 3, 23),
        "op7 161 292 22",               line(X + 3, B - 1, R - 5, B - 1, 22),  line(R - 4, B - 2, R - 3, B - 2, 22),
        line(R - 2, B - 4, R - 2, B - 3, 22), line(R - 1, B - 5, R - 1, Y + 21, 22), "op7 477 99 22",
        line(X + 5, B, R - 5, B, 21),   line(R - 4, B - 1, R - 3, B - 1, 21), "op7 477 292 21",
        line(R - 1, B - 3, R - 1, B - 4, 21), line(R, B - 5, R, Y + 23, 21),
    };
    // The requests of one tab, 50, as counted in the test above; the whole drawing is the page's
    // 20, two tabs and the two lines beside the gap, 122.
    const size_t tab = 1 + 17 + 1 + 2 + 29;
    ASSERT_EQ(got.size(), page.size() + 2 * tab + 2);
    EXPECT_EQ(Lines(got.begin(), got.begin() + long(page.size())), page);
    EXPECT_EQ(got[page.size()], "width 6 1 'Global'");
    EXPECT_EQ(got[page.size() + 1], "op7 " + std::to_string(X + 5 + 9) + " 82 23") << "the first tab at (X+5, Y+3)";
    // The second tab's first slant pixel: its left of 80 plus the 9 by which the slant's top is
    // set in.
    EXPECT_EQ(got[page.size() + tab + 1], "op7 " + std::to_string(X + 80 + 9) + " 82 23");
    // The line under the tabs stops at the selected tab's left, 80, and goes on 24 past its right,
    // 128. What stays open between them joins the tab to the page.
    EXPECT_EQ(got[got.size() - 2], line(X + 3, Y + 18, X + 80, Y + 18, 23));
    EXPECT_EQ(got[got.size() - 1], line(X + 128 + 24, Y + 18, R - 5, Y + 18, 23));
    EXPECT_EQ(kernel().count(KF_HIDE_POINTER), 0u);

    pointerAt(300, 200); // inside: hidden for the drawing
    clearRecords();
    s.draw();
    const std::vector<uint8_t> f = kernelFunctions();
    ASSERT_FALSE(f.empty());
    // One hide covers the page and both tabs, and the show is the very last call, so the pointer
    // does not flicker between the parts.
    EXPECT_EQ(std::count(f.begin(), f.end(), KF_HIDE_POINTER), 1);
    EXPECT_EQ(f.back(), KF_SHOW_POINTER);
}

TEST_F(TabStripTest, APressSelectsOnlyOnTheFirstPoll) {
    s.addTab("Global"); // area from x 159+5+6 = 170, 60 wide
    s.addTab("Colors"); // area from x 159+80+6 = 245
    pollAt(250, 85, false, 0, "hovering selects nothing");
    // The test makes no draw call before this, so finding the tab must not depend on the caller
    // having drawn the strip.
    pollAt(250, 85, true, 2, "the press selects Colors at once");
    EXPECT_EQ(s.selected, 1);
    EXPECT_GT(driver().drawingCount(), 0u) << "the strip is redrawn";
    clearRecords();
    pollAt(250, 85, true, 0, "held: Colors is selected already");
    pollAt(250, 85, false, 0, "and the release does nothing");
    EXPECT_EQ(driver().drawingCount(), 0u);
    pollAt(175, 82, true, 1, "a press on Global's left edge");
    // One pixel left of the area, which starts at 170.
    pollAt(169, 85, true, 0, "left of Global's area");
    pollAt(175, 99, true, 0, "below the tabs");
    // The button has been down since the press on Global, yet Colors is selected: poll looks only
    // at where the pointer is now, so dragging a held button onto another tab selects it. The far
    // edges count, 245 + 60 and 82 + 15.
    pollAt(245 + 60, 97, true, 2, "Colors' far corner, 12 past its caption");
    const ClickArea& a = s.tabs[0].area;
    EXPECT_EQ(std::vector<int>({a.x, a.y, a.width, a.height}), std::vector<int>({170, 82, 60, 15}));
    pollAt(300, 200, true, 0, "a press on the page");
    EXPECT_EQ(s.selected, 1);
}

TEST_F(TabStripTest, PollsAndDrawsAllocateNoConventionalMemory) {
    s.addTab("Global");
    s.addTab("Colors");
    const uint32_t before = heapFree();
    for (int i = 0; i < 10; ++i) {
        // The pointer changes tabs on each round, so from the second round on poll selects and
        // redraws too, and that path is measured along with draw.
        pointerAt(i % 2 ? 250 : 175, 85, true);
        s.poll();
        s.draw();
    }
    EXPECT_EQ(heapFree(), before);
}

// The strip is the same in every generation: one picture.
TEST_F(TabStripTest, FourTabsLookLikeTheirPicture) {
    setColor(1, 7);
    setColor(2, 8);
    setColor(3, 15);
    setColor(4, 0);
    driver().fill(7);
    // The tabs need 5 + 48 + 48 + 40 + 56 + 4 * 27 = 305 pixels, which fits the width of 330.
    s.setBounds(20, 30, 330, 120);
    for (const char* t : {"Global", "Colors", "Fonts", "Display"}) s.addTab(t);
    // Set directly, without a poll, to show the gap under Fonts, a tab with neighbours on both
    // sides.
    s.selected = 2;
    s.draw();
    // The crop starts 4 pixels outside the strip and ends past its last column, 350, and row, 150,
    // so a stray pixel just beyond the edge shows as well.
    EXPECT_EQ(frameMatchesReference(16, 26, 340, 130, "tabstrip-four"), "");
}

} // namespace
