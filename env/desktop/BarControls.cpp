#include "BarControls.h"

#include "CutText.h"
#include "Look.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Panel.h"

namespace morvel::desktop {

namespace {

constexpr int FACE_SHADE = 3;    // the controls fill their face in base + 3
constexpr int LABEL_TEXT_LEFT = 3; // where a left-aligned label starts its text
constexpr int BASELINE_BELOW_MIDDLE = 5;

uint8_t baseFor(int face) { return uint8_t(face - FACE_SHADE); }

} // namespace

void barPanel(const Rect& r) {
    Panel panel;
    panel.init();
    panel.setBounds(r.x1, r.y1, r.width() - 1, r.height() - 1);
    panel.base = baseFor(look().barFace);
    panel.filled = 1;
    panel.draw();
}

void barButton(const Rect& r, const char* caption, bool pressed) {
    Button button;
    button.init();
    button.setBounds(r.x1, r.y1, r.width() - 1, r.height() - 1);
    button.style = pressed ? 0 : 1;
    button.face = baseFor(look().barFace);
    button.textColor = int16_t(look().barText);
    button.setCaption(caption);
    button.draw();
}

void sunkenField(const Rect& r, const char* text, int colour, Align align) {
    Label label;
    label.init();
    label.setBounds(r.x1, r.y1, r.width() - 1, r.height() - 1);
    label.frameStyle = 0;
    label.background = baseFor(look().barFace);
    label.textColor = uint8_t(colour);
    label.hAlign = align == Align::Centre ? 1 : 0;
    char fitted[LABEL_TEXT_CHARS + 1];
    copyCut(fitted, LABEL_TEXT_CHARS, text);
    // Room between the text's start and the frame on the right, so that the library's clip
    // never has to cut a glyph in half.
    fitText(fitted, r.width() - 2 * LABEL_TEXT_LEFT - 1);
    label.setText(fitted);
    label.draw();
}

int controlBaseline(const Rect& r) { return r.y1 + (r.height() - 1) / 2 + BASELINE_BELOW_MIDDLE; }

} // namespace morvel::desktop
