#pragma once
// What the displays that show a screen share, the window's and the page's: the frame last shown
// and its palette, and the input as the machine was last told it (the pointer, the buttons held,
// a key press whose text must not come a second time).
#include <cstdint>

#include "host/display/KeyMap.h"
#include "host/display/ShownFrame.h"
#include "host/machine/ArgbPalette.h"
#include "host/machine/Display.h"

namespace host {

class ScreenDisplay : public Display {
public:
    // Takes the rows the frame offers into the one shown and the DAC into the palette (every
    // row is then stale), and shows what changed.
    bool present(const uint8_t* pixels, int width, int height, const dos::DacEntry* dac,
                 const uint8_t* changedRows) final;
    bool wakesOnInput() const final { return true; }
    bool isHeadless() const final { return false; }

protected:
    // Whether a frame of the current mode can be taken now.
    virtual bool showing() const = 0;
    // Shows the stale rows of frame_; `changed` when the frame or the palette did, `newPalette`
    // when the palette did. True when the screen was drawn.
    virtual bool show(bool changed, bool newPalette) = 0;

    // Nothing of the input is known any more: the pointer is reported at its next move, and no
    // key's text waits to be dropped.
    void forgetInput();
    // The pointer at screen pixel (x, y), reported when it moved.
    void reportPointer(int x, int y, InputSink& sink);
    // A key pressed: its DOS bytes go to the machine now, or it is a key of the host for the
    // display itself (returned), or a character whose text event follows.
    keymap::HostKey pressKey(SDL_Keycode key, uint16_t modifiers, InputSink& sink);
    // A key press the display takes no notice of: the text event after it is the key's own.
    void keyIgnored() { swallowText_ = false; }
    // A text event: false when it only repeats the key press delivered just before it.
    bool takeText();

    int width_ = 0, height_ = 0; // the current graphics mode
    ShownFrame frame_;           // the frame last presented, and the rows not drawn yet
    ArgbPalette palette_;        // and its DAC
    HeldButtons buttons_;

private:
    int pointerX_ = -1, pointerY_ = -1; // as last reported
    bool swallowText_ = false;          // the key just pressed was delivered as a key
};

} // namespace host
