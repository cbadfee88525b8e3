/*
 * Fills a fixed set of text rows with system figures and running programs, inside a framed window
 * with an OK button. Opening stores the task list, reads the figures, then places and draws
 * everything. After that the desktop's slices drive it: each one polls the frame, then the button,
 * and rereads the figures if they are marked stale. A result of Closed tells the caller that the
 * window has gone, so that it can deal with what was uncovered.
 */
#include "AboutBox.h"

#include <cstdio>

#include "Keys.h"
#include "lib/GraphicsClient.h"
#include "lib/XmsLibrary.h"
#include "platform/Memory.h"
#include "runtime/AppRuntime.h"
#include "runtime/KernelClient.h"

namespace morvel::desktop {

namespace {

constexpr int WIDTH = 400, HEIGHT = 252;
constexpr int ROW_LEFT = 10, ROW_TOP = 26, ROW_HEIGHT = 16, ROW_PITCH = 17;
constexpr int OK_W = 80, OK_H = 24;
constexpr uint16_t ALL_PARAGRAPHS = 0xFFFF; // more than DOS ever has: the answer is the largest block
constexpr unsigned PARAGRAPHS_PER_KB = 1024 / dos::PARAGRAPH;
// Rows 7 to 9 name programs, so with five running the count row says 5 but only the first three
// are listed.
constexpr int FIRST_PROGRAM_ROW = 7;

// The frame takes a plain function for placing and drawing, which has no box argument, so the box
// is reached through here. It must be set before the frame opens.
AboutBox* self = nullptr;

void placeAndDraw() {
    AboutBox& b = *self;
    const int L = b.frame.left(), T = b.frame.top();
    // The last row, 9, starts 26 + 9 * 17 = 179 pixels below the frame's top; the pitch leaves one
    // pixel between rows.
    for (int i = 0; i < ABOUT_ROWS; ++i)
        b.rows[i].setBounds(L + ROW_LEFT, T + ROW_TOP + i * ROW_PITCH, WIDTH - 2 * ROW_LEFT, ROW_HEIGHT);
    b.ok.setBounds(L + (WIDTH - OK_W) / 2, b.frame.bottom() - 42, OK_W, OK_H);
    b.draw();
}

// The largest block of conventional memory, as DOS tells a request it cannot grant.
unsigned largestConventionalKb() {
    uint16_t segment = 0, largest = 0;
    if (dos::allocateMemory(ALL_PARAGRAPHS, segment, &largest) == dos::DosError::None) {
        dos::freeMemory(segment);
        largest = ALL_PARAGRAPHS;
    }
    // Paragraphs are 16 bytes, so 64 make a KB: a largest block of 40000 paragraphs gives 625 KB,
    // any remainder dropped.
    return largest / PARAGRAPHS_PER_KB;
}

void setRow(AboutBox& b, int i, const char* text) { b.rows[i].setText(text); }

} // namespace

void AboutBox::open(const Rect& area, const Tasks& running) {
    self = this;
    // Only the address is kept, so the list must outlive the box.
    tasks = &running;
    if (!frame.isOpen) {
        frame.open("About Morvel", WIDTH, HEIGHT, area, placeAndDraw, STACK_ABOUT);
        for (Label& row : rows) {
            row.init();
            row.loadColors();
            row.frameStyle = 1; // flat: on the window's face
            row.setText("");
        }
        ok.init();
        ok.loadColors();
        ok.setCaption("OK");
    }
    refresh();
    placeAndDraw();
}

void AboutBox::takeColours() {
    frame.takeColours();
    for (Label& row : rows) row.loadColors();
    ok.loadColors();
    ok.setCaption("OK");
}

void AboutBox::refresh() {
    char text[LABEL_TEXT_CHARS + 1];
    std::snprintf(text, sizeof text, "Morvel kernel version %s", runtime().kernelVersion);
    setRow(*this, 0, text);
    // Each driver text stays valid until the same operation is asked again.
    const char* name = gfxDriverName();
    std::snprintf(text, sizeof text, "Graphics driver: %s", name);
    setRow(*this, 1, text);
    const char* version = gfxDriverVersion();
    const char* mode = gfxResolutionText();
    std::snprintf(text, sizeof text, "Driver version %s, mode %s", version, mode);
    setRow(*this, 2, text);
    std::snprintf(text, sizeof text, "Free conventional memory: %u KB", largestConventionalKb());
    setRow(*this, 3, text);
    const unsigned totalKb = xmsFreeTotalKb(), largestKb = xmsLargestFreeKb();
    std::snprintf(text, sizeof text, "Free extended memory: %u KB, largest block %u KB", totalKb, largestKb);
    setRow(*this, 4, text);
    setRow(*this, 5, "");
    // Without a task list the count is 0, which also keeps the loop below from reading through the
    // null pointer.
    const int count = tasks != nullptr ? tasks->count : 0;
    if (count == 0) std::snprintf(text, sizeof text, "No program runs beside the desktop.");
    else std::snprintf(text, sizeof text, "Programs running beside the desktop: %d", count);
    setRow(*this, 6, text);
    for (int i = 0; i + FIRST_PROGRAM_ROW < ABOUT_ROWS; ++i) {
        if (i < count) std::snprintf(text, sizeof text, "   %s%s", tasks->items[i].name, tasks->items[i].hidden ? " (hidden)" : "");
        else text[0] = 0;
        setRow(*this, FIRST_PROGRAM_ROW + i, text);
    }
    stale = false;
}

void AboutBox::draw() {
    if (!frame.isOpen) return;
    frame.drawFrame();
    for (Label& row : rows) row.draw();
    ok.draw();
}

DialogResult AboutBox::slice() {
    if (!frame.isOpen) return DialogResult::None;
    if (!frame.onTop()) return DialogResult::None;
    if (frame.poll() == FrameEvent::Close) {
        close();
        return DialogResult::Closed;
    }
    // Asked again because the poll comes in between: OK counts only while the box is still open
    // and in front.
    if (!frame.isOpen || !frame.onTop()) return DialogResult::None;
    if (ok.pollClick()) {
        close();
        return DialogResult::Closed;
    }
    // The early returns above leave the mark set, so a box behind another window catches up once
    // it is in front.
    if (stale) refresh();
    return DialogResult::None;
}

DialogResult AboutBox::key(int k) {
    // NotMine lets the desktop go on to try the key as one of its own, such as F10 for the menu.
    if (k != key::ENTER && k != key::BACKSPACE) return DialogResult::NotMine;
    close();
    return DialogResult::Closed;
}

void AboutBox::close() {
    ok.forgetPress();
    frame.close();
}

void AboutBox::release() {
    ok.forgetPress();
    frame.release();
}

} // namespace morvel::desktop
