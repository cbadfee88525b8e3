// The check box against the stand-in kernel and the recording driver, in the generation the
// binary is linked with: the current library draws its caption, the 3.09 one has none.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/GraphicsClient.h"
#include "protocol/KernelFunctions.h"
#include "runtime/KernelClient.h"
#include "tests/ui/RequestList.h"
#include "tests/ui/UiFixture.h"
#include "ui/CheckBox.h"

using namespace morvel;
using namespace uitest;

namespace {

using Lines = std::vector<std::string>;

// --- the press machine ---------------------------------------------------------------------

struct StepCase {
    // Names the row in a failure message; the rows run in one loop, so nothing else tells them
    // apart.
    const char* what;
    CheckBoxMachine before; // state, pressFlag, pressDrawn, prevState
    bool inside, down;
    CheckBoxMachine after;
    bool draw;
};

// Takes in the two flags and prevState as well as the visible state, so a step that looks right
// but would spoil the next poll still fails.
bool same(const CheckBoxMachine& a, const CheckBoxMachine& b) {
    return a.state == b.state && a.pressFlag == b.pressFlag && a.pressDrawn == b.pressDrawn &&
           a.prevState == b.prevState;
}

// A press stores the old state in prevState, unless the state is 2 already, and letting go or
// leaving derives the new state from prevState: 0 gives 1, anything else gives 0. So {0,0,0,1}
// pressed becomes {2,1,1,0}, and released {1,0,0,0}. Leaving toggles too but keeps both flags at
// 1, which is why coming back with the button up toggles from prevState again and lands on the
// same state.
const StepCase STEP_CASES[] = {
    {"press over an off box", {0, 0, 0, 1}, true, true, {2, 1, 1, 0}, true},
    {"press over an on box", {1, 0, 0, 0}, true, true, {2, 1, 1, 1}, true},
    {"held over the box", {2, 1, 1, 0}, true, true, {2, 1, 1, 0}, false},
    {"pressed by setState, then held over it", {2, 0, 0, 1}, true, true, {2, 1, 1, 1}, true},
    {"release over a box that was off", {2, 1, 1, 0}, true, false, {1, 0, 0, 0}, true},
    {"release over a box that was on", {2, 1, 1, 1}, true, false, {0, 0, 0, 1}, true},
    {"pressed by setState, released over it", {2, 0, 0, 1}, true, false, {2, 0, 0, 1}, false},
    {"leave held from a box that was on", {2, 1, 1, 1}, false, true, {0, 1, 1, 1}, true},
    {"leave released from a box that was off", {2, 1, 1, 0}, false, false, {1, 1, 1, 0}, true},
    {"pressed by setState, pointer away", {2, 0, 0, 0}, false, false, {1, 0, 0, 0}, true},
    {"back over it after leaving: the toggle is done again", {0, 1, 1, 1}, true, false, {0, 0, 0, 1}, true},
    {"a press after leaving draws no grey", {0, 1, 1, 1}, true, true, {2, 1, 1, 0}, false},
    {"hovering over an off box", {0, 0, 0, 0}, true, false, {0, 0, 0, 0}, false},
    {"hovering over an on box", {1, 0, 0, 1}, true, false, {1, 0, 0, 1}, false},
    {"off, held elsewhere", {0, 0, 0, 1}, false, true, {0, 0, 0, 1}, false},
    {"off, elsewhere", {0, 0, 0, 0}, false, false, {0, 0, 0, 0}, false},
    {"on, held elsewhere", {1, 0, 0, 0}, false, true, {1, 0, 0, 0}, false},
    {"on, elsewhere", {1, 0, 0, 1}, false, false, {1, 0, 0, 1}, false},
    {"a state out of range, pressed over it", {5, 0, 0, 0}, true, true, {2, 1, 1, 5}, true},
    {"and released: it turns off", {2, 1, 1, 5}, true, false, {0, 0, 0, 5}, true},
};

TEST(CheckBoxStep, EveryStateInsideAndButtonCase) {
    for (const StepCase& c : STEP_CASES) {
        // The step is a plain function of the machine, the pointer being inside and the button
        // being down, so no fixture is needed here.
        const CheckBoxStep s = checkBoxStep(c.before, c.inside, c.down);
        EXPECT_TRUE(same(s.after, c.after)) << c.what << ": state " << s.after.state << " flag " << s.after.pressFlag
                                            << " drawn " << s.after.pressDrawn << " prev " << s.after.prevState;
        EXPECT_EQ(s.draw, c.draw) << c.what;
    }
}

// --- CheckBox ------------------------------------------------------------------------------

class CheckBoxTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // init has to come before setPosition, because it sets x and y back to 0.
        c.init();
        c.setPosition(70, 41);
#if MORVEL_CHECKBOX_CAPTION
        c.setCaption("Run it");
#endif
    }
    // The requests of the box at (70, 41) in the given state.
    static Lines look(int state) {
        // Two nested frames, the last number of each line being its colour: the outer one spans
        // 70..82 by 41..53 in 8 and 15, the inner one lies a pixel further in, in 7 and 0. The
        // order matters, since the tests compare whole lists.
        Lines l = {line(70, 41, 82, 41, 8), line(70, 41, 70, 53, 8),  line(82, 41, 82, 53, 15),
                   line(70, 53, 82, 53, 15), line(81, 42, 81, 52, 7), line(71, 52, 81, 52, 7),
                   line(71, 42, 71, 51, 0),  line(71, 42, 80, 42, 0)};
        // States other than 0, 1 and 2 get no inner bar, so the look of state 3 is the frames and,
        // where there is one, the caption.
        if (state == 0 || state == 1) l.push_back("bar 72 43 80 51 1 15");
        if (state == 1) {
            // The mark is centred on (76, 47): a rectangle of 3 by 3 pixels crossed by two strokes
            // of 5.
            l.push_back("rect 75 46 77 48 0");
            l.push_back(line(76, 45, 76, 49, 0));
            l.push_back(line(74, 47, 78, 47, 0));
        }
        if (state == 2) l.push_back("bar 72 43 80 51 1 7");
        // The macro is read as a value here, so it must be defined as 0 or 1 in each generation.
        // The text starts 20 right of and 11 below the box's corner and is the last request.
        if (MORVEL_CHECKBOX_CAPTION) l.push_back("text 90 52 0 6 1 'Run it'");
        return l;
    }
    // The pointer is placed first because poll reads it when called; each call is one turn of the
    // program's loop.
    void pollAt(int x, int y, bool left) {
        pointerAt(x, y, left);
        c.poll();
    }
    CheckBox c;
};

