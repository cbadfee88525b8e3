// The window against the stand-in kernel and the recording driver, in the generation the
// binary is linked with: the title-button machine as a table, centring, the title bitmap and
// the icon, the held background, close, the drags, and long titles.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lib/GraphicsClient.h"
#include "lib/XmsLibrary.h"
#include "platform/Interrupts.h"
#include "protocol/Calls.h"
#include "protocol/KernelFunctions.h"
#include "protocol/Mailbox.h"
#include "runtime/AppRuntime.h"
#include "runtime/KernelClient.h"
#include "tests/TestSupport.h"
#include "tests/ui/UiFixture.h"
#include "ui/TitleBitmap.h"
#include "ui/Window.h"

using namespace morvel;
using namespace uitest;

namespace {

using Values = std::vector<int>;
constexpr uint8_t op(GfxOp o) { return uint8_t(o); }

// Each test starts with a window that is placed but not yet drawn, over a patterned screen and
// with empty records. The first draw() in a test is therefore the one that saves the background.
class WindowTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Pairs of colour key and value. Later expectations lean on them: key 4 gives the dark
        // edge its 1, key 3 the highlight its 15, and keys 7 and 11 both hold the title shade 126.
        const int colours[][2] = {{1, 9}, {2, 8}, {3, 15}, {4, 1}, {5, 7}, {6, 0}, {7, 126}, {11, 126}};
        for (const auto& c : colours) setColor(c[0], c[1]);
        // Something under the window that a ghost or a hole would show against.
        for (int y = 0; y < StandInDriver::HEIGHT; ++y)
            for (int x = 0; x < StandInDriver::WIDTH; ++x)
                driver().frame[size_t(y) * StandInDriver::WIDTH + size_t(x)] = uint8_t(3 + (x / 7 + y / 5) % 4);
        // Copied before the window draws anything, so an equal frame later proves that no pixel of
        // it stayed behind. The pattern changes every 7 columns and 5 rows: (0,0) holds 3, (7,0) 4
        // and (7,5) 5, so an area put back off its place shows.
        under = driver().frame;
        w.init();
        w.setBounds(L, T, W, H);
        clearRecords();
    }
    // Worked out from the present fields, so both follow a move or a resize. At the start R() is
    // 101 + 331 = 432 and B() is 57 + 214 = 271.
    int R() const { return w.x + w.width; }
    int B() const { return w.y + w.height; }
    std::vector<GfxRequest> requests(uint8_t o) const { return driver().only(o); }
    bool screenIsUnder() const { return driver().frame == under; }
    void writeIcon(const std::string& name, const std::string& bytes) {
        testing_support::writeFile(drive / name, bytes);
    }
    // The 256 bytes run column by column, with one opaque pixel in each column: row 2 in columns 0
    // to 7, row 12 in the rest. Column 9 has its pixel at byte 9 * 16 + 12 = 156, in colour 49.
    // The picture is not symmetric, so swapping rows and columns changes the screen.
    static std::string asymmetricIcon() {
        std::string bytes(256, char(TRANSPARENT_COLOUR));
        for (int col = 0; col < 16; ++col) bytes[size_t(col * 16 + (col < 8 ? 2 : 12))] = char(40 + col);
        return bytes;
    }

    static constexpr int L = 101, T = 57, W = 331, H = 214;
    Window w;
    std::vector<uint8_t> under;
};

// --- the title-button machine ------------------------------------------------------------

struct StepCase {
    int state, latch;
    bool inside, down;
    // In the order latch, redraw, clicked. A redraw of -1 asks for no drawing, 0 for the pressed
    // look and 1 for the raised one.
    TitleButtonStep expected;
};

// The step is tested without a window: the latch goes in as an argument and comes back in the
// result, so no row depends on the one before it.
TEST(TitleButtonStepTest, PressReleaseMachineOfATitleButton) {
    const StepCase cases[] = {
        {BUTTON_ABSENT, 0, true, true, {0, -1, 0}},  // absent and inert buttons never react
        {BUTTON_INERT, 1, true, false, {1, -1, 0}},
        {BUTTON_ACTIVE, 0, true, true, {1, 0, 0}},   // pressed inside: latched, pressed look
        {BUTTON_ACTIVE, 0, true, false, {0, -1, 0}}, // hovering
        {BUTTON_ACTIVE, 0, false, true, {0, -1, 0}}, // a press that began elsewhere
        {BUTTON_ACTIVE, 1, true, false, {0, 1, 1}},  // released inside: the click
        {BUTTON_ACTIVE, 1, false, true, {0, 1, 0}},  // held outside: given up
        {BUTTON_ACTIVE, 1, true, true, {1, -1, 0}},  // still held inside
        {BUTTON_ACTIVE, 1, false, false, {1, -1, 0}}, // released outside: the latch stays
    };
    for (const StepCase& c : cases) {
        const TitleButtonStep s = titleButtonStep(c.state, c.latch, c.inside, c.down);
        EXPECT_EQ(s.latch, c.expected.latch) << c.state << c.latch << c.inside << c.down;
        EXPECT_EQ(s.redraw, c.expected.redraw) << c.state << c.latch << c.inside << c.down;
        EXPECT_EQ(s.clicked, c.expected.clicked) << c.state << c.latch << c.inside << c.down;
    }
}

