// The Graphics Settings panel: four tabs over one page, Ok, Cancel and Apply. The "Global"
// page reports the driver in use, asked anew at every drawing of the page, and lets the user
// choose the screen mode of the next start (a press on the mode steps to the next one); the
// "Background" page chooses the desktop's colour, pattern and lines from the palette, with a
// preview; the "Colors" page shows the system palette's ramps and the numbers the Colors keys
// hold, read at every drawing. Apply stores what was changed and says so on the page, a new
// look painted by the desktop at once; the "Screensaver" page turns the desktop's screen saver
// on or off and chooses its wait and picture (SaverPage). Ok does the same and ends the program once it is
// stored; Cancel and the close box end it and change nothing.
#include <cstring>

#include "DriverLine.h"
#include "SaverPage.h"
#include "Settings.h"
#include "lib/GraphicsClient.h"
#include "lib/RegistryStore.h"
#include "protocol/Calls.h"
#include "runtime/KernelClient.h"
#include "runtime/AppRuntime.h"
#include "runtime/Applet.h"
#include "ui/Box.h"
#include "ui/ClickArea.h"
#include "ui/PointerGuard.h"
#include "ui/ColorSwatch.h"
#include "ui/KdeButton.h"
#include "ui/Label.h"
#include "ui/RegistryColour.h"
#include "ui/TabStrip.h"
#include "ui/Window.h"
#include "ui/WindowApplet.h"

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
// Made afresh at every drawing of a page.
Box pageBox;
Label driverLine;
Label pageNumber;
ColorSwatch pageSwatch;
Label pageLine;
// The last store's outcome, on the "Global" page; empty before the first.
char status[LABEL_TEXT_CHARS + 1] = {};
ClickArea modeArea;

// The mode the registry names for the next start, and the one chosen on the page.
int storedMode = 0;
int chosenMode = 0;

int modeInUse() { return gfxset::modeIndex(gfxResolutionText()); }

// The desktop's look as the registry holds it, and as chosen on the "Background" page.
struct DesktopLook {
    int background = gfxset::DEFAULT_BACKGROUND;
    int pattern = 0;
    int lines = gfxset::DEFAULT_LINES;
    bool operator==(const DesktopLook&) const = default;
};
DesktopLook storedLook, chosenLook;
int pickTarget = 0; // the colour a pick in the palette sets: 0 the background, 1 the lines
ClickArea backgroundArea, patternArea, linesArea, paletteArea;

constexpr uint8_t BOX_FACE = 7; // the face of a Box

// A line of text on a box's face (or on `face`), the old text cleared first.
void drawPageLine(int x, int y, int width, const char* text, int hAlign = 1, uint8_t face = 7) {
    pageLine.init();
    pageLine.frameStyle = 1;
    pageLine.background = LABEL_LOOK.transparent;
    pageLine.textColor = 0;
    pageLine.hAlign = int16_t(hAlign);
    pageLine.setBounds(x, y, width, 12);
    gfxset::composeDriverLine(pageLine.text, LABEL_TEXT_CHARS, text, "");
    PointerGuard guard;
    gfxBar(x, y, x + width, y + 12, FILL_SOLID, face);
    pageLine.draw();
}

void drawStatus();

DesktopLook readLook() {
    DesktopLook look;
    const int background = gfxset::colourValue(registryGet(gfxset::BACKGROUND_KEY).text);
    const int lines = gfxset::colourValue(registryGet(gfxset::LINES_KEY).text);
    const int pattern = gfxset::patternIndex(registryGet(gfxset::PATTERN_KEY).text);
    if (background >= 0) look.background = background;
    if (lines >= 0) look.lines = lines;
    if (pattern >= 0) look.pattern = pattern;
    return look;
}


// The Driver box's one entry and the Resolution box's chosen mode, each with a word on when
// it counts. The rectangle of the mode is where a press steps it.
constexpr int MODE_DX = 172, MODE_DY = 50, MODE_W = 126;
void drawChoices(int tx, int ty) {
    const MailText driver = registryGet(gfxset::DRIVER_KEY);
    drawPageLine(tx + 22, ty + MODE_DY, 121, gfxset::fileName(driver.text));
    drawPageLine(tx + 22, ty + MODE_DY + 14, 121, "in use");
    drawPageLine(tx + MODE_DX, ty + MODE_DY, MODE_W, gfxset::MODES[chosenMode]);
    modeArea.setBounds(tx + MODE_DX, ty + MODE_DY, MODE_W, 12);
    drawPageLine(tx + MODE_DX, ty + MODE_DY + 14, MODE_W, chosenMode == modeInUse() ? "in use" : "at the next start");
}