TEST_F(CheckBoxTest, InitClearsAllButThePreviousState) {
    c.state = 1;
    c.pressFlag = 1;
    c.pressDrawn = 1;
    c.prevState = 1;
    c.init();
    // One sum stands for five fields; the values set above are positive, so a field left uncleared
    // shows.
    EXPECT_EQ(c.x + c.y + c.state + c.pressFlag + c.pressDrawn, 0);
    EXPECT_EQ(c.prevState, 1);
    CheckBox fresh;
    EXPECT_EQ(fresh.prevState, 0) << "before any press the box counts as off";
}

TEST_F(CheckBoxTest, EachStateDrawsItsLookWithThePointerHidden) {
    for (int state : {0, 1, 2, 3}) {
        clearRecords();
        c.state = int16_t(state);
        c.draw();
        EXPECT_EQ(requestLines(), look(state)) << state;
        // The visibility is asked for first, then comes one hide and one show. This checks the
        // order of the kernel calls among themselves, not against the drawing requests.
        EXPECT_EQ(kernelFunctions(), (std::vector<uint8_t>{KF_POINTER_VISIBLE, KF_HIDE_POINTER, KF_SHOW_POINTER}));
    }
}

#if MORVEL_CHECKBOX_CAPTION
TEST_F(CheckBoxTest, TheCaptionIsCutAndAnEmptyOneIsStillSent) {
    const std::string longText(40, 'q');
    // 40 characters go in and 29 are kept.
    c.setCaption(longText.c_str());
    EXPECT_EQ(std::string(c.caption), std::string(29, 'q'));
    c.setCaption("");
    clearRecords();
    c.draw();
    EXPECT_EQ(requestLines().back(), "text 90 52 0 6 1 ''");
}
#endif

TEST_F(CheckBoxTest, SetStateDrawsAtOnceAndIsOnOnlyWhenOn) {
    struct Case {
        int state, on;
    };
    // The pressed state 2 counts as not on, so isOn compares with 1 and does not just test for
    // nonzero.
    for (const Case& k : {Case{1, 1}, Case{2, 0}, Case{0, 0}}) {
        clearRecords();
        c.setState(k.state);
        EXPECT_EQ(requestLines(), look(k.state));
        EXPECT_EQ(c.isOn(), k.on) << k.state;
    }
    c.setState(2);
    EXPECT_EQ(c.pressFlag, 0) << "setState starts no press";
}

TEST_F(CheckBoxTest, PressGreysAndReleaseTurnsOn) {
    c.draw();
    // Both edges belong to the box: 70 + 12 = 82 and 41 + 12 = 53, so it is 13 pixels each way.
    pollAt(82, 53, true); // the far corner is the box's
    EXPECT_EQ(c.state, 2);
    EXPECT_EQ(c.isOn(), 0);
    // This pixel is inside the bar but just above the mark, whose upright stroke starts at y 45.
    EXPECT_EQ(driver().at(76, 44), 7);
    clearRecords();
    pollAt(82, 53, true);
    EXPECT_TRUE(driver().requests.empty()) << "the grey is drawn once per press";
    // The release need not be where the press was, only over the box.
    pollAt(75, 50, false);
    EXPECT_EQ(c.isOn(), 1);
    EXPECT_EQ(requestLines(), look(1));
    EXPECT_EQ(driver().at(76, 45), 0);
    EXPECT_EQ(driver().at(73, 44), 15);
}

