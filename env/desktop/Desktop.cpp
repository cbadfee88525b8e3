// The desktop: the first program the kernel starts. It paints the background and the task
// bar, offers the registry's programs and its own windows in a menu, shows a button for each
// running program, brings windows to the front and hides them, and shuts the system down
// when the user confirms it. It ends only when the kernel shuts down.
#include <algorithm>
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
#include "Uncovered.h"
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
bool repaintPending = false; // the look changed: the next slice repaints the screen
bool programWent = false;    // a program ended: by the next slice its window has put back what it covered
bool coloursPending = false; // the Colors keys changed: every window takes them before the repaint

// The kernel's window stack from the back to the front, read before anything is drawn again
// (each draw of a window brings it in front, unless it is drawn again in its place).
struct StackOrder {
    StackPlace places[STACK_PLACES];
    int count = 0;

    int placeOf(uint8_t vector, uint8_t window) const {
        for (int i = 0; i < count; ++i)
            if (places[i].vector == vector && places[i].window == window) return i;
        return -1;
    }
    bool holds(uint8_t vector) const {
        for (int i = 0; i < count; ++i)
            if (places[i].vector == vector) return true;
        return false;
    }
};

StackOrder readStack() {
    StackOrder order;
    ScreenArea a;
    while (order.count < STACK_PLACES) {
        StackPlace& p = order.places[order.count];
        if (!stackWindowAt(order.count, p.vector, p.window, a)) break;
        p.rect = {a.left, a.top, a.right, a.bottom};
        ++order.count;
    }
    return order;
}

void repaintUncovered(const Rect& outOfDate);
void windowWentAway(bool buttonsChanged);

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
        // The window puts back what it covered; the stack says what of it is out of date.
        sendEvent(vector, EV_HIDE);
        windowWentAway(true);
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
    case DialogResult::Closed: windowWentAway(false); return;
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
    programWent = true;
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
// it. A window that moved, hid or went left a part of the screen out of date: it is drawn again.
void followStack() {
    const StackNews news = stackNews();
    keysWaiting = news.keysWaiting;
    const auto front = uint8_t(news.frontProgram);
    if (front != stackFront) {
        stackFront = front;
        if (front != 0 && tasks.follow(front)) taskBar.drawButtons(layout, tasks);
    }
    if (news.repaintOwed) repaintUncovered(Rect{news.owed.left, news.owed.top, news.owed.right, news.owed.bottom});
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
        saver.end(); // everything drawn again
        repaintPending = false;
        programWent = false;
        leftWasDown = false;
        return true;
    case SaverStep::None: break;
    }
    if (!saver.running()) return false;
    if (repaintPending || programWent) { // a window went and put back what it covered
        repaintPending = false;
        programWent = false;
        saver.paint();
    }
    saver.animate();
    return true;
}

void onSlice() {
    if (saverHoldsTheScreen()) return;
    if (repaintPending) {
        repaintPending = false;
        programWent = false;
        if (coloursPending) takeColoursEverywhere();
        repaintEverything();
    } else if (programWent) {
        programWent = false;
        windowWentAway(true);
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

namespace {

// A shown program that never drew into the window stack, or a window of the desktop's own that
// the stack had no room for: the stack cannot say what lies where.
bool stackIsBlind(const StackOrder& order) {
    for (int i = 0; i < tasks.count; ++i)
        if (!tasks.items[i].hidden && !order.holds(tasks.items[i].vector)) return true;
    for (const int w : {int(STACK_ABOUT), int(STACK_LOG_VIEWER), int(STACK_QUESTION)})
        if (dialogs::isOpen(w) && order.placeOf(runtime().ownVector, uint8_t(w)) < 0) return true;
    return false;
}

// The windows of the chosen places, from the back to the front: `EV_REDRAW` to a program (once,
// at its back-most place), its own drawing for one of the desktop's windows.
void drawAgain(const StackOrder& order, const bool* chosen) {
    for (int i = 0; i < order.count; ++i) {
        if (!chosen[i]) continue;
        const StackPlace p = order.places[i];
        if (p.vector == runtime().ownVector) {
            dialogs::redrawWindow(p.window);
            continue;
        }
        bool earlier = false;
        for (int j = 0; j < i; ++j) earlier = earlier || (chosen[j] && order.places[j].vector == p.vector);
        const int t = tasks.indexOf(p.vector);
        if (!earlier && t >= 0 && !tasks.items[t].hidden) sendEvent(p.vector, EV_REDRAW);
    }
}

// Paints the desktop anew, then lets every program that is shown draw itself again: programs
// outside the stack first, from the bottom of the pile to its top, then the stack from the back
// to the front, then the desktop's open windows the stack had no room for, the question last.
// The menu is gone: the screen it kept is painted over.
void repaintAll(const StackOrder& order) {
    paintDesktop();
    for (int level = 0; level < tasks.count; ++level) {
        const Task& t = tasks.items[tasks.stacked(level)];
        if (!t.hidden && !order.holds(t.vector)) sendEvent(t.vector, EV_REDRAW);
    }
    bool all[STACK_PLACES];
    for (bool& b : all) b = true;
    drawAgain(order, all);
    for (const int w : {int(STACK_ABOUT), int(STACK_LOG_VIEWER), int(STACK_QUESTION)})
        if (dialogs::isOpen(w) && order.placeOf(runtime().ownVector, uint8_t(w)) < 0) dialogs::redrawWindow(w);
}

// With the stack as read: read again without the menu when it is open.
void repaintEverythingAs(const StackOrder& order) {
    if (menu.isOpen) repaintEverything();
    else repaintAll(order);
}

Rect clipped(const Rect& r, const Rect& to) {
    return {std::max(r.x1, to.x1), std::max(r.y1, to.y1), std::min(r.x2, to.x2), std::min(r.y2, to.y2)};
}

void paintUncovered(const UncoveredPlan& plan) {
    PointerGuard hidden;
    bool bar = false;
    for (int i = 0; i < plan.areaCount; ++i) {
        const Rect& a = plan.areas[i];
        screenPainted(a.x1, a.y1, a.x2, a.y2);
        paintBackground(clipped(a, layout.workArea));
        bar = bar || meet(a, layout.taskBar);
    }
    if (bar) taskBar.draw(layout, tasks);
}

// The part of the screen out of date: the background there, then every window that meets it,
// as grown by the windows drawn again; the rest of the screen is left as it is. Where the
// stack cannot see every window, or the menu would have to be drawn again, everything is.
void repaintUncovered(const Rect& outOfDate) {
    const StackOrder order = readStack();
    if (stackIsBlind(order)) {
        repaintEverythingAs(order);
        return;
    }
    const UncoveredPlan plan = planUncovered(outOfDate, order.places, order.count);
    const int menuPlace = order.placeOf(runtime().ownVector, STACK_MENU);
    if (menuPlace >= 0 && plan.drawAgain[menuPlace]) {
        repaintEverything();
        return;
    }
    paintUncovered(plan);
    drawAgain(order, plan.drawAgain);
}

// A window hid, closed or went with its program and put back what it covered: the task bar's
// buttons follow. The next look at the stack says what is out of date, unless a program the
// stack cannot see is shown: then everything is drawn again now, as it always was.
void windowWentAway(bool buttonsChanged) {
    const StackOrder order = readStack();
    if (stackIsBlind(order)) repaintEverythingAs(order);
    else if (buttonsChanged) taskBar.drawButtons(layout, tasks);
}

} // namespace

// Everything anew; an open menu is dropped.
void repaintEverything() {
    menu.drop();
    repaintAll(readStack());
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