TEST_F(WindowTest, CloseClickSlidOutAndBackCompletesLaterAndAsksForTheEnd) {
    const int bx = R() - 21 + 6, by = T + 13; // inside the close box's hit rectangle
    pointerAt(bx, by, true);
    EXPECT_EQ(w.pollClose(), 0);
    EXPECT_EQ(w.closePressed, 1);
    // Column 457 lies past the right edge at 432. A button seen up outside leaves the latch set,
    // so the click is still pending and completes once the pointer is back inside with the button
    // up.
    pointerAt(bx + 40, by, false); // slid out and let go outside, within one slice
    EXPECT_EQ(w.pollClose(), 0);
    EXPECT_EQ(w.closePressed, 1);
    // Cleared first, so that the 1 expected below comes from the completed click.
    currentMailbox()->endFlag = 0;
    pointerAt(bx, by, false);
    EXPECT_EQ(w.pollClose(), 1);
    EXPECT_EQ(w.closePressed, 0);
    EXPECT_EQ(currentMailbox()->endFlag, 1);
    ASSERT_EQ(kernel().count(KF_WINDOW_ACTION), 1u);
    EXPECT_EQ(kernel().only(KF_WINDOW_ACTION)[0].values, Values{OWN_VECTOR});

    // Held outside: the latch is cleared, and the maximise box never asks for an end.
    pointerAt(R() - 36, T + 8, true);
    EXPECT_EQ(w.pollMaximize(), 0);
    EXPECT_EQ(w.maximizePressed, 1);
    // The box takes in its far column: 432 - 36 + 12 = 408 still latches further down, while 409
    // here is already outside.
    pointerAt(R() - 36 + 13, T + 8, true);
    EXPECT_EQ(w.pollMaximize(), 0);
    EXPECT_EQ(w.maximizePressed, 0);
    pointerAt(R() - 36 + 12, T + 19, true);
    w.pollMaximize();
    pointerAt(R() - 36 + 12, T + 19, false);
    currentMailbox()->endFlag = 0;
    EXPECT_EQ(w.pollMaximize(), 1);
    EXPECT_EQ(currentMailbox()->endFlag, 0);
    EXPECT_EQ(kernel().count(KF_WINDOW_ACTION), 0u);
}

TEST_F(WindowTest, CloseBoxAnswersOnItsRectangleAndOnTheBoxItShows) {
    struct Case {
        int dx, dy; // from (R, T)
        bool closes;
    };
    const Case cases[] = {
        {-21, 8, true},  {-9, 19, true}, // the rectangle's corners
        {-18, 4, GEN_309 ? false : true}, {-5, 17, GEN_309 ? false : true}, // the drawn box's corners
        {-12, 6, GEN_309 ? false : true}, // on the drawn cross, above the rectangle
        {-4, 10, false}, {-22, 12, false}, {-12, 20, false}, {-12, 3, false},
    };
    for (const Case& c : cases) {
        w.closePressed = 0;
        currentMailbox()->endFlag = 0;
        pointerAt(R() + c.dx, T + c.dy, true);
        w.pollClose();
        pointerAt(R() + c.dx, T + c.dy, false);
        EXPECT_EQ(w.pollClose(), c.closes ? 1 : 0) << c.dx << "," << c.dy;
        EXPECT_EQ(currentMailbox()->endFlag, c.closes ? 1 : 0) << c.dx << "," << c.dy;
    }
    // The maximise box keeps its rectangle alone.
    pointerAt(R() - 30, T + 5, true);
    w.pollMaximize();
    EXPECT_EQ(w.maximizePressed, 0);
}

// An active button would latch on this press. An inert one keeps its latch at 0, and so there is
// no pressed look to draw either.
TEST_F(WindowTest, InertButtonNeverLatches) {
    w.minimizeState = BUTTON_INERT;
    pointerAt(R() - 51 + 3, T + 10, true);
    EXPECT_EQ(w.pollMinimize(), 0);
    EXPECT_EQ(w.minimizePressed, 0);
    EXPECT_TRUE(driver().requests.empty());
}

