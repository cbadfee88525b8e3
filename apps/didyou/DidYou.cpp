// The Did You Know window: one tip about the shell at a time beside a picture of a light bulb.
// Next and Previous show another tip at random, Close and the close box end the program;
// "Run on startup" makes it the program the kernel starts after the desktop.
#include "DidYouScreen.h"
#include "Startup.h"
#include "platform/Clock.h"
#include "runtime/AppRuntime.h"
#include "runtime/Applet.h"

namespace {

using namespace morvel;

didyou::Screen screen;

void redraw() {
    screen.redraw();
}

void onCreate() {
    screen.setUp(dos::calendarSeconds(), didyou::PICTURE_FILE);
    didyou::readStartup(screen.startupBox);
    layoutAndRedraw();
}

void onSlice() {
    if (!screen.window.onScreen) return; // hidden: nothing of it is seen
    screen.window.pollClose();
    if (screen.closeButton.pollClick()) requestEnd();
    if (screen.nextButton.pollClick()) screen.showNextTip();
    if (screen.previousButton.pollClick()) screen.showNextTip();
    screen.startupBox.poll();
    didyou::followStartup(screen.startupBox);
    screen.window.pollMove();
}

void onRedraw() { redraw(); }

void onHide() {
    screen.window.restoreBackground();
}

int onCloseQuery() { return 1; }

void onColoursChanged() { screen.takeColours(); }

void onUnload() {
    screen.window.close();
    screen.freePicture();
}

} // namespace

// After set-up and after every move of the window.
void morvel::layoutAndRedraw() {
    screen.layout();
    redraw();
}

const morvel::Applet morvel::theApplet = {
    "Did You Know", "3.11", onCreate, onSlice, onRedraw, onHide, onCloseQuery, onUnload, nullptr, nullptr, onColoursChanged,
};
