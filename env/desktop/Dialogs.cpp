#include "Dialogs.h"

namespace morvel::desktop::dialogs {

void openLogViewer(const Layout&) {}
void openAbout(const Layout&, const Tasks&) {}
void askShutDown(const Layout&) {}
bool anyOpen() { return false; }
bool modal() { return false; }
bool holdsKeyboard(int, int) { return false; }
bool contains(int, int) { return false; }
DialogResult slice(const Tasks&) { return DialogResult::None; }
DialogResult key(int) { return DialogResult::NotMine; }
void programsChanged(const Tasks&) {}
void redraw() {}
void closeAll() {}

} // namespace morvel::desktop::dialogs
