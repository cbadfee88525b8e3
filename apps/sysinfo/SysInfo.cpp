// The Information window: eight pages of text on a black panel, each drawn in a palette entry
// made black and then brought into view by a narrow column of light that sweeps across the
// page, one text row after the other.
#include <cstdint>

#include "InfoPages.h"
#include "Reveal.h"
#include "Sweep.h"
#include "lib/GraphicsClient.h"
#include "runtime/Applet.h"
#include "runtime/KernelClient.h"
#include "ui/Label.h"
#include "ui/PointerGuard.h"
#include "ui/Window.h"
#include "ui/WindowApplet.h"

namespace {

using namespace morvel;
using morvel::sysinfo::HIDDEN_TEXT; // made black once; it stays black after the program ends
using morvel::sysinfo::PAGE_LINES;
constexpr int WINDOW_WIDTH = 350, WINDOW_HEIGHT = 250;
constexpr int CENTRED = -1;
constexpr const char* ICON_FILE = "VaVuzi.Qmi";
constexpr int TEXT_FONT = 6, TEXT_SIZE = 2;
constexpr int ROW_PITCH = 25;

Window mainWindow;
Label infoPanel;
sysinfo::Sweep sweep;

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
        gfxText(mainWindow.x + 20 - left, mainWindow.y + 40 + ROW_PITCH * (sweep.sweepRow + i) - top, line, HIDDEN_TEXT,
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
    sweep.restart();
    drawInfoPage(sweep.pageNumber);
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
    sweep.sweepRow = 1;
    sweep.pageNumber = 1;
    drawInfoPage(sweep.pageNumber);
}

void onSlice() {
    if (!mainWindow.onScreen) return; // hidden: nothing of it is seen
    mainWindow.pollClose();
    mainWindow.pollMaximize();
    mainWindow.pollMove();
    if (windowCovered()) return; // the light and the next page wait: they would land on the window in front
    const sysinfo::SweepStep step = sweep.slice(mainWindow.width);
    if (!step.reveal) return;
    revealColumn(mainWindow.x + 10 + step.columnOffset, mainWindow.y + 30 + ROW_PITCH * step.row);
    if (step.nextPage) {
        infoPanel.draw(); // clears the old page
        drawInfoPage(sweep.pageNumber);
    }
}

} // namespace

// After set-up and after every move of the window: the panel covers the client area.
void morvel::layoutAndRedraw() {
    infoPanel.setBounds(mainWindow.x + 5, mainWindow.y + 30, mainWindow.width - 10, mainWindow.height - 35);
    redraw();
}

const morvel::Applet morvel::theApplet =
    windowApplet<mainWindow>("Morvel Info", "3.11", onCreate, onSlice, redraw);
