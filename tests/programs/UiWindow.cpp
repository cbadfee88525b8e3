// The window of the control library in a test applet, built once per library generation.
// It shows one window centred at 350 x 300 (UIWIN_WIDTH x UIWIN_HEIGHT when given) with the icon UIWIN.QMI (when the drive has it)
// and a colour swatch in its client area, polls every title button, the move and (where the
// generation has it) the resize, and leaves a log line for each result it gets, with the
// window's rectangle, so that the kernel's log (and the trace) tell what the window did.
// Built with UIWIN_END_X and UIWIN_END_Y, it asks for its end by itself once the pointer rests
// there, wherever its window lies in the window stack.
#include <cstdio>

#include "runtime/AppRuntime.h"
#include "runtime/Applet.h"
#include "runtime/KernelClient.h"
#include "ui/ColorSwatch.h"
#include "ui/Window.h"

#ifndef UIWIN_WIDTH
#define UIWIN_WIDTH 350
#define UIWIN_HEIGHT 300
#endif

namespace {

using namespace morvel;

Window window;
ColorSwatch swatch;
int layouts = 0;

void logLine(const char* what) {
    char line[120];
    std::snprintf(line, sizeof line, "uiwin %s %d %d %d %d layouts=%d", what, window.x, window.y, window.width,
                  window.height, layouts);
    writeLog(line);
}

void drawAll() {
    window.draw();
    swatch.draw();
}

void onCreate() {
    window.init();
    swatch.init();
#if MORVEL_LIBRARY != MORVEL_LIBRARY_309
    window.loadColors();
#endif
    window.setBounds(-1, -1, UIWIN_WIDTH, UIWIN_HEIGHT);
    window.setTitle(theApplet.programName);
#if MORVEL_LIBRARY == MORVEL_LIBRARY_309
    // Every look of a title button: absent, inert and active.
    window.minimizeState = BUTTON_ABSENT;
    window.maximizeState = BUTTON_INERT;
#elif MORVEL_LIBRARY == MORVEL_LIBRARY_INFO
    window.minimizeState = BUTTON_INERT;
    window.maximizeState = BUTTON_INERT;
#endif
    window.setIcon("UIWIN.QMI");
    layoutAndRedraw();
    logLine("created");
}

void onSlice() {
#ifdef UIWIN_END_X
    const CachedInput& in = runtime().kernelInput;
    if (in.x == UIWIN_END_X && in.y == UIWIN_END_Y) {
        logLine("ends by itself");
        requestEnd();
        return;
    }
#endif
    if (window.pollClose()) logLine("close");
    if (window.pollMaximize()) logLine("maximize");
    if (window.pollMinimize()) logLine("minimize");
    if (window.pollMove()) logLine("moved");
#if MORVEL_LIBRARY == MORVEL_LIBRARY_CURRENT
    if (window.pollResize()) logLine("resized");
#endif
}

void onRedraw() { drawAll(); }
void onHide() { window.restoreBackground(); }
int onCloseQuery() { return 1; }
void onUnload() { window.close(); }

} // namespace

void morvel::layoutAndRedraw() {
    ++layouts;
    swatch.setBounds(window.x + 20, window.y + 40, 60, 30);
    swatch.color = 40;
    drawAll();
}

const morvel::Applet morvel::theApplet = {
    UIWIN_NAME, UIWIN_VERSION, onCreate, onSlice, onRedraw, onHide, onCloseQuery, onUnload,
};