TEST_F(WindowTest, PressedLookOnlyInThe309Drawing) {
    pointerAt(R() - 21 + 1, T + 9, true);
    w.pollClose();
    EXPECT_EQ(std::string(w.glyph[2]), " .xx  xx.");
    // An ordinary if, so that both branches are compiled in every generation. Outside 3.09 the
    // press must change no pixel.
    if (!GEN_309) {
        EXPECT_TRUE(driver().requests.empty()) << "the buttons are part of the title bitmap";
        return;
    }
    // The cross moved one pixel right and down: glyph row 2 column 2 ('x') at (X+3+1, T+11+1).
    const int X = R() - 21;
    // Unpressed, glyph column c lies at X + 1 + c and row r at T + 9 + r. The pressed look adds
    // one to both, which takes this pixel from (414,68) to (415,69).
    EXPECT_EQ(driver().at(X + 4, T + 12), 0);
    EXPECT_EQ(driver().at(X, T + 12), 1) << "dark edge of the pressed look (Colors,4)";
}

// Requests that reach the driver while the pointer is shown, counted in front of the driver.
dos::FarPtr recordingDriver;
// The vector takes a plain code address, which cannot carry captured state, so the count and the
// driver to call live at namespace scope.
int requestsUnderThePointer = 0;
// Stands in for the driver on its vector, then passes the registers on, so that drawing and
// recording go on as usual.
void pointerWatch(dos::Registers& regs) {
    if (kernel().visible) ++requestsUnderThePointer;
    dos::callFar(recordingDriver, regs);
}

TEST_F(WindowTest, EveryDrawingIsMadeWithThePointerHiddenAndShowsItAgain) {
    // Read before the vector is changed. Read afterwards it would give the watch itself, which
    // would then call itself without end.
    recordingDriver = dos::getVector(VEC_GRAPHICS);
    dos::setVector(VEC_GRAPHICS, dos::codeAddress(pointerWatch));
    requestsUnderThePointer = 0;
    w.draw();
    w.draw();
    pointerAt(R() - 21 + 1, T + 9, true);
    w.pollClose();
    w.restoreBackground();
    w.draw();
    w.close();
    // Gives the zero below its weight: hundreds of drawing requests were made while the watch was
    // in place.
    EXPECT_GT(driver().drawingCount(), 300u);
    EXPECT_EQ(requestsUnderThePointer, 0);
    EXPECT_TRUE(kernel().visible);
    // The checks above are EXPECTs, which go on after a failure, so the vector is put back even
    // when one of them fails.
    dos::setVector(VEC_GRAPHICS, recordingDriver);
}

// --- placing, colours, titles -------------------------------------------------------------

TEST_F(WindowTest, CentringHalvesTheScreenAndTheSizeEachTruncated) {
    // Each half is truncated before the subtraction, and y is then raised by 50. In the second
    // case x is 400 - 175 = 225, where halving the difference of 449 would give 224, and y is 300
    // - 125 - 50 = 125.
    struct Case { int maxX, maxY, width, height, x, y; };
    const Case cases[] = {{639, 479, 350, 300, 144, 39}, {800, 600, 351, 251, 225, 125}, {639, 479, 350, 250, 144, 64}};
    for (const Case& c : cases) {
        driver().maxX = c.maxX;
        driver().maxY = c.maxY;
        Window v;
        v.init();
        EXPECT_EQ(v.positioned, 0);
        // A coordinate of -1 asks for centring on that axis and is replaced by the real value at
        // once.
        v.setBounds(-1, -1, c.width, c.height);
        EXPECT_EQ(v.x, c.x);
        EXPECT_EQ(v.y, c.y);
        EXPECT_EQ(v.positioned, 1);
        // The axes are independent: x is centred again while the given y of 7 stands.
        v.setBounds(-1, 7, c.width, c.height);
        EXPECT_EQ(v.y, 7);
    }
}

TEST_F(WindowTest, InitialValuesAndTitlesCutToTheirBuffer) {
    Window v;
    v.init();
    EXPECT_EQ(std::string(v.title), "Ui Test");
    EXPECT_EQ(v.x, 100);
    EXPECT_EQ(v.closeOffset, 21);
    EXPECT_EQ(v.minimizeOffset, 51);
    EXPECT_EQ(v.titleShade, 160);
#if MORVEL_LIBRARY == MORVEL_LIBRARY_CURRENT
    EXPECT_EQ(v.minWidth, 131);
    EXPECT_EQ(v.minHeight, 110);
#endif
    v.icon = 0x1234;
    const std::string longTitle(120, 'q');
    v.setTitle(longTitle.c_str());
    EXPECT_EQ(std::string(v.title), longTitle.substr(0, 79));
    EXPECT_EQ(v.icon, 0x1234) << "nothing written past the title";
}

