// The INT 33h mouse driver: reset, the host pointer scaled onto the ranges (one unit per pixel
// and the accelerated eight), set position, ranges, mickeys, buttons; left out, it answers
// nothing until the mouse driver program installs it.
#include "host/machine/MouseDriver.h"

#include <gtest/gtest.h>

#include "host/machine/Console.h"
#include "host/machine/Machine.h"
#include "host/machine/Programs.h"
#include "platform/Files.h"
#include "platform/Interrupts.h"
#include "platform/Mouse.h"
#include "platform/Process.h"
#include "platform/Video.h"
#include "tests/host/MachineFixture.h"

namespace {

using Function = host::MouseDriver::Function;

// The answer of ReadState: BX holds the buttons, CX and DX the position.
struct MouseState {
    uint16_t buttons;
    int16_t x, y;
};

// Puts the screen at 640x480 before a test starts, so a reset without a further mode change gives
// the ranges 0 to 639 and 0 to 479.
class MouseDriverTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        ASSERT_TRUE(dos::setVideoMode(dos::VideoMode::Svga640x480x256));
    }

    // Goes through the interrupt vector as a program would, not through the driver object, so it
    // also covers the hook. The registers returned are those the handler left behind.
    static dos::Registers call(Function function, uint16_t cx = 0, uint16_t dx = 0) {
        dos::Registers regs;
        regs.ax = uint16_t(function);
        regs.cx = cx;
        regs.dx = dx;
        dos::interrupt(dos::VEC_MOUSE, regs);
        return regs;
    }

    static MouseState read() {
        dos::Registers regs = call(Function::ReadState);
        // Registers are unsigned. The casts read a word such as 0xFFFF back as -1.
        return {regs.bx, int16_t(regs.cx), int16_t(regs.dx)};
    }

    // Takes screen pixels, not units of the ranges; the driver does the scaling.
    void hostMoves(int x, int y) { machine->mouse().hostPointerMoved(x, y); }
};

TEST_F(MouseDriverTest, ResetAnswersInstalledWithTwoButtonsAndCentresOnTheScreen) {
    dos::Registers regs = call(Function::Reset);
    EXPECT_EQ(regs.ax, 0xFFFF);
    EXPECT_EQ(regs.bx, 2);
    MouseState s = read();
    // Half of 640 by 480, although the ranges end one lower, at 639 and 479.
    EXPECT_EQ(s.x, 320);
    EXPECT_EQ(s.y, 240);
    EXPECT_EQ(machine->mouse().horizontal().max, 639);
    EXPECT_EQ(machine->mouse().vertical().max, 479);
}

// One pixel under one mode and one pair of ranges, with the position the driver must report. The
// name becomes the test's suffix, so it has to be unique and made of letters, digits or
// underscores.
struct ScalingCase {
    const char* name;
    dos::VideoMode mode;
    int16_t maxX, maxY;   // ranges from 0
    int pixelX, pixelY;
    int16_t x, y;         // what function 3 reports
};

class MouseScaling : public MouseDriverTest, public ::testing::WithParamInterface<ScalingCase> {};

TEST_P(MouseScaling, HostPixelLandsOnTheRange) {
    const ScalingCase& c = GetParam();
    // The order matters: reset takes the ranges from the current mode, so the mode comes first,
    // and it would overwrite ranges set before it.
    ASSERT_TRUE(dos::setVideoMode(c.mode));
    call(Function::Reset);
    // CX carries the lower bound and DX the upper one.
    call(Function::HorizontalRange, 0, uint16_t(c.maxX));
    call(Function::VerticalRange, 0, uint16_t(c.maxY));
    hostMoves(c.pixelX, c.pixelY);
    MouseState s = read();
    EXPECT_EQ(s.x, c.x);
    EXPECT_EQ(s.y, c.y);
}

