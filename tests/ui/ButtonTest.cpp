// The bevelled button, the gradient button and the click area against the stand-in kernel and
// the recording driver, in the generation the binary is linked with.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/GraphicsClient.h"
#include "lib/XmsLibrary.h"
#include "protocol/KernelFunctions.h"
#include "runtime/KernelClient.h"
#include "tests/ui/RequestList.h"
#include "tests/ui/UiFixture.h"
#include "ui/Button.h"
#include "ui/ClickArea.h"
#include "ui/KdeButton.h"
#include "ui/Window.h"
#include "ui/WindowApplet.h"

using namespace morvel;
using namespace uitest;

namespace {

using Lines = std::vector<std::string>;

// This sits at namespace scope because WindowHooks takes it as a template argument, which needs an
// object with static storage; a local window would not compile.
Window hookWindow; // never drawn: its hooks' part for the buttons alone is looked at

// --- the press machine ---------------------------------------------------------------------

struct ClickCase {
    // 0 is idle, 1 is armed with the pointer over the button, 2 is pressed.
    int state;
    bool inside, down;
    int after;
    ButtonAction action;
    int clicked;
};

// Three states times inside or outside times down or up gives these twelve rows, so each
// combination appears once. Leaving from state 1 gives no action because arming draws nothing that
// would have to be undone; leaving from state 2 gives Leave because the sunken face must be raised
// again.
const ClickCase CLICK_CASES[] = {
    {0, true, false, 1, ButtonAction::None, 0},     // hovering arms
    {0, true, true, 1, ButtonAction::None, 0},      // entering held arms; the next poll presses
    {1, true, true, 2, ButtonAction::Press, 0},
    {1, true, false, 1, ButtonAction::None, 0},     // armed, waiting
    {2, true, true, 2, ButtonAction::None, 0},      // still held
    {2, true, false, 0, ButtonAction::Release, 1},  // the click
    {2, false, true, 0, ButtonAction::Leave, 0},
    {2, false, false, 0, ButtonAction::Leave, 0},
    {1, false, true, 0, ButtonAction::None, 0},
    {1, false, false, 0, ButtonAction::None, 0},
    {0, false, true, 0, ButtonAction::None, 0},
    {0, false, false, 0, ButtonAction::None, 0},
};

TEST(ButtonClickStep, EveryStateInsideAndButtonCase) {
    for (const ClickCase& c : CLICK_CASES) {
        const ButtonStep s = buttonClickStep(c.state, c.inside, c.down);
        // The trace names the failing row, since the expectations below print nothing but bare
        // numbers.
        SCOPED_TRACE("state " + std::to_string(c.state) + (c.inside ? " inside" : " outside") +
                     (c.down ? " down" : " up"));
        EXPECT_EQ(s.state, c.after);
        EXPECT_EQ(s.action, c.action);
        EXPECT_EQ(s.clicked, c.clicked);
    }
}

// --- Button --------------------------------------------------------------------------------

// The generation's four bevel colours (outer top-left, outer bottom-right, inner top-left,
// inner bottom-right) and the face's fill for the button below.
struct Colours {
    int p, q, s, u, fill;
};
// In the 309 generation these are the four separate fields that SetUp fills: lightEdge, darkEdge,
// face and shadow, with the face as fill. In the others they are all derived from face, 39 in
// SetUp: 39 + 6 = 45, 39 - 6 = 33, 39 + 3 = 42 and 39 - 3 = 36.
constexpr Colours RAISED = GEN_309 ? Colours{14, 3, 11, 9, 11} : Colours{45, 33, 42, 36, 42};
// The 309 values do not follow the fields set in SetUp: they are fixed, and equal the colours init
// gives. The other generations swap the light and dark of the raised pairs.
constexpr Colours SUNKEN = GEN_309 ? Colours{0, 15, 8, 7, 11} : Colours{33, 45, 36, 42, 42};

// Width and height are added to the corner and both ends belong to the button, so 61 by 23 at (30,
// 50) covers 62 columns and 24 rows.
class ButtonTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        b.init();
        b.setBounds(30, 50, 61, 23);
#if MORVEL_LIBRARY == MORVEL_LIBRARY_309
        // The four colours differ from each other and from the values init gives, so a line drawn
        // from the wrong field, or from a default, shows up in the request list.
        b.darkEdge = 3;
        b.lightEdge = 14;
        b.shadow = 9;
        b.face = 11;
#else
        // Ramp 2, shade 7, which is 39. A shade in the middle of the ramp leaves room for the
        // bevel's steps of 6 up and down without running into a neighbouring ramp (32 to 47).
        b.face = 2 * 16 + 7;
#endif
        b.textColor = 5;
        b.setCaption("Ok");
    }
    // The eight lines of the bevel of the button above, x 30..91, y 50..73.
    static Lines bevel(const Colours& c) {
        // The order counts, as the tests compare whole request lists. The top and left lines stop
        // one pixel short, so the top right and bottom left corners take the bottom-right colour,
        // and no pixel of a ring is drawn in two colours.
        return {line(30, 50, 90, 50, c.p), line(30, 50, 30, 72, c.p), line(30, 73, 91, 73, c.q),
                line(91, 50, 91, 72, c.q), line(31, 51, 89, 51, c.s), line(31, 51, 31, 71, c.s),
                line(31, 72, 90, 72, c.u), line(90, 51, 90, 71, c.u)};
    }
    // The first list is taken by value, so the caller's list stays as it was and calls can be
    // nested.
    static Lines plus(Lines a, const Lines& more) {
        a.insert(a.end(), more.begin(), more.end());
        return a;
    }
    // One slice: the pointer at (x, y) with the left button as given, then the poll.
    int pollAt(int x, int y, bool left) {
        // The pointer moves before the poll, and there is one poll for each call. A click
        // therefore takes at least three calls: one to arm, one to press, one to release.
        pointerAt(x, y, left);
        return b.pollClick();
    }
    Button b;
};