TEST_F(WindowTest, ALongTitleIsCutAtAWordBeforeTheTitleButtonsAndLeavesNoGhost) {
    w.setTitle("Slider Test Program Slider Test Program Slider Test Program Slider Test Program");
    w.draw();
    // 266 pixels from the shadow's column to the bar's end in 3.11, 268 to the minimise
    // button in 3.09: 33 characters of the stand-in font.
    const std::vector<GfxRequest> texts = requests(op(GfxOp::Text));
    ASSERT_EQ(texts.size(), 2u);
    for (const GfxRequest& t : texts) EXPECT_EQ(t.text, "Slider Test Program Slider...");
    EXPECT_EQ(std::string(w.title).size(), 79u) << "the record keeps the whole title";
    w.restoreBackground();
    EXPECT_TRUE(screenIsUnder()) << "nothing of the title is left beyond the window";

    // A title without a space is cut within its word; one that fits is drawn whole.
    w.setTitle(std::string(60, 'q').c_str());
    clearRecords();
    w.draw();
    EXPECT_EQ(requests(op(GfxOp::Text)).back().text, std::string(30, 'q') + "...");
    w.setTitle("Ui Test");
    clearRecords();
    w.draw();
    EXPECT_EQ(requests(op(GfxOp::Text)).back().text, "Ui Test");
}

#if MORVEL_LIBRARY != MORVEL_LIBRARY_309
TEST_F(WindowTest, LoadColorsReadsTheFrameAndTitleRamps) {
    setColor(1, 12);
    setColor(2, 5);
    w.loadColors();
    EXPECT_EQ(w.frameRamp, 12);
    EXPECT_EQ(w.titleRamp, 5);
    kernel().registry.erase(colorKey(2));
    w.loadColors();
    EXPECT_EQ(w.titleRamp, 0) << "a missing key counts as 0";
}

TEST_F(WindowTest, TitleBitmapLetterThatComesOutTransparentIsNotDrawn) {
    w.frameRamp = 12; // 'g' is shade 7: 12 * 16 + 7 = 199
    w.draw();
    int gs = 0;
    for (const auto& row : TITLE_BITMAP) gs += int(std::count(row, row + TITLE_BITMAP_COLUMNS, 'g'));
    // Without a 'g' in the bitmap the pixel count below would hold and prove nothing about leaving
    // pixels out.
    ASSERT_GT(gs, 0);
    std::vector<GfxRequest> bitmap;
    for (const GfxRequest& r : requests(op(GfxOp::PutPixel)))
        if (r.values[0] >= R() - 52 && r.values[1] <= T + 18) bitmap.push_back(r);
    // The bitmap fills columns R() - 52 to R() - 1 and rows T + 1 to T + 18, which makes 52 * 18 =
    // 936 pixels, less one for each 'g'.
    EXPECT_EQ(int(bitmap.size()), 936 - gs);
    for (const GfxRequest& r : bitmap) EXPECT_NE(r.values[2], 199);
    EXPECT_EQ(driver().at(R() - 52, T + 1), 12 * 16 + 13) << "'a' is shade 13";
    EXPECT_EQ(driver().at(R() - 52 + 22, T + 1 + 7), 12 * 16 + 2) << "'l' is shade 2";
    EXPECT_EQ(driver().at(R() - 1, T + 1), 12 * 16 + 4) << "the frame is drawn over the bitmap's last column";
}
#endif

TEST_F(WindowTest, MissingIconIsLoggedAndTheTitleStartsAtEleven) {
    w.setIcon("NOICON.QMI");
    EXPECT_EQ(kernel().log, std::vector<std::string>{"F Program (Ui Test) could not find his icon NOICON.QMI"});
    EXPECT_EQ(w.icon, 0);
    w.draw();
    const std::vector<GfxRequest> texts = requests(op(GfxOp::Text));
    // The title is written twice, first one pixel to the right and down as a shadow, then in its
    // place. The order matters, since the second text has to lie on top.
    ASSERT_EQ(texts.size(), 2u);
    const int top = WINDOW_LOOK.textTop;
    EXPECT_EQ(texts[0].values[0], L + 12);
    EXPECT_EQ(texts[0].values[1], T + top + 1);
    EXPECT_EQ(texts[1].values[0], L + 11);
    EXPECT_EQ(texts[1].values[1], T + top);
    EXPECT_EQ(texts[1].text, "Ui Test");
}

