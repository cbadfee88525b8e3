// The gradient push button example: one "Close" button in a small window. As its caption
// says, a click on it ends the program, as the window's close box does.
#include "runtime/AppRuntime.h"
#include "runtime/Applet.h"
#include "runtime/KernelClient.h"
#include "ui/KdeButton.h"
#include "ui/Window.h"
#include "ui/WindowApplet.h"

namespace {

using namespace morvel;
constexpr int WINDOW_WIDTH = 200, WINDOW_HEIGHT = 100;
constexpr int CENTRED = -1;
constexpr int CAPTION_SIZE = 2;

Window mainWindow;
KdeButton closeButton;

void redraw() {
    mainWindow.draw();
    closeButton.draw();
}

void onCreate() {
    mainWindow.init();
    closeButton.init();
    mainWindow.loadColors();
    mainWindow.setBounds(CENTRED, CENTRED, WINDOW_WIDTH, WINDOW_HEIGHT);
    mainWindow.setTitle(theApplet.programName);
    closeButton.loadColors();
    closeButton.setCaption("Close");
    closeButton.fontSize = CAPTION_SIZE;
    layoutAndRedraw();
}

void takeColours() {
    mainWindow.loadColors();
    closeButton.loadColors();
}

void onSlice() {
    if (!mainWindow.onScreen) return; // hidden: nothing of it is seen
    if (mainWindow.pollClose()) requestEnd(); // the window has asked already; asking again changes nothing
    mainWindow.pollMove();
    if (closeButton.pollClick()) {
        notifyWindowAction(runtime().ownVector);
        requestEnd();
    }
}

} // namespace

// After set-up and after every move of the window.
void morvel::layoutAndRedraw() {
    closeButton.setPosition(mainWindow.x + 65, mainWindow.y + 50);
    redraw();
}

const morvel::Applet morvel::theApplet =
    windowApplet<mainWindow>("KDE Button Example", "3.11", onCreate, onSlice, redraw, takeColours);
