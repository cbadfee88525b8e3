// A test program for the input side: sets the 640x480x256 mode, draws a few rectangles in
// colours of its own, moves a marker to the mouse position at every INT 33h read, stamps
// the place of each press, and ends on Esc.
#include <cstdint>

#include "platform/Console.h"
#include "platform/Interrupts.h"
#include "platform/Mouse.h"
#include "platform/Process.h"
#include "platform/Video.h"
#include "tests/programs/MarkerScene.h"

namespace {

using namespace marker;

constexpr uint16_t RESET = 0x0000;
constexpr uint16_t READ_STATE = 0x0003;
constexpr uint16_t DRIVER_INSTALLED = 0xFFFF;
constexpr uint16_t LEFT_BIT = 1, RIGHT_BIT = 2;
constexpr uint8_t ESC = 27;

struct Stamp {
    int x, y;
    uint8_t colour;
};

Stamp stamps[MAX_STAMPS];
int stampCount = 0;

bool inside(int x, int y, const Rect& r) { return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height; }

bool nearStamp(int x, int y, const Stamp& s) {
    return x >= s.x - STAMP_RADIUS && x <= s.x + STAMP_RADIUS && y >= s.y - STAMP_RADIUS && y <= s.y + STAMP_RADIUS;
}

// What the screen shows at a pixel without the marker.
uint8_t sceneAt(int x, int y) {
    for (int i = stampCount - 1; i >= 0; --i)
        if (nearStamp(x, y, stamps[i])) return stamps[i].colour;
    for (const Rect& r : RECTS)
        if (inside(x, y, r)) return r.colour;
    return BACKGROUND;
}

void paintSquare(int cx, int cy, int radius, bool marker) {
    uint8_t* screen = dos::frameBuffer();
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x)
            if (x >= 0 && x < WIDTH && y >= 0 && y < HEIGHT) screen[y * WIDTH + x] = marker ? MARKER : sceneAt(x, y);
}

void drawScene() {
    for (const Colour& c : COLOURS) dos::setDacEntry(c.index, c.dac);
    uint8_t* screen = dos::frameBuffer();
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) screen[y * WIDTH + x] = sceneAt(x, y);
}

void stamp(int x, int y, uint8_t colour) {
    if (stampCount == MAX_STAMPS) return;
    stamps[stampCount++] = {x, y, colour};
    paintSquare(x, y, STAMP_RADIUS, false);
}

// Follows the mouse until Esc; without a driver only the keyboard counts.
void follow(bool mouse) {
    int markerX = -1, markerY = -1;
    uint16_t lastButtons = 0;
    for (;;) {
        if (mouse) {
            dos::Registers regs;
            regs.ax = READ_STATE;
            dos::interrupt(dos::VEC_MOUSE, regs);
            const int x = int16_t(regs.cx), y = int16_t(regs.dx);
            const uint16_t pressed = uint16_t(regs.bx & ~lastButtons);
            lastButtons = regs.bx;
            if (markerX >= 0) paintSquare(markerX, markerY, MARKER_RADIUS, false);
            if (pressed & LEFT_BIT) stamp(x, y, LEFT_STAMP);
            if (pressed & RIGHT_BIT) stamp(x, y, RIGHT_STAMP);
            paintSquare(x, y, MARKER_RADIUS, true);
            markerX = x;
            markerY = y;
        }
        if (dos::keyWaiting() && dos::readKey() == ESC) return;
    }
}

} // namespace

DOS_PROGRAM_ENTRY {
    if (!dos::setVideoMode(dos::VideoMode::Svga640x480x256)) return NO_MODE_STATUS;
    drawScene();
    dos::Registers regs;
    regs.ax = RESET;
    dos::interrupt(dos::VEC_MOUSE, regs);
    follow(regs.ax == DRIVER_INSTALLED);
    dos::setVideoMode(dos::VideoMode::Text80x25);
    dos::consolePrint("Marker done\n");
    return 0;
}
