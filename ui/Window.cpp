#include "ui/Window.h"

#include <cstring>

#include "lib/GraphicsClient.h"
#include "lib/TextFit.h"
#include "lib/XmsLibrary.h"
#include "runtime/AppRuntime.h"
#include "runtime/Applet.h"
#include "runtime/KernelClient.h"
#include "ui/PointerGuard.h"
#include "ui/TitleBitmap.h"

namespace morvel {

namespace {

constexpr int ICON_SIDE = 16;
constexpr int ICON_BYTES = ICON_SIDE * ICON_SIDE;
constexpr int OFFSET_WITH_ICON = 29, OFFSET_WITHOUT_ICON = 11;
constexpr int OUTLINE_COLOUR = 8;
constexpr int TITLE_FONT = 6;
constexpr int POINTER_ARROW = 0, POINTER_RESIZE = 3, POINTER_MOVE = 5;
constexpr int RESIZE_BOTTOM_ROOM = 46; // rows a resized bottom edge stays above the screen's last

// A nonzero handle alone proves nothing, as its block may have been freed elsewhere; the block
// must also report a size.
bool live(uint16_t handle) { return handle != 0 && xmsBlockSizeKb(handle) != 0; }

// At most `size` - 1 characters; a longer text is cut.
void copyCut(char* out, size_t size, const char* text) {
    // A null text becomes an empty string. The size must be at least 1, and text must not overlap
    // out.
    const size_t n = text != nullptr ? strnlen(text, size - 1) : 0;
    if (n > 0) std::memcpy(out, text, n);
    out[n] = 0;
}

// The one-pixel strips of screen under a drag outline, so that the outline can be taken away.
struct Outline {
    uint16_t strip[4] = {};
    int l = 0, t = 0, r = 0, b = 0;