// The accelerated ranges end at eight times the last pixel: 639 * 8 = 5112 and 799 * 8 = 6392.
// Pixel 80 then gives 640, and pixel 400 gives 3200. The last case lies outside the screen on both
// axes: -20 becomes 0 and 900 becomes 479.
INSTANTIATE_TEST_SUITE_P(
    BothSettings, MouseScaling,
    ::testing::Values(ScalingCase{"PixelRangeIsIdentity", dos::VideoMode::Svga640x480x256, 639, 479, 123, 456, 123, 456},
                      ScalingCase{"PixelRangeCorner", dos::VideoMode::Svga640x480x256, 639, 479, 639, 479, 639, 479},
                      ScalingCase{"AcceleratedPixel80", dos::VideoMode::Svga640x480x256, 5112, 3832, 80, 0, 640, 0},
                      ScalingCase{"AcceleratedCorner", dos::VideoMode::Svga640x480x256, 5112, 3832, 639, 479, 5112, 3832},
                      ScalingCase{"Accelerated800Corner", dos::VideoMode::Svga800x600x256, 6392, 4792, 799, 599, 6392, 4792},
                      ScalingCase{"Accelerated800Middle", dos::VideoMode::Svga800x600x256, 6392, 4792, 400, 300, 3200, 2400},
                      ScalingCase{"OffTheWindowIsClamped", dos::VideoMode::Svga640x480x256, 639, 479, -20, 900, 0, 479}),
    [](const ::testing::TestParamInfo<ScalingCase>& info) { return std::string(info.param.name); });

TEST_F(MouseDriverTest, AcceleratedPositionDividedByEightGivesThePixel) {
    call(Function::Reset);
    call(Function::HorizontalRange, 0, 639 * 8);
    call(Function::VerticalRange, 0, 479 * 8);
    for (int px : {0, 1, 80, 317, 638, 639}) {
        // The screen has 480 rows but 640 columns, so the row wraps: 638 gives row 158.
        hostMoves(px, px % 480);
        MouseState s = read();
        // Integer division drops the remainder, so a scaled value just one too low would show as
        // the pixel before: 2535 / 8 is 316, while 2536 / 8 is 317.
        EXPECT_EQ(s.x / 8, px);
        EXPECT_EQ(s.y / 8, px % 480);
    }
}

TEST_F(MouseDriverTest, SetPositionIsClampedAndHoldsUntilTheHostPointerMoves) {
    call(Function::Reset);
    hostMoves(10, 20);
    // 700 lies past the right edge and is cut to 639, while 100 fits and stays.
    call(Function::SetPosition, 700, 100);
    MouseState s = read();
    EXPECT_EQ(s.x, 639);
    EXPECT_EQ(s.y, 100);
    EXPECT_EQ(read().x, 639); // reads alone do not bring the host pointer back
    // The new pixel counts as an absolute place. Were the move of one pixel added to the set
    // position, y would be 101 and not 21.
    hostMoves(11, 21);
    s = read();
    EXPECT_EQ(s.x, 11);
    EXPECT_EQ(s.y, 21);
}

TEST_F(MouseDriverTest, RangesAreSwappedWhenGivenBackwardsAndClampThePosition) {
    call(Function::Reset);
    call(Function::SetPosition, 600, 400);
    // The bounds come high first and are stored as 100 to 500. The position 600, 400 is pulled in
    // at once, to 500 and then 300, with no pointer movement needed.
    call(Function::HorizontalRange, 500, 100);
    call(Function::VerticalRange, 300, 50);
    EXPECT_EQ(machine->mouse().horizontal().min, 100);
    EXPECT_EQ(machine->mouse().horizontal().max, 500);
    EXPECT_EQ(machine->mouse().vertical().min, 50);
    EXPECT_EQ(machine->mouse().vertical().max, 300);
    MouseState s = read();
    EXPECT_EQ(s.x, 500);
    EXPECT_EQ(s.y, 300);
    // The left column lands on the lower bound, 100, and not on 0. The bottom row lands on 300.
    hostMoves(0, 479);
    s = read();
    EXPECT_EQ(s.x, 100);
    EXPECT_EQ(s.y, 300);
}

TEST_F(MouseDriverTest, MickeyRatioIsStoredAndResetRestoresTheStandardOne) {
    call(Function::Reset);
    EXPECT_EQ(machine->mouse().mickeysX(), 8);
    EXPECT_EQ(machine->mouse().mickeysY(), 16);
    // CX sets the horizontal ratio and DX the vertical one. The values differ from each other and
    // from the standard pair, so a mix-up would show.
    call(Function::MickeyRatio, 3, 5);
    EXPECT_EQ(machine->mouse().mickeysX(), 3);
    EXPECT_EQ(machine->mouse().mickeysY(), 5);
    call(Function::Reset);
    EXPECT_EQ(machine->mouse().mickeysX(), 8);
    EXPECT_EQ(machine->mouse().mickeysY(), 16);
}

