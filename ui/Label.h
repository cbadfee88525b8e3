#pragma once
// A line of text on an optional bevelled face, and a click area: the text is aligned in the
// rectangle and clipped to it.
#include <cstdint>

#include "runtime/Generation.h"

namespace morvel {

// Where the information applet's label differs from the current one, in one place.
struct LabelLook {
    uint8_t transparent;     // the `background` that means no face and no frame
    uint8_t faceShade;       // the face is drawn in background + faceShade
    bool registryEdges;      // sunken and raised edges in Colors,2 and Colors,3, read at each draw
    bool largeTextShadow;    // text of size above 1 has a shadow in Colors,13 in the 256-colour mode
    bool paletteColours;     // loadColors takes Colors,1, 8 and 3 as palette indices, not a ramp
    bool initSetsTextColour; // init sets textColor to 0 (else it keeps what it was)
};

#if MORVEL_LIBRARY == MORVEL_LIBRARY_INFO
inline constexpr LabelLook LABEL_LOOK = {224, 0, true, true, true, true};
#else
// The 3.09 applets have no label; their library carries the current one.
inline constexpr LabelLook LABEL_LOOK = {255, 3, false, false, false, false};
#endif

constexpr unsigned LABEL_TEXT_CHARS = 99;

// One step of the hover-armed click machine: the latch after it and whether a click completed.
struct LabelClickStep {
    int16_t latch;
    int clicked;
};
// Outside clears the latch; hovering arms it (1); a press while armed holds it (2); the
// release inside completes the click.
LabelClickStep labelClickStep(int latch, bool inside, bool down);
// The machine's slice for a control over (x, y)-(x + width, y + height): the left button is
// asked only while the latch is armed and the pointer is inside. 1 when a click completed.
int pollLatchedClick(int16_t& latch, int x, int y, int width, int height);

// Where a text tw pixels wide starts, and its baseline, in the rectangle (x, y, width, height):
// hAlign 0 left (3 pixels in), 1 centred, 2 right (3 pixels in); vAlign 0 top (baseline 12 below
// y), 1 middle, 2 bottom (baseline 2 above the bottom). Another hAlign starts the text at
// otherX, another vAlign puts the baseline at y.
struct TextOrigin {
    int x, y;
};
TextOrigin alignedText(int x, int y, int width, int height, int hAlign, int vAlign, int tw, int otherX);

struct Label {
    int16_t hidden = 0; // nonzero: face and frame only
    int16_t x = 0, y = 0, width = 0, height = 0;
    uint8_t frameStyle = 0; // 0 sunken, 1 flat, 2 raised; any other value is drawn flat
    uint8_t background = 7;
    uint8_t textColor = 0;
    uint8_t fontSize = 1;
    char text[LABEL_TEXT_CHARS + 1] = "Label";
    int16_t drawn = 0; // 1 once drawn: from then on setText draws at once
    int16_t hAlign = 0; // 0 left, 1 centred, 2 right
    int16_t vAlign = 1; // 0 top, 1 middle, 2 bottom
    int16_t clickLatch = 0;
#if MORVEL_LIBRARY == MORVEL_LIBRARY_INFO
    uint8_t spareColor = 0; // Colors,3 after loadColors; no drawing uses it
#endif

    void init();
    void loadColors();
    void setBounds(int x, int y, int width, int height);
    // A text that differs from the one held is copied (cut to 99 characters) and, once the
    // label has been drawn, drawn at once; the same text changes nothing on the screen.
    void setText(const char* text);
    void draw();
    int isMouseOver() const;
    int pollClick();
};

} // namespace morvel
