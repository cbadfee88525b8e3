#pragma once
// The mouse driver behind INT 33h: functions 0 (reset), 3 (position and buttons), 4 (set
// position), 7 and 8 (ranges) and 0Fh (mickeys per 8 pixels), with the registers of the
// mouse driver standard. The host pointer arrives in screen pixels of the current mode and
// is scaled onto the current ranges, so a program may count in units finer than a pixel.
#include <cstdint>
#include <functional>

#include "host/machine/Display.h"
#include "platform/Interrupts.h"

namespace host {

class VideoAdapter;
class Vectors;

class MouseDriver {
public:
    static constexpr uint16_t INSTALLED = 0xFFFF; // AX after function 0
    static constexpr uint16_t BUTTON_COUNT = 2;
    static constexpr uint16_t DEFAULT_MICKEYS_X = 8; // mickeys per 8 pixels
    static constexpr uint16_t DEFAULT_MICKEYS_Y = 16;

    enum class Function : uint16_t {
        Reset = 0x00,
        ReadState = 0x03,
        SetPosition = 0x04,
        HorizontalRange = 0x07,
        VerticalRange = 0x08,
        MickeyRatio = 0x0F,
    };

    struct Range {
        int16_t min = 0, max = 0;
    };

    MouseDriver(VideoAdapter& video, Vectors& vectors);

    // Hooks INT 33h unless a live handler is there already; true when a driver is there.
    bool install();
    bool installed() const;

    // What the host pointer does, in screen pixels of the current mode.
    void hostPointerMoved(int x, int y);
    void hostButtonChanged(MouseButton button, bool down);
    void releaseButtons();

    void call(dos::Registers& regs);

    Range horizontal() const { return horizontal_; }
    Range vertical() const { return vertical_; }
    uint16_t mickeysX() const { return mickeysX_; }
    uint16_t mickeysY() const { return mickeysY_; }

    // Runs at every read of the state (function 3): the machine's input poll.
    std::function<void()> onRead;

private:
    static void handler(dos::Registers& regs);

    void reset(dos::Registers& regs);
    void readState(dos::Registers& regs);
    void setPosition(dos::Registers& regs);
    void setHorizontalRange(dos::Registers& regs);
    void setVerticalRange(dos::Registers& regs);
    void setMickeyRatio(dos::Registers& regs);
    void resetState();
    int16_t currentX() const;
    int16_t currentY() const;

    VideoAdapter& video_;
    Vectors& vectors_;
    Range horizontal_, vertical_;
    int hostX_ = 0, hostY_ = 0;  // screen pixels
    bool positionSet_ = false;   // a set position holds until the host pointer moves
    int16_t setX_ = 0, setY_ = 0;
    uint16_t buttons_ = 0;
    uint16_t mickeysX_ = DEFAULT_MICKEYS_X, mickeysY_ = DEFAULT_MICKEYS_Y;
};

} // namespace host
