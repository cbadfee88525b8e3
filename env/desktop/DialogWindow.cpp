#include "DialogWindow.h"

#include "lib/GraphicsClient.h"
#include "lib/XmsLibrary.h"
#include "runtime/KernelClient.h"

namespace morvel::desktop {

namespace {

// The close box of the title bitmap, from the window's right edge.
constexpr int CLOSE_TOP = 8, CLOSE_BOTTOM = 19, CLOSE_SIDE = 12;

DialogWindow* beingMoved = nullptr;

// Zero means no block; a size of 0 KB counts as a block already gone, so it is neither restored
// nor freed.
bool live(uint16_t handle) { return handle != 0 && xmsBlockSizeKb(handle) != 0; }

} // namespace

void DialogWindow::open(const char* title, int width, int height, const Rect& area, void (*relayout)(),
                        uint8_t stackWindow) {
    window.init();
    window.stackWindow = stackWindow;
    window.loadColors();
    window.setTitle(title);
    window.minimizeState = BUTTON_INERT;
    window.maximizeState = BUTTON_INERT;
    window.closeState = BUTTON_ACTIVE;
    const int x = area.x1 + (area.width() - width) / 2;
    const int y = area.y1 + (area.height() - height) / 2;
    window.setBounds(x < 0 ? 0 : x, y < 0 ? 0 : y, width, height);
    closeLatch = 0;
    layoutAndDraw = relayout;
    isOpen = true;
}

void DialogWindow::drawFrame() { window.draw(); }

bool DialogWindow::onTop() const {
    return isOpen && window.onScreen != 0 && isWindowCovered(window.stackWindow) == 0;
}

FrameEvent DialogWindow::poll() {
    const int boxLeft = right() - window.closeOffset;
    const bool inside = mouseInRect(boxLeft, top() + CLOSE_TOP, boxLeft + CLOSE_SIDE, top() + CLOSE_BOTTOM) != 0;
    // Once latched, the press is followed even outside the box; a button held elsewhere without a
    // latch counts as up.
    const bool down = (closeLatch != 0 || inside) && isLeftDown() != 0;
    const TitleButtonStep step = titleButtonStep(BUTTON_ACTIVE, closeLatch, inside, down);
    closeLatch = step.latch;
    if (step.clicked) return FrameEvent::Close;
    // Set only around the move, so that layoutAndRedraw knows which window to draw and does
    // nothing at other times.
    beingMoved = this;
    window.pollMove();
    beingMoved = nullptr;
    return FrameEvent::None;
}

void DialogWindow::close() {
    if (!isOpen) return;
    isOpen = false;
    closeLatch = 0;
    if (live(window.background)) window.restoreBackground();
    window.background = 0;
    window.onScreen = 0;
    window.leaveStack(false); // still in the stack only when it held nothing to put back
}

void DialogWindow::release() {
    isOpen = false;
    if (live(window.background)) gfxFreeArea(window.background);
    window.background = 0;
    window.onScreen = 0;
    window.leaveStack(false);
}

bool DialogWindow::contains(int x, int y) const {
    return isOpen && left() <= x && x <= right() && top() <= y && y <= bottom();
}

} // namespace morvel::desktop

// The window library's move ends here: the desktop's window being moved places its controls
// anew and draws itself at its new place.
void morvel::layoutAndRedraw() {
    using morvel::desktop::beingMoved;
    if (beingMoved == nullptr) return;
    if (beingMoved->layoutAndDraw != nullptr) beingMoved->layoutAndDraw();
}
