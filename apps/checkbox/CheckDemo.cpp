// The check box example: four boxes in a row, an "on" button above each and an "off" button
// below it; the buttons of a column set the box between them, a click on a box toggles it.
// The states live only as long as the program runs.
#include "runtime/Applet.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/Window.h"
#include "ui/WindowApplet.h"

namespace {

using namespace morvel;
constexpr int WINDOW_WIDTH = 200, WINDOW_HEIGHT = 100;
constexpr int CENTRED = -1;
constexpr int BOXES = 4;
constexpr int COLUMN_PITCH = 40;
constexpr int BUTTON_WIDTH = 30, BUTTON_HEIGHT = 15;

Window mainWindow;
CheckBox boxes[BOXES];
// In pairs: on 0, off 0, on 1, off 1, ...
Button buttons[2 * BOXES];

Button& onButton(int i) { return buttons[2 * i]; }
Button& offButton(int i) { return buttons[2 * i + 1]; }

void redraw() {
    mainWindow.draw();
    for (CheckBox& box : boxes) box.draw();
    for (Button& button : buttons) button.draw();
}

void onCreate() {
    mainWindow.init();
    for (CheckBox& box : boxes) box.init();
    for (Button& button : buttons) button.init();
    mainWindow.setBounds(CENTRED, CENTRED, WINDOW_WIDTH, WINDOW_HEIGHT);
    mainWindow.setTitle(theApplet.programName);
    mainWindow.minimizeState = BUTTON_INERT;
    mainWindow.maximizeState = BUTTON_INERT;
    mainWindow.closeState = BUTTON_ACTIVE;
    for (int i = 0; i < BOXES; ++i) {
        onButton(i).setCaption("on");
        offButton(i).setCaption("off");
    }
    layoutAndRedraw();
}

void onSlice() {
    if (!mainWindow.onScreen) return; // hidden: nothing of it is seen
    mainWindow.pollClose();
    mainWindow.pollMaximize();
    mainWindow.pollMove();
    for (int i = 0; i < BOXES; ++i) {
        if (onButton(i).pollClick()) boxes[i].setState(CHECKBOX_ON);
        if (offButton(i).pollClick()) boxes[i].setState(CHECKBOX_OFF);
    }
    for (CheckBox& box : boxes) box.poll();
}

} // namespace

// After set-up and after every move of the window.
void morvel::layoutAndRedraw() {
    const int x = mainWindow.x, y = mainWindow.y;
    for (int i = 0; i < BOXES; ++i) {
        const int left = x + 10 + COLUMN_PITCH * i;
        onButton(i).setBounds(left, y + 30, BUTTON_WIDTH, BUTTON_HEIGHT);
        offButton(i).setBounds(left, y + 70, BUTTON_WIDTH, BUTTON_HEIGHT);
        boxes[i].setPosition(left + 10, y + 50);
    }
    redraw();
}

const morvel::Applet morvel::theApplet =
    windowApplet<mainWindow>("CheckBox Dizo20 Example", "3.09", onCreate, onSlice, redraw);
