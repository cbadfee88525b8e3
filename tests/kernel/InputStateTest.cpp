// The input step: the click rule, both buttons, the key buffer and its bound, Esc and
// capital P, the accelerated mouse and the clamping to the pointer bounds.
#include "kernel/InputState.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/machine/Console.h"
#include "kernel/KernelDispatch.h"
#include "kernel/KernelMain.h"
#include "kernel/Pointer.h"
#include "kernel/ProcessTable.h"
#include "platform/Interrupts.h"
#include "protocol/Calls.h"
#include "protocol/KernelFunctions.h"
#include "protocol/Mailbox.h"
#include "tests/kernel/KernelFixture.h"

using namespace morvel;
using namespace morvel::kernel;
using kerneltest::driver;
using kerneltest::mouse;

namespace {

// One step of nextButtonState and the state expected after it. The four numbers of a ButtonState
// are, in order, left held, right held, click flag and hold count.
struct ClickCase {
    const char* what;
    ButtonState before;
    uint16_t buttons;
    bool moved;
    ButtonState after;
};

// The hold count restarts at 0 with a press, whatever it held before (77 becomes 0), grows by one
// per step while the left button is held without movement, and falls back to 0 when the mouse
// moves. A release clicks only while the count is below 2500: 2499 clicks, 2500 does not. Movement
// in the releasing step resets the count first, so that release clicks and leaves 0. With both
// buttons down on a left hold the same limit decides, but the count stands still.
TEST(ClickRule, OneInputStepOfTheButtons) {
    const ClickCase cases[] = {
        {"press starts the hold", {0, 0, 0, 77}, LEFT_BUTTON, false, {1, 0, 0, 0}},
        {"holding counts", {1, 0, 0, 5}, LEFT_BUTTON, false, {1, 0, 0, 6}},
        {"moving while held restarts the count", {1, 0, 0, 2000}, LEFT_BUTTON, true, {1, 0, 0, 0}},
        {"release soon is a click", {1, 0, 0, 2499}, NO_BUTTON, false, {0, 0, 1, 2499}},
        {"release after 2500 steps is none", {1, 0, 0, 2500}, NO_BUTTON, false, {0, 0, 0, 2500}},
        {"release while moving is a click", {1, 0, 0, 10}, NO_BUTTON, true, {0, 0, 1, 0}},
        {"no button, nothing held", {0, 0, 0, 3}, NO_BUTTON, false, {0, 0, 0, 3}},
        {"right button alone", {0, 0, 0, 0}, RIGHT_BUTTON, false, {0, 1, 0, 0}},
        {"right button ends a left hold with a click", {1, 0, 0, 0}, RIGHT_BUTTON, false, {0, 1, 1, 0}},
        {"both buttons from nothing", {0, 0, 0, 0}, BOTH_BUTTONS, false, {1, 1, 0, 0}},
        {"both buttons held click every step", {1, 1, 0, 0}, BOTH_BUTTONS, false, {1, 1, 1, 0}},
        {"both buttons after a long hold", {1, 0, 0, 3000}, BOTH_BUTTONS, false, {1, 1, 0, 3000}},
        {"a click stays until cleared", {0, 0, 1, 0}, NO_BUTTON, false, {0, 0, 1, 0}},
    };
    for (const ClickCase& c : cases) EXPECT_EQ(nextButtonState(c.before, c.buttons, c.moved), c.after) << c.what;
}

TEST(KeyBufferBound, HoldsOneHundredFiftyKeysAndDropsTheNext) {
    KeyBuffer keys;
    for (int i = 0; i < 150; ++i) EXPECT_TRUE(keys.push(uint8_t(i)));
    // The refused key must leave the buffer as it was, which the pops below confirm by returning 0
    // to 149 in the order pushed.
    EXPECT_FALSE(keys.push(200));
    EXPECT_EQ(keys.count(), 150);
    for (int i = 0; i < 150; ++i) EXPECT_EQ(keys.pop(), i);
    EXPECT_TRUE(keys.empty());
}

class InputStateTest : public kerneltest::KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        // Must follow the base SetUp, which assigns a fresh PointerState and would wipe these
        // limits.
        screenOf(639, 479);
    }
};

TEST_F(InputStateTest, CapitalPGoesToTheDriverAndEscRequestsTheStop) {
    typeKeys("aPb");
    pollKeyboard();
    EXPECT_EQ(keyBuffer().count(), 2);
    EXPECT_EQ(keyBuffer().pop(), 'a');
    EXPECT_EQ(keyBuffer().pop(), 'b');
    // P is taken out of the stream and becomes graphics operation 23, which is why only two of the
    // three typed keys were buffered.
    EXPECT_EQ(driver().count(23), 1u);
    EXPECT_FALSE(stopRequested());
    typeKeys("\x1b");
    pollKeyboard();
    EXPECT_TRUE(stopRequested());
    EXPECT_TRUE(keyBuffer().empty());
}