TEST_F(MouseDriverTest, ResetRestoresTheScreenRanges) {
    // Leaves a wide range behind on purpose: the reset must replace it with one taken from the new
    // mode, ending at 1023, and centre the pointer on 1024 / 2 = 512.
    call(Function::HorizontalRange, 0, 5112);
    ASSERT_TRUE(dos::setVideoMode(dos::VideoMode::Svga1024x768x256));
    call(Function::Reset);
    EXPECT_EQ(machine->mouse().horizontal().max, 1023);
    EXPECT_EQ(machine->mouse().vertical().max, 767);
    EXPECT_EQ(read().x, 512);
}

TEST_F(MouseDriverTest, ButtonsAreBitZeroLeftAndBitOneRight) {
    host::MouseDriver& mouse = machine->mouse();
    // The state builds up bit by bit: left gives 1, right added gives 3, left released leaves 2,
    // and releasing what is still held gives 0.
    mouse.hostButtonChanged(host::MouseButton::Left, true);
    EXPECT_EQ(read().buttons, 1);
    mouse.hostButtonChanged(host::MouseButton::Right, true);
    EXPECT_EQ(read().buttons, 3);
    mouse.hostButtonChanged(host::MouseButton::Left, false);
    EXPECT_EQ(read().buttons, 2);
    mouse.releaseButtons();
    EXPECT_EQ(read().buttons, 0);
}

TEST_F(MouseDriverTest, UnknownFunctionLeavesTheRegisters) {
    dos::Registers regs;
    regs.ax = 0x0055;
    regs.bx = 0x1234;
    dos::interrupt(dos::VEC_MOUSE, regs);
    EXPECT_EQ(regs.ax, 0x0055);
    EXPECT_EQ(regs.bx, 0x1234);
}

// ---- Without the driver.

class NoMouseDriverTest : public MachineTest {
protected:
    // Starts from the fixture's own options and changes two: the drive that holds the mouse
    // program, and a machine that starts without the driver on its vector.
    host::MachineOptions options() const override {
        host::MachineOptions o = MachineTest::options();
        o.driveRoot = MORVEL_DRIVE;
        o.mouse = false;
        return o;
    }

    // Tells whether a driver is there: with none, AX comes back as the 0 it went in with, and an
    // installed one answers 0xFFFF.
    static uint16_t resetAnswer() {
        dos::Registers regs; // AX = 0: reset
        dos::interrupt(dos::VEC_MOUSE, regs);
        return regs.ax;
    }

    // Uses EXPECT because an ASSERT returns without a value, which a function with a result does
    // not allow.
    static dos::ExecResult runMouseProgram() {
        dos::ExecResult result;
        EXPECT_EQ(dos::exec("C:\\MORVEL\\DRIVERS\\MOUSE.EXE", result), dos::DosError::None);
        return result;
    }
};

TEST_F(NoMouseDriverTest, InterruptReturnsAtOnceWithAxZero) {
    EXPECT_EQ(resetAnswer(), 0);
    EXPECT_FALSE(machine->mouse().installed());
}

TEST_F(NoMouseDriverTest, InstallCallHooksTheDriverOnce) {
    EXPECT_TRUE(dos::installMouseDriver());
    EXPECT_EQ(resetAnswer(), 0xFFFF);
    // The address is kept to show that the second call succeeds without hooking the vector again.
    const dos::FarPtr hooked = dos::getVector(dos::VEC_MOUSE);
    EXPECT_TRUE(dos::installMouseDriver());
    EXPECT_EQ(dos::getVector(dos::VEC_MOUSE), hooked);
}

TEST_F(NoMouseDriverTest, MouseProgramInstallsTheDriverAndRefusesTheSecondTime) {
    dos::ExecResult first = runMouseProgram();
    EXPECT_EQ(first.kind, dos::ExitKind::Resident);
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(resetAnswer(), 0xFFFF);
    // The refusal text reads "already installed" and so does not contain this phrase; the two
    // messages cannot be taken for each other.
    EXPECT_NE(machine->console().screenText().find("Mouse driver installed"), std::string::npos);

    dos::ExecResult second = runMouseProgram();
    EXPECT_EQ(second.kind, dos::ExitKind::Normal);
    EXPECT_EQ(second.status, 0);
    EXPECT_NE(machine->console().screenText().find("Mouse driver already installed"), std::string::npos);
    // Still one: the second run ended normally and left no image behind.
    EXPECT_EQ(machine->programs().residentImages(), 1u);
}

} // namespace
