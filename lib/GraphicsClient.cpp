/*
 * Turns each drawing request or query into one message in the shared mailbox: the parameters go in
 * from the start, the operation number goes out with the call, and an answer is read back from the
 * start of the same mailbox. Nearly all functions do this through send or sendAndRead; those with
 * a text parameter push their values one by one. The route chosen for the program decides which
 * call primitive carries the message. Because question and answer share the mailbox, a result has
 * to be taken out before the next operation is sent. The colour map of the 16-colour mode is a
 * separate table that needs no call.
 */
#include "lib/GraphicsClient.h"

#include <array>
#include <initializer_list>

#include "protocol/Calls.h"
#include "protocol/Mailbox.h"

namespace morvel {

namespace {

// Applies to every later call, gfxInit included, so a program that needs the kernel's forwarding
// has to choose it before its first operation.
GraphicsRoute route = GraphicsRoute::Direct;

// One more than the capacity, for the zero that ends the text.
constexpr unsigned TEXT_BUFFER = TEXT_CAPACITY + 1;
char driverName[TEXT_BUFFER];
char driverVersion[TEXT_BUFFER];
char resolutionText[TEXT_BUFFER];

// Expects the parameters in the mailbox already; both routes carry the same operation number.
void call(GfxOp op) {
    if (route == GraphicsRoute::ViaKernel) {
        graphicsCallViaKernel(uint8_t(op));
    } else {
        graphicsCall(uint8_t(op));
    }
}

// The values in order from byte 2, the call.
void send(GfxOp op, std::initializer_list<int> values) {
    pushFromStart(values);
    call(op);
}

// The call resets the cursor: the answer is the first value.
uint16_t sendAndRead(GfxOp op, std::initializer_list<int> values) {
    send(op, values);
    return popFromStart<1>()[0];
}

// The buffer is taken as a reference to an array, so sizeof gives its full size as the limit for
// popString; with a plain pointer it would give the size of the pointer.
const char* readText(GfxOp op, char (&buffer)[TEXT_BUFFER]) {
    send(op, {});
    popString(buffer, sizeof buffer);
    return buffer;
}

// Wraps rather than clamps: 256 becomes 0 and -1 becomes 255.
int lowByte(int v) { return v & 0xFF; }

// Both ends belong to the range: index 40 lies in {38, 43, 12} and so shows as colour 12.
struct Range {
    uint8_t first, last, colour;
};

// Palette indices 16 to 223 in the 16-colour mode; below are the standard colours
// themselves, above is black.
constexpr Range RAMPS_IN_16_COLOURS[] = {
    {16, 19, 0},    {20, 23, 8},    {24, 27, 7},    {28, 31, 15},   {32, 33, 0},    {34, 37, 4},
    {38, 43, 12},   {44, 47, 15},   {48, 50, 0},    {51, 59, 6},    {60, 63, 15},   {64, 67, 0},
    {68, 75, 14},   {76, 79, 15},   {80, 82, 0},    {83, 85, 2},    {86, 91, 10},   {92, 95, 15},
    {96, 98, 0},    {99, 101, 2},   {102, 107, 10}, {108, 111, 15}, {112, 113, 0},  {114, 116, 2},
    {117, 120, 10}, {121, 123, 11}, {124, 127, 15}, {128, 130, 0},  {131, 134, 3},  {135, 139, 11},
    {140, 143, 15}, {144, 146, 0},  {147, 150, 1},  {151, 155, 9},  {156, 159, 15}, {160, 162, 0},
    {163, 169, 1},  {170, 172, 9},  {173, 175, 15}, {176, 179, 0},  {180, 187, 9},  {188, 191, 15},
    {192, 193, 0},  {194, 197, 5},  {198, 203, 13}, {204, 207, 15}, {208, 210, 0},  {211, 214, 4},
    {215, 220, 13}, {221, 223, 15},
};

// Standard colours map to themselves, the ramps by the ranges, everything else to black.
constexpr std::array<uint8_t, 256> colourMap16() {
    // The zero fill matters: indices 224 to 255 are in no range and keep this black.
    std::array<uint8_t, 256> map{};
    for (unsigned i = 0; i < 16; ++i) map[i] = uint8_t(i);
    for (const Range& r : RAMPS_IN_16_COLOURS)
        for (unsigned i = r.first; i <= r.last; ++i) map[i] = r.colour;
    return map;
}

// Built at compile time with an entry for each value of a uint8_t, so mapTo16 needs no range
// check.
constexpr std::array<uint8_t, 256> COLOUR_MAP_16 = colourMap16();

} // namespace

void useGraphicsRoute(GraphicsRoute r) { route = r; }

uint16_t gfxInit() { return sendAndRead(GfxOp::Init, {}); }
void gfxClose() { send(GfxOp::Close, {}); }

void gfxBar(int x1, int y1, int x2, int y2, int fillStyle, int colour) {
    send(GfxOp::Bar, {x1, y1, x2, y2, fillStyle, colour});
}

void gfxLine(int x1, int y1, int x2, int y2, int colour) { send(GfxOp::Line, {x1, y1, x2, y2, colour}); }
uint16_t gfxMaxX() { return sendAndRead(GfxOp::MaxX, {}); }
uint16_t gfxMaxY() { return sendAndRead(GfxOp::MaxY, {}); }

void gfxPutPixel(int x, int y, int colour) {
    // Only single pixels are filtered here; gfxBar, gfxLine and gfxRectangle send colour 199 on
    // like any other.
    if (colour == TRANSPARENT_COLOUR) return;
    send(GfxOp::PutPixel, {x, y, colour});
}

uint16_t gfxGetPixel(int x, int y) { return sendAndRead(GfxOp::GetPixel, {x, y}); }

void gfxSetPaletteEntry(int index, int red, int green, int blue) {
    send(GfxOp::SetPaletteEntry, {lowByte(index), lowByte(red), lowByte(green), lowByte(blue)});
}

uint16_t gfxSaveArea(int x1, int y1, int x2, int y2) { return sendAndRead(GfxOp::SaveArea, {x1, y1, x2, y2}); }
void gfxPutArea(int x, int y, uint16_t handle) { send(GfxOp::PutArea, {x, y, handle}); }

void gfxSetViewport(int x1, int y1, int x2, int y2, int clip) {
    send(GfxOp::SetViewport, {x1, y1, x2, y2, clip});
}

void gfxResetViewport() { send(GfxOp::ResetViewport, {}); }

void gfxRectangle(int x1, int y1, int x2, int y2, int colour) {
    send(GfxOp::Rectangle, {x1, y1, x2, y2, lowByte(colour)});
}

void gfxFreeArea(uint16_t handle) { send(GfxOp::FreeArea, {handle}); }

int gfxText(int x, int y, const char* text, int colour, int font, int size) {
    // A text does not fit the integer list that send takes, so the cursor is reset by hand;
    // without that the values would land wherever the last use of the mailbox left it. The order
    // of the pushes is the message layout.
    resetCursor();
    pushValue(x);
    pushValue(y);
    pushString(text);
    pushValue(colour);
    pushValue(font);
    pushValue(size);
    call(GfxOp::Text);
    return 0;
}

uint16_t gfxTextWidth(const char* text, int font, int size) {
    resetCursor();
    pushString(text);
    pushValue(font);
    pushValue(size);
    call(GfxOp::TextWidth);
    // Relies on the call having reset the cursor, so nothing may touch the mailbox between the
    // two.
    return popValue();
}

uint16_t gfxGetMode() { return sendAndRead(GfxOp::GetMode, {}); }
void gfxKeyP() { send(GfxOp::KeyP, {}); }

const char* gfxDriverName() { return readText(GfxOp::DriverName, driverName); }
const char* gfxDriverVersion() { return readText(GfxOp::DriverVersion, driverVersion); }
const char* gfxResolutionText() { return readText(GfxOp::ResolutionText, resolutionText); }

uint8_t mapTo16(uint8_t index) { return COLOUR_MAP_16[index]; }

} // namespace morvel
