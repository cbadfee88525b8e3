// The desktop: the first program the kernel starts. It paints the background and the task
// bar, offers the registry's programs in a menu, shows a button for each running program
// and shuts the system down on request. It ends only when the kernel shuts down.
#include <cstdio>

#include "Colours.h"
#include "DesktopCalls.h"
#include "Layout.h"
#include "Menu.h"
#include "Paint.h"
#include "PointerGuard.h"
#include "ProgramList.h"
#include "TaskBar.h"
#include "lib/GraphicsClient.h"
#include "platform/Clock.h"
#include "protocol/Calls.h"
#include "protocol/Mailbox.h"
#include "runtime/AppRuntime.h"
#include "runtime/Applet.h"
#include "runtime/KernelClient.h"

namespace {

using namespace morvel;
using namespace morvel::desktop;

constexpr size_t LOG_CHARS = 160;
constexpr uint16_t LAST_VECTOR = 0xFF;

Layout layout;
ProgramList programs;
Menu menu;
TaskBar taskBar;
bool repaintPending = false; // a program ended: the next slice repaints the screen
bool leftWasDown = false;    // the left button as of the desktop's previous slice

void logLine(const char* format, const char* name) {
    char line[LOG_CHARS];
    std::snprintf(line, sizeof line, format, name);
    writeLog(line);
}

void paintDesktop() {
    PointerGuard hidden;
    paintBar(layout.screen, BACKGROUND);
    taskBar.draw(layout);
}

// A program's window has gone and left whatever it put back: paint the desktop anew, then
// let every program that still runs draw itself on top, in the order they started.
void repaintEverything() {
    menu.drop();
    paintDesktop();
    for (int i = 0; i < taskBar.count; ++i) sendEvent(taskBar.buttons[i].vector, EV_REDRAW);
}

void closeMenu() {
    if (!menu.close()) repaintEverything();
}

void click(int x, int y) {
    if (menu.isOpen) {
        int entry = menu.entryAt(x, y);
        // Closed first: the program started draws its window during the call.
        closeMenu();
        if (entry >= 0) startProgramCall(programs.entries[entry].path);
        return;
    }
    if (layout.menuButton.contains(x, y)) {
        menu.open(programs, layout);
    } else if (layout.shutDownButton.contains(x, y)) {
        kernelShutdown();
    } else if (int b = taskBar.buttonAt(layout, x, y); b >= 0) {
        sendEvent(taskBar.buttons[b].vector, EV_REDRAW);
    }
}

// A program of the 3.09 library writes the values of its information answer from the text's
// zero byte on, one byte before where the 3.11 rule reads them; read that way, its vector
// comes out far above any vector, so the value is read again one byte earlier.
uint16_t popAnnouncedVector() {
    uint8_t afterText = currentMailbox()->cursor;
    uint16_t vector = popValue();
    if (vector > LAST_VECTOR) {
        currentMailbox()->cursor = uint8_t(afterText - 1);
        vector = popValue();
    }
    return vector;
}

// The mailbox holds the program's information answer; it is read before any call of ours.
void programStarted() {
    resetCursor();
    char name[TASK_NAME_CHARS + 1];
    popString(name, sizeof name);
    uint16_t vector = popAnnouncedVector();
    if (vector == 0 || vector > LAST_VECTOR) {
        logLine("Desktop: program (%s) announced with no usable vector", name);
        return;
    }
    if (vector == runtime().ownVector) return;
    if (!taskBar.add(uint8_t(vector), name)) {
        logLine("Desktop: no room left on the task bar for program (%s)", name);
        return;
    }
    taskBar.draw(layout);
}

void programEndedEvent() {
    resetCursor();
    uint16_t vector = popValue();
    if (vector == runtime().ownVector) return; // the desktop's own end, at shutdown
    taskBar.remove(uint8_t(vector));
    repaintPending = true;
}

void desktopMessage() {
    resetCursor();
    char text[MESSAGE_CHARS + 1];
    popString(text, sizeof text);
    taskBar.message.show(text, dos::calendarSeconds());
    taskBar.drawMessage(layout);
}

void onCreate() {
    layout = computeLayout(gfxMaxX(), gfxMaxY());
    programs.load();
    setWorkArea(layout.workArea);
    paintDesktop();
}

void onSlice() {
    if (repaintPending) {
        repaintPending = false;
        repaintEverything();
    }
    if (taskBar.message.expire(dos::calendarSeconds())) taskBar.drawMessage(layout);
    // The kernel's click flag lives for one round, and a release that a later program's input
    // poll sees is gone before the desktop's next slice; a release between two of the
    // desktop's own slices counts as well.
    bool leftDown = runtime().cachedInput.leftDown != 0;
    bool released = leftWasDown && !leftDown;
    leftWasDown = leftDown;
    if (wasClicked() == 0 && !released) return;
    int x, y;
    cachedMousePosition(x, y);
    click(x, y);
}

// Paints all anew; an open menu is dropped, since the screen it kept is painted over.
void onRedraw() {
    menu.drop();
    paintDesktop();
}

void onHide() {} // the desktop is the background: there is nothing under it

int onCloseQuery() { return 0; }

void onUnload() { menu.under.release(); }

void onDesktopEvent(unsigned char code) {
    switch (code) {
    case EV_DESKTOP_MESSAGE: desktopMessage(); break;
    case EV_PROGRAM_STARTED: programStarted(); break;
    case EV_PROGRAM_ENDED: programEndedEvent(); break;
    default: break;
    }
}

} // namespace

const morvel::Applet morvel::theApplet = {
    "Morvel Desktop", "3.11", onCreate, onSlice, onRedraw, onHide, onCloseQuery, onUnload, onDesktopEvent,
};