TEST_F(WindowTest, IconIsDrawnColumnByColumnWithItsTransparentPixelsLeftOut) {
    writeIcon("WTEST.QMI", asymmetricIcon());
    w.setIcon("WTEST.QMI");
    ASSERT_NE(w.icon, 0);
    // The runtime notes the same handle so that it can free the block itself. Whoever frees the
    // icon therefore has two places to clear, as close() does.
    EXPECT_EQ(runtime().iconBlock, w.icon);
    w.draw();
    const int top = T + WINDOW_LOOK.iconTop;
    EXPECT_EQ(driver().at(L + 7 + 0, top + 2), 40);
    EXPECT_EQ(driver().at(L + 7 + 9, top + 12), 49);
    EXPECT_NE(driver().at(L + 7 + 2, top + 0), 42) << "not drawn row by row";
    // Counts the requests within the icon's square, columns L + 7 to L + 22. Of its 256 pixels 240
    // are transparent and must cause no request.
    int iconPixels = 0;
    for (const GfxRequest& r : requests(op(GfxOp::PutPixel)))
        if (r.values[0] >= L + 7 && r.values[0] < L + 23 && r.values[1] >= top && r.values[1] < top + 16) ++iconPixels;
    EXPECT_EQ(iconPixels, 16);
    // With an icon the title starts 18 columns further right than the L + 11 used without one.
    EXPECT_EQ(requests(op(GfxOp::Text)).back().values[0], L + 29);

    // In the 16-colour mode the icon's colours are mapped, the transparent one stays out.
    clearRecords();
    driver().mode = MODE_16_COLOURS;
    w.x = L + 40; // elsewhere, so that the window is drawn in full again
    w.draw();
    EXPECT_EQ(driver().at(L + 40 + 7, top + 2), mapTo16(40));
    // Transparency has to be decided on the icon's own colour, before the mapping. Decided
    // afterwards, the 240 filler pixels would be drawn like the rest.
    iconPixels = 0;
    for (const GfxRequest& r : requests(op(GfxOp::PutPixel)))
        if (r.values[0] >= L + 47 && r.values[0] < L + 63 && r.values[1] >= top && r.values[1] < top + 16) ++iconPixels;
    EXPECT_EQ(iconPixels, 16) << "the transparent colour would map to a colour of its own";
}

// --- the held background ------------------------------------------------------------------

TEST_F(WindowTest, RedrawInPlaceKeepsWhatTheWindowCoversAndMovingFreesIt) {
    w.draw();
    const uint16_t first = w.background;
    ASSERT_NE(first, 0);
    w.draw();
    w.draw();
    EXPECT_EQ(w.background, first);
    EXPECT_EQ(driver().count(op(GfxOp::SaveArea)), 1u);
    EXPECT_EQ(driver().liveAreas(), 1u);
    w.restoreBackground();
    EXPECT_TRUE(screenIsUnder()) << "no ghost of the window";
    EXPECT_EQ(w.background, 0);
    EXPECT_EQ(driver().liveAreas(), 0u);

    // Elsewhere or another size: the old area is given back without being put back.
    w.draw();
    clearRecords();
    w.x = L + 13;
    w.draw();
    EXPECT_EQ(driver().count(op(GfxOp::PutArea)), 0u);
    EXPECT_EQ(driver().count(op(GfxOp::FreeArea)), 1u);
    EXPECT_EQ(driver().liveAreas(), 1u);
    w.height = H - 20;
    w.draw();
    EXPECT_EQ(driver().liveAreas(), 1u);
    EXPECT_EQ(w.savedX, L + 13);

    // A zero size draws and saves nothing, puts back what it held where it was saved (the
    // window is then gone from the screen), yet notes the new place.
    clearRecords();
    w.width = 0;
    w.x = 5;
    w.draw();
    EXPECT_EQ(driver().count(op(GfxOp::PutArea)), 1u);
    EXPECT_EQ(driver().drawingCount(), 1u);
    EXPECT_EQ(driver().count(op(GfxOp::SaveArea)), 0u);
    EXPECT_EQ(driver().liveAreas(), 0u);
    EXPECT_EQ(w.background, 0);
    EXPECT_EQ(w.savedX, 5);
    clearRecords();
    w.draw();
    EXPECT_EQ(driver().drawingCount(), 0u) << "with nothing held a zero size draws nothing";

    // Drawn once and then at a zero size: the screen is as it was, and a hide keeps it so.
    driver().frame = under;
    w.x = L;
    w.width = W;
    w.draw();
    w.width = 0;
    w.draw();
    EXPECT_TRUE(screenIsUnder()) << "no picture of the window is left";
    w.restoreBackground();
    EXPECT_TRUE(screenIsUnder());
}