// The prefix, then as much of the driver's answer as the label holds.
void drawDriverLine(int x, int y, const char* prefix, const char* answer) {
    driverLine.setBounds(x, y, 250, 12);
    gfxset::composeDriverLine(driverLine.text, LABEL_TEXT_CHARS, prefix, answer);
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
    drawPageLine(tx + 25, ty + 158, 250, "A new resolution comes at the next start.", 0);
    drawChoices(tx, ty);
    drawStatus();
}

constexpr int TAB_COLORS = 2;
constexpr int RAMPS = 16, SHADES_PER_RAMP = 16;
constexpr int SHOWN_SHADES[] = {3, 7, 11, 15};
constexpr int COLOUR_KEYS = 8;

// A small number, centred in its rectangle on the page's face.
void drawNumber(int x, int y, int width, const char* prefix, int n) {
    pageNumber.setBounds(x, y, width, 12);
    char* out = pageNumber.text;
    while (*prefix != '\0') *out++ = *prefix++;
    char digits[8];
    int count = 0;
    unsigned v = unsigned(n < 0 ? -n : n);
    do digits[count++] = char('0' + v % 10); while ((v /= 10) != 0 && count < 7);
    if (n < 0) *out++ = '-';
    while (count > 0) *out++ = digits[--count];
    *out = '\0';
    pageNumber.draw();
}

void drawSwatch(int x, int y, int width, int height, int colour) {
    pageSwatch.init();
    pageSwatch.setBounds(x, y, width, height);
    pageSwatch.color = int16_t(colour & 0xFF);
    pageSwatch.draw();
}

// Each ramp of the palette as a column of four of its shades under its number, then the
// palette index each Colors key holds beside the key's number.
void drawColorsPage(int tx, int ty) {
    pageNumber.init();
    pageNumber.frameStyle = 1;
    pageNumber.background = LABEL_LOOK.transparent;
    pageNumber.textColor = 0;
    pageNumber.hAlign = 1;
    drawBox(tx + 15, ty + 35, 290, 100, "Palette Ramps");
    for (int ramp = 0; ramp < RAMPS; ++ramp) {
        const int x = tx + 20 + 17 * ramp;
        drawNumber(x, ty + 48, 17, "", ramp);
        for (int i = 0; i < 4; ++i) drawSwatch(x + 1, ty + 63 + 16 * i, 15, 14, ramp * SHADES_PER_RAMP + SHOWN_SHADES[i]);
    }
    drawBox(tx + 15, ty + 140, 290, 60, "Colors Keys");
    for (int key = 1; key <= COLOUR_KEYS; ++key) {
        const int x = tx + 22 + 35 * (key - 1);
        drawSwatch(x + 7, ty + 155, 20, 14, registryColour(key));
        char prefix[4] = {char('0' + key), '=', '\0', '\0'};
        drawNumber(x, ty + 174, 35, prefix, registryColour(key));
    }
}

