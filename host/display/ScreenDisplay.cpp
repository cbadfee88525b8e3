/*
 * Passes frames and input on only where something changed. present merges the offered rows and
 * palette before the subclass's show draws them; pressKey and takeText share swallowText_, so a
 * key delivered as a code is not typed again by its text event.
 */
#include "host/display/ScreenDisplay.h"

namespace host {

bool ScreenDisplay::present(const uint8_t* pixels, int width, int height, const dos::DacEntry* dac,
                            const uint8_t* changedRows) {
    // A frame sized for another mode is refused before frame_ is touched.
    if (!showing() || !pixels || !dac || width != width_ || height != height_) return false;
    bool changed = frame_.take(pixels, width, height, changedRows);
    const bool newPalette = palette_.update(dac);
    if (newPalette) {
        // Rows already drawn hold colours of the old palette, so unchanged pixels need drawing
        // again too.
        frame_.staleAll();
        changed = true;
    }
    return show(changed, newPalette);
}

void ScreenDisplay::forgetInput() {
    swallowText_ = false;
    pointerX_ = pointerY_ = -1;
}

void ScreenDisplay::reportPointer(int x, int y, InputSink& sink) {
    if (x == pointerX_ && y == pointerY_) return;
    pointerX_ = x;
    pointerY_ = y;
    sink.pointerMoved(x, y);
}

keymap::HostKey ScreenDisplay::pressKey(SDL_Keycode key, uint16_t modifiers, InputSink& sink) {
    // Set before the host key check, so that its early return also drops the text.
    swallowText_ = true;
    if (keymap::HostKey host = keymap::hostKey(key, modifiers); host != keymap::HostKey::None) return host;
    const keymap::DosKey dos = keymap::dosKey(key, modifiers);
    switch (dos.kind) {
    case keymap::DosKey::Kind::Text: swallowText_ = false; break;
    case keymap::DosKey::Kind::Character: sink.keyByte(dos.code); break;
    case keymap::DosKey::Kind::Extended: sink.extendedKey(dos.code); break;
    case keymap::DosKey::Kind::Nothing: break;
    }
    return keymap::HostKey::None;
}

bool ScreenDisplay::takeText() {
    if (!swallowText_) return true;
    // One press swallows at most one text event.
    swallowText_ = false;
    return false;
}

} // namespace host
