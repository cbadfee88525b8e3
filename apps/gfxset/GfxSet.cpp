// The Graphics Settings panel: four tabs over one page, Ok, Cancel and Apply. The "Global"
// page reports the driver in use, asked anew at every drawing of the page. Nothing is
// changed and nothing is written to the registry; Cancel and the close box end the program.
#include <cstring>

#include "lib/GraphicsClient.h"
#include "runtime/AppRuntime.h"
#include "runtime/Applet.h"
#include "ui/Box.h"
#include "ui/KdeButton.h"
#include "ui/Label.h"
#include "ui/TabStrip.h"
#include "ui/Window.h"

namespace {

using namespace morvel;
constexpr int WINDOW_WIDTH = 350, WINDOW_HEIGHT = 300;
constexpr int CENTRED = -1;
constexpr int TAB_COUNT = 4;
constexpr const char* TAB_CAPTIONS[TAB_COUNT] = {"Global", "Background", "Colors", "Screensaver"};
constexpr const char* PLACEHOLDERS[TAB_COUNT] = {"Color Tab 1", "Color Tab 2", "Color Tab 3", "Color Tab 4"};

Window mainWindow;
KdeButton okButton, cancelButton, applyButton;
TabStrip tabs;
Label placeholders[TAB_COUNT];
// Made afresh at every drawing of the "Global" page.
Box pageBox;
Label driverLine;
// Cleared while the window is hidden: a press on a tab or a button would draw over whatever
// the screen shows there.
bool shown = false;

// The prefix, then as much of the driver's answer as the label holds.
void drawDriverLine(int x, int y, const char* prefix, const char* answer) {
    driverLine.setBounds(x, y, 250, 12);
    std::strncpy(driverLine.text, prefix, LABEL_TEXT_CHARS);
    driverLine.text[LABEL_TEXT_CHARS] = '\0';
    const size_t used = std::strlen(driverLine.text);
    std::strncat(driverLine.text, answer != nullptr ? answer : "", LABEL_TEXT_CHARS - used);
    driverLine.draw();
}

void drawBox(int x, int y, int width, int height, const char* caption) {
    pageBox.init();
    pageBox.setBounds(x, y, width, height);
    pageBox.setCaption(caption);
    pageBox.draw();
}

void drawGlobalPage(int tx, int ty) {
    drawBox(tx + 15, ty + 35, 135, 50, "Driver");
    drawBox(tx + 165, ty + 35, 140, 50, "Resolution");
    drawBox(tx + 15, ty + 90, 290, 110, "Driver Information");
    driverLine.init();
    driverLine.frameStyle = 1;
    driverLine.textColor = 0; // init leaves it as it was; black on the face like the boxes' captions
    drawDriverLine(tx + 25, ty + 110, "Driver Name: ", gfxDriverName());
    drawDriverLine(tx + 25, ty + 122, "Driver Version: ", gfxDriverVersion());
    drawDriverLine(tx + 25, ty + 134, "Current Resolution: ", gfxResolutionText());
}

void drawPage(int tab) {
    if (tab == 0)
        drawGlobalPage(tabs.x, tabs.y);
    else if (tab > 0 && tab < TAB_COUNT)
        placeholders[tab].draw();
}

void redraw() {
    shown = true;
    mainWindow.draw();
    okButton.draw();
    cancelButton.draw();
    applyButton.draw();
    tabs.draw();
    drawPage(tabs.selected);
}

void onCreate() {
    mainWindow.init();
    okButton.init();
    cancelButton.init();
    applyButton.init();
    tabs.init();
    for (Label& label : placeholders) label.init();
    mainWindow.loadColors();
    mainWindow.setBounds(CENTRED, CENTRED, WINDOW_WIDTH, WINDOW_HEIGHT);
    mainWindow.setTitle(theApplet.programName);
    mainWindow.minimizeState = 1;
    mainWindow.maximizeState = 1;
    mainWindow.closeState = 2;
    okButton.loadColors();
    okButton.setCaption("Ok");
    cancelButton.loadColors();
    cancelButton.setCaption("Cancel");
    applyButton.loadColors();
    applyButton.setCaption("Apply");
    for (const char* caption : TAB_CAPTIONS) tabs.addTab(caption);
    layoutAndRedraw();
}

void onSlice() {
    if (!shown) return;
    mainWindow.pollClose(); // on a click the window has asked for the end itself
    mainWindow.pollMove();
    okButton.pollClick();
    if (cancelButton.pollClick()) requestEnd();
    applyButton.pollClick();
    if (const int picked = tabs.poll()) drawPage(picked - 1);
}

void onRedraw() { redraw(); }

void onHide() {
    mainWindow.restoreBackground();
    shown = false;
}

int onCloseQuery() { return 1; }

void onUnload() { mainWindow.close(); }

} // namespace

// After set-up and after every move of the window.
void morvel::layoutAndRedraw() {
    const int X = mainWindow.x, Y = mainWindow.y, W = mainWindow.width, H = mainWindow.height;
    okButton.setPosition(X + W - 186, Y + H - 32);
    cancelButton.setPosition(X + W - 126, Y + H - 32);
    applyButton.setPosition(X + W - 66, Y + H - 32);
    tabs.setBounds(X + 15, Y + 40, W - 30, H - 85);
    for (int k = 0; k < TAB_COUNT; ++k) {
        placeholders[k].setBounds(X + 50, Y + 100, 100, 20);
        placeholders[k].setText(PLACEHOLDERS[k]);
    }
    redraw();
}

const morvel::Applet morvel::theApplet = {
    "Graphics Settings", "3.11", onCreate, onSlice, onRedraw, onHide, onCloseQuery, onUnload,
};
