// A test program for the real window: a picture in 640x480 with 256 colours, then every
// mouse button press and release it reads through INT 33h, and every key it reads from the
// keyboard buffer, one line each on the console, until Esc.
#include <cstdint>

#include "platform/Console.h"
#include "platform/Interrupts.h"
#include "platform/Mouse.h"
#include "platform/Process.h"
#include "platform/Video.h"

namespace {

// INT 33h functions and answers.
constexpr uint16_t MOUSE_RESET = 0x0000;
constexpr uint16_t MOUSE_STATUS = 0x0003;
constexpr uint16_t MOUSE_HORIZONTAL_RANGE = 0x0007;
constexpr uint16_t MOUSE_VERTICAL_RANGE = 0x0008;
constexpr uint16_t DRIVER_INSTALLED = 0xFFFF;
constexpr uint16_t LEFT_BUTTON = 0x0001, RIGHT_BUTTON = 0x0002;

constexpr int WIDTH = 640, HEIGHT = 480;
constexpr int BLOCK = 40; // the picture: squares of 40 pixels, each its own colour
constexpr int BLOCKS_PER_ROW = WIDTH / BLOCK;
constexpr uint8_t ESC = 27;
constexpr uint8_t STATUS_NO_MODE = 2;

void drawPicture() {
    uint8_t* pixels = dos::frameBuffer();
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) pixels[y * WIDTH + x] = uint8_t(y / BLOCK * BLOCKS_PER_ROW + x / BLOCK);
    }
}

bool resetMouse() {
    dos::Registers r;
    r.ax = MOUSE_RESET;
    dos::interrupt(dos::VEC_MOUSE, r);
    if (r.ax != DRIVER_INSTALLED) return false;
    // One mouse unit per pixel, so that the positions read are the pixels under the pointer.
    r = {};
    r.ax = MOUSE_HORIZONTAL_RANGE;
    r.cx = 0;
    r.dx = WIDTH - 1;
    dos::interrupt(dos::VEC_MOUSE, r);
    r = {};
    r.ax = MOUSE_VERTICAL_RANGE;
    r.cx = 0;
    r.dx = HEIGHT - 1;
    dos::interrupt(dos::VEC_MOUSE, r);
    return true;
}

struct Button {
    uint16_t mask;
    const char* name;
    bool down = false;
};

void readMouse(Button (&buttons)[2]) {
    dos::Registers r;
    r.ax = MOUSE_STATUS;
    dos::interrupt(dos::VEC_MOUSE, r);
    for (Button& b : buttons) {
        bool down = (r.bx & b.mask) != 0;
        if (down == b.down) continue;
        b.down = down;
        dos::consolePrintf("%s %s at %u %u\n", b.name, down ? "down" : "click", r.cx, r.dx);
    }
}

// False once Esc was read.
bool readKeys() {
    while (dos::keyWaiting()) {
        uint8_t key = dos::readKey();
        if (key == 0) {
            dos::consolePrintf("key 0 %u\n", dos::readKey());
        } else {
            dos::consolePrintf("key %u\n", key);
            if (key == ESC) return false;
        }
    }
    return true;
}

} // namespace

DOS_PROGRAM_ENTRY {
    if (!dos::setVideoMode(dos::VideoMode::Svga640x480x256)) {
        dos::consolePrint("no graphics mode\n");
        return STATUS_NO_MODE;
    }
    drawPicture();
    dos::consolePrint(resetMouse() ? "ready\n" : "ready without a mouse\n");
    Button buttons[2] = {{LEFT_BUTTON, "left"}, {RIGHT_BUTTON, "right"}};
    do {
        readMouse(buttons);
    } while (readKeys());
    dos::setVideoMode(dos::VideoMode::Text80x25);
    dos::consolePrint("done\n");
    return 0;
}
