#pragma once
// The frame every window of the desktop's own shares: the control library's window, its close
// box and the move by its title bar. Unlike an applet's window, the close box never asks for
// the program's end: the desktop ends only when the kernel shuts down.
#include <cstdint>

#include "Rect.h"
#include "ui/Button.h"
#include "ui/Window.h"

namespace morvel::desktop {

enum class FrameEvent { None, Close };

struct DialogWindow {
    Window window;
    bool isOpen = false;
    int16_t closeLatch = 0;
    // Re-places the owner's controls after a move and draws the window and them again.
    void (*layoutAndDraw)() = nullptr;

    // Centred in the work area; nothing is drawn yet.
    void open(const char* title, int width, int height, const Rect& workArea, void (*layoutAndDraw)(),
              uint8_t stackWindow);
    void drawFrame(); // the window itself; the owner draws its controls after it
    void takeColours() { window.loadColors(); }
    // False while something else (a program's window, the menu) covers part of it, as the
    // kernel's window stack says.
    bool onTop() const;
    // The close box and the title bar's move, one slice.
    FrameEvent poll();
    // Puts back what the window covered and frees the block it held.
    void close();
    // At unload: frees the block it held, if the XMS manager still knows it; draws nothing.
    void release();
    bool contains(int x, int y) const;
    int left() const { return window.x; }
    int top() const { return window.y; }
    int right() const { return window.x + window.width; }
    int bottom() const { return window.y + window.height; }
};

} // namespace morvel::desktop
