/*
 * Shows the kernel's log through a window of LOG_ROWS lines starting at topLine. lookAtLog fetches
 * the log's block and count and works out how many lines are readable; drawRows then copies the
 * lines in view one by one through a small conventional buffer. Keys, the slider and new log lines
 * each change topLine, and the rows, thumb and status text are brought in line with it. slice does
 * this only while the window is in front; when covered it just keeps count and marks the rows
 * stale.
 */
#include "LogViewer.h"

#include <cstdio>
#include <cstring>

#include "Colours.h"
#include "Keys.h"
#include "PointerGuard.h"
#include "lib/GraphicsClient.h"
#include "lib/XmsLibrary.h"
#include "platform/Memory.h"
#include "runtime/KernelClient.h"

namespace morvel::desktop {

namespace {

constexpr int WIDTH = 560, HEIGHT = 322;
// With 22 rows of 12 pixels the text runs from 26 to 289 below the window's top and the status
// line starts at 293, so HEIGHT has to grow with LOG_ROWS or PITCH.
constexpr int AREA_LEFT = 8, AREA_TOP = 26, PITCH = 12, BASELINE = 9;
constexpr int AREA_RIGHT_ROOM = 4 + SLIDER_WIDTH + 8; // from the window's right edge
constexpr int STATUS_HEIGHT = 16;
constexpr int PAPER = rampColour(RAMP_GREY, 15);
constexpr int INK = rampColour(RAMP_STANDARD, 0);
constexpr int STATUS_CHARS = 99;

// The frame's relayout callback takes no argument, so it finds the viewer here; open sets it
// before the callback can run.
LogViewer* self = nullptr;

Rect textArea(const LogViewer& v) {
    const int L = v.frame.left(), T = v.frame.top(), R = v.frame.right();
    return {L + AREA_LEFT, T + AREA_TOP, R - AREA_RIGHT_ROOM, T + AREA_TOP + LOG_ROWS * PITCH - 1};
}

// Runs at opening and after each step of a title bar move; the bounds come first because draw
// works out the thumb from the slider's height.
void placeAndDraw() {
    LogViewer& v = *self;
    const Rect area = textArea(v);
    v.slider.setBounds(area.x2 + 5, area.y1, area.height() - 1);
    v.status.setBounds(area.x1, area.y2 + 4, area.width() + 5 + SLIDER_WIDTH, STATUS_HEIGHT);
    v.draw();
}

// The line's text from its slot, or a note when the block would not give it.
void readLine(const LogViewer& v, int n, char (&text)[LOG_LINE_BYTES]) {
    const uint8_t* slot = dos::hostPointer(v.buffer, LOG_LINE_BYTES);
    if (slot == nullptr || xmsLoad(v.buffer, v.block, uint32_t(n) * LOG_SLOT_BYTES, LOG_LINE_BYTES) != 1) {
        std::snprintf(text, sizeof text, "(line %d could not be read)", n + 1);
        return;
    }
    std::memcpy(text, slot, LOG_LINE_BYTES);
    // Ends the text even if the slot holds no zero.
    text[LOG_LINE_BYTES - 1] = 0;
}

// What stands in the window when no line can be shown, or what is wrong with the count.
void describe(const LogViewer& v, char (&text)[STATUS_CHARS + 1]) {
    if (v.lines == 0) {
        std::snprintf(text, sizeof text, "The log is empty.");
    } else if (v.readable == 0) {
        std::snprintf(text, sizeof text, "The log's block (handle %u) is gone: its %u lines cannot be read.",
                      unsigned(v.block), unsigned(v.lines));
    } else if (v.readable < v.lines) {
        std::snprintf(text, sizeof text, "The log counts %u lines, but its block holds only the first %d.",
                      unsigned(v.lines), v.readable);
    } else {
        const int last = v.topLine + LOG_ROWS < v.readable ? v.topLine + LOG_ROWS : v.readable;
        std::snprintf(text, sizeof text, "Lines %d to %d of %d", v.topLine + 1, last, v.readable);
    }
}

void drawRows(LogViewer& v) {
    const Rect area = textArea(v);
    char status[STATUS_CHARS + 1];
    describe(v, status);
    PointerGuard hidden;
    gfxBar(area.x1, area.y1, area.x2, area.y2, FILL_SOLID, PAPER);
    // With nothing to show, the status text also stands where the first row would be.
    if (v.readable == 0) {
        gfxSetViewport(area.x1, area.y1, area.x2, area.y2, 1);
        gfxText(4, BASELINE, status, INK, FONT, FONT_SIZE);
        gfxResetViewport();
    }
    for (int r = 0; r < LOG_ROWS && v.topLine + r < v.readable; ++r) {
        char text[LOG_LINE_BYTES];
        readLine(v, v.topLine + r, text);
        const int top = area.y1 + r * PITCH;
        // A long line is cut at the text area's edge.
        gfxSetViewport(area.x1, top, area.x2 - 2, top + PITCH - 1, 1);
        gfxText(4, BASELINE, text, INK, FONT, FONT_SIZE);
        // Later drawing counts from the screen's corner again, not from this row's.
        gfxResetViewport();
    }
    v.status.setText(status);
    v.stale = false;
}

// Asks the kernel for the log's block and count and works out what can be read of it;
// true when they changed.
bool lookAtLog(LogViewer& v) {
    uint16_t block = 0, lines = 0;
    logInfo(block, lines);
    // The block's size as well: a block freed behind the kernel's back keeps its count.
    const uint16_t kb = lines == 0 ? 0 : xmsBlockSizeKb(block);
    if (block == v.block && lines == v.lines && kb == v.blockKb) return false;
    const bool atBottom = v.topLine >= v.lastTop();
    v.block = block;
    v.lines = lines;
    v.blockKb = kb;
    // 30 lines in a block of 20 KB leave 20 readable; a block that is gone has size 0 and leaves
    // none.
    v.readable = lines < kb ? lines : kb; // one kilobyte per line
    if (atBottom || v.topLine > v.lastTop()) v.topLine = v.lastTop();
    v.slider.bottomValue = int16_t(v.lastTop());
    return true;
}

void scrollTo(LogViewer& v, int top) {
    if (top > v.lastTop()) top = v.lastTop();
    if (top < 0) top = 0;
    if (top == v.topLine) return;
    v.topLine = top;
    v.slider.setValue(top);
    drawRows(v);
}

} // namespace

void LogViewer::takeColours() {
    frame.takeColours();
    status.loadColors();
}

void LogViewer::open(const Rect& area) {
    self = this;
    if (!frame.isOpen) {
        // Kept when the window closes, so a later opening uses the same buffer.
        if (buffer.isNull()) buffer = dos::farMalloc(LOG_LINE_BYTES);
        frame.open("Log", WIDTH, HEIGHT, area, placeAndDraw, STACK_LOG_VIEWER);
        slider.init();
        slider.topValue = 0;
        status.init();
        status.loadColors();
        status.frameStyle = 1; // flat: on the window's face
        // Forgets the last look, so that lookAtLog takes in a log that has not changed since the
        // window was last open.
        block = 0;
        lines = 0;
        blockKb = 0;
        readable = 0;
        topLine = 0;
        lookAtLog(*this);
        topLine = lastTop();
    }
    placeAndDraw();
}

void LogViewer::draw() {
    if (!frame.isOpen) return;
    frame.drawFrame();
    const Rect area = textArea(*this);
    {
        PointerGuard hidden;
        gfxRectangle(area.x1 - 1, area.y1 - 1, area.x2 + 1, area.y2 + 1, EDGE_DARK);
    }
    slider.bottomValue = int16_t(lastTop());
    // Set straight from topLine, as the range or the slider's height may have changed since the
    // last drawing.
    slider.thumb = int16_t(sliderThumb(topLine, slider.height, slider.topValue, slider.bottomValue));
    slider.draw();
    status.draw();
    drawRows(*this);
}

DialogResult LogViewer::slice() {
    if (!frame.isOpen) return DialogResult::None;
    if (!frame.onTop()) {
        // The count goes on under cover, so a view at the bottom has already followed the log when
        // the window comes to the front.
        lookAtLog(*this);
        stale = true;
        return DialogResult::None;
    }
    if (frame.poll() == FrameEvent::Close) {
        close();
        return DialogResult::Closed;
    }
    if (!frame.isOpen || !frame.onTop()) return DialogResult::None; // moved under the pointer's drag
    const int16_t thumb = slider.thumb;
    slider.poll();
    if (slider.thumb != thumb) {
        const int top = slider.value();
        // A small step of the thumb can still mean the same line, and then the rows stay as they
        // are.
        if (top != topLine) {
            topLine = top;
            drawRows(*this);
        }
    }
    // lookAtLog stands first so that it runs even when stale is set. It also comes after the
    // slider's poll, because it changes the range the thumb is read against.
    if (lookAtLog(*this) || stale) {
        slider.setValue(topLine);
        drawRows(*this);
    }
    return DialogResult::None;
}

DialogResult LogViewer::key(int k) {
    switch (k) {
    case key::UP: scrollTo(*this, topLine - 1); return DialogResult::None;
    // Tab stands in for cursor down, which does not reach the desktop as a key of its own.
    case key::TAB: scrollTo(*this, topLine + 1); return DialogResult::None;
    case key::PAGE_UP: scrollTo(*this, topLine - LOG_ROWS); return DialogResult::None;
    case key::PAGE_DOWN: scrollTo(*this, topLine + LOG_ROWS); return DialogResult::None;
    case key::HOME: scrollTo(*this, 0); return DialogResult::None;
    case key::END: scrollTo(*this, lastTop()); return DialogResult::None;
    case key::BACKSPACE: close(); return DialogResult::Closed;
    default: return DialogResult::NotMine;
    }
}

void LogViewer::close() { frame.close(); }

void LogViewer::release() { frame.release(); }

} // namespace morvel::desktop
