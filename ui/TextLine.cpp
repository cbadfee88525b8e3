/*
 * Draws a framed one-line text field and edits its text from the keyboard. After init, the text
 * changes in setText and typeKey; both measure it into textWidth, from which caretColumn places
 * the caret. handleKey is meant to be called repeatedly: it passes a waiting key to typeKey, then
 * lets blinkCaret toggle the caret once its timer has run out. handleKey and blinkCaret do nothing
 * until activate has run, and draw paints nothing while width is 0.
 */
#include "ui/TextLine.h"

#include <cstring>

#include "lib/GraphicsClient.h"
#include "runtime/KernelClient.h"
#include "ui/Label.h"
#include "ui/PointerGuard.h"
#include "ui/RegistryColour.h"

namespace morvel {

namespace {

constexpr uint8_t BLACK = 0, SHADOW = 20;
constexpr int FONT = 6;
constexpr int KEY_EXTENDED = 0, KEY_BACKSPACE = 8, KEY_ENTER = 13;
constexpr int CARET_MS = 500;

} // namespace

// Leaves textWidth unmeasured, so the caret column fits the text only after setText or typeKey has
// run.
void TextLine::init() {
    hidden = 0;
    x = 0;
    y = 0;
    width = 0;
    edgeTopLeft = 8;
    edgeBottomRight = 15;
    innerTopLeft = 0;
    innerBottomRight = 7;
    face = 15;
    textColor = 0;
    fontSize = 1;
    std::strcpy(text, "Adjustable Textline");
    maxLength = 25;
    drawn = 0;
    hAlign = 0;
    vAlign = 1;
    caretTimer.init();
}

void TextLine::setBounds(int x_, int y_, int width_) {
    x = int16_t(x_);
    y = int16_t(y_);
    width = int16_t(width_);
}

// Replaces the frame and face colours init sets, so it has to follow init.
void TextLine::activate() {
    edgeTopLeft = uint8_t(registryColour(2));
    edgeBottomRight = uint8_t(registryColour(3));
    innerTopLeft = uint8_t(registryColour(4));
    innerBottomRight = uint8_t(registryColour(1));
    face = uint8_t(registryColour(3));
    caretOn = 0;
    caretTimer.interval = CARET_MS;
    caretTimer.start();
    active = 1;
}

void TextLine::setText(const char* newText) {
    const char* source = newText ? newText : "";
    const size_t length = strnlen(source, TEXTLINE_TEXT_CHARS);
    // The second test catches a new text that is only the start of the old one: "ab" over "abc"
    // matches for 2 characters, but text[2] is still 'c'.
    if (std::strncmp(text, source, length) != 0 || text[length] != 0) {
        // The source may point into text itself, which memcpy would not allow.
        std::memmove(text, source, length);
        text[length] = 0;
        if (drawn == 1) draw();
    }
    textWidth = int16_t(gfxTextWidth(text, FONT, 1));
}

int TextLine::caretColumn() const {
    // Right after the text wherever it is aligned; for left and right alignment this is
    // x + textWidth + 4 and x + width - 2.
    int textLeft = x + 3;
    if (hAlign == 1) textLeft = x + width / 2 - textWidth / 2;
    else if (hAlign == 2) textLeft = x + width - textWidth - 3;
    // A text wider than the field would put the caret outside it, over whatever lies there;
    // it then stands at the field's last inner column.
    const int column = textLeft + textWidth + 1;
    // Centred, with x 10, width 100 and textWidth 40, textLeft is 40 and the caret stands at 81,
    // within the limits 12 and 108.
    return column < x + 2 ? x + 2 : column > x + width - 2 ? x + width - 2 : column;
}

void TextLine::draw() {
    // Returns before drawn is set, so setText does not draw a field that has had no width yet.
    if (width == 0) return;
    drawn = 1;
    PointerGuard guard;
    if (edgeTopLeft != TEXTLINE_NO_FRAME) {
        const int r = x + width, b = y + TEXTLINE_HEIGHT;
        // This bar covers every place the caret can stand, so a redraw also wipes the caret.
        gfxBar(x + 2, y + 2, r - 2, y + 14, FILL_SOLID, face);
        gfxLine(x, y, r, y, edgeTopLeft);
        gfxLine(x, y, x, b, edgeTopLeft);
        gfxLine(r, y, r, b, edgeBottomRight);
        gfxLine(x, b, r, b, edgeBottomRight);
        gfxLine(x + 1, y + 1, r - 1, y + 1, innerTopLeft);
        gfxLine(x + 1, y + 1, x + 1, y + 15, innerTopLeft);
        gfxLine(r - 1, y + 1, r - 1, y + 15, innerBottomRight);
        gfxLine(x + 1, y + 15, r - 1, y + 15, innerBottomRight);
    }
    if (text[0] == 0) return;
    const int tw = gfxTextWidth(text, FONT, fontSize);
    int tx = x + 3;
    if (hAlign == 1) tx = x + width / 2 - tw / 2;
    else if (hAlign == 2) tx = x + width - tw - 3;
    const int ty = vAlign == 2 ? y + 14 : y + 12;
    gfxSetViewport(x + 1, y + 1, x + width - 1, y + 15, 1);
    if (hidden == 0) {
        if (fontSize <= 1) {
            gfxText(tx - x, ty - y, text, textColor, FONT, fontSize);
        } else {
            if (gfxGetMode() == MODE_256_COLOURS) gfxText(tx - x + 1, ty - y + 1, text, SHADOW, FONT, 1);
            gfxText(tx - x, ty - y, text, edgeBottomRight, FONT, 1);
        }
    }
    gfxResetViewport();
}

int TextLine::isMouseOver() const { return mouseInRect(x, y, x + width, y + TEXTLINE_HEIGHT); }

int TextLine::pollClick() { return pollLatchedClick(clickLatch, x, y, width, TEXTLINE_HEIGHT); }

int TextLine::typeKey(int key) {
    size_t length = std::strlen(text);
    if (key == KEY_EXTENDED || key == KEY_BACKSPACE) {
        if (length > 0) text[length - 1] = 0;
    } else if (key != KEY_ENTER) {
        // The buffer's room bounds a larger maxLength.
        const size_t most = maxLength < 0 ? 0 : size_t(maxLength) < TEXTLINE_TEXT_CHARS ? size_t(maxLength) : TEXTLINE_TEXT_CHARS;
        // At the largest limit, 99, the last character goes to text[98] and the terminator to
        // text[99], the buffer's final byte.
        if (length >= most) return 0;
        text[length] = char(key);
        text[length + 1] = 0;
    }
    // Drawing comes before measuring: the old caret is wiped before textWidth moves its column.
    draw();
    textWidth = int16_t(gfxTextWidth(text, FONT, 1));
    return 1;
}

int TextLine::handleKey() {
    if (active == 0) return 0;
    int taken = 0;
    // With the pointer elsewhere the key is left unread.
    if (keyAvailable() != 0 && isMouseOver() != 0) {
        const int key = readKey();
        if (key == KEY_EXTENDED) readKey(); // the scan code; the key acts as a backspace
        if (typeKey(key) == 0) return 0;
        taken = key;
    }
    blinkCaret();
    return taken;
}

void TextLine::blinkCaret() {
    // While the window is covered the timer stays expired, so the caret toggles on the first call
    // after that.
    if (caretTimer.expired() == 0 || active != 1 || windowCovered()) return;
    caretOn = caretOn ? 0 : 1;
    drawCaret(caretOn);
    caretTimer.reset();
}

void TextLine::drawCaret(int on) {
    const int cx = caretColumn();
    PointerGuard guard;
    // Hiding paints the face colour over the same column, which works only while textWidth and the
    // bounds are unchanged since the caret was shown.
    gfxLine(cx, y + 3, cx, y + 12, on ? BLACK : face);
}

} // namespace morvel
