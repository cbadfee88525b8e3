// The desktop: the first program the kernel starts. It paints the background and the task
// bar, offers the registry's programs and its own windows in a menu, shows a button for each
// running program, brings windows to the front and hides them, and shuts the system down
// when the user confirms it. It ends only when the kernel shuts down.
#include <cstdio>

#include "Dialogs.h"
#include "DesktopCalls.h"
#include "Keys.h"
#include "Layout.h"
#include "Look.h"
#include "Menu.h"
#include "PointerGuard.h"
#include "ProgramList.h"
#include "ScreenSaver.h"
#include "Shell.h"
#include "TaskBar.h"
#include "Tasks.h"
#include "lib/GraphicsClient.h"
#include "platform/Clock.h"
#include "protocol/Calls.h"
#include "protocol/Mailbox.h"
#include "runtime/AppRuntime.h"
#include "runtime/Applet.h"
#include "runtime/KernelClient.h"

namespace morvel::desktop {

namespace {

constexpr size_t LOG_CHARS = 160;
constexpr uint16_t LAST_VECTOR = 0xFF;
constexpr int SHAPE_ARROW = 0;
constexpr int SHAPE_BUSY = 1;
// More than the kernel's key buffer holds: one slice never spins on keys.
constexpr int KEYS_PER_SLICE = 160;

Layout layout;
ProgramList programs;
Menu menu;
Tasks tasks;
TaskBar taskBar;
ScreenSaver saver;
bool repaintPending = false; // a window went away: the next slice repaints the screen
bool coloursPending = false; // the Colors keys changed: every window takes them before the repaint

// A place of the kernel's window stack, as the repaint reads it.
struct StackPlace {
    uint8_t vector = 0, window = 0;
};
constexpr int STACK_PLACES = 8;
uint8_t stackFront = 0;      // the program the window stack had in front at the last look
bool keysWaiting = false;    // as the window stack said at the start of the slice
bool leftWasDown = false;    // the left button as of the desktop's previous slice

void logLine(const char* format, const char* name) {
    char line[LOG_CHARS];
    std::snprintf(line, sizeof line, format, name);
    writeLog(line);
}

void paintDesktop() {
    screenPainted(layout.screen.x1, layout.screen.y1, layout.screen.x2, layout.screen.y2);
    PointerGuard hidden;
    paintBackground(layout.workArea);
    taskBar.draw(layout, tasks);
}

void closeMenu() {
    if (!menu.close()) repaintEverything();
}

void openMenu(bool withKeys) {
    if (!menu.isOpen) menu.open(programs, layout, withKeys);
}

// Brings task i to the front, hides it, or nothing, as a press on its button asks.
void pressTask(int i) {
    if (i < 0 || i >= tasks.count) return;
    const uint8_t vector = tasks.items[i].vector;
    switch (tasks.press(i)) {
    case TaskAction::None: return;
    case TaskAction::Redraw:
        sendEvent(vector, EV_REDRAW);
        taskBar.drawButtons(layout, tasks);
        return;
    case TaskAction::Hide:
        // The window puts back what it covered, which may show older pictures of the others.
        sendEvent(vector, EV_HIDE);
        repaintEverything();
        return;
    }
}

void cycleTasks() {
    const int i = tasks.cycle();
    if (i < 0) return;
    sendEvent(tasks.items[i].vector, EV_REDRAW);
    taskBar.drawButtons(layout, tasks);
}

void handle(DialogResult r) {
    switch (r) {
    case DialogResult::NotMine:
    case DialogResult::None: return;
    case DialogResult::Closed: repaintEverything(); return;
    case DialogResult::ShutDown: kernelShutdown(); return;
    }
}

void choose(MenuChoice c) {
    if (c.item == MenuItem::None) return;
    // Closed first: the program started draws its window during the call.
    closeMenu();
    switch (c.item) {
    case MenuItem::Program: startProgramFromMenu(c.program); return;
    case MenuItem::LogViewer: dialogs::openLogViewer(layout); return;
    case MenuItem::About: dialogs::openAbout(layout, tasks); return;
    case MenuItem::ShutDown: dialogs::askShutDown(layout); return;
    case MenuItem::None:
    case MenuItem::Close: return;
    }
}

void click(int x, int y) {
    if (dialogs::modal()) return; // the question takes its own clicks
    if (menu.isOpen) {
        MenuChoice c = menu.choiceAt(x, y);
        if (c.item == MenuItem::None && menu.frame.contains(x, y)) return; // the separator, the rim
        if (c.item == MenuItem::None) closeMenu();
        else choose(c);
        return;
    }
    if (dialogs::contains(x, y)) return;
    if (layout.menuButton.contains(x, y)) {
        openMenu(false);
    } else if (layout.shutDownButton.contains(x, y)) {
        dialogs::askShutDown(layout);
    } else if (int b = taskBar.buttonAt(layout, tasks, x, y); b >= 0) {
        pressTask(b);
    }
}

// The keys are the desktop's only while no program could be waiting for them: a program's
// text field takes keys while the pointer is over it, and the pointer can be over no window
// when it is on the task bar, in the menu or one of the desktop's windows, over the
// background where the window stack has no window (asked of the keyboard only when the stack
// says keys wait, and only until a program starts), or when no program shows a window.
int shownAtSliceStart = 0;

bool overNoWindow() {
    return keysWaiting && runtime().windowInput == WindowInput::Mine && runtime().inputWindow == 0 &&
           tasks.shownCount() == shownAtSliceStart;
}

bool holdsKeyboard(int x, int y) {
    return menu.isOpen || dialogs::holdsKeyboard(x, y) || layout.taskBar.contains(x, y) || overNoWindow() ||
           tasks.shownCount() == 0;
}

void keyPressed(int k) {
    if (dialogs::modal()) {
        handle(dialogs::key(k));
        return;
    }
    if (menu.isOpen) {
        MenuChoice c = menu.key(k);
        if (c.item == MenuItem::Close) closeMenu();
        else choose(c);
        return;
    }
    DialogResult r = dialogs::key(k);
    if (r != DialogResult::NotMine) {
        handle(r);
        return;
    }
    switch (k) {
    case key::F10: openMenu(true); break;
    case key::F6: cycleTasks(); break;
    case key::F1: dialogs::openAbout(layout, tasks); break;
    case key::F2: dialogs::openLogViewer(layout); break;
    default: break;
    }
}

void readKeys(int x, int y) {
    if (!holdsKeyboard(x, y)) return;
    for (int n = 0; n < KEYS_PER_SLICE; ++n) {
        const int k = takeKey();
        if (k == NO_KEY) return;
        keyPressed(k);
        if (!holdsKeyboard(x, y)) return; // a program came in front: the rest are its own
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
    const uint16_t vector = popAnnouncedVector();
    const uint16_t icon = popValue();
    if (vector == 0 || vector > LAST_VECTOR) {
        logLine("Desktop: program (%s) announced with no usable vector", name);
        return;
    }
    if (vector == runtime().ownVector) return;
    if (!tasks.add(uint8_t(vector), name, icon)) {
        logLine("Desktop: no room left on the task bar for program (%s)", name);
        return;
    }
    if (!saver.running()) taskBar.drawButtons(layout, tasks);
    dialogs::programsChanged(tasks);
}

void programEnded() {
    resetCursor();
    const uint16_t vector = popValue();
    if (vector == runtime().ownVector) return; // the desktop's own end, at shutdown
    tasks.remove(uint8_t(vector));
    dialogs::programsChanged(tasks);
    repaintPending = true;
}

void desktopMessage() {
    resetCursor();
    char text[MESSAGE_CHARS + 1];
    popString(text, sizeof text);
    taskBar.message.show(text);
    if (!saver.running()) taskBar.drawMessage(layout); // else drawn when the saver ends
}

void onCreate() {
    // Each query is a call to the driver: asked in a fixed order, whatever the compiler.
    const uint16_t maxX = gfxMaxX();
    const uint16_t maxY = gfxMaxY();
    layout = computeLayout(maxX, maxY);
    loadLook();
    saver.load();
    programs.load();
    setWorkArea(layout.workArea);
    // The screen where no window is belongs to the desktop: its background, the task bar.
    joinWindowStack();
    paintDesktop();
}

// A press brought a program's window in front: its button follows. Only a change of the
// stack's front counts, so that a program outside the stack keeps the place the task bar gave
// it. A window that moved away from under others put back an old picture: all is painted anew.
void followStack() {
    const StackNews news = stackNews();
    keysWaiting = news.keysWaiting;
    const auto front = uint8_t(news.frontProgram);
    if (front != stackFront) {
        stackFront = front;
        if (front != 0 && tasks.follow(front)) taskBar.drawButtons(layout, tasks);
    }
    if (news.repaintOwed) repaintEverything();
}

// Every program, shown or hidden, and the desktop's own open windows read the Colors keys
// again, so that the repaint draws them all in the new colours.
void takeColoursEverywhere() {
    coloursPending = false;
    for (int i = 0; i < tasks.count; ++i) sendEvent(tasks.items[i].vector, EV_COLOURS_CHANGED);
    dialogs::takeColours();
}

// The screen saver's part of the slice: true while it holds the screen, the slice of its end
// included, so that the input that ended it does nothing else.
bool saverHoldsTheScreen() {
    switch (saver.poll()) {
    case SaverStep::Start:
        menu.drop(); // painted over; the stack has room for the saver
        saver.start(layout.screen);
        return true;
    case SaverStep::End:
        saver.end();
        repaintPending = false;
        leftWasDown = false;
        return true;
    case SaverStep::None: break;
    }
    if (!saver.running()) return false;
    if (repaintPending) { // a window went and put back what it covered
        repaintPending = false;
        saver.paint();
    }
    saver.animate();
    return true;
}

void onSlice() {
    if (saverHoldsTheScreen()) return;
    if (repaintPending) {
        repaintPending = false;
        if (coloursPending) takeColoursEverywhere();
        repaintEverything();
    }
    taskBar.tickClock(layout);
    followStack();
    shownAtSliceStart = tasks.shownCount();
    int x, y;
    cachedMousePosition(x, y);
    // An open menu may cover the desktop's windows: they wait until it has closed.
    if (dialogs::anyOpen() && !menu.isOpen) handle(dialogs::slice(tasks));
    if (menu.isOpen) menu.hover(x, y);
    readKeys(x, y);
    // The kernel's click flag lives for one round, and a release that a later program's input
    // poll sees is gone before the desktop's next slice; a release between two of the
    // desktop's own slices counts as well.
    const bool leftDown = runtime().cachedInput.leftDown != 0;
    const bool released = leftWasDown && !leftDown;
    leftWasDown = leftDown;
    if (wasClicked() == 0 && !released) return;
    click(x, y);
}

// Paints all anew; an open menu is dropped, since the screen it kept is painted over.
void onRedraw() {
    if (saver.running()) {
        saver.paint();
        return;
    }
    menu.drop();
    paintDesktop();
    dialogs::redraw();
}

void onHide() {} // the desktop is the background: there is nothing under it

void onRaise(unsigned char window) { dialogs::raise(window); }

int onCloseQuery() { return 0; }

void onUnload() {
    if (saver.running()) screenSaverShown(false); // the kernel's keys are its own again
    menu.under.release();
    dialogs::closeAll();
}

void onDesktopEvent(unsigned char code) {
    switch (code) {
    case EV_DESKTOP_MESSAGE: desktopMessage(); break;
    case EV_PROGRAM_STARTED: programStarted(); break;
    case EV_PROGRAM_ENDED: programEnded(); break;
    case EV_LOOK_CHANGED:
        loadLook();
        saver.load();
        repaintPending = true; // at the start of the next slice, in the stack's order
        break;
    case EV_COLOURS_CHANGED:
        coloursPending = true;
        repaintPending = true;
        break;
    default: break;
    }
}

} // namespace

// A window went away or was hidden, and put back what it covered, which may be older
// pictures of the others: paint the desktop anew, then let every program that is shown draw
// itself again, from the bottom of the pile to its top (the one in front last), so that the
// screen shows what it showed without the window that went, and the desktop's own windows
// over them.
void repaintEverything() {
    menu.drop();
    // The stack's order from the back to the front, read before anything is drawn again (each
    // draw brings its window in front).
    StackPlace order[STACK_PLACES];
    int placed = 0;
    while (placed < STACK_PLACES && stackWindowAt(placed, order[placed].vector, order[placed].window)) ++placed;
    auto inStack = [&](uint8_t vector) {
        for (int i = 0; i < placed; ++i)
            if (order[i].vector == vector) return true;
        return false;
    };
    paintDesktop();
    // Programs outside the stack first, in the pile's order; then the stack, back to front.
    for (int level = 0; level < tasks.count; ++level) {
        const Task& t = tasks.items[tasks.stacked(level)];
        if (!t.hidden && !inStack(t.vector)) sendEvent(t.vector, EV_REDRAW);
    }
    bool ownDrawn[STACK_MENU + 1] = {};
    for (int i = 0; i < placed; ++i) {
        const StackPlace p = order[i];
        if (p.vector == runtime().ownVector) {
            if (p.window <= STACK_MENU) ownDrawn[p.window] = true;
            dialogs::redrawWindow(p.window);
            continue;
        }
        bool earlier = false;
        for (int j = 0; j < i; ++j) earlier = earlier || order[j].vector == p.vector;
        const int t = tasks.indexOf(p.vector);
        if (!earlier && t >= 0 && !tasks.items[t].hidden) sendEvent(p.vector, EV_REDRAW);
    }
    // The desktop's open windows the stack had no room for, the question last.
    for (const int w : {int(STACK_ABOUT), int(STACK_LOG_VIEWER), int(STACK_QUESTION)})
        if (dialogs::isOpen(w) && !ownDrawn[w]) dialogs::redrawWindow(w);
}

void repaintSoon() { repaintPending = true; }

void startProgramFromMenu(int entry) {
    if (entry < 0 || entry >= programs.count) return;
    const int shape = getPointerShape();
    setPointerShape(SHAPE_BUSY);
    startProgramCall(programs.entries[entry].path);
    setPointerShape(shape == SHAPE_BUSY ? SHAPE_ARROW : shape);
}

} // namespace morvel::desktop

const morvel::Applet morvel::theApplet = {
    "Morvel Desktop",
    "3.11",
    morvel::desktop::onCreate,
    morvel::desktop::onSlice,
    morvel::desktop::onRedraw,
    morvel::desktop::onHide,
    morvel::desktop::onCloseQuery,
    morvel::desktop::onUnload,
    morvel::desktop::onDesktopEvent,
    morvel::desktop::onRaise,
};
