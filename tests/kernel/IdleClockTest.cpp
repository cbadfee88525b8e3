// How long the user has been away: the idle time the input step restarts, across midnight, and
// the count of inputs that tells a waiting saver something came; and which steps of the input
// step count as the user's input (kernel function 128).
#include "kernel/IdleClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/machine/Clock.h"

#include "kernel/InputState.h"
#include "kernel/KernelDispatch.h"
#include "kernel/Pointer.h"
#include "protocol/KernelFunctions.h"
#include "protocol/Mailbox.h"
#include "tests/kernel/KernelFixture.h"

using namespace morvel;
using namespace morvel::kernel;
using kerneltest::mouse;

namespace {

// In hundredths of a second: 3600 seconds times 100.
constexpr uint32_t HOUR = 360'000;

// Each case feeds one clock a row of times of day, which start again at 0 at midnight. An input
// 300 hundredths before midnight and a look at 200 give 300 + 200 = 500. In the last case the time
// of day at 13:00 cannot tell 1 hour from 25, so the clock has to add up the time between looks,
// and looks must not be a whole day apart.
TEST(IdleClock, CountsFromTheFirstLookOrTheLastInputAcrossMidnight) {
    struct Step {
        bool input;
        uint32_t at;
        uint32_t idle; // asked at the same moment
        uint16_t inputs;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"the first look starts the time", {{false, 5 * HOUR, 0, 0}, {false, 5 * HOUR + 1234, 1234, 0}}},
        {"an input starts it again", {{false, 100, 0, 0}, {false, 700, 600, 0}, {true, 900, 0, 1}, {false, 950, 50, 1}}},
        {"inputs count, each from its own moment",
         {{true, 10, 0, 1}, {true, 20, 0, 2}, {false, 3020, 3000, 2}, {true, 3021, 0, 3}}},
        {"over midnight", {{true, HUNDREDTHS_PER_DAY - 300, 0, 1}, {false, 200, 500, 1}, {false, 1200, 1500, 1}}},
        {"longer than a day, looked at often",
         {{true, 12 * HOUR, 0, 1}, {false, 0, 12 * HOUR, 1}, {false, 12 * HOUR, 24 * HOUR, 1}, {false, 13 * HOUR, 25 * HOUR, 1}}},
    };
    for (const Case& c : cases) {
        IdleClock clock;
        for (const Step& s : c.steps) {
            // The input is given before the look at the same moment, so a step with an input
            // expects an idle time of 0.
            if (s.input) clock.input(s.at);
            EXPECT_EQ(clock.idleHundredths(s.at), s.idle) << c.what << " at " << s.at;
            EXPECT_EQ(clock.inputs(), s.inputs) << c.what << " at " << s.at;
        }
    }
}

TEST(IdleClock, TheInputCountGoesOnFromZeroPastWhatTwoDigitsCarry) {
    IdleClock clock;
    // The remainder keeps each time within one day. After INPUT_COUNT_WRAP - 1 inputs the count is
    // at its highest value, and the next one brings it to 0.
    for (uint32_t i = 0; i < INPUT_COUNT_WRAP - 1; ++i) clock.input(i % HUNDREDTHS_PER_DAY);
    EXPECT_EQ(clock.inputs(), INPUT_COUNT_WRAP - 1);
    clock.input(7);
    EXPECT_EQ(clock.inputs(), 0);
    clock.input(8);
    EXPECT_EQ(clock.inputs(), 1);
}

class IdleInputTest : public kerneltest::KernelTest {
public:
    // Public because the step lambdas reach it through an IdleInputTest reference, and a derived
    // test class may not use protected members of its base through such a reference.
    void type(const char* keys) { typeKeys(keys); }

protected:
    void SetUp() override {
        KernelTest::SetUp();
        screenOf(639, 479);
        mouse().column = 100;
        mouse().row = 100;
        // This poll takes in the starting position 100,100, so that a test's first poll does not
        // see it as a move.
        pollInput();
    }
    // What kernel function 128 answers: idle seconds, inputs.
    std::pair<int, int> ask() {
        runKernelFunction(KF_IDLE_TIME);
        // The cursor is rewound because the answer starts at the beginning of the mailbox, with
        // the seconds ahead of the count.
        resetCursor();
        const int seconds = popValue();
        return {seconds, popValue()};
    }
};

