/*
 * Loads the pointer shapes from a file into the system block and draws, erases and switches the
 * pointer on screen. All functions share one state: drawPointer fetches the current shape, saves
 * each pixel it covers and records where it drew, and erasePointer puts those pixels back. At boot
 * the order is loadPointerShapes, loadInputSettings, initPointer, because the second reads hot
 * spots from the stored shapes and the third uses the acceleration setting and draws.
 */
#include "kernel/Pointer.h"

#include "kernel/InputState.h"
#include "kernel/KernelKeys.h"
#include "kernel/KernelRecord.h"
#include "kernel/KernelText.h"
#include "kernel/MouseDriver.h"
#include "kernel/Registry.h"
#include "kernel/Release.h"
#include "lib/GraphicsClient.h"
#include "lib/XmsLibrary.h"
#include "platform/Console.h"
#include "platform/Files.h"
#include "platform/Memory.h"
#include "platform/Process.h"

namespace morvel::kernel {

namespace {

constexpr size_t FILE_NAME_BYTES = 255;

struct RangeSetting {
    int scale;
    int mouseX, mouseY;
    int mickeys;
};
constexpr RangeSetting ACCELERATED = {8, 3200, 2400, 0};
constexpr RangeSetting PLAIN = {1, 340, 240, 40};

constexpr int8_t ARROW_HOT_X = 7, ARROW_HOT_Y = 3;
constexpr int8_t BUSY_HOT_X = 12, BUSY_HOT_Y = 9;

PointerState state{};

uint32_t shapeOffset(int shape) { return POINTER_SHAPES_OFFSET + POINTER_SHAPE_BYTES * uint32_t(shape); }

[[noreturn]] void pointerFileMissing(const char* name) {
    char line[FILE_NAME_BYTES + 32];
    dos::textColor(RED);
    dos::colorPuts(TextBuilder(line, sizeof line).text("Could not find mouse file ").text(name).str());
    dos::consolePrint("\n");
    releaseKernelBlocks(); // the font and system blocks are taken by now
    dos::exitProgram(1);
}

// Unread bytes of a short file are transparent pixels with a hot spot at 0, 0.
void prefillShapes(uint8_t* buffer) {
    for (uint32_t i = 0; i < POINTER_FILE_BYTES; ++i) buffer[i] = TRANSPARENT_COLOUR;
    // Has to follow the fill, which also covers the two hot spot bytes of each shape.
    for (int n = 0; n < SHAPE_COUNT; ++n) {
        buffer[POINTER_SHAPE_BYTES * n + HOT_SPOT_X_BYTE] = 0;
        buffer[POINTER_SHAPE_BYTES * n + HOT_SPOT_Y_BYTE] = 0;
    }
}

void reportOddLength(const char* name, uint32_t length) {
    if (length == POINTER_FILE_BYTES) return;
    if (length < POINTER_FILE_BYTES)
        dos::consolePrintf("Mouse file %s has only %u of 7168 bytes; the missing pixels are transparent\n", name,
                           unsigned(length));
    else
        dos::consolePrintf("Mouse file %s is longer than 7168 bytes; the bytes after them are ignored\n", name);
}

// Passes the file through a temporary DOS memory block into the system block. The whole prefilled
// buffer is stored, however many bytes were read, so a short file still yields ten complete
// shapes. False means there was no system block, no DOS memory or a failed store; the temporary
// block is freed whether or not the store worked.
bool storeShapes(dos::FileHandle file, const char* name) {
    if (sharedRecord().systemBlock == 0) return false; // no block: nowhere to store them
    uint16_t segment = 0;
    if (dos::allocateMemory(uint16_t(POINTER_FILE_BYTES / dos::PARAGRAPH), segment) != dos::DosError::None) return false;
    dos::FarPtr buffer{0, segment};
    uint8_t* bytes = dos::hostPointer(buffer, POINTER_FILE_BYTES);
    prefillShapes(bytes);
    uint32_t length = 0;
    dos::fileLength(file, length);
    reportOddLength(name, length);
    uint16_t done = 0;
    dos::readFile(file, bytes, uint16_t(POINTER_FILE_BYTES), done);
    bool stored = xmsStore(sharedRecord().systemBlock, POINTER_SHAPES_OFFSET, buffer, POINTER_FILE_BYTES) != 0;
    dos::freeMemory(segment);
    return stored;
}

} // namespace

PointerState& pointer() { return state; }

void loadPointerShapes() {
    char name[FILE_NAME_BYTES];
    copyText(name, sizeof name, Registry::lookup(KEY_POINTER_FILE));
    dos::FileHandle file = 0;
    if (dos::openFile(name, dos::OpenMode::Read, file) != dos::DosError::None) pointerFileMissing(name);
    bool stored = storeShapes(file, name);
    // Closed before the result is tested, since the failure branch ends the program.
    dos::closeFile(file);
    if (!stored) {
        dos::consolePrint("Not enough high memory for reading mouse pointer\n");
        releaseKernelBlocks();
        dos::exitProgram(1);
    }
}

void loadInputSettings() {
    // Any value but 0 selects ACCELERATED in initPointer.
    state.accMouse = uint16_t(decimalValue(Registry::lookup(KEY_ACC_MOUSE)));
    for (int n = 0; n < SHAPE_COUNT; ++n) {
        state.hotSpotX[n] = int8_t(xmsGetByte(sharedRecord().systemBlock, shapeOffset(n) + HOT_SPOT_X_BYTE));
        state.hotSpotY[n] = int8_t(xmsGetByte(sharedRecord().systemBlock, shapeOffset(n) + HOT_SPOT_Y_BYTE));
    }
    // These constants replace what the loop read for shapes 0 and 1, so the hot spots in the file
    // count only from shape 2 on.
    state.hotSpotX[0] = ARROW_HOT_X;
    state.hotSpotY[0] = ARROW_HOT_Y;
    state.hotSpotX[1] = BUSY_HOT_X;
    state.hotSpotY[1] = BUSY_HOT_Y;
    clearStopRequest();
    keyBuffer().clear();
}

void initPointer() {
    int16_t maxX = int16_t(gfxMaxX()), maxY = int16_t(gfxMaxY());
    state.workArea = state.screen = {0, 0, maxX, maxY};
    state.drawnX = state.drawnY = 0;
    state.bounds = state.screen;
    const RangeSetting& r = state.accMouse ? ACCELERATED : PLAIN;
    // With a right edge of 639 the horizontal range ends at 639 * 8 = 5112 when accelerated and at
    // 639 when plain.
    setMouseRanges(maxX * r.scale, maxY * r.scale);
    setMousePosition(r.mouseX, r.mouseY);
    setMouseMickeys(r.mickeys, r.mickeys);
    state.shape = 0;
    state.x = int16_t(state.screen.right / 2);
    state.y = int16_t(state.screen.bottom / 2);
    drawPointer();
}

// Points off the screen are kept as transparent: the value encoding cannot carry negative
// coordinates, so they would land on the far side of the screen.
void drawPointer() {
    if (state.visible) return;
    dos::FarPtr cell = kernelCells().shape;
    uint8_t* shape = dos::hostPointer(cell, SHAPE_CELL_BYTES);
    xmsLoad(cell, sharedRecord().systemBlock, shapeOffset(state.shape), SHAPE_CELL_BYTES);
    // Read once: the requests are calls the compiler cannot see through.
    const int16_t atX = state.x, atY = state.y;
    // The hot spot, not the corner, lies on the pointer position: x = 100 with hot spot 7 covers
    // columns 93 to 117.
    const int left = atX - state.hotSpotX[state.shape], top = atY - state.hotSpotY[state.shape];
    const auto screen = state.screen;
    uint8_t* saved = state.saveUnder;
    for (int dy = 0; dy < SHAPE_SIZE; ++dy) {
        for (int dx = 0; dx < SHAPE_SIZE; ++dx, ++saved) {
            // The shape is stored column by column but the save-under buffer row by row: dx = 2,
            // dy = 3 reads shape byte 2 * 25 + 3 = 53 and saves to byte 3 * 25 + 2 = 77.
            uint8_t p = shape[dx * SHAPE_SIZE + dy];
            int x = left + dx, y = top + dy;
            if (p == TRANSPARENT_COLOUR || !screen.contains(x, y)) {
                *saved = TRANSPARENT_COLOUR;
                continue;
            }
            *saved = uint8_t(gfxGetPixel(x, y));
            gfxPutPixel(x, y, p);
        }
    }
    // erasePointer works from these copies, so x and y may change while the pointer is drawn.
    state.drawnX = atX;
    state.drawnY = atY;
    state.visible = 1;
}

void erasePointer() {
    // Only 1 counts as drawn here, while drawPointer stops at anything but 0, so any other value
    // makes both do nothing.
    if (state.visible != 1) return;
    const int left = state.drawnX - state.hotSpotX[state.shape], top = state.drawnY - state.hotSpotY[state.shape];
    const uint8_t* saved = state.saveUnder;
    for (int dy = 0; dy < SHAPE_SIZE; ++dy) {
        for (int dx = 0; dx < SHAPE_SIZE; ++dx, ++saved) {
            // A transparent entry marks a pixel that drawPointer skipped, so there is nothing to
            // restore.
            if (*saved != TRANSPARENT_COLOUR) gfxPutPixel(left + dx, top + dy, *saved);
        }
    }
    state.visible = 0;
}

void setPointerShape(int shape) {
    int8_t value = int8_t(shape);
    if (value < 0 || value >= SHAPE_COUNT) return;
    bool drawn = state.visible;
    // Erasing has to come before the change: erasePointer finds the corner through the current
    // shape's hot spot, and a new one could put the saved pixels back in the wrong place.
    if (drawn) erasePointer();
    state.shape = value;
    if (drawn) drawPointer();
}

} // namespace morvel::kernel