TEST_F(ButtonTest, InitGivesTheInitialValues) {
    // Values other than the initial ones are put in first, so the checks prove that init writes
    // these fields and does not merely find them untouched.
    b.state = 2;
    b.hAlign = 5;
    b.init();
    EXPECT_EQ(b.x + b.y + b.width + b.height, 0);
    EXPECT_EQ(b.style, 1);
    EXPECT_EQ(b.state, 0);
    EXPECT_EQ(b.font, 6);
    EXPECT_EQ(b.hAlign, 1);
    EXPECT_EQ(b.vAlign, 1);
    EXPECT_STREQ(b.caption, "Button");
    EXPECT_EQ(b.fontSize, 1);
#if MORVEL_LIBRARY == MORVEL_LIBRARY_309
    EXPECT_EQ(b.darkEdge, 0);
    EXPECT_EQ(b.lightEdge, 15);
    EXPECT_EQ(b.shadow, 8);
    EXPECT_EQ(b.face, 7);
#else
    EXPECT_EQ(b.face, 1);
#endif
}

TEST_F(ButtonTest, LoadColorsReadsTheGenerationsKeys) {
    // Four different values show which key feeds which field. In 309 key 1 is the face, 2 the
    // shadow, 3 the light edge and 4 the dark edge; the other generations use key 1 alone, as a
    // ramp number: 3 * 16 + 7 = 55.
    setColor(1, 3);
    setColor(2, 21);
    setColor(3, 22);
    setColor(4, 23);
    b.loadColors();
#if MORVEL_LIBRARY == MORVEL_LIBRARY_309
    EXPECT_EQ(b.darkEdge, 23);
    EXPECT_EQ(b.lightEdge, 22);
    EXPECT_EQ(b.shadow, 21);
    EXPECT_EQ(b.face, 3);
    EXPECT_STREQ(b.caption, "Ok");
#else
    EXPECT_EQ(b.face, 3 * 16 + 7);
    EXPECT_STREQ(b.caption, ""); // the caption is set after the colours
#endif
}

TEST_F(ButtonTest, DrawsBevelFaceAndClippedCaptionInOrderWithThePointerHidden) {
    clearRecords();
    b.draw();
    // The caption is measured before the view is set, and its position counts from the view's
    // corner: half of 61 is 30, less half of the 16 pixel text, gives 22. The view ends at 90, 72,
    // one pixel short of the button's last column and row.
    EXPECT_EQ(requestLines(), plus(bevel(RAISED), {"bar 32 52 89 71 1 " + std::to_string(RAISED.fill),
                                                   "width 6 1 'Ok'", "view 30 50 90 72 1",
                                                   "text 22 16 5 6 1 'Ok'", "unview"}));
    // The pointer must be hidden before the first drawing request and shown after the last. The
    // check looks at the ends of the list, so calls in between do not break it.
    const std::vector<uint8_t> f = kernelFunctions();
    ASSERT_GE(f.size(), 2u);
    EXPECT_EQ(f[0], KF_POINTER_VISIBLE);
    EXPECT_EQ(f[1], KF_HIDE_POINTER);
    EXPECT_EQ(f.back(), KF_SHOW_POINTER);
    EXPECT_EQ(kernel().visible, true);
}

