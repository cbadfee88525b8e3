#pragma once
// The menu the task bar's "Programs" button opens above itself, over whatever the screen
// shows (put back when it closes): the desktop's own entries, a separator and, nearest the
// button, the registry's programs with their icons. The entry under the pointer, or the one
// chosen with the keys, is highlighted.
#include "Layout.h"
#include "ProgramList.h"
#include "SavedArea.h"

namespace morvel::desktop {

enum class MenuItem { None, Program, LogViewer, About, ShutDown, Close };

struct MenuChoice {
    MenuItem item = MenuItem::None;
    int program = -1; // the entry of the program list, for MenuItem::Program
};

constexpr int OWN_ENTRIES = 3; // "Log viewer", "About Morvel", "Shut down..."
constexpr int MAX_MENU_ROWS = OWN_ENTRIES + 1 + MAX_PROGRAMS; // the own entries, a separator, the programs

struct Menu {
    bool isOpen = false;
    int rows = 0;         // entries and the separator, top to bottom
    int highlighted = -1; // the row shown highlighted, -1 for none
    Rect frame;
    SavedArea under;

    // withKeys: opened from the keyboard, with the first program highlighted (the first own
    // entry when there is no program).
    void open(const ProgramList& programs, const Layout& layout, bool withKeys);
    // False when the screen under the menu could not be kept: the caller repaints.
    bool close();
    // Closes without putting the screen back, for a caller that paints everything anew.
    void drop();
    // Highlights the entry under the pointer once the pointer has moved; only the rows that
    // change are drawn again, and a pointer that stays where it was draws nothing.
    void hover(int x, int y);
    MenuChoice choiceAt(int x, int y) const; // None outside the entries and on the separator
    // Up, Left and Shift+Tab move the highlight up, Tab and Right down (both wrap, over the
    // separator), Home and PgUp to the top entry, End and PgDn to the bottom one; Enter chooses
    // it, the digits 1 to 9 choose a program, F10 and Backspace give Close; anything else
    // gives None.
    MenuChoice key(int k);
    Rect entryRect(int row) const;

    int separatorRow() const;        // -1 when there are no programs, and so no separator
    int rowAt(int x, int y) const;   // -1 outside the entries and on the separator
    MenuChoice choiceOf(int row) const;

    const ProgramList* programs = nullptr;
    int pointerX = -1, pointerY = -1; // where the pointer was at the last look

private:
    void highlight(int row);
    void step(int direction);
    void drawRow(int row) const;
};

} // namespace morvel::desktop
