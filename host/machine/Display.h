#pragma once
// Where the machine shows its screen and gets its input from: a real window, or nothing at
// all (headless). Nothing else in the machine knows which one runs.
#include <array>
#include <chrono>
#include <cstdint>
#include <string>

#include "platform/Video.h"

namespace host {

enum class MouseButton : uint8_t { Left = 0, Right = 1 };

// What a display reports, in screen pixels of the current mode.
class InputSink {
public:
    virtual ~InputSink() = default;
    virtual void pointerMoved(int x, int y) = 0;
    virtual void buttonChanged(MouseButton button, bool down) = 0;
    virtual void keyByte(uint8_t byte) = 0;        // a character of code page 437
    virtual void extendedKey(uint8_t scanCode) = 0; // a key without a character: 0, then this
    // The user closed the screen: the shell is to shut down. By itself, it is an Esc typed.
    virtual void closeRequested() { keyByte(ESCAPE); }

    static constexpr uint8_t ESCAPE = 27;
};

// The mouse buttons a display has reported down: each change is reported once. Buttons held
// when the screen goes away are let go at the next pump, since no release can reach the
// machine through a screen that is not there.
class HeldButtons {
public:
    void set(MouseButton button, bool down, InputSink& sink) {
        bool& held = held_[size_t(button)];
        if (held == down) return;
        held = down;
        sink.buttonChanged(button, down);
    }
    void releaseAll(InputSink& sink) {
        set(MouseButton::Left, false, sink);
        set(MouseButton::Right, false, sink);
    }
    bool anyDown() const { return held_[0] || held_[1]; }
    void screenGone() {
        if (anyDown()) releaseOwed_ = true;
    }
    void pumped(InputSink& sink) {
        if (!releaseOwed_) return;
        releaseAll(sink);
        releaseOwed_ = false;
    }

private:
    std::array<bool, 2> held_{};
    bool releaseOwed_ = false;
};

class Display {
public:
    virtual ~Display() = default;
    // The screen went to a graphics mode of this size, or back to text.
    virtual void graphicsStarted(int width, int height) = 0;
    virtual void graphicsEnded() = 0;
    // Shows a frame: one palette index per pixel, the DAC with 6-bit components. True when
    // the screen was drawn, false when nothing on it changed. `changedRows` (one byte a row)
    // names the rows that may differ from the frame last given, by a nonzero byte; null: any
    // row may. Rows it leaves out are never offered again, so the display keeps every row it
    // is given even while it cannot draw.
    virtual bool present(const uint8_t* pixels, int width, int height, const dos::DacEntry* dac,
                         const uint8_t* changedRows) = 0;
    // Delivers what happened since the last call.
    virtual void pump(InputSink& sink) = 0;
    // Returns as soon as there is something to pump (true) or at `until` (false; up to a
    // millisecond later) when wakesOnInput; otherwise false at once, and the caller sleeps.
    virtual bool wakesOnInput() const { return false; }
    virtual bool waitForInput(std::chrono::steady_clock::time_point until) {
        (void)until;
        return false;
    }
    virtual bool isHeadless() const = 0;
};

} // namespace host