TEST_F(WindowTest, DrawTakesNoConventionalMemory) {
    w.draw();
    // Measured after a first draw, so that memory taken once and kept does not count as a loss.
    const uint32_t free = heapFree();
    for (int i = 0; i < 20; ++i) {
        // x runs through 101, 102 and 103, so from the second pass on each draw finds a new place
        // and has to exchange its saved area.
        w.x = int16_t(L + i % 3);
        w.draw();
    }
    pointerAt(L + 30, T + 10, true);
    // The pointer states the drag will read, one after the other. The last has the button up and
    // so ends the drag.
    kernel().script = {{L + 50, T + 40, true}, {L + 60, T + 40, false}};
    w.pollMove();
    w.restoreBackground();
    EXPECT_EQ(heapFree(), free);
}

TEST_F(WindowTest, CloseSkipsDeadHandlesAndGivesBackLiveOnes) {
    writeIcon("WTEST.QMI", asymmetricIcon());
    w.setIcon("WTEST.QMI");
    w.draw();
    // Kept aside because close() sets the window's own field to 0.
    const uint16_t icon = w.icon;
    clearRecords();
    w.close();
    EXPECT_TRUE(screenIsUnder());
    EXPECT_EQ(driver().liveAreas(), 0u);
    EXPECT_EQ(xmsBlockSizeKb(icon), 0) << "icon block freed";
    EXPECT_EQ(runtime().iconBlock, 0);
    EXPECT_EQ(w.background, 0);
    EXPECT_EQ(w.icon, 0);
    EXPECT_EQ(kernel().count(KF_HIDE_POINTER), 1u);
    EXPECT_EQ(kernel().count(KF_SHOW_POINTER), 1u);

    // Handles freed behind the window's back (the runtime's unload frees the icon first).
    w.setIcon("WTEST.QMI");
    w.draw();
    // The window still holds both numbers, but the blocks behind them are gone. close() must
    // neither draw from them nor free them a second time.
    xmsFree(w.background);
    xmsFree(w.icon);
    runtime().iconBlock = 0;
    const uint16_t other = xmsAlloc(1); // may reuse a freed number: it must survive
    ASSERT_NE(other, 0);
    clearRecords();
    w.close();
    EXPECT_EQ(driver().count(op(GfxOp::PutArea)), 0u);
    EXPECT_EQ(driver().count(op(GfxOp::FreeArea)), 0u);
    EXPECT_NE(xmsBlockSizeKb(other), 0);
    EXPECT_EQ(w.background, 0);
    EXPECT_EQ(w.icon, 0);
    xmsFree(other);
}

// --- dragging -----------------------------------------------------------------------------

TEST_F(WindowTest, MoveDoesNotStartWhileThePointerIsHiddenOrOutsideTheGrip) {
    // Three presses follow that must not start a drag, each failing one condition: a shown
    // pointer, a place inside the grip, a button that is down.
    w.draw();
    clearRecords();
    kernel().visible = false;
    pointerAt(L + 20, T + 10, true);
    EXPECT_EQ(w.pollMove(), 0);
    kernel().visible = true;
    pointerAt(R() - 57, T + 10, true); // over the title buttons' end
    EXPECT_EQ(w.pollMove(), 0);
    pointerAt(L + 20, T + 10, false);
    EXPECT_EQ(w.pollMove(), 0);
    EXPECT_EQ(driver().drawingCount(), 0u);
    EXPECT_EQ(layoutCalls(), 0);
}

TEST_F(WindowTest, DragThatEndsWhereItStartedRestoresNothing) {
    w.draw();
    const uint16_t held = w.background;
    const std::vector<uint8_t> drawn = driver().frame;
    pointerAt(L + 20, T + 10, true);
    // Goes 40 right and 80 down, comes back and lets go at the start. An outline was shown on the
    // way, yet the move reports 0 and asks for no layout.
    kernel().script = {{L + 60, T + 90, true}, {L + 20, T + 10, true}, {L + 20, T + 10, false}};
    EXPECT_EQ(w.pollMove(), 0);
    EXPECT_EQ(layoutCalls(), 0);
    EXPECT_EQ(w.background, held);
    EXPECT_EQ(w.x, L);
    EXPECT_TRUE(driver().frame == drawn) << "the outline is gone, the window untouched";
    EXPECT_EQ(driver().liveAreas(), 1u) << "only the held background";
    EXPECT_EQ(kernel().shape, 0);
}