TEST_F(ButtonTest, StylesChooseTheBevelAndTheFacesExtent) {
    b.style = 0;
    clearRecords();
    b.draw();
    Lines got = requestLines();
    // Eight bevel lines and the face's bar make nine; the caption's requests after them are cut
    // off, as they do not depend on the style. Style 0 sinks the bevel but keeps the raised fill.
    got.resize(9);
    EXPECT_EQ(got, plus(bevel(SUNKEN), {"bar 32 52 89 71 1 " + std::to_string(RAISED.fill)}));
    b.style = 2;
    clearRecords();
    b.draw();
    // Without a bevel the bar takes over the two-pixel rim as well, so it runs from corner to
    // corner instead of starting at 32, 52.
    EXPECT_EQ(requestLines().front(), "bar 30 50 91 73 1 " + std::to_string(RAISED.fill));
    EXPECT_EQ(driver().count(uint8_t(GfxOp::Line)), 0u);
}

TEST_F(ButtonTest, OnlyTheGenerationsNoFaceValueLeavesTheFaceUndrawn) {
    struct Case {
        uint8_t face;
        size_t bars;
    };
    // Each generation is tried with its own value and with the other's. The other's value is an
    // ordinary colour here and has to give one bar, and the caption is drawn in both cases.
    const Case cases[] = {{GEN_309 ? uint8_t(193) : uint8_t(255), 0}, {GEN_309 ? uint8_t(255) : uint8_t(193), 1}};
    for (const Case& c : cases) {
        b.face = c.face;
        clearRecords();
        b.draw();
        EXPECT_EQ(driver().count(uint8_t(GfxOp::Bar)), c.bars) << int(c.face);
        EXPECT_EQ(driver().count(uint8_t(GfxOp::Text)), 1u);
    }
}

TEST_F(ButtonTest, CaptionAlignments) {
    // "Ok" is 16 pixels wide in the stand-in font; the button is 61 x 23.
    struct Case {
        int8_t h, v;
        int tx, ty; // relative to the button's corner
    };
    // Horizontally 0 leaves 3 pixels at the left, 1 centres, and 2 leaves 3 at the right: 61 - 16
    // - 3 = 42. Any other tested value is itself the offset, as 7 and 37 show. The vertical
    // setting does not work that way: 9 gives 0.
    const Case cases[] = {{0, 0, 3, 12}, {1, 1, 22, 16}, {2, 2, 42, 21}, {7, 9, 7, 0}, {37, 1, 37, 16}};
    for (const Case& c : cases) {
        b.hAlign = c.h;
        b.vAlign = c.v;
        clearRecords();
        b.draw();
        const std::vector<GfxRequest> texts = driver().only(uint8_t(GfxOp::Text));
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].values[0], c.tx) << int(c.h);
        EXPECT_EQ(texts[0].values[1], c.ty) << int(c.v);
    }
}

TEST_F(ButtonTest, ZeroSizeOrEmptyCaptionDrawsLess) {
    b.setBounds(30, 50, 0, 23);
    clearRecords();
    b.draw();
    EXPECT_TRUE(driver().requests.empty());
    // The size is looked at before the pointer is touched, so a button without a width causes no
    // kernel call at all.
    EXPECT_TRUE(kernel().calls.empty());
    b.setBounds(30, 50, 61, 0);
    b.draw();
    EXPECT_TRUE(driver().requests.empty());
    b.setBounds(30, 50, 61, 23);
    b.setCaption("");
    b.draw();
    EXPECT_EQ(driver().count(uint8_t(GfxOp::TextWidth)) + driver().count(uint8_t(GfxOp::Text)), 0u);
    // The records were not cleared since the draws without a size, so a count of 1 also confirms
    // that those drew no face.
    EXPECT_EQ(driver().count(uint8_t(GfxOp::Bar)), 1u);
}

TEST_F(ButtonTest, ALongCaptionIsCutAndDrawnOnlyInsideTheButton) {
    const std::string longText(120, 'W');
    // fontSize serves as a marker: a copy running past the end of caption would overwrite the 9.
    b.fontSize = 9;
    b.setCaption(longText.c_str());
    EXPECT_EQ(std::strlen(b.caption), BUTTON_CAPTION_CHARS);
    EXPECT_EQ(b.fontSize, 9) << "the field after the caption is untouched";
    b.fontSize = 1;
    // Aligned left, the long text starts inside the button and runs out at its right, so the view
    // has something to cut off. Colour 12 occurs in neither bevel nor face, so counting it counts
    // caption pixels.
    b.hAlign = 0;
    b.textColor = 12;
    b.draw();
    EXPECT_GT(driver().countColour(30, 50, 91, 73, 12), 0);
    // Equal counts for the whole screen and for the view mean that no caption pixel fell outside,
    // not even on the last column or row of the button.
    EXPECT_EQ(driver().countColour(0, 0, 639, 479, 12), driver().countColour(30, 50, 90, 72, 12));
}

