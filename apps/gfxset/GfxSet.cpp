// The Graphics Settings panel: four tabs over one page, Ok, Cancel and Apply. The "Global"
// page reports the driver in use, asked anew at every drawing of the page, and lets the user
// choose the graphics driver and the screen mode of the next start (a press on either steps
// to the next one: the drivers are the programs of the driver's folder); the "Background"
// page chooses the desktop's colour, pattern and lines from the palette, with a preview; the
// "Colors" page lists the Colors keys, what each colours and how it is read, and chooses them
// from the palette, with a small window in the chosen colours; the "Screensaver" page turns
// the desktop's screen saver on or off and chooses its wait and picture (SaverPage). Apply
// stores what was changed and says so on the page, a new look painted by the desktop at once
// and new colours taken by every window before it is drawn again; Ok does the same and ends
// the program once it is
// stored; Cancel and the close box end it and change nothing.
#include <cstdio>
#include <cstring>

#include "ColourKeys.h"
#include "DriverLine.h"
#include "DriverList.h"
#include "SaverPage.h"
#include "Settings.h"
#include "lib/GraphicsClient.h"
#include "lib/RegistryStore.h"
#include "lib/RegistryText.h"
#include "platform/Files.h"
#include "platform/Memory.h"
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
ColorSwatch pageSwatch;
Label pageLine;
// The last store's outcome, on the "Global" page; empty before the first.
char status[LABEL_TEXT_CHARS + 1] = {};
ClickArea modeArea;

// The mode the registry names for the next start, and the one chosen on the page.
int storedMode = 0;
int chosenMode = 0;

int modeInUse() { return gfxset::modeIndex(gfxResolutionText()); }

// The drivers of the driver's folder, searched once at set-up through a transfer area of the
// panel's own; the one the kernel runs (its copy of the Driver key), the one the registry file
// names for the next start, and the one chosen on the page (-1: none of the list).
void drawChoices(int tx, int ty);
constexpr const char* MOUSE_DRIVER_KEY = "[HKEY_LOCAL_MACHINE]|[Config]|[Controller],Mouse Driver,";
gfxset::DriverList drivers;
char driverInUse[gfxset::DRIVER_PATH_CHARS + 1] = "";
int runningDriver = -1, storedDriver = -1, chosenDriver = -1;
bool storedDriverRead = false;
dos::FarPtr searchArea;
ClickArea driverArea;

void findDrivers() {
    std::strncpy(driverInUse, registryGet(gfxset::DRIVER_KEY).text, sizeof driverInUse - 1);
    const MailText home = getHomeDirectory();
    const MailText mouse = registryGet(MOUSE_DRIVER_KEY);
    if (searchArea.isNull()) searchArea = dos::farMalloc(sizeof(dos::FindRecord));
    gfxset::findDrivers(drivers, driverInUse, home.text, mouse.text, searchArea);
    runningDriver = storedDriver = chosenDriver = drivers.indexOf(gfxset::fileName(driverInUse));
}

// The registry file may name another driver than the one running: one stored by an Apply of
// this session. Read on the first slice, where the home directory is the current one.
void readStoredDriver() {
    if (storedDriverRead) return;
    storedDriverRead = true;
    char stored[gfxset::DRIVER_PATH_CHARS + 1];
    if (!RegistryStore::storedValue(gfxset::DRIVER_KEY, stored, sizeof stored, scratch(), SCRATCH_BYTES)) return;
    char path[gfxset::DRIVER_PATH_CHARS + 1];
    const int i = drivers.indexOf(gfxset::fileName(stored));
    if (i < 0 || !drivers.pathOf(i, path, sizeof path)) return;
    if (!gfxset::samePath(path, stored, getHomeDirectory().text)) return; // of another folder: not on the list
    if (i == storedDriver) return;
    if (chosenDriver == storedDriver) chosenDriver = i;
    storedDriver = i;
    if (tabs.selected == 0) drawChoices(tabs.x, tabs.y);
}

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


