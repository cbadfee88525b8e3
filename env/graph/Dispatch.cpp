/*
 * Serves drawing requests that arrive as an interrupt with their arguments in the mailbox. The
 * request code picks a function from a table of 256; that function pops its values in the order
 * they were pushed, calls the canvas, font, mode or saved-area code and, where a result is due,
 * writes it over the request. Arguments therefore have to be popped before an answer is pushed,
 * and the mailbox cursor is state that these functions share.
 */
#include "env/graph/Dispatch.h"

#include <array>
#include <cstddef>

#include "env/graph/Canvas.h"
#include "env/graph/Driver.h"
#include "env/graph/Fonts.h"
#include "env/graph/Modes.h"
#include "env/graph/SavedArea.h"
#include "env/graph/TextLayout.h"
#include "lib/GraphicsClient.h"
#include "platform/Video.h"
#include "protocol/Calls.h"
#include "protocol/Mailbox.h"

namespace graph {

namespace {

using morvel::GfxOp;
using morvel::popFromStart;
using morvel::popValue;
using morvel::resetCursor;

constexpr const char* DRIVER_NAME = "VGA/VESA graphics driver";
constexpr const char* DRIVER_VERSION = "1.00";

// Coordinates are signed; values that the encoding cannot carry arrive as other numbers and
// are clipped like any other.
int coordinate(uint16_t value) { return int16_t(value); }

struct Corners {
    int x1, y1, x2, y2;
};

// The four coordinates every rectangle request starts with, of its values popped from byte 2.
template <size_t N>
Corners corners(const std::array<uint16_t, N>& v) {
    // Through coordinate, 0xFFF6 becomes -10, so a rectangle may begin left of or above the
    // origin.
    return Corners{coordinate(v[0]), coordinate(v[1]), coordinate(v[2]), coordinate(v[3])};
}

void answer(uint16_t value) { morvel::pushFromStart({value}); }

// pushString writes at the cursor, so the cursor has to go back first for the text to land at the
// start.
void answerText(const char* text) {
    resetCursor();
    morvel::pushString(text);
}

void initialise() {
    // chooseMode talks to the kernel through this same mailbox, so it has to run before the answer
    // is written.
    const ModeInfo& mode = chooseMode();
    bool shown = dos::setVideoMode(mode.mode);
    resetViewport();
    // A statement of its own, so the fonts are loaded even when the mode could not be set; the
    // answer is 1 only if both worked.
    bool fonts = loadFonts();
    answer(shown && fonts ? 1 : 0);
}

void close() {
    dos::setVideoMode(dos::VideoMode::Text80x25);
    resetViewport();
}

// Every fill style fills solid: a box drawn is never lost.
void drawBar() {
    auto v = popFromStart<6>(); // the corners, the fill style, the colour
    Corners c = corners(v);
    bar(c.x1, c.y1, c.x2, c.y2, v[5]);
}

void drawLine() {
    auto v = popFromStart<5>();
    Corners c = corners(v);
    line(c.x1, c.y1, c.x2, c.y2, v[4]);
}

void drawRectangle() {
    auto v = popFromStart<5>();
    Corners c = corners(v);
    rectangle(c.x1, c.y1, c.x2, c.y2, v[4]);
}

void largest(int (*extent)()) {
    // Turns an extent into the highest coordinate: a width of 640 answers 639. Without a pixel
    // surface the answer is 0.
    int pixels = surface().pixels != nullptr ? extent() : 0;
    answer(uint16_t(pixels > 0 ? pixels - 1 : 0));
}

void pixel() {
    auto [x, y, colour] = popFromStart<3>();
    putPixel(coordinate(x), coordinate(y), colour);
}

void readPixel() {
    auto [x, y] = popFromStart<2>();
    answer(getPixel(coordinate(x), coordinate(y)));
}

void paletteEntry() {
    auto [index, red, green, blue] = popFromStart<4>();
    // Only the low byte of each value counts: index 256 changes entry 0.
    dos::setDacEntry(uint8_t(index), dos::DacEntry{uint8_t(red), uint8_t(green), uint8_t(blue)});
}

void save() {
    Corners c = corners(popFromStart<4>());
    // The answer is the handle that put and release take later, or 0 when nothing was saved.
    answer(saveArea(c.x1, c.y1, c.x2, c.y2));
}

void put() {
    auto [x, y, handle] = popFromStart<3>();
    putArea(coordinate(x), coordinate(y), handle);
}

void release() { freeArea(popFromStart<1>()[0]); }

void viewport() {
    auto v = popFromStart<5>();
    Corners c = corners(v);
    setViewport(c.x1, c.y1, c.x2, c.y2, v[4] != 0);
}

TextTail tailAt(uint8_t at, bool withColour) {
    // Sets the cursor outright, so the same bytes can be read again from another start.
    morvel::currentMailbox()->cursor = at;
    TextTail t;
    if (withColour) t.colour = popValue();
    t.font = popValue();
    t.size = popValue();
    return t;
}

// Pops a text and the values behind it, by the rule the request was sent with.
TextTail textAndTail(morvel::MailText& text, bool withColour) {
    text = morvel::popString();
    // The cursor now stands past the text's zero byte. With that zero at byte 8, the first reading
    // starts at 9 and the second at 8, on the zero itself.
    uint8_t behind = morvel::currentMailbox()->cursor;
    TextTail as311 = tailAt(behind, withColour);
    TextTail as309 = tailAt(uint8_t(behind - 1), withColour);
    return chooseTextRule(as311, as309, withColour) == morvel::TextRule::PastZero ? as311 : as309;
}

void text() {
    // This leaves the cursor behind y, where the text begins. The font number in the tail helps to
    // judge the two readings but does not affect the drawing.
    auto [x, y] = popFromStart<2>();
    morvel::MailText t;
    TextTail tail = textAndTail(t, true);
    drawText(coordinate(x), coordinate(y), t, tail.colour, tail.size);
}

void width() {
    resetCursor();
    morvel::MailText t;
    TextTail tail = textAndTail(t, false);
    answer(textWidth(t, tail.size));
}

void colourMode() {
    // Looks at the mode in force, not the chosen one; any mode but the 16-colour one answers 256
    // colours.
    bool sixteen = dos::videoMode() == dos::VideoMode::Vga640x480x16;
    answer(sixteen ? morvel::MODE_16_COLOURS : morvel::MODE_256_COLOURS);
}

// The kernel sends it for one key; the driver has nothing to do for it.
void keyP() {}

using Operation = void (*)();

// The operation behind each request code; the other codes do nothing.
constexpr std::array<Operation, 256> operations() {
    // Entries start as null, which driverInterrupt takes as nothing to do.
    std::array<Operation, 256> table{};
    // The code parameter is generic because the unload event is not a GfxOp.
    auto set = [&table](auto code, Operation op) { table[uint8_t(code)] = op; };
    set(GfxOp::Init, initialise);
    set(GfxOp::Close, close);
    set(GfxOp::Bar, drawBar);
    set(GfxOp::Line, drawLine);
    set(GfxOp::MaxX, [] { largest(dos::screenWidth); });
    set(GfxOp::MaxY, [] { largest(dos::screenHeight); });
    set(GfxOp::PutPixel, pixel);
    set(GfxOp::GetPixel, readPixel);
    set(GfxOp::SetPaletteEntry, paletteEntry);
    set(GfxOp::SaveArea, save);
    set(GfxOp::PutArea, put);
    set(GfxOp::SetViewport, viewport);
    set(GfxOp::ResetViewport, resetViewport);
    set(GfxOp::Rectangle, drawRectangle);
    set(GfxOp::FreeArea, release);
    set(GfxOp::Text, text);
    set(GfxOp::TextWidth, width);
    set(GfxOp::GetMode, colourMode);
    set(GfxOp::KeyP, keyP);
    set(GfxOp::DriverName, [] { answerText(DRIVER_NAME); });
    set(GfxOp::DriverVersion, [] { answerText(DRIVER_VERSION); });
    set(GfxOp::ResolutionText, [] { answerText(chosenMode().name); });
    set(morvel::EV_DRIVER_UNLOAD, unloadDriver);
    return table;
}

// Built at compile time, so it is ready before the first request.
constexpr std::array<Operation, 256> OPERATIONS = operations();

} // namespace

void driverInterrupt(dos::Registers&) {
    if (Operation op = OPERATIONS[morvel::currentMailbox()->code]) op();
}

} // namespace graph