TEST_F(ButtonTest, AClickNeedsThreePollsAndGivesTheSavedFaceBackToTheXmsManager) {
    b.draw();
    const std::vector<uint8_t> raised = driver().frame;
    EXPECT_EQ(pollAt(60, 60, false), 0);
    EXPECT_EQ(b.state, 1);
    EXPECT_TRUE(driver().requests.size() > 0);
    clearRecords();
    EXPECT_EQ(pollAt(60, 60, true), 0);
    EXPECT_EQ(b.state, 2);
    ASSERT_NE(b.saved, 0);
    const std::string handle = std::to_string(b.saved);
    // The area inside the outer ring is saved and put back one pixel further right and down. The
    // bevel has to follow the put, because the moved copy reaches column 90 and row 72, which
    // belong to the inner ring.
    EXPECT_EQ(requestLines(), plus({"save 31 51 89 71", "put 32 52 " + handle}, bevel(SUNKEN)));
    EXPECT_EQ(kernel().visible, true);
    // The face and the caption moved one pixel right and down.
    int moved = 0;
    // The range stops at column 89 and row 71, since the sunken bevel is drawn over what the copy
    // left beyond them.
    for (int y = 53; y <= 71; ++y)
        for (int x = 33; x <= 89; ++x) {
            EXPECT_EQ(driver().at(x, y), raised[size_t((y - 1) * 640 + x - 1)]) << x << "," << y;
            // Counting the pixels that differ from their old value shows that something really
            // moved; on a face of one flat colour the comparison above would hold without any
            // shift.
            moved += driver().at(x, y) != raised[size_t(y * 640 + x)];
        }
    EXPECT_GT(moved, 0);
    EXPECT_EQ(pollAt(61, 62, true), 0) << "still held";
    EXPECT_EQ(b.state, 2);

    clearRecords();
    EXPECT_EQ(pollAt(61, 62, false), 1);
    EXPECT_EQ(b.state, 0);
    // The saved face goes back to where it was taken from, 31, 51, and covers the shifted copy;
    // the raised bevel then repairs the ring around it.
    EXPECT_EQ(requestLines(), plus({"put 31 51 " + handle}, bevel(RAISED)));
    EXPECT_EQ(driver().count(uint8_t(GfxOp::FreeArea)), 0u) << "the click frees the block itself";
    EXPECT_EQ(driver().liveAreas(), 0u);
    EXPECT_EQ(b.saved, 0) << "no handle is kept once its block is given back";
    EXPECT_EQ(driver().frame, raised);
    EXPECT_EQ(kernel().visible, true);
    // The click left the button idle with the pointer still over it, so this poll arms it again
    // and reports nothing.
    EXPECT_EQ(pollAt(61, 62, false), 0) << "one click returns 1 once";
}

TEST_F(ButtonTest, EnteringWithTheButtonHeldPressesOnTheNextPoll) {
    b.draw();
    // The left button goes down outside. A press dragged onto the button still counts, but takes
    // one poll to arm before it sinks.
    EXPECT_EQ(pollAt(5, 5, true), 0);
    EXPECT_EQ(pollAt(40, 55, true), 0);
    EXPECT_EQ(b.state, 1);
    EXPECT_EQ(pollAt(40, 55, true), 0);
    EXPECT_EQ(b.state, 2);
    EXPECT_EQ(pollAt(40, 55, false), 1);
}

TEST_F(ButtonTest, LeavingRestoresAtOnceThroughTheDriverAndComingBackDoesNotResume) {
    b.draw();
    const std::vector<uint8_t> raised = driver().frame;
    pollAt(91, 73, false); // the corner belongs to the button
    pollAt(91, 73, true);
    ASSERT_EQ(b.state, 2);
    // The handle is copied now because leaving sets saved to 0, and the expected requests need the
    // number.
    const uint16_t handle = b.saved;
    clearRecords();
    EXPECT_EQ(pollAt(92, 73, true), 0);
    EXPECT_EQ(b.state, 0);
    // The free comes last: the block must live until its picture has been put back. Unlike a
    // click, leaving frees it by a driver request.
    EXPECT_EQ(requestLines(), plus(plus({"put 31 51 " + std::to_string(handle)}, bevel(RAISED)),
                                   {"free " + std::to_string(handle)}));
    EXPECT_EQ(driver().liveAreas(), 0u);
    EXPECT_EQ(b.saved, 0);
    EXPECT_EQ(driver().frame, raised);
    EXPECT_EQ(pollAt(60, 60, true), 0);
    EXPECT_EQ(b.state, 1) << "back over it with the button held: armed, not pressed";
    clearRecords();
    // The button was armed, not pressed, when the release came, so it stays armed, draws nothing
    // and reports no click.
    EXPECT_EQ(pollAt(60, 60, false), 0) << "the release after coming back is no click";
    EXPECT_TRUE(driver().requests.empty());
}

