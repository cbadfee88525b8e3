// The Information window: eight pages of text on a black panel, each drawn in a palette entry
// made black and then brought into view by a narrow column of light that sweeps across the
// page, one text row after the other.
#include <cstdint>

#include "InfoPages.h"
#include "Reveal.h"
#include "lib/GraphicsClient.h"
#include "runtime/Applet.h"
#include "runtime/KernelClient.h"
#include "ui/Label.h"
#include "ui/PointerGuard.h"
#include "ui/Window.h"

namespace {

using namespace morvel;
using morvel::sysinfo::PAGE_COUNT;
using morvel::sysinfo::PAGE_LINES;

using morvel::sysinfo::HIDDEN_TEXT; // made black once; it stays black after the program ends
constexpr int WINDOW_WIDTH = 350, WINDOW_HEIGHT = 250;
constexpr int CENTRED = -1;
constexpr const char* ICON_FILE = "VaVuzi.Qmi";
constexpr int TEXT_FONT = 6, TEXT_SIZE = 2;
constexpr int ROW_PITCH = 25;
constexpr int SLICES_PER_STEP = 50;
constexpr int LAST_ROW = 5;
constexpr int FIRST_SWEEP_X = 10;

Window mainWindow;
Label infoPanel;
int16_t pageNumber = 0;
int16_t sweepRow = 0;
int16_t sweepX = 0;
int16_t tickCount = 0;

// The lines of a page stand at Y + 40 + 25 * (sweepRow + i). They are clipped to the inside of
// the panel: the longer ones would run past the window, and what they drew there would stay
// on the screen after the window is gone.
void drawInfoPage(int page) {
    PointerGuard guard;
    const int left = infoPanel.x + 1, top = infoPanel.y + 1;
    gfxSetViewport(left, top, infoPanel.x + infoPanel.width - 1, infoPanel.y + infoPanel.height - 1, 1);
    for (int i = 0; i < PAGE_LINES; ++i) {
        const char* line = sysinfo::pageLine(page, i);
        if (line[0] == '\0') continue;
        gfxText(mainWindow.x + 20 - left, mainWindow.y + 40 + ROW_PITCH * (sweepRow + i) - top, line, HIDDEN_TEXT,
                TEXT_FONT, TEXT_SIZE);
    }
    gfxResetViewport();
}

void revealColumn(int cx, int cy) {
    const bool hidden = infoPanel.isMouseOver() != 0;
    if (hidden) hidePointer();
    sysinfo::revealBand(cx, cy);
    if (hidden) showPointer();
}

void redraw() {
    mainWindow.draw();
    infoPanel.draw();
    sweepX = FIRST_SWEEP_X;
    sweepRow = 1;
    drawInfoPage(pageNumber);
}

void onCreate() {
    mainWindow.init();
    infoPanel.init();
    gfxSetPaletteEntry(HIDDEN_TEXT, 0, 0, 0);
    mainWindow.setBounds(CENTRED, CENTRED, WINDOW_WIDTH, WINDOW_HEIGHT);
    mainWindow.setTitle(theApplet.programName);
    mainWindow.setIcon(ICON_FILE);
    mainWindow.minimizeState = 1;
    mainWindow.maximizeState = 1;
    mainWindow.closeState = 2;
    infoPanel.setText("");
    infoPanel.frameStyle = 0;
    infoPanel.background = 0;
    layoutAndRedraw(); // page 0: no text yet
    sweepRow = 1;
    pageNumber = 1;
    drawInfoPage(pageNumber);
}

void onSlice() {
    mainWindow.pollClose();
    mainWindow.pollMaximize();
    mainWindow.pollMove();
    if (++tickCount != SLICES_PER_STEP) return;
    revealColumn(mainWindow.x + 10 + sweepX, mainWindow.y + 30 + ROW_PITCH * sweepRow);
    ++sweepX;
    if (mainWindow.width - 20 < sweepX) {
        sweepX = FIRST_SWEEP_X;
        ++sweepRow;
    }
    if (sweepRow > LAST_ROW) {
        if (++pageNumber > PAGE_COUNT) pageNumber = 1;
        sweepRow = 1;
        infoPanel.draw();
        drawInfoPage(pageNumber);
    }
    tickCount = 0;
}

void onRedraw() { redraw(); }

void onHide() { mainWindow.restoreBackground(); }

int onCloseQuery() { return 1; }

void onUnload() { mainWindow.close(); }

} // namespace

// After set-up and after every move of the window: the panel covers the client area.
void morvel::layoutAndRedraw() {
    infoPanel.setBounds(mainWindow.x + 5, mainWindow.y + 30, mainWindow.width - 10, mainWindow.height - 35);
    redraw();
}

const morvel::Applet morvel::theApplet = {
    "Morvel Info", "3.11", onCreate, onSlice, onRedraw, onHide, onCloseQuery, onUnload,
};