// The page's three settings, the palette to pick their colours from, and a piece of the
// desktop as they would paint it (its lines anchored at the screen's origin, as the desktop's).
constexpr int PALETTE_DX = 171, PALETTE_DY = 48, CELL_W = 8, CELL_H = 6;
void drawBackgroundPage(int tx, int ty) {
    PointerGuard guard;
    drawBox(tx + 15, ty + 35, 135, 110, "Desktop");
    drawPageLine(tx + 22, ty + 52, 68, pickTarget == 0 ? "* Colour" : "Colour", 0);
    drawSwatch(tx + 95, ty + 52, 45, 12, chosenLook.background);
    backgroundArea.setBounds(tx + 22, ty + 52, 118, 12);
    drawPageLine(tx + 22, ty + 74, 68, "Pattern", 0);
    drawPageLine(tx + 90, ty + 74, 55, gfxset::PATTERNS[chosenLook.pattern]);
    patternArea.setBounds(tx + 22, ty + 74, 118, 12);
    drawPageLine(tx + 22, ty + 96, 68, pickTarget == 1 ? "* Lines" : "Lines", 0);
    drawSwatch(tx + 95, ty + 96, 45, 12, chosenLook.lines);
    linesArea.setBounds(tx + 22, ty + 96, 118, 12);
    drawPageLine(tx + 22, ty + 118, 120, "Pick from the palette", 0);
    drawBox(tx + 165, ty + 35, 140, 110, "Palette");
    for (int c = 0; c < 256; ++c) {
        const int x = tx + PALETTE_DX + CELL_W * (c % 16), y = ty + PALETTE_DY + CELL_H * (c / 16);
        gfxBar(x, y, x + CELL_W - 1, y + CELL_H - 1, FILL_SOLID, uint8_t(c));
    }
    paletteArea.setBounds(tx + PALETTE_DX, ty + PALETTE_DY, 16 * CELL_W - 1, 16 * CELL_H - 1);
    drawBox(tx + 15, ty + 150, 290, 45, "Preview");
    const int x1 = tx + 21, y1 = ty + 162, x2 = tx + 299, y2 = ty + 190;
    gfxBar(x1, y1, x2, y2, FILL_SOLID, uint8_t(chosenLook.background));
    const int period = chosenLook.pattern == 1 ? gfxset::STRIPE_PERIOD : gfxset::GRID_PERIOD;
    if (chosenLook.pattern != 0)
        for (int y = y1; y <= y2; ++y)
            if (y % period == period - 1) gfxLine(x1, y, x2, y, uint8_t(chosenLook.lines));
    if (chosenLook.pattern == 2)
        for (int x = x1; x <= x2; ++x)
            if (x % period == period - 1) gfxLine(x, y1, x, y2, uint8_t(chosenLook.lines));
    drawStatus();
}

// A click on a row of the page: the colour rows choose what the palette sets, the pattern
// row steps to the next pattern; a click in the palette sets the chosen colour.
void pollBackgroundPage() {
    bool changed = false;
    if (backgroundArea.pollClick()) pickTarget = 0, changed = true;
    if (linesArea.pollClick()) pickTarget = 1, changed = true;
    if (patternArea.pollClick()) {
        chosenLook.pattern = (chosenLook.pattern + 1) % gfxset::PATTERN_COUNT;
        changed = true;
    }
    if (paletteArea.pollClick()) {
        int x, y;
        cachedMousePosition(x, y);
        const int column = (x - tabs.x - PALETTE_DX) / CELL_W, row = (y - tabs.y - PALETTE_DY) / CELL_H;
        if (column >= 0 && column < 16 && row >= 0 && row < 16) {
            (pickTarget == 0 ? chosenLook.background : chosenLook.lines) = row * 16 + column;
            changed = true;
        }
    }
    if (changed) drawBackgroundPage(tabs.x, tabs.y);
}

constexpr int TAB_BACKGROUND = 1;
constexpr int TAB_SAVER = 3;

void drawPage(int tab) {
    if (tab == 0)
        drawGlobalPage(tabs.x, tabs.y);
    else if (tab == TAB_BACKGROUND)
        drawBackgroundPage(tabs.x, tabs.y);
    else if (tab == TAB_COLORS)
        drawColorsPage(tabs.x, tabs.y);
    else if (tab == TAB_SAVER) {
        gfxset::saverpage::draw(tabs.x, tabs.y);
        drawStatus();
    }
    else if (tab > 0 && tab < TAB_COUNT)
        placeholders[tab].draw();
}

void redraw() {
    mainWindow.draw();
    okButton.draw();
    cancelButton.draw();
    applyButton.draw();
    tabs.draw();
    drawPage(tabs.selected);
}

// The outcome of the last store, where the page has room for it.
void drawStatus() {
    if (status[0] == '\0') return;
    if (tabs.selected == 0) drawPageLine(tabs.x + 25, tabs.y + 176, 250, status, 0);
    if (tabs.selected == TAB_BACKGROUND) drawPageLine(tabs.x + 25, tabs.y + 198, 250, status, 0, tabs.face);
    if (tabs.selected == TAB_SAVER)
        drawPageLine(tabs.x + gfxset::saverpage::STATUS_DX, tabs.y + gfxset::saverpage::STATUS_DY, 250, status, 0,
                     tabs.face);
}