TEST_F(ButtonTest, AFaceBlockGoneBehindTheButtonsBackIsNeitherDrawnNorFreedAgain) {
    b.draw();
    pollAt(60, 60, false);
    pollAt(60, 60, true);
    ASSERT_NE(b.saved, 0);
    xmsFree(b.saved);
    // A nonzero handle is thus no proof that the block is still the button's, which is why the
    // button must not put or free it by the number alone.
    const uint16_t other = xmsAlloc(1); // may well reuse the handle
    ASSERT_NE(other, 0);
    clearRecords();
    EXPECT_EQ(pollAt(200, 200, true), 0);
    // With the face lost, raising the bevel is all that remains; the list holds neither a put nor
    // a free.
    EXPECT_EQ(requestLines(), bevel(RAISED));
    EXPECT_EQ(b.saved, 0);
    EXPECT_NE(xmsBlockSizeKb(other), 0) << "someone else's block is left alone";
    xmsFree(other);
}

TEST_F(ButtonTest, WithoutExtendedMemoryThePressOnlySinksTheBevel) {
    std::vector<uint16_t> taken;
    // The largest free block is taken again and again until none is left. The break ends the loop
    // when an allocation fails although memory is still reported, which would otherwise repeat
    // forever.
    for (uint16_t kb = xmsLargestFreeKb(); kb != 0; kb = xmsLargestFreeKb()) {
        const uint16_t h = xmsAlloc(kb);
        if (h == 0) break;
        taken.push_back(h);
    }
    b.draw();
    pollAt(60, 60, false);
    clearRecords();
    pollAt(60, 60, true);
    EXPECT_EQ(b.state, 2);
    EXPECT_EQ(b.saved, 0);
    // The save is still requested, but as it yields no handle no put follows, and the face stays
    // where it is under the sunken bevel.
    EXPECT_EQ(requestLines(), plus({"save 31 51 89 71"}, bevel(SUNKEN)));
    clearRecords();
    EXPECT_EQ(pollAt(60, 60, false), 1);
    EXPECT_EQ(requestLines(), bevel(RAISED));
    for (uint16_t h : taken) xmsFree(h);
}

TEST_F(ButtonTest, APressStartedAgainAfterTheStateWasResetGivesTheOldFaceBack) {
    b.draw();
    pollAt(60, 60, false);
    pollAt(60, 60, true);
    // The reset leaves saved pointing at a live block. The next press has to free that one before
    // it saves again, or two areas would be live below instead of one.
    b.state = 0; // an applet resetting its buttons mid-press
    pollAt(60, 60, false);
    pollAt(60, 60, true);
    EXPECT_EQ(driver().liveAreas(), 1u);
    pollAt(60, 60, false);
    EXPECT_EQ(driver().liveAreas(), 0u);
}

// A window hidden or a program ended between a press and its release never polls its buttons
// again: the window's hooks give every held face back, draw nothing, and leave the buttons idle,
// so that the next press starts afresh.
TEST_F(ButtonTest, AHideOrAnEndBetweenPressAndReleaseGivesEveryHeldFaceBack) {
    // Both hooks must have the same effect. The second round uses the same button b, so it also
    // depends on the first having left it idle.
    for (const bool unload : {false, true}) {
        SCOPED_TRACE(unload ? "unload" : "hide");
        Button other;
        other.init();
        other.setBounds(130, 50, 61, 23);
        b.draw();
        other.draw();
        pollAt(60, 60, false);
        pollAt(60, 60, true);
        pointerAt(150, 60, true); // the second pressed while the first is not polled again
        // One poll arms and the next presses. Polling the second button does nothing to the first,
        // so two faces are held at the same time.
        other.pollClick();
        other.pollClick();
        ASSERT_EQ(b.state, BUTTON_PRESSED);
        ASSERT_EQ(other.state, BUTTON_PRESSED);
        ASSERT_EQ(driver().liveAreas(), 2u);
        clearRecords();
        if (unload) WindowHooks<hookWindow>::onUnload();
        else WindowHooks<hookWindow>::onHide();
        EXPECT_EQ(driver().liveAreas(), 0u);
        EXPECT_EQ(driver().count(uint8_t(GfxOp::FreeArea)), 2u);
        EXPECT_EQ(driver().count(uint8_t(GfxOp::PutArea)), 0u) << "nothing of the faces is drawn";
        EXPECT_EQ(b.saved, 0);
        EXPECT_EQ(other.saved, 0);
        EXPECT_EQ(b.state, BUTTON_IDLE);
        EXPECT_EQ(other.state, BUTTON_IDLE);
        EXPECT_EQ(pollAt(60, 60, false), 0) << "a release after the hide is no click";
        pollAt(60, 60, true);
        EXPECT_EQ(pollAt(60, 60, false), 1) << "the next press and release click";
        EXPECT_EQ(driver().liveAreas(), 0u);
        clearRecords();
        // The hook has already emptied the list of held presses, so a second pass over it must
        // find nothing to free.
        forgetHeldPresses();
        EXPECT_TRUE(driver().requests.empty()) << "a face given back is given back once";
    }
}

