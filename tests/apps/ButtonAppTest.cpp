// The gradient button example in the whole shell: started from the desktop's menu and as the
// program the kernel starts after the desktop, its window and its "Close" button at their
// places on a 640 x 480 screen, the pressed look while held, the raised look again when the
// pointer leaves with the button held (no click), and its end by the "Close" button as by the
// window's close box.
#include "tests/apps/AppRun.h"

#include <cstdlib>
#include <string>

namespace {

using namespace app_run;

constexpr const char* NAME = "KDE Button Example";
constexpr int MENU_ENTRY = 6;
constexpr int START_X = 219, START_Y = 139; // 200 x 100, centred on 640 x 480
constexpr int BX = 284, BY = 189;           // the button, 60 x 20
constexpr int R = BX + 60, B = BY + 20;
constexpr uint8_t RAMP = 1 * 16; // Colors,4 of the system's registry
constexpr uint8_t shade(int k) { return uint8_t(RAMP + k); }

// The dark outline with open corners and the shade-8 ring inside it, in both looks.
std::string outlineFault(const Picture& p) {
    struct Expect {
        int x, y;
        uint8_t index;
    };
    const Expect expects[] = {{BX + 1, BY, shade(2)},     {R - 1, BY, shade(2)},      {BX, BY + 1, shade(2)},
                              {BX, B - 1, shade(2)},      {BX + 1, B, shade(2)},      {R, BY + 1, shade(2)},
                              {R, B - 1, shade(2)},       {BX + 1, BY + 1, shade(8)}, {R - 1, B - 1, shade(8)},
                              {R - 1, BY + 10, shade(8)}, {BX + 1, BY + 10, shade(8)}};
    for (const Expect& e : expects)
        if (p.at(e.x, e.y) != e.index)
            return "(" + std::to_string(e.x) + "," + std::to_string(e.y) + ") is " + std::to_string(p.at(e.x, e.y)) +
                   ", not " + std::to_string(e.index);
    for (int corner : {p.at(BX, BY), p.at(R, BY), p.at(BX, B), p.at(R, B)})
        if (corner == shade(2)) return "a corner is closed";
    if (p.at(R + 1, BY + 10) == shade(2) || p.at(BX - 1, BY + 10) == shade(2)) return "wider than 60";
    return "";
}

// A face row's shade, read at a column left of the caption.
int rowShade(const Picture& p, int row) { return p.at(BX + 4, BY + row) - RAMP; }

// The caption's extent: its columns and rows in shade 0.
struct Extent {
    int x = -1, y = -1, right = -1, bottom = -1;
};
Extent captionExtent(const Picture& p) {
    Extent c;
    for (int y = BY + 2; y <= B - 2; ++y)
        for (int x = BX + 2; x <= R - 2; ++x)
            if (p.at(x, y) == RAMP) {
                if (c.x < 0 || x < c.x) c.x = x;
                if (c.y < 0 || y < c.y) c.y = y;
                if (x > c.right) c.right = x;
                if (y > c.bottom) c.bottom = y;
            }
    return c;
}

void expectRaised(const Picture& p, const std::string& when) {
    ASSERT_EQ(p.width, 640) << when;
    EXPECT_EQ(outlineFault(p), "") << when;
    EXPECT_EQ(rowShade(p, 2), 15) << when;
    EXPECT_EQ(rowShade(p, 3), 15) << when;
    EXPECT_EQ(rowShade(p, 4), 14) << when << ": the gradient's top";
    EXPECT_EQ(rowShade(p, 12), 11) << when;
    EXPECT_EQ(rowShade(p, 18), 8) << when << ": the gradient's bottom";
}

using ButtonRun = AppRun;

TEST_F(ButtonRun, FromTheMenuItShowsItsPressedLookWhileHeldRaisedAgainWhenLeftAndItsCloseButtonEndsIt) {
    const std::string inside = "move " + std::to_string(R - 4) + " " + std::to_string(B - 3) + "\nwait 20\n";
    run(std::string(BOOT) + ASIDE + shot("desktop") + startFromMenu(MENU_ENTRY) + ASIDE + shot("start") + inside +
        "down\nwait 20\n" + shot("pressed") + "move 600 300\nwait 20\n" + shot("left") + "up\nwait 20\n" + inside +
        "wait 20\n" + ASIDE + shot("back") + click(R - 4, B - 3) + "wait 200\n" + ASIDE + shot("ended") + SHUT_DOWN);

    const Picture desktop = picture("desktop"), start = picture("start"), pressed = picture("pressed");
    expectRaised(start, "at the start");
    EXPECT_EQ(windowEdgesFault(start, START_X, START_Y, 200, 100), "");

    EXPECT_EQ(outlineFault(pressed), "");
    EXPECT_EQ(rowShade(pressed, 2), 8) << "the reversed gradient's top";
    EXPECT_EQ(rowShade(pressed, 16), 13) << "the reversed gradient's bottom";
    EXPECT_EQ(pressed.at(BX + 4, B - 2) - RAMP, 15);
    const Extent up = captionExtent(start), down = captionExtent(pressed);
    ASSERT_GE(up.x, 0) << "no caption";
    EXPECT_EQ(down.x, up.x + 1) << "the pressed caption is one pixel further right";
    EXPECT_EQ(down.y, up.y + 1) << "and one pixel further down";
    // The ink of "Close" is 24 pixels wide at size 1 and 30 at size 2.
    EXPECT_EQ(up.right - up.x + 1, 30) << "the caption is not drawn at size 2";
    EXPECT_LE(std::abs((up.x + up.right) / 2 - (BX + 30)), 2) << "the caption is not centred";

    expectRaised(picture("left"), "left with the button held");
    expectRaised(picture("back"), "come back after letting go outside");
    EXPECT_EQ(differing(picture("back"), start), 0) << "the press left outside does not resume, nothing ended";
    EXPECT_EQ(differing(picture("ended"), desktop), 0) << "the Close button ends the program, leaving no ghost";
    EXPECT_TRUE(logged(NAME, "succesfully loaded."));
}

// Started after the desktop, it stands at the same place; its title's maximise and minimise
// boxes do nothing; its close box ends it.
TEST_F(ButtonRun, AsTheAutoRunProgramItStandsAtItsPlaceItsOtherTitleBoxesDoNothingAndItsCloseBoxEndsIt) {
    setAutoRun("Programs\\BUTTON\\BUTTON.EXE");
    const int boxY = START_Y + 13;
    run(std::string(BOOT) + "wait 100\n" + ASIDE + shot("start") + click(START_X + 200 - 30, boxY) +
        click(START_X + 200 - 45, boxY) + "wait 100\n" + ASIDE + shot("titleBoxes") +
        click(START_X + 200 - 15, boxY) + "wait 200\n" + ASIDE + shot("ended") + SHUT_DOWN);

    const Picture start = picture("start");
    expectRaised(start, "at the start");
    EXPECT_EQ(windowEdgesFault(start, START_X, START_Y, 200, 100), "");
    EXPECT_EQ(differing(picture("titleBoxes"), start), 0) << "maximise and minimise changed the screen";
    EXPECT_GT(taskButtonPixels(start), 0) << "no task button while it runs";
    const Picture ended = picture("ended");
    EXPECT_EQ(taskButtonPixels(ended), 0) << "the close box did not end it";
    EXPECT_EQ(countOf(ended, ended.at(5, 200), START_X, START_Y, START_X + 200, START_Y + 100), 201 * 101)
        << "the window is still on the screen";
}

// Hidden, the window puts back what it covered; a click where its Close button was neither
// draws it nor ends the program.
TEST_F(ButtonRun, HiddenItPutsBackWhatItCoveredAndAClickWhereItsButtonWasDoesNothing) {
    useHider();
    run(std::string(BOOT) + ASIDE + shot("desktop") + startFromMenu(MENU_ENTRY) + ASIDE + shot("shown") + HIDE + ASIDE +
        shot("hidden") + "move " + std::to_string(R - 4) + " " + std::to_string(B - 3) +
        "\nwait 20\ndown\nwait 20\nup\nwait 20\n" + ASIDE + shot("later") + SHUT_DOWN);
    const Picture desktop = picture("desktop"), hidden = picture("hidden");
    expectRaised(picture("shown"), "before it is hidden");
    EXPECT_EQ(differingIn(hidden, desktop, START_X, START_Y, START_X + 200, START_Y + 100), 0)
        << "what the window covered is not put back";
    // The task bar still shows the program's button: it was not ended.
    EXPECT_EQ(differing(picture("later"), hidden), 0) << "a press drew where the button was";
}

} // namespace
