/*
 * Hands the desktop's calls to three window objects that live as long as the program, and tells by
 * each frame's isOpen which of them take part. While the question is open it alone gets slices and
 * keys, and requests to open the other two are dropped. Otherwise a key goes by where the pointer
 * stands, and a slice runs the log viewer before the about box.
 */
#include "Dialogs.h"

#include "AboutBox.h"
#include "LogViewer.h"
#include "ShutDownBox.h"
#include "runtime/KernelClient.h"

namespace morvel::desktop::dialogs {

namespace {

ShutDownBox question;
LogViewer logViewer;
AboutBox about;

// A covered window gets no key, even with the pointer inside its rectangle.
bool pointerOver(const DialogWindow& w) {
    int x = 0, y = 0;
    cachedMousePosition(x, y);
    return w.contains(x, y) && w.onTop();
}

} // namespace

void openLogViewer(const Layout& layout) {
    if (!modal()) logViewer.open(layout.workArea);
}

void openAbout(const Layout& layout, const Tasks& tasks) {
    if (!modal()) about.open(layout.workArea, tasks);
}

void askShutDown(const Layout& layout) { question.open(layout.workArea); }

bool anyOpen() { return question.frame.isOpen || logViewer.frame.isOpen || about.frame.isOpen; }

bool modal() { return question.frame.isOpen; }

bool holdsKeyboard(int x, int y) {
    if (modal()) return true;
    return (logViewer.frame.contains(x, y) && logViewer.frame.onTop()) ||
           (about.frame.contains(x, y) && about.frame.onTop());
}

// Goes by the rectangles alone: a point on a covered part counts too, unlike in holdsKeyboard.
bool contains(int x, int y) {
    return question.frame.contains(x, y) || logViewer.frame.contains(x, y) || about.frame.contains(x, y);
}

DialogResult slice(const Tasks&) {
    if (modal()) return question.slice();
    DialogResult r = logViewer.slice();
    // A result such as Closed goes back at once; the about box then waits for the next slice.
    if (r != DialogResult::None) return r;
    return about.slice();
}

DialogResult key(int k) {
    if (modal()) return question.key(k);
    if (logViewer.frame.isOpen && pointerOver(logViewer.frame)) return logViewer.key(k);
    if (about.frame.isOpen && pointerOver(about.frame)) return about.key(k);
    return DialogResult::NotMine;
}

void programsChanged(const Tasks&) {
    // Only a mark: raise looks at it and refreshes the figures before it draws.
    if (about.frame.isOpen) about.stale = true;
}

// The question last: it stands in front of everything while it is open.
void redraw() {
    if (about.frame.isOpen) {
        about.refresh();
        about.draw();
    }
    logViewer.draw();
    question.draw();
}

void redrawWindow(int stackWindow) {
    if (stackWindow == STACK_ABOUT && about.frame.isOpen) about.refresh();
    raise(stackWindow);
}

bool isOpen(int stackWindow) {
    switch (stackWindow) {
    case STACK_ABOUT: return about.frame.isOpen;
    case STACK_LOG_VIEWER: return logViewer.frame.isOpen;
    case STACK_QUESTION: return question.frame.isOpen;
    default: return false;
    }
}

void raise(int stackWindow) {
    switch (stackWindow) {
    case STACK_ABOUT:
        if (about.stale) about.refresh();
        about.draw();
        return;
    case STACK_LOG_VIEWER: logViewer.draw(); return;
    case STACK_QUESTION: question.draw(); return;
    default: return;
    }
}

void takeColours() {
    if (question.frame.isOpen) question.takeColours();
    if (logViewer.frame.isOpen) logViewer.takeColours();
    if (about.frame.isOpen) about.takeColours();
}

void closeAll() {
    question.release();
    // Frees the saved background without drawing, where close would paint it back.
    logViewer.release();
    about.release();
}

} // namespace morvel::desktop::dialogs
