#pragma once
// The desktop's own windows, drawn with the control library: the log viewer, the about box
// and the question before shutting down. At most one of each is open.
#include "Layout.h"
#include "Tasks.h"

namespace morvel::desktop {

enum class DialogResult {
    NotMine,  // a key none of them takes: the desktop's shortcuts may have it
    None,     // taken, nothing further to do
    Closed,   // a window closed and put back what it covered: the desktop repaints
    ShutDown, // the user said yes to shutting down
};

namespace dialogs {

void openLogViewer(const Layout& layout);
void openAbout(const Layout& layout, const Tasks& tasks);
void askShutDown(const Layout& layout);

bool anyOpen();
bool modal();                     // the shutdown question is open: nothing else reacts
bool holdsKeyboard(int x, int y); // modal, or the pointer is over one of them
bool contains(int x, int y);      // a click there belongs to them

// Each slice: close boxes, buttons, the slider and window moves; the log viewer follows the
// log and the about box its figures.
DialogResult slice(const Tasks& tasks);
DialogResult key(int k);
void programsChanged(const Tasks& tasks); // a program started or ended
void redraw();                            // after the desktop painted everything anew
void raise(int stackWindow);              // a press on it while it was covered: in front again
void redrawWindow(int stackWindow);       // the one window anew (the about box with fresh figures)
bool isOpen(int stackWindow);
void closeAll();                          // at unload: gives back what they hold
void takeColours();                       // the open ones read the Colors keys again

} // namespace dialogs

} // namespace morvel::desktop