// Each step of the input step, done once the user has been away for 90 seconds: whether it
// counts as the user's input.
TEST_F(IdleInputTest, AMoveAButtonOrAKeyIsInputAndAStillMouseIsNot) {
    struct Case {
        const char* what;
        void (*step)(IdleInputTest&);
        bool input;
    };
    const Case cases[] = {
        {"nothing", [](IdleInputTest&) {}, false},
        {"a move", [](IdleInputTest&) { mouse().column = 101; }, true},
        {"a move down", [](IdleInputTest&) { mouse().row = 99; }, true},
        {"the left button", [](IdleInputTest&) { mouse().buttons = LEFT_BUTTON; }, true},
        {"the right button", [](IdleInputTest&) { mouse().buttons = RIGHT_BUTTON; }, true},
        {"a key", [](IdleInputTest& t) { t.type("a"); }, true},
        {"Esc, the kernel's own key", [](IdleInputTest& t) { t.type("\x1b"); }, true},
        {"the mouse pushing past the bounds it is held at", [](IdleInputTest&) {
             // Column 300 is held at the bound 100, where the pointer already stands. The held
             // position does not change, so this is not input, although the mouse itself reports a
             // new column.
             pointer().bounds = {0, 0, 100, 479};
             mouse().column = 300;
         }, false},
    };
    for (const Case& c : cases) {
        mouse().column = 100, mouse().row = 100, mouse().buttons = 0;
        pointer().bounds = {0, 0, 639, 479};
        // The first poll takes in the return to the resting state, which can itself count as input
        // after the previous case. The second finds nothing changed.
        pollInput();
        pollInput();
        // The Esc case leaves a stop request and the "a" case a buffered key; neither may reach
        // the next case.
        clearStopRequest();
        keyBuffer().clear();
        const auto [restSeconds, before] = ask();
        // The clock advances in microseconds, so this is 90 seconds.
        machine->clock().advance(90'000'000);
        EXPECT_EQ(ask().first, restSeconds + 90) << c.what;
        c.step(*this);
        pollInput();
        const auto [seconds, inputs] = ask();
        EXPECT_EQ(seconds, c.input ? 0 : restSeconds + 90) << c.what;
        // The expected count wraps as the clock's does, so the test holds wherever the count
        // stands.
        EXPECT_EQ(inputs, c.input ? (before + 1) % INPUT_COUNT_WRAP : before) << c.what;
    }
}

// While a screen saver holds the screen (function 129) a key only wakes it: counted as input,
// not buffered, and Esc and "P" not the kernel's; given back, they are again.
TEST_F(IdleInputTest, WhileASaverHoldsTheScreenAKeyOnlyCountsAsInput) {
    auto saver = [](int shown) {
        pushFromStart({shown});
        runKernelFunction(KF_SCREEN_SAVER);
    };
    saver(1);
    for (const std::string keys : {"a", "\x1b", "P", "\x1bP\x1b"}) {
        const int before = ask().second;
        type(keys.c_str());
        pollInput();
        // Every key counts by itself: the last text holds three, so the count goes up by 3 in a
        // single poll.
        EXPECT_EQ(ask().second, (before + int(keys.size())) % INPUT_COUNT_WRAP) << keys << ": a step of the count a key";
        EXPECT_FALSE(stopRequested()) << keys;
        EXPECT_TRUE(keyBuffer().empty()) << keys;
        EXPECT_EQ(kerneltest::driver().count(23), 0u) << keys;
    }
    saver(0);
    type("a\x1b");
    pollInput();
    EXPECT_TRUE(stopRequested());
    // Only the "a" is buffered. Esc became the stop request and is not passed on as a key.
    EXPECT_EQ(keyBuffer().count(), 1);
    clearStopRequest();
}

TEST_F(IdleInputTest, HoldingAButtonStillIsNoInputAndItsReleaseIs) {
    mouse().buttons = LEFT_BUTTON;
    pollInput();
    const int before = ask().second;
    machine->clock().advance(30'000'000);
    pollInput();
    // The buttons are the same as at the last poll, so the 30 seconds run on and the count stays.
    // Only the release below starts the time again.
    EXPECT_EQ(ask(), std::make_pair(30, before));
    mouse().buttons = NO_BUTTON;
    pollInput();
    EXPECT_EQ(ask(), std::make_pair(0, before + 1));
}

TEST_F(IdleInputTest, TheSecondsStopAtTheMostAValueCarries) {
    const int before = ask().second;
    for (int i = 0; i < 20; ++i) {
        machine->clock().advance(3'600'000'000ull); // an hour
        ask();
    }
    // Twenty hours are 72,000 seconds, but the answer stays at IDLE_SECONDS_LIMIT instead of
    // wrapping to a small number that would look like recent input. Asking for the time does not
    // count as input either.
    EXPECT_EQ(ask(), std::make_pair(int(IDLE_SECONDS_LIMIT), before));
}

} // namespace
