/*
 * Answers the mouse interrupt from state that the host side keeps up to date. Host movements and
 * button changes are only stored; the position a program sees is computed when it reads the state,
 * either from the host pointer scaled to the program's ranges or from a position the program set
 * itself. The flag positionSet_ decides between the two: a reset or a set position turns it on,
 * and the next host movement turns it off. Calls arrive through a static handler that finds the
 * current machine's driver and dispatches on AX.
 */
#include "host/machine/MouseDriver.h"

#include <algorithm>
#include <utility>

#include "host/machine/Machine.h"
#include "host/machine/Vectors.h"
#include "host/machine/VideoAdapter.h"
#include "platform/Mouse.h"

namespace host {

using dos::Registers;

namespace {

constexpr uint16_t LEFT_BUTTON_BIT = 0x0001;
constexpr uint16_t RIGHT_BUTTON_BIT = 0x0002;

uint16_t buttonBit(MouseButton button) {
    return button == MouseButton::Left ? LEFT_BUTTON_BIT : RIGHT_BUTTON_BIT;
}

// A pixel of a screen `size` pixels wide, placed linearly on the range.
int16_t scale(int pixel, int size, MouseDriver::Range range) {
    // Keeps the division by size - 1 below from dividing by zero; a screen one pixel wide or less
    // maps to the start of the range.
    if (size <= 1) return range.min;
    const int64_t p = std::clamp(pixel, 0, size - 1);
    // Both ends map exactly: on a 320-pixel screen with range 0 to 639, pixel 0 gives 0, pixel 319
    // gives 639 and pixel 160 gives 160 * 639 / 319 = 320, rounded down.
    return int16_t(range.min + p * (int64_t(range.max) - range.min) / (size - 1));
}

int16_t clampTo(int16_t value, MouseDriver::Range range) { return std::clamp(value, range.min, range.max); }

MouseDriver::Range orderedRange(uint16_t first, uint16_t second) {
    auto a = int16_t(first), b = int16_t(second);
    // A program may give the bounds in either order; std::clamp, used on these ranges, requires
    // min <= max.
    if (a > b) std::swap(a, b);
    return {a, b};
}

} // namespace

// Starting state is taken from the video adapter's size, so the adapter must be built before the
// driver. The vector is not hooked until install().
MouseDriver::MouseDriver(VideoAdapter& video, Vectors& vectors) : video_(video), vectors_(vectors) { resetState(); }

void MouseDriver::handler(Registers& regs) { Machine::current().mouse().call(regs); }

bool MouseDriver::install() {
    if (installed()) return true;
    const dos::FarPtr own = vectors_.codeAddress(handler, Vectors::MACHINE_IMAGE);
    // If the driver's own address is not live, hooking it would leave the vector pointing at
    // nothing callable, so the vector stays as it was.
    if (!vectors_.isLive(own)) return false;
    resetState();
    vectors_.set(dos::VEC_MOUSE, own);
    return true;
}

bool MouseDriver::installed() const {
    // True for a live handler of any origin, not just this driver's, so install() leaves another
    // program's driver in place.
    return vectors_.isLive(vectors_.get(dos::VEC_MOUSE));
}

void MouseDriver::hostPointerMoved(int x, int y) {
    hostX_ = x;
    hostY_ = y;
    positionSet_ = false;
}

void MouseDriver::hostButtonChanged(MouseButton button, bool down) {
    if (down)
        buttons_ = uint16_t(buttons_ | buttonBit(button));
    else
        buttons_ = uint16_t(buttons_ & ~buttonBit(button));
}

void MouseDriver::releaseButtons() { buttons_ = 0; }

void MouseDriver::call(Registers& regs) {
    // The whole of AX selects the function. For values not listed, the registers go back
    // unchanged.
    switch (Function(regs.ax)) {
    case Function::Reset: reset(regs); break;
    case Function::ReadState: readState(regs); break;
    case Function::SetPosition: setPosition(regs); break;
    case Function::HorizontalRange: setHorizontalRange(regs); break;
    case Function::VerticalRange: setVerticalRange(regs); break;
    case Function::MickeyRatio: setMickeyRatio(regs); break;
    default: break;
    }
}

// Ranges to the current screen, the pointer to its centre, the standard mickey ratio.
void MouseDriver::resetState() {
    // The highest coordinate is one less than the size, held at 0 if the size is 0. A 320-pixel
    // width gives the range 0 to 319 and the centre 160.
    horizontal_ = {0, int16_t(std::max(video_.width() - 1, 0))};
    vertical_ = {0, int16_t(std::max(video_.height() - 1, 0))};
    positionSet_ = true;
    setX_ = int16_t(video_.width() / 2);
    setY_ = int16_t(video_.height() / 2);
    mickeysX_ = DEFAULT_MICKEYS_X;
    mickeysY_ = DEFAULT_MICKEYS_Y;
}

void MouseDriver::reset(Registers& regs) {
    // Held buttons survive a reset: buttons_ follows the host, and clearing it would lose a button
    // that is still down.
    resetState();
    regs.ax = INSTALLED;
    regs.bx = BUTTON_COUNT;
}

void MouseDriver::readState(Registers& regs) {
    // Must come before the registers are filled, so that a movement or button change delivered by
    // this poll is part of the same answer.
    if (onRead) onRead();
    regs.bx = buttons_;
    regs.cx = uint16_t(currentX());
    regs.dx = uint16_t(currentY());
}

void MouseDriver::setPosition(Registers& regs) {
    positionSet_ = true;
    setX_ = clampTo(int16_t(regs.cx), horizontal_);
    setY_ = clampTo(int16_t(regs.dx), vertical_);
}

void MouseDriver::setHorizontalRange(Registers& regs) {
    horizontal_ = orderedRange(regs.cx, regs.dx);
    // Keeps a set position inside the new range. A position that follows the host needs no
    // adjustment, as it is scaled to the new range at the next read.
    setX_ = clampTo(setX_, horizontal_);
}

void MouseDriver::setVerticalRange(Registers& regs) {
    vertical_ = orderedRange(regs.cx, regs.dx);
    setY_ = clampTo(setY_, vertical_);
}

void MouseDriver::setMickeyRatio(Registers& regs) {
    // Kept for mickeysX() and mickeysY(); the reported position does not depend on the ratio.
    mickeysX_ = regs.cx;
    mickeysY_ = regs.dx;
}

int16_t MouseDriver::currentX() const {
    return positionSet_ ? setX_ : scale(hostX_, video_.width(), horizontal_);
}

int16_t MouseDriver::currentY() const {
    return positionSet_ ? setY_ : scale(hostY_, video_.height(), vertical_);
}

} // namespace host