// A button set up again or gone while pressed leaves the list: a later hide touches neither.
TEST_F(ButtonTest, AButtonSetUpAgainOrGoneWhilePressedIsNotVisitedByALaterHide) {
    {
        // The inner block ends this button's life while it is pressed. If it stayed in the list,
        // forgetHeldPresses further down would reach into an object that no longer exists.
        Button gone;
        gone.init();
        gone.setBounds(130, 50, 61, 23);
        pointerAt(150, 60, true);
        gone.pollClick();
        gone.pollClick();
        ASSERT_EQ(gone.state, BUTTON_PRESSED);
        xmsFree(gone.saved); // the applet's own business; only the list matters here
    }
    b.draw();
    pollAt(60, 60, false);
    pollAt(60, 60, true);
    ASSERT_NE(b.saved, 0);
    // Kept apart from the button because init starts it afresh without freeing the block; the test
    // needs the number to look at the block and to free it at the end.
    const uint16_t handle = b.saved;
    b.init();
    forgetHeldPresses();
    EXPECT_NE(xmsBlockSizeKb(handle), 0) << "the list still held the button set up again";
    xmsFree(handle);
}

TEST_F(ButtonTest, PollsAllocateNoConventionalMemory) {
    b.draw();
    const uint32_t before = heapFree();
    for (int i = 0; i < 20; ++i) {
        // Each round is a full click, arm, press and release, followed by a redraw. Twenty of them
        // turn even a small loss per click into a difference in heapFree.
        pollAt(60, 60, false);
        pollAt(60, 60, true);
        pollAt(60, 60, false);
        b.draw();
    }
    EXPECT_EQ(heapFree(), before);
    EXPECT_EQ(driver().liveAreas(), 0u);
}

// --- KdeButton -----------------------------------------------------------------------------

constexpr int RAISED_SHADES[] = {14, 14, 14, 13, 13, 12, 12, 11, 11, 10, 10, 9, 9, 8, 8};
// One shade for each of the 15 rows of the gradient, added to the ramp's first colour. It is not
// the raised table turned round: it stays at 8 for five rows and climbs no higher than 13, so it
// needs its own list.
constexpr int PRESSED_SHADES[] = {8, 8, 8, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

class KdeButtonTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        k.init();
        k.setPosition(140, 210);
        // Ramp 3 covers the colours 48 to 63, which is where the 48 in the expected lines comes
        // from.
        k.ramp = 3;
        k.setCaption("Close");
    }
    // The outer lines leave out the four corner pixels, which makes the button look rounded. Light
    // falls on two rows and one column: at the top and left when raised, at the bottom and right
    // when pressed. The gradient fills what is left, rows 214 to 228 raised and 212 to 226
    // pressed.
    static Lines face(bool up) {
        // x 140..200, y 210..230, shade k is 48 + k
        Lines l = {line(141, 210, 199, 210, 50), line(140, 211, 140, 229, 50), line(141, 230, 199, 230, 50),
                   line(200, 211, 200, 229, 50), line(141, 211, 199, 211, 56), line(141, 211, 141, 229, 56),
                   line(141, 229, 199, 229, 56), line(199, 211, 199, 229, 56)};
        if (up) {
            l.push_back(line(142, 212, 198, 212, 63));
            l.push_back(line(142, 213, 198, 213, 63));
            l.push_back(line(142, 213, 142, 228, 63));
            for (int i = 0; i < 15; ++i) l.push_back(line(143, 214 + i, 198, 214 + i, 48 + RAISED_SHADES[i]));
            // "Close" is 40 wide: 140 + 30 - 20 + 1
            l.push_back("width 6 1 'Close'");
            l.push_back("text 151 225 48 6 1 'Close'");
        } else {
            l.push_back(line(142, 228, 198, 228, 63));
            l.push_back(line(142, 227, 198, 227, 63));
            l.push_back(line(198, 213, 198, 228, 63));
            for (int i = 0; i < 15; ++i) l.push_back(line(142, 212 + i, 197, 212 + i, 48 + PRESSED_SHADES[i]));
            l.push_back("width 6 1 'Close'");
            // One pixel right of and below the raised caption, so the text moves with the press.
            l.push_back("text 152 226 48 6 1 'Close'");
        }
        return l;
    }
    int pollAt(int x, int y, bool left) {
        pointerAt(x, y, left);
        return k.pollClick();
    }
    KdeButton k;
};

