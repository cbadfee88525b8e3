// The window stack: which window a point belongs to, when a window may keep the background it
// holds, which program a press and the pointer belong to, and the kernel functions that reach it.
#include "kernel/WindowStack.h"

#include <gtest/gtest.h>

#include "kernel/InputState.h"
#include "kernel/KernelDispatch.h"
#include "kernel/Pointer.h"
#include "kernel/ProcessTable.h"
#include "protocol/KernelFunctions.h"
#include "protocol/Mailbox.h"
#include "tests/kernel/KernelFixture.h"

using namespace morvel;
using namespace morvel::kernel;

namespace {

// Programs are known by their interrupt vector, and a window by that vector together with a
// number. Vector 0 is kept free, since the stack answers 0 when there is no front program.
constexpr uint8_t DESKTOP = 0x92, BACK = 0x93, MIDDLE = 0x94, FRONT = 0x95;
// Three windows of different sizes, each overlapping the one under it on another side.
constexpr Rect BACK_RECT{10, 10, 100, 80};
// Edges are left, top, right, bottom, and all four are inside the window. This one lies over the
// back window in columns 50 to 100 and rows 40 to 80.
constexpr Rect MIDDLE_RECT{50, 40, 200, 150};
// This one lies over the middle window in columns 150 to 200 and rows 40 to 60. It begins right of
// column 100, where the back window ends, so those two do not meet.
constexpr Rect FRONT_RECT{150, 20, 300, 60};

// A new window goes on top, so the order of these calls is the stacking order: entry 0 is the back
// window and entry 2 the front one.
WindowStack threeWindows() {
    WindowStack s;
    s.show({BACK, 0}, BACK_RECT);
    s.show({MIDDLE, 0}, MIDDLE_RECT);
    s.show({FRONT, 0}, FRONT_RECT);
    return s;
}

// Where windows overlap the highest entry wins, and -1 means that no window holds the point. Point
// (100, 80) is in both the back and the middle window, so the answer is 1.
TEST(WindowStack, APointBelongsToTheFrontMostWindowThatHoldsIt) {
    const WindowStack s = threeWindows();
    const StackEntry entries[] = {s.entry(0), s.entry(1), s.entry(2)};
    struct Case {
        const char* what;
        int x, y, expected;
    } cases[] = {
        {"the back window alone", 20, 20, 0},
        {"the back one's corner, inclusive", 100, 80, 1}, // the middle one lies over it there
        {"the back one's edge outside the middle one", 49, 80, 0},
        {"the middle over the back", 60, 50, 1},
        {"the front over the middle", 160, 50, 2},
        {"the front one's right edge", 300, 20, 2},
        {"just past it", 301, 20, -1},
        {"the middle one's bottom row", 199, 150, 1},
        {"no window", 5, 5, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(windowAt(entries, 3, c.x, c.y), c.expected) << c.what;
    // Only the entries within the given count are looked at, so a count of 0 finds nothing even at
    // a point inside the back window.
    EXPECT_EQ(windowAt(entries, 0, 20, 20), -1);
}

// The window must be in the stack and have number 0. For an absent one indexOf gives -1, which as
// an index would reach far outside the entries.
bool held(const WindowStack& s, uint8_t vector) { return s.entry(size_t(s.indexOf({vector, 0}))).backgroundHeld; }

// Two facts are kept apart here. The result of show says whether the window may go on with the
// background it saved, and backgroundHeld says whether that background still matches what lies
// under the window.
TEST(WindowStack, AWindowKeepsItsBackgroundInPlaceAndKnowsWhenItIsNoLongerWhatLiesUnderIt) {
    WindowStack s = threeWindows();
    EXPECT_TRUE(s.show({FRONT, 0}, FRONT_RECT)) << "drawn again in front, in place";
    EXPECT_TRUE(held(s, FRONT));
    // Raised in place: its picture is still on the screen, so it keeps what it holds, but the
    // window that lay over it is under it now and not in what it holds.
    EXPECT_TRUE(s.show({MIDDLE, 0}, MIDDLE_RECT));
    EXPECT_FALSE(held(s, MIDDLE));
    EXPECT_EQ(s.entry(2).id.vector, MIDDLE);
    EXPECT_EQ(s.entry(1).id.vector, FRONT);
    // One column to the right is already another place. The background saved for the old place is
    // of no use there, so show answers false, and once saved afresh it counts as held again.
    EXPECT_FALSE(s.show({MIDDLE, 0}, Rect{51, 40, 201, 150})) << "moved: saved afresh";
    EXPECT_TRUE(held(s, MIDDLE));

    // A window under it that goes away changes what lies under it, if they meet.
    s = threeWindows();
    s.remove({MIDDLE, 0});
    EXPECT_FALSE(held(s, FRONT)) << "the middle window went from under it";
    EXPECT_TRUE(s.show({FRONT, 0}, FRONT_RECT)) << "its picture is still there";
    s = threeWindows();
    s.remove({BACK, 0});
    EXPECT_TRUE(held(s, FRONT)) << "the back window never lay under it";
    EXPECT_FALSE(held(s, MIDDLE));

    // The desktop's paint takes the windows' pictures: each saves afresh when drawn again.
    s = threeWindows();
    // This paint reaches into the back window, which begins at (10, 10), but not to the front one,
    // which begins at column 150. Of the two, just the back window has to save again.
    s.painted(Rect{0, 0, 20, 20});
    EXPECT_TRUE(s.show({FRONT, 0}, FRONT_RECT));
    EXPECT_FALSE(s.show({BACK, 0}, BACK_RECT));
    EXPECT_TRUE(held(s, BACK));
}

// A repaint is owed when a leaving window puts back a background that no longer matches what lies
// under it. Asking for the debt also clears it, so the second question gets false.
TEST(WindowStack, AWindowThatLeavesWithAnOutOfDateBackgroundOwesOneRepaint) {
    WindowStack s = threeWindows();
    s.remove({FRONT, 0});
    EXPECT_FALSE(s.takeRepaintOwed()) << "what it put back was what lay under it";
    s.show({BACK, 0}, BACK_RECT); // raised over the middle one
    s.remove({BACK, 0});
    EXPECT_TRUE(s.takeRepaintOwed()) << "it put back the desktop where the middle window lies";
    EXPECT_FALSE(s.takeRepaintOwed()) << "said once";

    s = threeWindows();
    // With the middle window gone, the front one holds a background that still shows it. The front
    // one's removal would therefore owe a repaint, had the full screen paint after it not settled
    // that.
    s.remove({MIDDLE, 0});
    s.remove({FRONT, 0});
    s.painted(Rect{0, 0, 639, 479});
    EXPECT_FALSE(s.takeRepaintOwed()) << "the desktop painted everything anew";
}

// What each way of leaving leaves out of date, on the three windows of different sizes.
TEST(WindowStack, ALeavingWindowOwesWhatItLeavesOutOfDateAndNothingElse) {
    // A way of leaving is a lambda without captures, which turns into a plain function pointer, so
    // it can work on nothing but the stack it is given. The area is compared only where something
    // is owed.
    struct Case {
        const char* what;
        void (*leave)(WindowStack&);
        bool owed;
        Rect area;
    } cases[] = {
        {"the front one, putting back what lay under it", [](WindowStack& s) { s.remove({FRONT, 0}); }, false, {}},
        {"the middle one: the front one's corner it paints over",
         [](WindowStack& s) { s.remove({MIDDLE, 0}); }, true, Rect{150, 40, 200, 60}},
        {"the back one: the middle one's corner, the front one lies beside it",
         [](WindowStack& s) { s.remove({BACK, 0}); }, true, Rect{50, 40, 100, 80}},
        {"the middle one with nothing to put back: all its place",
         [](WindowStack& s) { s.remove({MIDDLE, 0}, false); }, true, MIDDLE_RECT},
        {"the middle one's program ended without putting it away",
         [](WindowStack& s) { s.removeProgram(MIDDLE); }, true, MIDDLE_RECT},
        {"raised over the middle one, the back one holds an old picture",
         [](WindowStack& s) {
             // Raising keeps the background saved before the middle window came. Putting that back
             // on removal paints the old desktop across the whole of BACK_RECT, so all of it is
             // owed.
             s.show({BACK, 0}, BACK_RECT);
             s.remove({BACK, 0});
         },
         true, BACK_RECT},
        {"the middle one drawn elsewhere without being put away: its old place",
         [](WindowStack& s) { s.show({MIDDLE, 0}, Rect{400, 300, 550, 410}); }, true, MIDDLE_RECT},
        {"two leave: the rectangle around both",
         [](WindowStack& s) {
             // The false says that no background was put back, so each window owes its full place.
             // The places 150, 20, 300, 60 and 10, 10, 100, 80 join into 10, 10, 300, 80, the
             // smallest left and top with the largest right and bottom.
             s.remove({FRONT, 0}, false);
             s.remove({BACK, 0}, false);
         },
         true, Rect{10, 10, 300, 80}},
        {"a box outside the stack left on the screen",
         [](WindowStack& s) { s.leftOnScreen(Rect{220, 200, 420, 280}); }, true, Rect{220, 200, 420, 280}},
    };
    for (const Case& c : cases) {
        // Each case gets its own stack, because leaving changes the order, the held backgrounds
        // and the debt.
        WindowStack s = threeWindows();
        c.leave(s);
        // The debt is taken into a variable since reading it clears it. The flag and the area have
        // to come from the same call.
        const OwedArea owed = s.takeOwed();
        EXPECT_EQ(owed.any, c.owed) << c.what;
        if (c.owed) {
            EXPECT_EQ(owed.area, c.area) << c.what;
        }
        EXPECT_FALSE(s.takeOwed().any) << c.what << ": said once";
    }
}

// A debt is settled by a paint that contains the whole owed rectangle. A paint that merely meets a
// window makes that window save its background again, but leaves it at its place in the stack.
TEST(WindowStack, ThePaintThatCoversWhatIsOwedPaysItAndAWindowPaintedOverIsDrawnAgainInItsPlace) {
    WindowStack s = threeWindows();
    s.remove({MIDDLE, 0}, false);
    // The middle window's place runs to column 200 and this paint ends at 199, so the debt stays.
    // Taking it in the check clears it, and the front window's debt then starts from nothing.
    s.painted(Rect{50, 40, 199, 150});
    EXPECT_TRUE(s.takeOwed().any) << "one column of it is not painted";
    s.remove({FRONT, 0}, false);
    s.painted(FRONT_RECT);
    EXPECT_FALSE(s.takeOwed().any);

    // Drawn again after the desktop's paint, the back window keeps its place under the others;
    // drawn again unpainted, it comes in front.
    s = threeWindows();
    // This paint meets the back window alone. When shown again it stays at entry 0, while the
    // middle window, which was not painted over, moves to entry 2 as on an ordinary raise.
    s.painted(Rect{0, 0, 30, 30});
    EXPECT_FALSE(s.show({BACK, 0}, BACK_RECT)) << "saved afresh";
    EXPECT_EQ(s.entry(0).id.vector, BACK);
    EXPECT_TRUE(held(s, BACK));
    EXPECT_FALSE(s.takeOwed().any);
    EXPECT_TRUE(s.show({MIDDLE, 0}, MIDDLE_RECT)) << "the paint never met it";
    EXPECT_EQ(s.entry(2).id.vector, MIDDLE);
    EXPECT_EQ(s.entry(0).id.vector, BACK);
}

// The front is asked on behalf of a program, and that program's own windows are passed over.
// Vector 0 owns no window, so asking with it gives the true front.
TEST(WindowStack, ProgramsLeaveWithAllTheirWindowsAndTheFrontSkipsTheAsker) {
    WindowStack s = threeWindows();
    s.show({DESKTOP, 1}, Rect{0, 0, 30, 30});
    s.show({DESKTOP, 2}, Rect{400, 0, 500, 30});
    EXPECT_EQ(s.frontVector(DESKTOP), FRONT);
    EXPECT_EQ(s.frontVector(0), DESKTOP);
    // Both desktop windows go in one call, taking the count from 5 to 3.
    s.removeProgram(DESKTOP);
    EXPECT_EQ(s.count(), 3u);
    s.removeProgram(FRONT);
    EXPECT_EQ(s.frontVector(DESKTOP), MIDDLE);
    s.remove({MIDDLE, 0});
    s.remove({BACK, 0});
    // Removing a window that is already gone changes nothing, and the count does not run below
    // zero.
    s.remove({BACK, 0});
    EXPECT_EQ(s.count(), 0u);
    EXPECT_EQ(s.frontVector(DESKTOP), 0);
}

// Being lower in the stack is not enough to be covered: a higher window must also overlap. With
// the middle one gone, the front window is still above the back one, but begins at column 150
// where the back one ends at 100.
TEST(WindowStack, AWindowIsCoveredWhileAWindowAboveItMeetsIt) {
    WindowStack s = threeWindows();
    EXPECT_TRUE(s.covered({BACK, 0}));
    EXPECT_TRUE(s.covered({MIDDLE, 0}));
    EXPECT_FALSE(s.covered({FRONT, 0}));
    EXPECT_FALSE(s.covered({DESKTOP, 0})) << "not in the stack";
    s.remove({MIDDLE, 0});
    EXPECT_FALSE(s.covered({BACK, 0})) << "the front window lies beside it";
    // Raised to the top, it has no window above it and cannot be covered.
    s.show({BACK, 0}, BACK_RECT);
    EXPECT_FALSE(s.covered({BACK, 0}));
}

// The stack is filled with numbered windows of one program. A false from show can thus also mean
// that the window was not taken in, which indexOf tells apart by answering -1.
TEST(WindowStack, AFullStackTakesNoFurtherWindowAndKeepsTheOnesItHas) {
    WindowStack s;
    for (uint8_t w = 0; w < WindowStack::CAPACITY; ++w) s.show({BACK, w}, Rect{int16_t(w), 0, 50, 50});
    EXPECT_FALSE(s.show({FRONT, 0}, FRONT_RECT));
    EXPECT_EQ(s.indexOf({FRONT, 0}), -1);
    EXPECT_EQ(s.count(), WindowStack::CAPACITY);
    // The rectangle is the one window 7 was first shown with, because another one would count as a
    // move and give false.
    EXPECT_TRUE(s.show({BACK, 7}, Rect{7, 0, 50, 50})) << "a window already in it is drawn as ever";
}

// The answers of the input question, as each program gets them, for the positions and presses
// of one case.
struct InputCase {
    const char* what;
    int pressX, pressY; // where the press began; -1 for no press
    int x, y;           // the pointer now
    bool leftDown, clicked;
    // The answer expected for each program. Mine gives it the input and Elsewhere tells it to
    // leave the input alone. Raise goes to a covered window that was pressed, which has to come to
    // the front first.
    WindowInput desktop, back, middle, front;
};

// While the button is down, the window where the press began gets the input wherever the pointer
// goes. Without a press or a click, the window under the pointer gets it, and over no window the
// desktop does.
TEST(WindowStack, InputGoesToTheWindowInFrontAtThePointerAndAPressStaysWithItsWindow) {
    using enum WindowInput;
    const InputCase cases[] = {
        {"over the back window alone", -1, -1, 20, 20, false, false, Elsewhere, Mine, Elsewhere, Elsewhere},
        {"over the middle where it covers the back", -1, -1, 60, 50, false, false, Elsewhere, Elsewhere, Mine, Elsewhere},
        {"over the front", -1, -1, 160, 50, false, false, Elsewhere, Elsewhere, Elsewhere, Mine},
        {"over no window", -1, -1, 400, 300, false, false, Mine, Elsewhere, Elsewhere, Elsewhere},
        {"pressed on the front, dragged over the middle", 160, 50, 60, 100, true, false, Elsewhere, Elsewhere, Elsewhere, Mine},
        {"pressed on the front, dragged off every window", 160, 50, 400, 300, true, false, Elsewhere, Elsewhere, Elsewhere, Mine},
        {"pressed on the desktop, dragged over the front", 400, 300, 160, 50, true, false, Mine, Elsewhere, Elsewhere, Elsewhere},
        {"pressed on the covered back window's visible part", 20, 20, 20, 20, true, false, Elsewhere, Raise, Elsewhere, Elsewhere},
        {"pressed on the middle, let go over the back: the release is its own", 60, 50, 20, 20, false, true, Elsewhere, Elsewhere, Mine, Elsewhere},
        {"a press long let go, over the back", 60, 50, 20, 20, false, false, Elsewhere, Mine, Elsewhere, Elsewhere},
    };
    for (const InputCase& c : cases) {
        WindowStack s = threeWindows();
        // The press is noted first, since this fixes its owner from the stacking at that moment.
        // The later position of the pointer does not change it.
        if (c.pressX >= 0) s.pressed(c.pressX, c.pressY);
        // The stack still knows the press's owner after the release. With clicked set the middle
        // window gets the release although the pointer is over the back one, and without it the
        // pointer decides again.
        if (c.pressX >= 0 && !c.leftDown) s.released();
        // The second argument marks the asker as the desktop, the one program that has the input
        // where no window lies.
        auto answer = [&](uint8_t v) { return s.inputFor(v, v == DESKTOP, c.x, c.y, c.leftDown, c.clicked).input; };
        EXPECT_EQ(answer(DESKTOP), c.desktop) << c.what;
        EXPECT_EQ(answer(BACK), c.back) << c.what;
        EXPECT_EQ(answer(MIDDLE), c.middle) << c.what;
        EXPECT_EQ(answer(FRONT), c.front) << c.what;
    }
}

// Point (20, 20) is on the uncovered part of the back window, but the window as a whole is
// covered, so its press first asks for a raise. Showing it again brings it to the front, and the
// same press becomes its own.
TEST(WindowStack, ARaisingPressIsTheWindowsOwnOnceItIsInFrontAndNobodysOnceItIsGone) {
    WindowStack s = threeWindows();
    s.pressed(20, 20);
    EXPECT_EQ(s.inputFor(BACK, false, 20, 20, true, false).input, WindowInput::Raise);
    s.show({BACK, 0}, BACK_RECT);
    // Point (60, 50) also lies in the middle window, which must not get a press that began
    // elsewhere.
    EXPECT_EQ(s.inputFor(BACK, false, 60, 50, true, false).input, WindowInput::Mine) << "and it keeps the press";
    EXPECT_EQ(s.inputFor(MIDDLE, false, 60, 50, true, false).input, WindowInput::Elsewhere);

    s = threeWindows();
    s.pressed(20, 20);
    // The owner goes away while the button is still down. The point now lies over no window, yet
    // the desktop does not inherit the press either, so a closing window cannot set off something
    // beneath it.
    s.remove({BACK, 0});
    EXPECT_EQ(s.inputFor(BACK, false, 20, 20, true, false).input, WindowInput::Elsewhere);
    EXPECT_EQ(s.inputFor(DESKTOP, true, 20, 20, true, false).input, WindowInput::Elsewhere);
}

TEST(WindowStack, AWindowThatTakesEveryPressHasThePressesBesideIt) {
    WindowStack s = threeWindows();
    // The last argument makes this window take presses that land outside it, as a menu needs in
    // order to notice a press beside it. Point (160, 50) is far from its place, 0, 300, 80, 450.
    s.show({DESKTOP, 4}, Rect{0, 300, 80, 450}, true);
    s.pressed(160, 50); // on the front program's window, beside the menu
    EXPECT_EQ(s.inputFor(DESKTOP, true, 160, 50, true, false).input, WindowInput::Mine);
    const WindowStack::Input front = s.inputFor(FRONT, false, 160, 50, true, false);
    EXPECT_EQ(front.input, WindowInput::Elsewhere);
    // The button is up and clicked is set, as on a release. The answer also names the window, so a
    // program with several can tell which of them the input is for.
    EXPECT_EQ(s.inputFor(DESKTOP, true, 160, 50, false, true).window, 4) << "the release too";
    s.released();
    // The menu is taken out after the release, and the next press is judged by place again.
    s.remove({DESKTOP, 4});
    s.pressed(160, 50);
    EXPECT_EQ(s.inputFor(FRONT, false, 160, 50, true, false).input, WindowInput::Mine) << "once it is gone";
}

// Through INT 0x91, as a program calls them: the parameters popped and the answers pushed.
class WindowStackCalls : public kerneltest::KernelTest {
protected:
    // The screen is given by its last column and row, so it is 640 by 480. The process table
    // starts with the desktop alone in row 0, and a test that adds a program uses row 1 and raises
    // programCount to match.
    void SetUp() override {
        KernelTest::SetUp();
        screenOf(639, 479);
        resetProcessTable();
        processTable().rows[0].vector = DESKTOP;
        processTable().programCount = 1;
    }
    // The process table outlives a test, so it is reset before the base fixture is taken down, and
    // the next test does not find these programs in it.
    void TearDown() override {
        resetProcessTable();
        KernelTest::TearDown();
    }
    // Pushes the vector, the window number and the four edges. The one word that comes back is 1
    // when the window may keep its saved background and 0 when it has to save it afresh.
    int shown(uint8_t vector, Rect r) {
        pushFromStart({vector, 0, r.left, r.top, r.right, r.bottom});
        runKernelFunction(KF_WINDOW_SHOWN);
        return popFromStart<1>()[0];
    }
    // Three words come back: whether the input is the program's own, the number of the window it
    // is for, and whether the program is covered.
    std::array<uint16_t, 3> input(uint8_t vector) {
        pushFromStart({vector});
        runKernelFunction(KF_WINDOW_INPUT);
        return popFromStart<3>();
    }
};

TEST_F(WindowStackCalls, ProgramsDrawIntoTheStackAndAskWhoseTheInputIs) {
    EXPECT_EQ(shown(BACK, BACK_RECT), 0);
    EXPECT_EQ(shown(BACK, BACK_RECT), 1);
    EXPECT_EQ(shown(FRONT, Rect{50, 40, 200, 150}), 0);
    pointer().x = 60;
    pointer().y = 50;
    EXPECT_EQ(input(FRONT), (std::array<uint16_t, 3>{1, 0, 0}));
    EXPECT_EQ(input(BACK), (std::array<uint16_t, 3>{0, 0, 1})) << "elsewhere, and covered";
    EXPECT_EQ(input(DESKTOP), (std::array<uint16_t, 3>{0, 0, 0}));
    pushFromStart({DESKTOP});
    runKernelFunction(KF_FRONT_WINDOW);
    // The first word is the front program's vector. The second says whether a repaint is owed, and
    // the last four words are its area, zero here because nothing is owed.
    EXPECT_EQ(popFromStart<7>(), (std::array<uint16_t, 7>{FRONT, 0, 0, 0, 0, 0, 0}));

    // The last parameter says that the window put its background back. A 0 there means that its
    // picture is still on the screen.
    pushFromStart({FRONT, 0, 1});
    runKernelFunction(KF_WINDOW_GONE);
    EXPECT_EQ(input(BACK), (std::array<uint16_t, 3>{1, 0, 0}));
    pushFromStart({0, 0, 639, 479});
    runKernelFunction(KF_SCREEN_PAINTED);
    EXPECT_EQ(shown(BACK, BACK_RECT), 0) << "the desktop painted over it";

    // The desktop's menu takes every press while it is in front.
    pushFromStart({DESKTOP, 4 | WINDOW_TAKES_EVERY_PRESS, 0, 300, 80, 450});
    runKernelFunction(KF_WINDOW_SHOWN);
    pointer().x = 20;
    pointer().y = 20;
    // The press is noted on the stack directly and the button state set to match, because the
    // input call needs the owner of the press as well as leftDown.
    windowStack().pressed(20, 20);
    buttons().leftDown = 1;
    EXPECT_EQ(input(DESKTOP), (std::array<uint16_t, 3>{1, 4, 0}));
    EXPECT_EQ(input(BACK), (std::array<uint16_t, 3>{0, 0, 0})) << "the menu lies beside it";
    // The button state is shared, so it is set back to up before the test ends.
    buttons().leftDown = 0;
}

TEST_F(WindowStackCalls, TheDesktopHearsWhatIsOutOfDateOnceAndReadsTheStackWithThePlaces) {
    shown(BACK, BACK_RECT);
    // The front program is drawn at MIDDLE_RECT, so this is the area that the desktop is told to
    // repaint once the window has gone with its picture left behind.
    shown(FRONT, MIDDLE_RECT);
    pushFromStart({FRONT, 0, 0}); // its picture stays
    runKernelFunction(KF_WINDOW_GONE);
    // Asking is not a plain read: the call hands over the owed area and clears it. The second call
    // therefore still names the front program but brings zeros for the rest.
    auto news = [] {
        pushFromStart({DESKTOP});
        runKernelFunction(KF_FRONT_WINDOW);
        return popFromStart<7>();
    };
    EXPECT_EQ(news(), (std::array<uint16_t, 7>{BACK, 1, 0, 50, 40, 200, 150}));
    EXPECT_EQ(news(), (std::array<uint16_t, 7>{BACK, 0, 0, 0, 0, 0, 0})) << "said once";

    shown(FRONT, FRONT_RECT);
    // Places count from the back of the stack, starting at 0. With two windows place 2 is past the
    // end and answers six zeros, so a caller can walk upwards until it gets vector 0.
    auto place = [](int p) {
        pushFromStart({p});
        runKernelFunction(KF_STACK_WINDOW);
        return popFromStart<6>();
    };
    EXPECT_EQ(place(0), (std::array<uint16_t, 6>{BACK, 0, 10, 10, 100, 80}));
    EXPECT_EQ(place(1), (std::array<uint16_t, 6>{FRONT, 0, 150, 20, 300, 60}));
    EXPECT_EQ(place(2), (std::array<uint16_t, 6>{0, 0, 0, 0, 0, 0}));

    // The front window begins at column 150 and does not meet this one, so the background put back
    // is still right and nothing is owed.
    pushFromStart({BACK, 0, 1}); // put back, under nothing
    runKernelFunction(KF_WINDOW_GONE);
    EXPECT_EQ(news()[1], 0);
}

TEST_F(WindowStackCalls, EndingAProgramTakesItsWindowsOut) {
    shown(BACK, BACK_RECT);
    processTable().rows[1].vector = BACK;
    processTable().programCount = 2;
    // The argument is the row in the process table, not the vector. The program in row 1 still has
    // its window on the screen, so ending it removes the entry and owes the window's whole
    // rectangle.
    endProgram(1);
    EXPECT_EQ(windowStack().count(), 0u);
    const OwedArea owed = windowStack().takeOwed();
    EXPECT_TRUE(owed.any) << "it never put its window away";
    EXPECT_EQ(owed.area, BACK_RECT);
}

} // namespace
