#include "kernel/MessageBox.h"

#include "kernel/IdleClock.h"
#include "kernel/InputState.h"
#include "kernel/KernelKeys.h"
#include "kernel/KernelText.h"
#include "kernel/Pointer.h"
#include "lib/GraphicsClient.h"
#include "lib/XmsLibrary.h"
#include "platform/Console.h"

namespace morvel::kernel {

namespace {

constexpr const char* CAPTION = "Kernel Message";
constexpr int TEXT_FONT = MESSAGE_FONT;
constexpr int TEXT_SIZE = MESSAGE_SIZE;
constexpr int BAND_TOP = 5, BAND_BOTTOM = 22;
constexpr int BAND_ROWS = BAND_BOTTOM - BAND_TOP + 1;
constexpr uint8_t BAND_COLOURS[BAND_ROWS] = {39, 39, 39, 39, 38, 37, 36, 35, 34, 33, 34, 35, 36, 37, 38, 39, 39, 39};
constexpr int MESSAGE_ROW = 60;
constexpr int FACE_INSET = 2; // the face inside the frame
constexpr int CAPTION_LEFT = 11;
constexpr int SHAPE_ARROW = 0;

// Corners relative to the box: which edge (0 = X0/Y0 side, 1 = X1/Y1 side) and the offset.
struct Point {
    bool fromRight;
    int dx;
    bool fromBottom;
    int dy;
};
struct FrameLine {
    Point from, to;
    uint8_t colour;
};

constexpr bool L = false, R = true, T = false, B = true;
constexpr FrameLine FRAME[] = {
    {{L, 1, T, 5}, {L, 1, B, -5}, LIGHT_GREY},   {{L, 5, T, 1}, {R, -5, T, 1}, LIGHT_GREY},
    {{L, 5, T, 0}, {R, -5, T, 0}, WHITE},        {{L, 3, T, 1}, {L, 4, T, 1}, WHITE},
    {{L, 2, T, 2}, {L, 2, T, 2}, WHITE},         {{L, 1, T, 3}, {L, 1, T, 4}, WHITE},
    {{L, 0, T, 5}, {L, 0, B, -5}, WHITE},        {{R, -4, T, 1}, {R, -3, T, 1}, WHITE},
    {{L, 1, B, -4}, {L, 1, B, -3}, WHITE},       {{L, 2, B, -2}, {L, 2, B, -2}, DARK_GREY},
    {{L, 3, B, -1}, {R, -5, B, -1}, DARK_GREY},  {{R, -4, B, -2}, {R, -3, B, -2}, DARK_GREY},
    {{R, -2, B, -4}, {R, -2, B, -3}, DARK_GREY}, {{R, -1, B, -5}, {R, -1, T, 3}, DARK_GREY},
    {{R, -2, T, 2}, {R, -2, T, 2}, DARK_GREY},   {{L, 5, B, 0}, {R, -5, B, 0}, BLACK},
    {{R, -4, B, -1}, {R, -3, B, -1}, BLACK},     {{R, -2, B, -2}, {R, -2, B, -2}, BLACK},
    {{R, -1, B, -3}, {R, -1, B, -4}, BLACK},     {{R, 0, B, -5}, {R, 0, T, 5}, BLACK},
    {{L, 4, T, 5}, {L, 4, T, 22}, DARK_GREY},    {{R, -5, T, 5}, {R, -5, T, 22}, WHITE},
    {{L, 5, T, 4}, {R, -6, T, 4}, DARK_GREY},    {{L, 5, T, 23}, {R, -6, T, 23}, WHITE},
};

int px(const BoxGeometry& g, Point p) { return (p.fromRight ? g.x1 : g.x0) + p.dx; }
int py(const BoxGeometry& g, Point p) { return (p.fromBottom ? g.y1 : g.y0) + p.dy; }

void drawFrame(const BoxGeometry& g) {
    for (const FrameLine& l : FRAME) gfxLine(px(g, l.from), py(g, l.from), px(g, l.to), py(g, l.to), l.colour);
}

void drawCaptionBand(const BoxGeometry& g) {
    if (gfxGetMode() == MODE_16_COLOURS) {
        gfxBar(g.x0 + 5, g.y0 + BAND_TOP, g.x1 - 6, g.y0 + BAND_BOTTOM, FILL_SOLID, RED);
        return;
    }
    for (int row = 0; row < BAND_ROWS; ++row)
        gfxLine(g.x0 + 5, g.y0 + BAND_TOP + row, g.x1 - 6, g.y0 + BAND_TOP + row, BAND_COLOURS[row]);
}

// The key that closes the box is read whole (both bytes of an extended key) and dropped.
void waitForKey() {
    drawPointer();
    while (!dos::keyWaiting()) pollMouse();
    noteInput();
    if (dos::readKey() == 0 && dos::keyWaiting()) dos::readKey();
}

} // namespace

BoxGeometry messageBoxGeometry() {
    const Rect& area = pointer().workArea;
    int x0 = area.right / 2 - MESSAGE_HALF_WIDTH, y0 = area.bottom / 2 - MESSAGE_HALF_HEIGHT;
    return {x0, y0, x0 + 2 * MESSAGE_HALF_WIDTH, y0 + 2 * MESSAGE_HALF_HEIGHT};
}

int messageTextRoom() {
    const BoxGeometry g = messageBoxGeometry();
    return g.x1 - g.x0 - 2 * FACE_INSET;
}

void kernelMessage(const char* text) {
    char message[MESSAGE_CHARS + 1];
    copyText(message, sizeof message, text);
    BoxGeometry g = messageBoxGeometry();
    uint16_t saved = gfxSaveArea(g.x0, g.y0, g.x1, g.y1);
    gfxBar(g.x0 + 2, g.y0 + 2, g.x1 - 2, g.y1 - 2, FILL_SOLID, LIGHT_GREY);
    drawFrame(g);
    drawCaptionBand(g);
    gfxText(g.x0 + 12, g.y0 + 19, CAPTION, DARK_GREY, TEXT_FONT, TEXT_SIZE);
    gfxText(g.x0 + CAPTION_LEFT, g.y0 + 18, CAPTION, WHITE, TEXT_FONT, TEXT_SIZE);
    int w = gfxTextWidth(message, TEXT_FONT, TEXT_SIZE);
    if (w <= messageTextRoom()) {
        gfxText(g.x0 + (g.x1 - g.x0) / 2 - w / 2, g.y0 + MESSAGE_ROW, message, BLACK, TEXT_FONT, TEXT_SIZE);
    } else {
        // A text wider than the box starts under the caption and is cut at the face's right:
        // drawn beyond the saved area, it would stay on the screen after the box has gone.
        gfxSetViewport(g.x0 + FACE_INSET, g.y0 + FACE_INSET, g.x1 - FACE_INSET, g.y1 - FACE_INSET, 1);
        gfxText(CAPTION_LEFT - FACE_INSET, MESSAGE_ROW - FACE_INSET, message, BLACK, TEXT_FONT, TEXT_SIZE);
        gfxResetViewport();
    }
    // The box waits for the user, not the user for the system: a busy shape set by the
    // caller would tell otherwise while the box is up.
    const int shape = pointer().shape;
    setPointerShape(SHAPE_ARROW);
    waitForKey();
    erasePointer();
    setPointerShape(shape);
    // Without a block (extended memory full) there is nothing to put back: the box stays
    // drawn until the screen is next painted.
    if (saved == 0) return;
    gfxPutArea(g.x0, g.y0, saved);
    xmsFree(saved);
}

} // namespace morvel::kernel