TEST_F(KdeButtonTest, InitPositionAndColours) {
    KdeButton fresh;
    fresh.x = 9;
    fresh.init();
    EXPECT_EQ(fresh.x + fresh.y + fresh.width + fresh.height + fresh.state, 0);
    EXPECT_EQ(fresh.font, 6);
    EXPECT_EQ(fresh.ramp, 1);
    EXPECT_STREQ(fresh.caption, "Button");
    EXPECT_EQ(fresh.fontSize, 1);
    EXPECT_EQ(k.width, 60);
    EXPECT_EQ(k.height, 20);
    // The ramp is read from key 4, and the caption set earlier survives, so here the order of
    // setCaption and loadColors does not matter.
    setColor(4, 6);
    k.loadColors();
    EXPECT_EQ(k.ramp, 6);
    EXPECT_STREQ(k.caption, "Close");
}

TEST_F(KdeButtonTest, RaisedAndPressedFacesInOrderWithoutTouchingThePointer) {
    pointerAt(300, 400); // far from the face
    clearRecords();
    k.draw();
    EXPECT_EQ(requestLines(), face(true));
    // For a pointer this far away not even its visibility is asked for.
    EXPECT_TRUE(kernel().calls.empty());
    clearRecords();
    k.drawFace(0);
    EXPECT_EQ(requestLines(), face(false));
    EXPECT_TRUE(kernel().calls.empty());
    KdeButton unplaced;
    // init leaves width and height at 0 until setPosition gives them, and a button without a size
    // draws nothing.
    unplaced.init();
    clearRecords();
    unplaced.draw();
    EXPECT_TRUE(driver().requests.empty());
}

// A face drawn where the pointer's picture may lie (the button from (140, 210) to (200, 230),
// a pointer picture up to 25 pixels square about its hot spot) is drawn with the pointer hidden,
// or the pointer's saved pixels would bring the old face back when it moves; elsewhere the
// pointer is left alone.
TEST_F(KdeButtonTest, DrawHidesThePointerOnlyWhereItsPictureMayMeetTheFace) {
    struct Case {
        int x, y;
        bool shown, hidden;
    };
    // A picture 25 pixels square reaches 24 pixels from its hot spot, so the limits are 140 - 24 =
    // 116 and 200 + 24 = 224 across, 186 and 254 down. 115 and 255 lie just outside. In the last
    // case the pointer is already hidden and must stay so: a show call would make it appear.
    const Case cases[] = {
        {150, 220, true, true},  {130, 200, true, true}, {116, 186, true, true},  {224, 254, true, true},
        {115, 220, true, false}, {150, 255, true, false}, {300, 400, true, false}, {150, 220, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + (c.shown ? " shown" : " hidden"));
        kernel().visible = c.shown;
        pointerAt(c.x, c.y);
        clearRecords();
        k.draw();
        EXPECT_EQ(requestLines(), face(true));
        std::vector<uint8_t> f = kernelFunctions();
        // Asking whether the pointer is visible changes nothing, so that call is dropped and the
        // hide and show pair alone is compared.
        std::erase(f, KF_POINTER_VISIBLE);
        const std::vector<uint8_t> hideAndShow = {KF_HIDE_POINTER, KF_SHOW_POINTER};
        EXPECT_EQ(f, c.hidden ? hideAndShow : std::vector<uint8_t>());
    }
}

TEST_F(KdeButtonTest, AnEmptyCaptionIsStillSent) {
    k.setCaption("");
    clearRecords();
    k.draw();
    // With a width of 0 the text starts at 140 + 30 + 1 = 171. The bevelled button, by contrast,
    // sends no text request for an empty caption.
    EXPECT_EQ(requestLines().back(), "text 171 225 48 6 1 ''");
}

TEST_F(KdeButtonTest, ClickHidesThePointerAroundEachFaceWithoutAsking) {
    k.draw();
    const std::vector<uint8_t> raised = driver().frame;
    EXPECT_EQ(pollAt(150, 220, false), 0);
    clearRecords();
    EXPECT_EQ(pollAt(150, 220, true), 0);
    EXPECT_EQ(k.state, 2);
    EXPECT_EQ(requestLines(), face(false));
    std::vector<uint8_t> f = kernelFunctions();
    // The poll's own questions about position and button are removed. KF_POINTER_VISIBLE is
    // deliberately left in, so asking for it would fail the comparison.
    std::erase(f, KF_POINTER_IN_RECT);
    std::erase(f, KF_POINTER_IN_RECT_TOO);
    std::erase(f, KF_LEFT_DOWN);
    EXPECT_EQ(f, (std::vector<uint8_t>{KF_HIDE_POINTER, KF_SHOW_POINTER}));
    clearRecords();
    EXPECT_EQ(pollAt(150, 220, false), 1);
    EXPECT_EQ(requestLines(), face(true));
    EXPECT_EQ(driver().frame, raised);
    EXPECT_EQ(kernel().visible, true);
}