// The Driver box's chosen driver and the Resolution box's chosen mode, each with a word on
// when it counts. The rectangle of each is where a press steps it. With more than one driver
// on the drive the line says which of them it is.
constexpr int MODE_DX = 172, MODE_DY = 50, MODE_W = 126, DRIVER_DX = 22, DRIVER_W = 121;
void drawDriverChoice(int tx, int ty) {
    const int x = tx + DRIVER_DX, y = ty + MODE_DY;
    driverArea.setBounds(x, y, DRIVER_W, 12);
    if (chosenDriver < 0) {
        drawPageLine(x, y, DRIVER_W, gfxset::fileName(driverInUse));
        drawPageLine(x, y + 14, DRIVER_W, "in use");
        return;
    }
    char line[LABEL_TEXT_CHARS + 1];
    if (drivers.count > 1)
        std::snprintf(line, sizeof line, "%s (%d of %d)", drivers.names[chosenDriver], chosenDriver + 1, drivers.count);
    else
        std::snprintf(line, sizeof line, "%s", drivers.names[chosenDriver]);
    drawPageLine(x, y, DRIVER_W, line);
    drawPageLine(x, y + 14, DRIVER_W, chosenDriver == runningDriver ? "in use" : "at the next start");
}

void drawChoices(int tx, int ty) {
    drawDriverChoice(tx, ty);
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

void drawSwatch(int x, int y, int width, int height, int colour) {
    pageSwatch.init();
    pageSwatch.setBounds(x, y, width, height);
    pageSwatch.color = int16_t(colour & 0xFF);
    pageSwatch.draw();
}

// The Colors keys as the registry holds them (their texts, for a store that must be taken
// back) and as chosen on the "Colors" page; read when the page is first drawn.
using gfxset::COLOUR_KEY_COUNT;
using gfxset::COLOUR_KEYS;
bool coloursRead = false;
int storedColours[COLOUR_KEY_COUNT], chosenColours[COLOUR_KEY_COUNT];
char storedColourTexts[COLOUR_KEY_COUNT][RegistryText::MAX_VALUE + 1];
int selectedKey = 0;
ClickArea keyListArea, colourGridArea;
KdeButton previewButton;

void readColours() {
    if (coloursRead) return;
    coloursRead = true;
    for (int k = 0; k < COLOUR_KEY_COUNT; ++k) {
        char path[64];
        gfxset::colourKeyPath(path, sizeof path, COLOUR_KEYS[k].number);
        const MailText text = registryGet(path);
        std::strncpy(storedColourTexts[k], text.text, sizeof storedColourTexts[k] - 1);
        storedColourTexts[k][sizeof storedColourTexts[k] - 1] = '\0';
        storedColours[k] = chosenColours[k] = colourNumber(text.text);
    }
}

// The list of the keys at the left, the palette to pick from at the right (a row of it is a
// ramp), a small window in the chosen colours under it, and who reads the selected key.
constexpr int ROW_DX = 20, ROW_DY = 47, ROW_H = 12, ROW_W = 140, NAME_W = 74, VALUE_DX = 76, VALUE_W = 48;
constexpr int GRID_DX = 180, GRID_DY = 47, GRID_CELL_W = 7, GRID_CELL_H = 4;
constexpr int DETAIL_DY = 177, COLOURS_STATUS_DY = 199;
constexpr uint8_t SELECTED_FACE = 15;

void drawKeyRow(int tx, int ty, int k) {
    const gfxset::ColourKey& key = COLOUR_KEYS[k];
    const int x = tx + ROW_DX, y = ty + ROW_DY + ROW_H * k;
    const uint8_t face = k == selectedKey ? SELECTED_FACE : BOX_FACE;
    char text[LABEL_TEXT_CHARS + 1];
    std::snprintf(text, sizeof text, "%d %s", key.number, key.element);
    gfxBar(x, y, x + ROW_W, y + ROW_H - 1, FILL_SOLID, face);
    drawPageLine(x + 1, y, NAME_W, text, 0, face);
    gfxset::describeValue(text, sizeof text, key, chosenColours[k]);
    drawPageLine(x + VALUE_DX, y, VALUE_W, text, 0, face);
    drawSwatch(x + ROW_W - 13, y + 1, 12, 9, gfxset::swatchColour(key, chosenColours[k]));
}

void drawColourGrid(int tx, int ty) {
    const int x0 = tx + GRID_DX, y0 = ty + GRID_DY;
    for (int c = 0; c < gfxset::PALETTE_SIZE; ++c) {
        const int x = x0 + GRID_CELL_W * (c % 16), y = y0 + GRID_CELL_H * (c / 16);
        gfxBar(x, y, x + GRID_CELL_W - 1, y + GRID_CELL_H - 1, FILL_SOLID, uint8_t(c));
    }
    colourGridArea.setBounds(x0, y0, 16 * GRID_CELL_W - 1, 16 * GRID_CELL_H - 1);
    // The chosen ramp's row or the chosen entry, outlined; nothing for a value of no entry.
    const gfxset::ColourKey& key = COLOUR_KEYS[selectedKey];
    const int value = chosenColours[selectedKey];
    if (!gfxset::usable(key, value)) return;
    const bool ramp = key.reading == gfxset::Reading::Ramp;
    const int row = ramp ? value : value / 16, column = ramp ? 0 : value % 16;
    const int x = x0 + GRID_CELL_W * column, y = y0 + GRID_CELL_H * row;
    gfxRectangle(x - 1, y - 1, x + (ramp ? 16 * GRID_CELL_W : GRID_CELL_W), y + GRID_CELL_H, 0);
}

int chosenColour(int number) {
    for (int k = 0; k < COLOUR_KEY_COUNT; ++k)
        if (COLOUR_KEYS[k].number == number) return chosenColours[k];
    return 0;
}

// A window as the current library draws it, small: its frame and client area in the ramp of
// Colors,1, its title bar in that of Colors,2 with the title in that of Colors,5, and a
// gradient button in that of Colors,4.
void drawPreview(int tx, int ty) {
    const auto shade = [](int ramp, int k) { return uint8_t((ramp * 16 + k) & 0xFF); };
    const int f = chosenColour(1), t = chosenColour(2), text = chosenColour(5);
    const int L = tx + 177, T = ty + 131, R = tx + 297, B = ty + 170;
    gfxRectangle(L, T, R, B, 0);
    gfxBar(L + 1, T + 1, R - 1, T + 13, FILL_SOLID, shade(t, 5));
    gfxLine(L + 1, T + 1, R - 1, T + 1, shade(t, 8));
    gfxLine(L + 1, T + 1, L + 1, T + 13, shade(t, 8));
    gfxText(L + 7, T + 12, "Window", shade(text, 4), 6, 1);
    gfxText(L + 6, T + 11, "Window", shade(text, 14), 6, 1);
    gfxBar(L + 1, T + 14, R - 1, B - 1, FILL_SOLID, shade(f, 10));
    gfxLine(L + 1, T + 14, L + 1, B - 1, shade(f, 15));
    gfxLine(R - 1, T + 14, R - 1, B - 1, shade(f, 4));
    gfxLine(L + 1, B - 1, R - 1, B - 1, shade(f, 4));
    previewButton.ramp = uint8_t(chosenColour(4));
    previewButton.setPosition(R - 64, B - 23);
    previewButton.draw();
}

// Who reads the selected key, and how; for a value they cannot use, what to do.
void drawKeyDetail(int tx, int ty) {
    const gfxset::ColourKey& key = COLOUR_KEYS[selectedKey];
    const int value = chosenColours[selectedKey];
    char first[LABEL_TEXT_CHARS + 1] = "", second[LABEL_TEXT_CHARS + 1] = "";
    if (key.asRamp != nullptr) std::snprintf(first, sizeof first, "As a ramp: %s", key.asRamp);
    if (key.asIndex != nullptr)
        std::snprintf(first[0] == '\0' ? first : second, sizeof first, "As an index: %s", key.asIndex);
    if (!gfxset::usable(key, value))
        std::snprintf(first, sizeof first, "Colors,%d holds %d, no %s: pick one in the palette.", key.number, value,
                      key.reading == gfxset::Reading::Ramp ? "ramp" : "palette entry");
    drawPageLine(tx + 20, ty + DETAIL_DY, 285, first, 0, tabs.face);
    drawPageLine(tx + 20, ty + DETAIL_DY + 11, 285, second, 0, tabs.face);
}

void drawColorsPage(int tx, int ty) {
    readColours();
    PointerGuard guard;
    drawBox(tx + 15, ty + 35, 150, 140, "Colors Keys");
    for (int k = 0; k < COLOUR_KEY_COUNT; ++k) drawKeyRow(tx, ty, k);
    keyListArea.setBounds(tx + ROW_DX, ty + ROW_DY, ROW_W, ROW_H * COLOUR_KEY_COUNT - 1);
    drawBox(tx + 170, ty + 35, 135, 81, "Palette");
    drawColourGrid(tx, ty);
    drawBox(tx + 170, ty + 119, 135, 56, "Preview");
    drawPreview(tx, ty);
    drawKeyDetail(tx, ty);
    drawStatus();
}

// A click on a key's row selects it; a click in the palette gives the selected key the ramp
// of that row or that entry.
void pollColorsPage() {
    int x, y;
    bool changed = false;
    if (keyListArea.pollClick()) {
        cachedMousePosition(x, y);
        const int row = (y - tabs.y - ROW_DY) / ROW_H;
        if (row >= 0 && row < COLOUR_KEY_COUNT) selectedKey = row, changed = true;
    }
    if (colourGridArea.pollClick()) {
        cachedMousePosition(x, y);
        const int column = (x - tabs.x - GRID_DX) / GRID_CELL_W, row = (y - tabs.y - GRID_DY) / GRID_CELL_H;
        if (column >= 0 && column < 16 && row >= 0 && row < 16) {
            chosenColours[selectedKey] = gfxset::pickedValue(COLOUR_KEYS[selectedKey], row * 16 + column);
            changed = true;
        }
    }
    if (changed) drawColorsPage(tabs.x, tabs.y);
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

// The gradient buttons draw without hiding the pointer: hidden once for the whole window, a
// pointer over a button is never drawn over and then put back with what lay under it before.
void redraw() {
    PointerGuard guard;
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
    if (tabs.selected == TAB_COLORS) drawPageLine(tabs.x + 20, tabs.y + COLOURS_STATUS_DY, 285, status, 0, tabs.face);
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

// One key to store: the value it gets, the one the kernel's copy goes back to when the store
// fails, and whether the kernel's copy takes it at all. The Driver key does not: the kernel's
// copy names the driver that runs, which the kernel refuses to start as a program, and the
// change counts only at the next start.
struct Change {
    const char* keyPath;
    const char* value;
    const char* old;
    bool kernelCopy;
};
constexpr size_t SAVER_CHANGES = 3; // the saver's switch, its minutes and its picture
constexpr size_t MOST_CHANGES = 5 + SAVER_CHANGES + COLOUR_KEY_COUNT;

bool coloursChanged() {
    for (int k = 0; k < COLOUR_KEY_COUNT; ++k)
        if (coloursRead && chosenColours[k] != storedColours[k]) return true;
    return false;
}

// Stores what was changed: the kernel's copy first, so that every program sees it, then the
// registry file; a store that fails gives the kernel's copy back its old values. A new look
// is the desktop's to paint at once, and new colours the desktop's to hand to every program
// before it paints. True when nothing is left unstored.
bool apply() {
    Change changes[MOST_CHANGES];
    size_t count = 0;
    char background[4], lines[4], oldBackground[4], oldLines[4];
    char driverPath[gfxset::DRIVER_PATH_CHARS + 1];
    char colourPaths[COLOUR_KEY_COUNT][64], colourValues[COLOUR_KEY_COUNT][12];
    writeNumber(background, chosenLook.background);
    writeNumber(lines, chosenLook.lines);
    writeNumber(oldBackground, storedLook.background);
    writeNumber(oldLines, storedLook.lines);
    const auto add = [&](const char* key, const char* value, const char* old, bool kernelCopy = true) {
        changes[count++] = {key, value, old, kernelCopy};
    };
    if (chosenMode != storedMode) add(gfxset::RESOLUTION_KEY, gfxset::MODES[chosenMode], gfxset::MODES[storedMode]);
    if (chosenLook.background != storedLook.background) add(gfxset::BACKGROUND_KEY, background, oldBackground);
    if (chosenLook.pattern != storedLook.pattern)
        add(gfxset::PATTERN_KEY, gfxset::PATTERNS[chosenLook.pattern], gfxset::PATTERNS[storedLook.pattern]);
    if (chosenLook.lines != storedLook.lines) add(gfxset::LINES_KEY, lines, oldLines);
    RegistryStore::Setting saverSettings[SAVER_CHANGES];
    const char* saverOlds[SAVER_CHANGES];
    const size_t saverCount = gfxset::saverpage::changes(saverSettings, saverOlds, SAVER_CHANGES);
    for (size_t i = 0; i < saverCount; ++i) add(saverSettings[i].keyPath, saverSettings[i].value, saverOlds[i]);
    if (chosenDriver >= 0 && chosenDriver != storedDriver && drivers.pathOf(chosenDriver, driverPath, sizeof driverPath))
        add(gfxset::DRIVER_KEY, driverPath, nullptr, false);
    for (int k = 0; k < COLOUR_KEY_COUNT && coloursRead; ++k) {
        if (chosenColours[k] == storedColours[k]) continue;
        gfxset::colourKeyPath(colourPaths[k], sizeof colourPaths[k], COLOUR_KEYS[k].number);
        gfxset::colourText(colourValues[k], sizeof colourValues[k], chosenColours[k]);
        add(colourPaths[k], colourValues[k], storedColourTexts[k]);
    }
    if (count == 0) return true;
    RegistryStore::Setting settings[MOST_CHANGES];
    for (size_t i = 0; i < count; ++i) {
        if (changes[i].kernelCopy) registrySet(changes[i].keyPath, changes[i].value);
        settings[i] = {changes[i].keyPath, changes[i].value};
    }
    const RegistryStore::Result r = RegistryStore::store(settings, count, scratch(), SCRATCH_BYTES);
    RegistryStore::describe(r, status, sizeof status);
    drawStatus();
    if (r.outcome != RegistryStore::Outcome::Stored) {
        for (size_t i = 0; i < count; ++i)
            if (changes[i].kernelCopy) registrySet(changes[i].keyPath, changes[i].old);
        return false;
    }
    storedMode = chosenMode;
    if (chosenDriver >= 0) storedDriver = chosenDriver;
    const bool saverChanged = gfxset::saverpage::changed();
    gfxset::saverpage::stored();
    if (!(chosenLook == storedLook) || saverChanged) {
        storedLook = chosenLook;
        desktopCall(EV_LOOK_CHANGED); // the desktop reads its look and its saver's keys again
    }
    if (coloursChanged()) {
        for (int k = 0; k < COLOUR_KEY_COUNT; ++k) {
            storedColours[k] = chosenColours[k];
            gfxset::colourText(storedColourTexts[k], sizeof storedColourTexts[k], chosenColours[k]);
        }
        desktopCall(EV_COLOURS_CHANGED);
    }
    return true;
}

// A click on the chosen mode steps to the next one.
void pollMode() {
    if (tabs.selected != 0 || !modeArea.pollClick()) return;
    chosenMode = (chosenMode + 1) % gfxset::MODE_COUNT;
    drawChoices(tabs.x, tabs.y);
}

// A click on the chosen driver steps to the next one the drive holds.
void pollDriver() {
    if (tabs.selected != 0 || !driverArea.pollClick() || drivers.count == 0) return;
    const int next = (chosenDriver + 1) % drivers.count;
    if (next == chosenDriver) return;
    chosenDriver = next;
    drawChoices(tabs.x, tabs.y);
}

// The window, its buttons and the tab strip read the Colors keys again (the strip reads them
// when it is placed); the redraw that follows draws them in the new colours.
void takeColours() {
    mainWindow.loadColors();
    okButton.loadColors();
    cancelButton.loadColors();
    applyButton.loadColors();
    tabs.setBounds(tabs.x, tabs.y, tabs.width, tabs.height);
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
    for (ClickArea* area : {&backgroundArea, &patternArea, &linesArea, &paletteArea, &driverArea, &keyListArea,
                            &colourGridArea})
        area->init();
    previewButton.init();
    previewButton.setCaption("Ok");
    findDrivers();
    gfxset::saverpage::load();
    layoutAndRedraw();
}

void onSlice() {
    if (!mainWindow.onScreen) return; // hidden: nothing of it is seen
    mainWindow.pollClose(); // on a click the window has asked for the end itself
    mainWindow.pollMove();
    readStoredDriver();
    if (okButton.pollClick() && apply()) requestEnd();
    if (cancelButton.pollClick()) requestEnd();
    if (applyButton.pollClick()) apply();
    if (const int picked = tabs.poll()) drawPage(picked - 1);
    pollMode();
    pollDriver();
    if (tabs.selected == TAB_BACKGROUND) pollBackgroundPage();
    if (tabs.selected == TAB_COLORS) pollColorsPage();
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
    windowApplet<mainWindow>("Graphics Settings", "3.11", onCreate, onSlice, redraw, takeColours);