TEST_F(InputStateTest, KeysBeyondAFullBufferAreDroppedAndTheWaitingOnesKept) {
    for (int i = 0; i < 160; ++i) machine->console().pushKey(uint8_t('0' + i % 10));
    // Polling goes on reading after the buffer is full, so the ten keys over the bound are lost
    // instead of waiting for a later poll.
    pollKeyboard();
    EXPECT_EQ(keyBuffer().count(), KeyBuffer::CAPACITY);
    EXPECT_EQ(keyBuffer().front(), '0');
    EXPECT_FALSE(machine->console().keyWaiting()) << "the console's keys are all read";
}

TEST_F(InputStateTest, AcceleratedMouseCoordinatesAreDividedByEight) {
    pointer().accMouse = 1;
    mouse().column = 645;
    mouse().row = 403;
    pollInput();
    // 645 / 8 is 80.6 and 403 / 8 is 50.4; the fraction is dropped.
    EXPECT_EQ(pointer().x, 80);
    EXPECT_EQ(pointer().y, 50);
}

TEST_F(InputStateTest, PositionIsClampedToTheBounds) {
    pointer().bounds = {10, 20, 300, 200};
    mouse().column = 5;
    mouse().row = 250;
    pollInput();
    EXPECT_EQ(pointer().x, 10);
    EXPECT_EQ(pointer().y, 200);
    mouse().column = 400;
    mouse().row = -3;
    pollInput();
    EXPECT_EQ(pointer().x, 300);
    EXPECT_EQ(pointer().y, 20);
}

TEST_F(InputStateTest, MovingADrawnPointerRedrawsItAndPlacesTheAcceleratedMouse) {
    pointer().accMouse = 1;
    pointer().x = 100;
    pointer().y = 100;
    drawPointer();
    mouse().calls.clear();
    mouse().column = 8 * 120;
    mouse().row = 8 * 90;
    pollInput();
    EXPECT_EQ(pointer().drawnX, 120);
    EXPECT_EQ(pointer().drawnY, 90);
    ASSERT_EQ(mouse().calls.size(), 2u);
    EXPECT_EQ(mouse().calls[1].function, 4);
    // The position goes back to the mouse driver in its own units: 120 * 8 and 90 * 8.
    EXPECT_EQ(mouse().calls[1].cx, 960);
    EXPECT_EQ(mouse().calls[1].dx, 720);
}

TEST_F(InputStateTest, ClickIsSeenInTheRoundOfTheReleaseAndClearedAtTheNext) {
    mouse().buttons = LEFT_BUTTON;
    pollInput();
    pollInput();
    EXPECT_EQ(buttons().leftDown, 1);
    EXPECT_EQ(buttons().clicked, 0);
    mouse().buttons = NO_BUTTON;
    pollInput();
    EXPECT_EQ(buttons().clicked, 1);
    // Polling does not clear the flag, so without this call the click would be reported again in
    // the next round.
    clearClickFlags();
    pollInput();
    EXPECT_EQ(buttons().clicked, 0);
}

} // namespace

namespace {

// What kernel function 21 told the program in row 0, slice by slice.
std::vector<int> clickedSeen;

// Runs as the program in row 0. Codes other than EV_SLICE are ignored so that clickedSeen gets one
// entry per slice.
void recordClickInSlice(dos::Registers&) {
    if (currentMailbox()->code != EV_SLICE) return;
    kernelCall(KF_CLICKED);
    clickedSeen.push_back(popValue());
}

// The round clears the click, then polls, then serves the programs: a program asking in its
// slice learns of the release seen in the same round, and of nothing in the next one.
TEST_F(InputStateTest, MainLoopRoundClearsThenPollsThenServesSoAProgramSeesTheClick) {
    dos::setVector(VEC_KERNEL, dos::codeAddress(kernelDispatch));
    dos::setVector(VEC_FIRST_PROGRAM, dos::codeAddress(recordClickInSlice));
    resetProcessTable();
    processTable().rows[0].vector = VEC_FIRST_PROGRAM;
    processTable().programCount = 1;
    clickedSeen.clear();
    // Press, hold, release, idle: the click shows in the third round alone.
    const uint16_t buttonsEachRound[] = {LEFT_BUTTON, LEFT_BUTTON, NO_BUTTON, NO_BUTTON};
    for (uint16_t b : buttonsEachRound) {
        mouse().buttons = b;
        runMainLoopRound();
    }
    EXPECT_EQ(clickedSeen, (std::vector<int>{0, 0, 1, 0}));
    resetProcessTable();
}

} // namespace