TEST_F(KdeButtonTest, LeavingRaisesTheFaceAndComingBackDoesNotResume) {
    k.draw();
    pollAt(200, 230, false);
    pollAt(200, 230, true);
    ASSERT_EQ(k.state, 2);
    clearRecords();
    // The last column and row still belong to the button, as the press at (200, 230) shows; 139 is
    // the first column outside on the left.
    EXPECT_EQ(pollAt(139, 230, true), 0);
    EXPECT_EQ(k.state, 0);
    EXPECT_EQ(requestLines(), face(true));
    EXPECT_EQ(pollAt(150, 220, true), 0);
    EXPECT_EQ(pollAt(150, 220, false), 0);
    EXPECT_EQ(k.state, 1);
}

// --- ClickArea -----------------------------------------------------------------------------

using ClickAreaTest = UiTest;

TEST_F(ClickAreaTest, InitKeepsTheLatchAndAClickIsHoverPressRelease) {
    ClickArea a;
    // The latch is the one field init must leave alone, so it gets a value that a reset would
    // change.
    a.clickLatch = 2;
    a.setBounds(5, 6, 7, 8);
    a.init();
    EXPECT_EQ(a.x + a.y + a.width + a.height, 0);
    EXPECT_EQ(a.clickLatch, 2);
    a.clickLatch = 0;
    a.setBounds(300, 100, 41, 17);
    const struct {
        int x, y;
        bool left;
        int clicked, latch;
    } steps[] = {{341, 117, false, 0, 1}, {341, 117, true, 0, 2}, {300, 100, true, 0, 2}, {300, 100, false, 1, 0},
                 {320, 110, true, 0, 1},  {342, 110, true, 0, 0}, {320, 110, false, 0, 1}};
    clearRecords();
    for (const auto& s : steps) {
        pointerAt(s.x, s.y, s.left);
        EXPECT_EQ(a.pollClick(), s.clicked) << s.x << "," << s.y;
        EXPECT_EQ(a.clickLatch, s.latch) << s.x << "," << s.y;
    }
    EXPECT_TRUE(driver().requests.empty());
}

// --- pictures ------------------------------------------------------------------------------

// The button of each kind raised and pressed, against the reference pictures of the
// generation (the gradient button in the current one).
TEST_F(ButtonTest, RaisedAndPressedLookLikeTheirPictures) {
    if (GEN_INFO) GTEST_SKIP() << "the information library's button is the current one's";
    const std::string gen = GEN_309 ? "309" : "311";
#if MORVEL_LIBRARY == MORVEL_LIBRARY_309
    b.darkEdge = 0;
    b.lightEdge = 15;
    b.shadow = 8;
    b.face = 7;
#else
    b.face = 1 * 16 + 7;
#endif
    b.textColor = 0;
    b.setCaption("Ok");
    // The background is filled first because the compared rectangle reaches four pixels beyond the
    // button on each side: 62 + 8 = 70 wide and 24 + 8 = 32 high.
    driver().fill(GEN_309 ? 3 : 2);
    b.draw();
    EXPECT_EQ(frameMatchesReference(26, 46, 70, 32, "button-" + gen + "-raised"), "");
    pollAt(60, 60, false);
    pollAt(60, 60, true);
    EXPECT_EQ(frameMatchesReference(26, 46, 70, 32, "button-" + gen + "-pressed"), "");
    // The release gives the saved face's block back, so the test ends with no press held.
    pollAt(60, 60, false);
}

TEST_F(KdeButtonTest, RaisedAndPressedLookLikeTheirPictures) {
    if (!GEN_CURRENT) GTEST_SKIP() << "pictured in the current library";
    k.ramp = 1;
    driver().fill(7);
    k.draw();
    EXPECT_EQ(frameMatchesReference(136, 206, 70, 30, "button-kde-raised"), "");
    // No release is needed at the end here: this button redraws its face on each change and saves
    // no area that would have to be freed.
    pollAt(150, 220, false);
    pollAt(150, 220, true);
    EXPECT_EQ(frameMatchesReference(136, 206, 70, 30, "button-kde-pressed"), "");
}

} // namespace