TEST_F(CheckBoxTest, DraggingOutOfAnOnBoxTurnsItOffAtOnce) {
    c.setState(1);
    pollAt(76, 47, true);
    EXPECT_EQ(c.state, 2);
    clearRecords();
    // One pixel past the right edge at 82. prevState is 1 from the press, so leaving gives 0
    // without waiting for the release.
    pollAt(83, 47, true);
    EXPECT_EQ(c.state, 0);
    EXPECT_EQ(requestLines(), look(0));
    EXPECT_EQ(c.pressFlag, 1);
    EXPECT_EQ(c.pressDrawn, 1);
    // Back over it with the button up: the same toggle is drawn again, the flags cleared.
    clearRecords();
    pollAt(76, 47, false);
    EXPECT_EQ(c.state, 0);
    EXPECT_EQ(requestLines(), look(0));
    EXPECT_EQ(c.pressFlag, 0);
}

TEST_F(CheckBoxTest, APressAfterLeavingTogglesWithoutTheGrey) {
    pollAt(76, 47, true);
    pollAt(100, 47, true); // left held: on
    ASSERT_EQ(c.state, 1);
    clearRecords();
    // The machine goes {2,1,1,0}, {1,1,1,0}, and here {2,1,1,1}: pressDrawn is still 1 from the
    // first press, so the grey is skipped, while prevState takes the new state 1 and the release
    // ends at 0.
    pollAt(76, 47, true);
    EXPECT_EQ(c.state, 2);
    EXPECT_TRUE(driver().requests.empty());
    pollAt(76, 47, false);
    EXPECT_EQ(c.state, 0);
}

TEST_F(CheckBoxTest, SetStateEndsAPressLeftOpenSoAHoverChangesNothing) {
    // Pressed, slid off held (it toggles on), then the program turns it off itself.
    pollAt(76, 47, true);
    pollAt(100, 47, true);
    ASSERT_EQ(c.state, 1);
    // With pressFlag left at 1, the next poll over the box with the button up would count as a
    // release and toggle prevState 0 to 1.
    c.setState(0);
    EXPECT_EQ(c.pressFlag, 0);
    clearRecords();
    pollAt(76, 47, false);
    EXPECT_EQ(c.state, 0) << "a mere hover does not switch it on again";
    EXPECT_TRUE(driver().requests.empty());
    // The next press is a press of its own, grey look included.
    pollAt(76, 47, true);
    // The grey is drawn only while pressDrawn is 0, so the earlier press has left nothing behind
    // in that flag either.
    EXPECT_EQ(requestLines(), look(2));
    pollAt(76, 47, false);
    EXPECT_EQ(c.state, 1);
}

// The machine keeps no record of where the button went down: the first poll that finds it held
// over the box is a press. (70, 41) is the near corner, which counts as inside.
TEST_F(CheckBoxTest, APressFromOutsideDraggedInPressesAtOnce) {
    pollAt(60, 30, true);
    EXPECT_EQ(c.state, 0);
    EXPECT_TRUE(driver().requests.empty());
    pollAt(70, 41, true);
    EXPECT_EQ(c.state, 2);
    EXPECT_EQ(requestLines(), look(2));
}

TEST_F(CheckBoxTest, PollsAllocateNoConventionalMemory) {
    const uint32_t before = heapFree();
    // Twenty press and release pairs toggle an even number of times, so the box must end off
    // again.
    for (int i = 0; i < 20; ++i) {
        pollAt(76, 47, true);
        pollAt(76, 47, false);
    }
    EXPECT_EQ(heapFree(), before);
    EXPECT_EQ(c.state, 0);
}

TEST_F(CheckBoxTest, ThreeStatesLookLikeTheirPictures) {
    if (GEN_INFO) GTEST_SKIP() << "the information library's check box is the current one's";
    const std::string gen = GEN_309 ? "309" : "311";
    // The crop reaches beyond the box, so its margin needs a known colour.
    driver().fill(7);
    const char* names[] = {"off", "on", "pressed"};
    for (int state = 0; state < 3; ++state) {
        c.setState(state);
        // The crop starts 4 pixels outside the box: 4 + 13 + 4 = 21. With a caption it is 72 wide,
        // since six characters of 8 pixels from x 90 end just before 66 + 72 = 138.
        EXPECT_EQ(frameMatchesReference(66, 37, GEN_309 ? 21 : 72, 21, "checkbox-" + gen + "-" + names[state]), "");
    }
}

} // namespace