    // Must run while no outline is on the screen, otherwise the strips would hold the outline
    // itself.
    void save(int left, int top, int right, int bottom) {
        l = left, t = top, r = right, b = bottom;
        strip[0] = gfxSaveArea(l, t, r, t);
        strip[1] = gfxSaveArea(l, b, r, b);
        strip[2] = gfxSaveArea(l, t, l, b);
        strip[3] = gfxSaveArea(r, t, r, b);
    }
    void putBackAndFree() {
        // These corners follow the order in which save fills the strips: top, bottom, left, right.
        const int at[4][2] = {{l, t}, {l, b}, {l, t}, {r, t}};
        for (int i = 0; i < 4; ++i)
            if (strip[i] != 0) gfxPutArea(at[i][0], at[i][1], strip[i]);
        // Clearing the handles makes a second call harmless and leaves the struct ready for the
        // next save.
        for (uint16_t& s : strip) {
            if (s != 0) gfxFreeArea(s);
            s = 0;
        }
    }
};

} // namespace

// A press inside sets the latch and asks for the pressed look. Releasing inside then clears it,
// raises the button and reports the click; leaving with the button still down clears and raises it
// without a click.
TitleButtonStep titleButtonStep(int state, int latch, bool inside, bool down) {
    const int16_t kept = int16_t(latch);
    if (state != BUTTON_ACTIVE) return {kept, -1, 0};
    if (latch == 0) return inside && down ? TitleButtonStep{1, 0, 0} : TitleButtonStep{0, -1, 0};
    if (inside && !down) return {0, 1, 1};
    if (!inside && down) return {0, 1, 0};
    return {kept, -1, 0};
}

// The icon and background handles are overwritten, not freed, so a window that still holds them
// has to be closed first.
void Window::init() {
    *this = Window{};
    copyCut(title, sizeof title, theApplet.programName);
}

void Window::setBounds(int x_, int y_, int width_, int height_) {
    x = int16_t(x_);
    y = int16_t(y_);
    width = int16_t(width_);
    height = int16_t(height_);
    positioned = 1;
    // A coordinate of -1 asks for centring, which needs the size stored above. On a 640 by 480
    // screen a 300 by 200 window lands at x 319 - 150 = 169 and y 239 - 100 - 50 = 89, somewhat
    // above the middle.
    if (x == -1) x = int16_t(int(gfxMaxX()) / 2 - width / 2);
    if (y == -1) y = int16_t(int(gfxMaxY()) / 2 - height / 2 - 50);
}

void Window::setTitle(const char* text) { copyCut(title, sizeof title, text); }

void Window::setIcon(const char* fileName) {
    // A second icon replaces the first; the first block would otherwise be lost.
    if (live(icon)) xmsFree(icon);
    icon = loadIcon(fileName);
    // close compares its handle with this record before it frees the icon, so the two must be set
    // together.
    runtime().iconBlock = icon;
}

uint8_t Window::buttonState(int which) const {
    return which == BUTTON_MINIMIZE ? minimizeState : which == BUTTON_MAXIMIZE ? maximizeState : closeState;
}

int Window::buttonOffset(int which) const {
    return which == BUTTON_MINIMIZE ? minimizeOffset : which == BUTTON_MAXIMIZE ? maximizeOffset : closeOffset;
}

void Window::loadGlyph(int which) {
    // A number outside 1 to 3 falls back to the close glyph, which keeps the table index within 0
    // to 2.
    const int index = (which < BUTTON_MINIMIZE || which > BUTTON_CLOSE ? BUTTON_CLOSE : which) - 1;
    std::memcpy(glyph, TITLE_GLYPHS[index], sizeof glyph);
}

bool Window::overButton(int which) const {
    const int left = x + width - buttonOffset(which);
    if (mouseInRect(left, y + 8, left + 12, y + 19) != 0) return true;
#if MORVEL_WINDOW_RAMPS
    // The title bitmap draws the close box 3 pixels right of and 4 above that rectangle: a
    // click on the cross it shows closes too.
    if (which == BUTTON_CLOSE) return mouseInRect(x + width - 18, y + 4, x + width - 5, y + 17) != 0;
#endif
    return false;
}

int Window::pollButton(int which) {
    int16_t& latch = which == BUTTON_MINIMIZE ? minimizePressed : which == BUTTON_MAXIMIZE ? maximizePressed : closePressed;
    const int state = buttonState(which);
    if (state != BUTTON_ACTIVE) return 0;
    const bool inside = overButton(which);
    // With the latch clear and the pointer elsewhere the button's state cannot matter.
    const bool down = (latch != 0 || inside) && isLeftDown() != 0;
    const TitleButtonStep step = titleButtonStep(state, latch, inside, down);
    latch = step.latch;
    if (step.redraw >= 0) drawTitleButton(step.redraw, which);
    if (step.clicked && which == BUTTON_CLOSE) {
        notifyWindowAction(runtime().ownVector);
        requestEnd();
    }
    return step.clicked;
}

int Window::pollClose() { return pollButton(BUTTON_CLOSE); }
int Window::pollMaximize() { return pollButton(BUTTON_MAXIMIZE); }
int Window::pollMinimize() { return pollButton(BUTTON_MINIMIZE); }

int Window::pollMove() {
    const int L = x, T = y, R = x + width;
    if (!mouseInRect(L + 5, T + 5, R - 58, T + 22) || !isLeftDown() || !isPointerVisible()) return 0;
    hidePointer();
    notifyWindowAction(runtime().ownVector);
    Outline outline;
    outline.save(x, y, x + width, y + height);
    const int startX = x, startY = y;
    int px = 0, py = 0;
    cachedMousePosition(px, py);
    const int dx = px - x, dy = py - y;
    // The window stays in the work area, off the desktop's task bar; one larger than it stays
    // where it is along that side.
    int areaLeft = 0, areaTop = 0, areaRight = 0, areaBottom = 0;
    getWorkArea(areaLeft, areaTop, areaRight, areaBottom);
    const int lowX = areaLeft + dx, lowY = areaTop + dy;
    const int highX = areaRight - width + dx, highY = areaBottom - height + dy;
    setPointerBounds(highX < lowX ? px : lowX, highY < lowY ? py : lowY, highX < lowX ? px : highX,
                     highY < lowY ? py : highY);
    setPointerShape(POINTER_MOVE);
    showPointer();
    int lastX = px, lastY = py;
    while (isLeftDown()) {
        requestInputPoll();
        cachedMousePosition(px, py);
        if (px == lastX && py == lastY) continue;
        lastX = px, lastY = py;
        hidePointer();
        outline.putBackAndFree();
        x = int16_t(px - dx);
        y = int16_t(py - dy);
        outline.save(x, y, x + width, y + height);
        gfxRectangle(x, y, x + width, y + height, OUTLINE_COLOUR);
        showPointer();
    }
    hidePointer();
    setPointerShape(POINTER_ARROW);
    resetPointerBounds();
    outline.putBackAndFree();
    const bool moved = x != startX || y != startY;
    if (moved) restoreBackground();
    showPointer();
    if (!moved) return 0;
    layoutAndRedraw();
    return 1;
}

#if MORVEL_WINDOW_RESIZE
int Window::pollResize() {
    const int L = x, T = y, R = x + width, B = y + height;
    if (!mouseInRect(L + 2, B - 5, L + 19, B - 2) || !isLeftDown()) return 0;
    hidePointer();
    setPointerShape(POINTER_RESIZE);
    int left = L, bottom = B;
    const int top = T, right = R;
    Outline outline;
    outline.save(left, top, right, bottom);
    setPointerBounds(0, T + minHeight, R - minWidth, int(gfxMaxY()) - RESIZE_BOTTOM_ROOM);
    showPointer();
    int px = 0, py = 0;
    cachedMousePosition(px, py);
    int lastX = px, lastY = py;
    while (isLeftDown()) {
        requestInputPoll();
        cachedMousePosition(px, py);
        if (px == lastX && py == lastY) continue;
        lastX = px, lastY = py;
        hidePointer();
        outline.putBackAndFree();
        left = px;
        bottom = py;
        outline.save(left, top, right, bottom);
        gfxRectangle(left, top, right, bottom, OUTLINE_COLOUR);
        showPointer();
    }
    hidePointer();
    setPointerShape(POINTER_ARROW);
    resetPointerBounds();
    outline.putBackAndFree();
    restoreBackground();
    x = int16_t(left);
    width = int16_t(right - left);
    height = int16_t(bottom - top);
    layoutAndRedraw();
    showPointer();
    return 1;
}
#endif

void Window::leaveStack(bool putBack) {
    if (inStack) windowGone(stackWindow, putBack);
    inStack = 0;
}

void Window::restoreBackground() {
    onScreen = 0;
    leaveStack(background != 0);
    if (background == 0) return;
    PointerGuard guard;
    gfxPutArea(savedX, savedY, background);
    gfxFreeArea(background);
    background = 0;
}

void Window::close() {
    onScreen = 0;
    leaveStack(live(background));
    if (live(background)) restoreBackground();
    background = 0;
    // The runtime gives the icon block back at unload before it asks the window to close; a
    // handle it no longer holds may already belong to another block.
    if (icon != 0 && icon == runtime().iconBlock && live(icon)) {
        xmsFree(icon);
        runtime().iconBlock = 0;
    }
    icon = 0;
}

void Window::endDraw() { onScreen = 1; }

bool Window::beginDraw() {
    const bool samePlace = x == savedX && y == savedY && width == savedWidth && height == savedHeight;
    if (width == 0 || height == 0) {
        // Nothing is drawn, so what the window covered comes back before the place changes:
        // freed unseen, the window's last picture would stay on the screen for good.
        if (background != 0 && live(background)) restoreBackground();
        background = 0;
        onScreen = 0;
        savedX = x;
        savedY = y;
        leaveStack(false); // still in the stack only when nothing was put back
        return false;
    }
    savedX = x;
    savedY = y;
    // In front now; what it holds is what lies under it only while nothing there has changed.
    const bool unchanged = windowShown(stackWindow, x, y, x + width, y + height);
    inStack = 1;
    const bool keep = unchanged && samePlace && background != 0 && live(background);
    if (!keep) {
        if (background != 0 && live(background)) gfxFreeArea(background);
        background = gfxSaveArea(x, y, x + width, y + height);
        savedWidth = width;
        savedHeight = height;
    }
    return true;
}

int Window::drawIcon(int top) {
    // Overwrites the shared scratch memory with the icon's 256 bytes. Without a live icon, or when
    // loading fails, the title moves left into the icon's place.
    if (!live(icon) || xmsLoad(scratchAddress(), icon, 0, ICON_BYTES) == 0) return OFFSET_WITHOUT_ICON;
    const bool sixteen = gfxGetMode() == MODE_16_COLOURS;
    const auto* bytes = reinterpret_cast<const uint8_t*>(scratch());
    for (int col = 0; col < ICON_SIDE; ++col)
        for (int row = 0; row < ICON_SIDE; ++row) {
            // The picture is stored column by column: byte 35 is column 2, row 3, and lands at x +
            // 9, y + top + 3.
            const uint8_t c = bytes[col * ICON_SIDE + row];
            // Transparent stays transparent in the 16-colour mode too, where it would map to a colour.
            if (c == TRANSPARENT_COLOUR) continue;
            gfxPutPixel(x + 7 + col, y + top + row, sixteen ? mapTo16(c) : c);
        }
    return OFFSET_WITH_ICON;
}

int Window::titleRoomRight() const {
#if MORVEL_WINDOW_RAMPS
    return x + width - TITLE_BITMAP_COLUMNS - 2; // the title bar's last column before the bitmap
#else
    // The stripes end at R-6; the leftmost title button drawn starts at R - its offset.
    int right = x + width - 6;
    for (int which : {BUTTON_MINIMIZE, BUTTON_MAXIMIZE, BUTTON_CLOSE})
        if (buttonState(which) != BUTTON_ABSENT && x + width - buttonOffset(which) - 1 < right)
            right = x + width - buttonOffset(which) - 1;
    return right;
#endif
}

void Window::drawTitleText(int offset, int top, int colour, int shadow) {
    // A title longer than its bar is cut to it: drawn past the window it would stay on the
    // screen once the window is gone, and over the title buttons it would hide them.
    char shown[WINDOW_TITLE_CHARS + 4];
    copyCut(shown, sizeof shown, title);
    fitText(shown, sizeof shown, titleRoomRight() - (x + offset + 1) + 1, TITLE_FONT, 1);
    gfxText(x + offset + 1, y + top + 1, shown, shadow, TITLE_FONT, 1);
    gfxText(x + offset, y + top, shown, colour, TITLE_FONT, 1);
}

} // namespace morvel