void writeNumber(char* out, int n) {
    char digits[4];
    int count = 0;
    do digits[count++] = char('0' + n % 10); while ((n /= 10) != 0 && count < 3);
    while (count > 0) *out++ = digits[--count];
    *out = '\0';
}

// Stores what was changed: the kernel's copy first, so that every program sees it, then the
// registry file; a store that fails gives the kernel's copy back its old values. A new look
// is the desktop's to paint at once. True when nothing is left unstored.
bool apply() {
    constexpr int MOST = 7;
    RegistryStore::Setting settings[MOST];
    const char* olds[MOST];
    char background[4], lines[4], oldBackground[4], oldLines[4];
    writeNumber(background, chosenLook.background);
    writeNumber(lines, chosenLook.lines);
    writeNumber(oldBackground, storedLook.background);
    writeNumber(oldLines, storedLook.lines);
    size_t count = 0;
    const auto add = [&](const char* key, const char* value, const char* old) {
        settings[count] = {key, value};
        olds[count++] = old;
    };
    if (chosenMode != storedMode) add(gfxset::RESOLUTION_KEY, gfxset::MODES[chosenMode], gfxset::MODES[storedMode]);
    if (chosenLook.background != storedLook.background) add(gfxset::BACKGROUND_KEY, background, oldBackground);
    if (chosenLook.pattern != storedLook.pattern)
        add(gfxset::PATTERN_KEY, gfxset::PATTERNS[chosenLook.pattern], gfxset::PATTERNS[storedLook.pattern]);
    if (chosenLook.lines != storedLook.lines) add(gfxset::LINES_KEY, lines, oldLines);
    count += gfxset::saverpage::changes(settings + count, olds + count, MOST - count);
    if (count == 0) return true;
    for (size_t i = 0; i < count; ++i) registrySet(settings[i].keyPath, settings[i].value);
    const RegistryStore::Result r = RegistryStore::store(settings, count, scratch(), SCRATCH_BYTES);
    RegistryStore::describe(r, status, sizeof status);
    drawStatus();
    if (r.outcome != RegistryStore::Outcome::Stored) {
        for (size_t i = 0; i < count; ++i) registrySet(settings[i].keyPath, olds[i]);
        return false;
    }
    storedMode = chosenMode;
    const bool saverChanged = gfxset::saverpage::changed();
    gfxset::saverpage::stored();
    if (!(chosenLook == storedLook) || saverChanged) {
        storedLook = chosenLook;
        desktopCall(EV_LOOK_CHANGED); // the desktop reads its look and its saver's keys again
    }
    return true;
}

// A click on the chosen mode steps to the next one.
void pollMode() {
    if (tabs.selected != 0 || !modeArea.pollClick()) return;
    chosenMode = (chosenMode + 1) % gfxset::MODE_COUNT;
    drawChoices(tabs.x, tabs.y);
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
    modeArea.init();
    const MailText stored = registryGet(gfxset::RESOLUTION_KEY);
    storedMode = gfxset::modeIndex(stored.text);
    if (storedMode < 0) storedMode = modeInUse() < 0 ? 0 : modeInUse();
    chosenMode = storedMode;
    storedLook = chosenLook = readLook();
    for (ClickArea* area : {&backgroundArea, &patternArea, &linesArea, &paletteArea}) area->init();
    gfxset::saverpage::load();
    layoutAndRedraw();
}

void onSlice() {
    if (!mainWindow.onScreen) return; // hidden: nothing of it is seen
    mainWindow.pollClose(); // on a click the window has asked for the end itself
    mainWindow.pollMove();
    if (okButton.pollClick() && apply()) requestEnd();
    if (cancelButton.pollClick()) requestEnd();
    if (applyButton.pollClick()) apply();
    if (const int picked = tabs.poll()) drawPage(picked - 1);
    pollMode();
    if (tabs.selected == TAB_BACKGROUND) pollBackgroundPage();
    if (tabs.selected == TAB_SAVER) gfxset::saverpage::poll(tabs.x, tabs.y);
}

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

const morvel::Applet morvel::theApplet =
    windowApplet<mainWindow>("Graphics Settings", "3.11", onCreate, onSlice, redraw);
