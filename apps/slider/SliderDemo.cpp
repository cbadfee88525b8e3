// The slider example: three sliders side by side, each with a read-out under it that shows
// its value, from 255 with the thumb at the top down to 0 at the bottom. The read-outs never
// take keys.
#include "runtime/Applet.h"
#include "ui/Slider.h"
#include "ui/TextLine.h"
#include "ui/Window.h"
#include "ui/WindowApplet.h"

namespace {

using namespace morvel;
constexpr int WINDOW_WIDTH = 200, WINDOW_HEIGHT = 250;
constexpr int CENTRED = -1;
constexpr int SLIDERS = 3;
constexpr int COLUMN_PITCH = 50;
constexpr int TRACK_HEIGHT = 125;
constexpr int READOUT_WIDTH = 39;
constexpr int TOP_VALUE = 255, BOTTOM_VALUE = 0;
constexpr int THUMB_GREY = 7;
constexpr int CENTRED_TEXT = 1;
// "-32768" and its NUL.
constexpr int DECIMAL_BYTES = 7;

Window mainWindow;
Slider sliders[SLIDERS];
TextLine readouts[SLIDERS];

// The decimal digits of v, without a library call.
void writeDecimal(int v, char (&out)[DECIMAL_BYTES]) {
    char digits[DECIMAL_BYTES];
    int n = 0;
    const bool negative = v < 0;
    unsigned magnitude = negative ? 0u - unsigned(v) : unsigned(v);
    do {
        digits[n++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0 && n < DECIMAL_BYTES - 2);
    int at = 0;
    if (negative) out[at++] = '-';
    while (n > 0) out[at++] = digits[--n];
    out[at] = '\0';
}

void redraw() {
    mainWindow.draw();
    for (Slider& slider : sliders) slider.draw();
    for (TextLine& readout : readouts) readout.draw();
}

void onCreate() {
    mainWindow.init();
    for (Slider& slider : sliders) slider.init();
    for (TextLine& readout : readouts) readout.init();
    mainWindow.setBounds(CENTRED, CENTRED, WINDOW_WIDTH, WINDOW_HEIGHT);
    mainWindow.setTitle(theApplet.programName);
    mainWindow.minimizeState = BUTTON_INERT;
    mainWindow.maximizeState = BUTTON_INERT;
    mainWindow.closeState = BUTTON_ACTIVE;
    for (Slider& slider : sliders) {
        slider.topValue = TOP_VALUE;
        slider.bottomValue = BOTTOM_VALUE;
        slider.thumbColor = THUMB_GREY;
    }
    for (TextLine& readout : readouts) readout.hAlign = CENTRED_TEXT;
    layoutAndRedraw();
}

void onSlice() {
    if (!mainWindow.onScreen) return; // hidden: nothing of it is seen
    mainWindow.pollClose();
    mainWindow.pollMaximize();
    mainWindow.pollMove();
    // The close box or a move may have hidden or redrawn the window.
    if (!mainWindow.onScreen) return; // hidden: nothing of it is seen
    for (Slider& slider : sliders) slider.poll();
    for (int i = 0; i < SLIDERS; ++i) {
        if (!sliders[i].hasChanged()) continue;
        char text[DECIMAL_BYTES];
        writeDecimal(sliders[i].value(), text);
        readouts[i].setText(text);
    }
}

} // namespace

// After set-up and after every move of the window.
void morvel::layoutAndRedraw() {
    const int x = mainWindow.x, y = mainWindow.y;
    for (int i = 0; i < SLIDERS; ++i) {
        sliders[i].setBounds(x + 50 + COLUMN_PITCH * i, y + 50, TRACK_HEIGHT);
        readouts[i].setBounds(x + 40 + COLUMN_PITCH * i, y + 200, READOUT_WIDTH);
    }
    redraw();
}

const morvel::Applet morvel::theApplet =
    windowApplet<mainWindow>("Slider Test Program", "3.09", onCreate, onSlice, redraw);