TEST_F(WindowTest, DragMovesTheOutlineInsideTheScreenAndRedrawsAtTheEnd) {
    w.draw();
    int drawnAt = -1;
    onLayout() = [&] {
        drawnAt = w.x;
        w.draw();
    };
    pointerAt(L + 20, T + 10, true);
    kernel().script = {{L + 27, T + 13, true}, {L + 27, T + 13, true}, {L + 47, T + 23, true}, {L + 47, T + 23, false}};
    std::vector<int> shapes;
    EXPECT_EQ(w.pollMove(), 1);
    EXPECT_EQ(w.x, L + 27);
    EXPECT_EQ(w.y, T + 13);
    EXPECT_EQ(layoutCalls(), 1);
    EXPECT_EQ(drawnAt, L + 27);
    ASSERT_EQ(kernel().count(KF_SET_POINTER_BOUNDS), 1u);
    EXPECT_EQ(kernel().only(KF_SET_POINTER_BOUNDS)[0].values, (Values{20, 10, 639 - W + 20, 479 - H + 10}));
    Values shapesSet;
    for (const KernelCall& c : kernel().only(KF_SET_POINTER_SHAPE)) shapesSet.push_back(c.values.at(0));
    EXPECT_EQ(shapesSet, (Values{5, 0}));
    EXPECT_EQ(kernel().count(KF_RESET_POINTER_BOUNDS), 1u);
    EXPECT_EQ(kernel().only(KF_WINDOW_ACTION).at(0).values, Values{OWN_VECTOR});
    const std::vector<GfxRequest> outlines = requests(op(GfxOp::Rectangle));
    ASSERT_EQ(outlines.size(), 2u) << "one outline per new position";
    EXPECT_EQ(outlines[1].values, (Values{L + 27, T + 13, L + 27 + W, T + 13 + H, 8}));
    EXPECT_EQ(driver().liveAreas(), 1u) << "strips and the old background given back";
    EXPECT_TRUE(kernel().visible);
    EXPECT_FALSE(kernel().left);
    // What the window covered is back where it is no more.
    for (int y = T; y <= T + H; ++y)
        for (int x = L; x < L + 27; ++x) ASSERT_EQ(driver().at(x, y), under[size_t(y) * 640 + size_t(x)]);
}

// The window stack: the draw puts the window in front at its rectangle, and while the kernel
// says the input belongs elsewhere the window sees the pointer nowhere and the button up.
TEST_F(WindowTest, DrawnIntoTheStackItTakesOnlyTheInputTheKernelGivesIt) {
    runtime().inStack = 0;
    pointerAt(R() - 15, T + 12, true); // on the close box, pressed
    w.draw();
    ASSERT_EQ(kernel().count(KF_WINDOW_SHOWN), 1u);
    EXPECT_EQ(kernel().only(KF_WINDOW_SHOWN)[0].values, (Values{OWN_VECTOR, 0, L, T, L + W, T + H}));
    EXPECT_EQ(kernel().count(KF_WINDOW_INPUT), 0u) << "asked only from the next refresh on";

    kernel().windowInput = 0; // elsewhere
    pointerAt(R() - 15, T + 12, true);
    int x = 0, y = 0;
    cachedMousePosition(x, y);
    EXPECT_EQ(mouseInRect(0, 0, 639, 479), 0) << x << "," << y;
    EXPECT_EQ(isLeftDown(), 0);
    EXPECT_EQ(w.pollClose(), 0);
    EXPECT_EQ(w.closePressed, 0) << "no latch from a press that is not its own";
    pointerAt(L + 20, T + 10, true);
    EXPECT_EQ(w.pollMove(), 0);
    EXPECT_EQ(kernel().count(KF_WINDOW_ACTION), 0u);

    kernel().windowInput = 1; // its own
    pointerAt(R() - 15, T + 12, true);
    EXPECT_EQ(isLeftDown(), 1);
    EXPECT_EQ(w.pollClose(), 0);
    EXPECT_EQ(w.closePressed, 1);

    clearRecords();
    w.restoreBackground();
    ASSERT_EQ(kernel().count(KF_WINDOW_GONE), 1u);
    EXPECT_EQ(kernel().only(KF_WINDOW_GONE)[0].values, (Values{OWN_VECTOR, 0, 1})) << "it puts back what it saved";
    w.restoreBackground();
    EXPECT_EQ(kernel().count(KF_WINDOW_GONE), 1u) << "out once";
}

