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
    return Corners{coordinate(v[0]), coordinate(v[1]), coordinate(v[2]), coordinate(v[3])};
}

void answer(uint16_t value) { morvel::pushFromStart({value}); }

void answerText(const char* text) {
    resetCursor();
    morvel::pushString(text);
}

void initialise() {
    const ModeInfo& mode = chooseMode();
    bool shown = dos::setVideoMode(mode.mode);
    resetViewport();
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
    dos::setDacEntry(uint8_t(index), dos::DacEntry{uint8_t(red), uint8_t(green), uint8_t(blue)});
}

void save() {
    Corners c = corners(popFromStart<4>());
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
    uint8_t behind = morvel::currentMailbox()->cursor;
    TextTail as311 = tailAt(behind, withColour);
    TextTail as309 = tailAt(uint8_t(behind - 1), withColour);
    return chooseTextRule(as311, as309, withColour) == morvel::TextRule::PastZero ? as311 : as309;
}

void text() {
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
    bool sixteen = dos::videoMode() == dos::VideoMode::Vga640x480x16;
    answer(sixteen ? morvel::MODE_16_COLOURS : morvel::MODE_256_COLOURS);
}

// The kernel sends it for one key; the driver has nothing to do for it.
void keyP() {}

} // namespace

void driverInterrupt(dos::Registers&) {
    switch (morvel::currentMailbox()->code) {
    case uint8_t(GfxOp::Init): initialise(); break;
    case uint8_t(GfxOp::Close): close(); break;
    case uint8_t(GfxOp::Bar): drawBar(); break;
    case uint8_t(GfxOp::Line): drawLine(); break;
    case uint8_t(GfxOp::MaxX): largest(dos::screenWidth); break;
    case uint8_t(GfxOp::MaxY): largest(dos::screenHeight); break;
    case uint8_t(GfxOp::PutPixel): pixel(); break;
    case uint8_t(GfxOp::GetPixel): readPixel(); break;
    case uint8_t(GfxOp::SetPaletteEntry): paletteEntry(); break;
    case uint8_t(GfxOp::SaveArea): save(); break;
    case uint8_t(GfxOp::PutArea): put(); break;
    case uint8_t(GfxOp::SetViewport): viewport(); break;
    case uint8_t(GfxOp::ResetViewport): resetViewport(); break;
    case uint8_t(GfxOp::Rectangle): drawRectangle(); break;
    case uint8_t(GfxOp::FreeArea): release(); break;
    case uint8_t(GfxOp::Text): text(); break;
    case uint8_t(GfxOp::TextWidth): width(); break;
    case uint8_t(GfxOp::GetMode): colourMode(); break;
    case uint8_t(GfxOp::KeyP): keyP(); break;
    case uint8_t(GfxOp::DriverName): answerText(DRIVER_NAME); break;
    case uint8_t(GfxOp::DriverVersion): answerText(DRIVER_VERSION); break;
    case uint8_t(GfxOp::ResolutionText): answerText(chosenMode().name); break;
    case morvel::EV_DRIVER_UNLOAD: unloadDriver(); break;
    default: break;
    }
}

} // namespace graph