// A window that has nothing to put back leaves its picture on the screen, and says so, so that
// the desktop paints its place again.
TEST_F(WindowTest, AWindowWithNothingToPutBackSaysSoWhenItLeavesTheStack) {
    w.draw();
    gfxFreeArea(w.background);
    w.background = 0;
    clearRecords();
    w.close();
    ASSERT_EQ(kernel().count(KF_WINDOW_GONE), 1u);
    EXPECT_EQ(kernel().only(KF_WINDOW_GONE)[0].values, (Values{OWN_VECTOR, 0, 0}));

    // Hidden with nothing to put back.
    w.draw();
    gfxFreeArea(w.background);
    w.background = 0;
    clearRecords();
    w.restoreBackground();
    ASSERT_EQ(kernel().count(KF_WINDOW_GONE), 1u);
    EXPECT_EQ(kernel().only(KF_WINDOW_GONE)[0].values, (Values{OWN_VECTOR, 0, 0}));

    w.draw();
    clearRecords();
    w.close();
    ASSERT_EQ(kernel().count(KF_WINDOW_GONE), 1u);
    EXPECT_EQ(kernel().only(KF_WINDOW_GONE)[0].values, (Values{OWN_VECTOR, 0, 1}));
}

#if MORVEL_LIBRARY == MORVEL_LIBRARY_CURRENT
TEST_F(WindowTest, ResizeByTheBottomLeftGripAlwaysLaysOut) {
    w.draw();
    pointerAt(L + 3, B() - 3, true);
    EXPECT_EQ(w.pollResize(), 1);
    EXPECT_EQ(layoutCalls(), 1) << "also when nothing changed";
    EXPECT_EQ(w.width, W);
    EXPECT_EQ(w.height, H);
    ASSERT_EQ(kernel().count(KF_SET_POINTER_BOUNDS), 1u);
    EXPECT_EQ(kernel().only(KF_SET_POINTER_BOUNDS)[0].values, (Values{0, T + 110, L + W - 131, 479 - 46}));

    w.draw();
    pointerAt(L + 3, B() - 3, true);
    kernel().script = {{L - 30, B() + 17, true}, {L - 30, B() + 17, false}};
    EXPECT_EQ(w.pollResize(), 1);
    EXPECT_EQ(w.x, L - 30);
    EXPECT_EQ(w.y, T);
    EXPECT_EQ(w.width, W + 30);
    EXPECT_EQ(w.height, H + 17) << "the bottom edge goes where the pointer is";
    EXPECT_EQ(layoutCalls(), 2);
    Values shapesSet;
    for (const KernelCall& c : kernel().only(KF_SET_POINTER_SHAPE)) shapesSet.push_back(c.values.at(0));
    EXPECT_EQ(shapesSet, (Values{3, 0}));
    EXPECT_EQ(driver().liveAreas(), 0u);
    EXPECT_TRUE(screenIsUnder());

    pointerAt(L + 20, B() + 20 - 3, true); // outside the grip
    EXPECT_EQ(w.pollResize(), 0);
}
#endif

// --- the 3.09 drawing ---------------------------------------------------------------------

#if MORVEL_LIBRARY == MORVEL_LIBRARY_309
TEST_F(WindowTest, Glyph309ButtonsShowAbsentInertAndActive) {
    w.minimizeState = BUTTON_ABSENT;
    w.maximizeState = BUTTON_INERT;
    w.draw();
    const int maxX = R() - 36, closeX = R() - 21;
    // Maximise glyph row 1 "  xxxxxx ": column 2 at (X+3, T+10) in grey; the close cross in ink.
    EXPECT_EQ(driver().at(maxX + 3, T + 10), 8);
    EXPECT_EQ(driver().at(closeX + 4, T + 11), 0);
    EXPECT_EQ(driver().at(closeX + 2, T + 11), 8) << "the '.' of the cross";
    EXPECT_EQ(driver().at(R() - 51 + 1, T + 9), 126 + 6) << "no minimise button over the stripes";
    EXPECT_EQ(w.titleShade, 126);
    EXPECT_EQ(driver().at(L + 2, T + 2), 15) << "highlight corner pixel (Colors,3)";
    EXPECT_EQ(driver().at(R(), T + 5), 1) << "dark edge (Colors,4)";
    EXPECT_EQ(driver().at(L + 100, T + 13), 126 + 8) << "the middle stripe";
}

TEST_F(WindowTest, Glyph309TitleShadeFollowsTheMode) {
    // Key 11 keeps its 126 from SetUp, so a shade of 40 proves that the 16-colour mode goes by key
    // 7.
    setColor(7, 40);
    driver().mode = MODE_16_COLOURS;
    w.draw();
    EXPECT_EQ(w.titleShade, 40);
}
#endif

} // namespace
