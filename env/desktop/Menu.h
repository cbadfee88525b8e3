#pragma once
// The menu the task bar's "Programs" button opens above itself, over whatever the screen
// shows (put back when it closes): the registry's programs with their icons, a separator
// and the desktop's own entries. The entry under the pointer, or the one chosen with the
// keys, is highlighted.
#include "Layout.h"
#include "ProgramList.h"
#include "SavedArea.h"

namespace morvel::desktop {

enum class MenuItem { None, Program, LogViewer, About, ShutDown, Close };

struct MenuChoice {
    MenuItem item = MenuItem::None;
    int program = -1; // the entry of the program list, for MenuItem::Program
};

constexpr int MAX_MENU_ROWS = MAX_PROGRAMS + 4; // the programs, a separator, three own entries

struct Menu {
    bool isOpen = false;
    int rows = 0;
    int highlighted = -1; // the row shown highlighted, -1 for none
    Rect frame;
    SavedArea under;

    // withKeys: opened from the keyboard, with the first entry highlighted.
    void open(const ProgramList& programs, const Layout& layout, bool withKeys);
    // False when the screen under the menu could not be kept: the caller repaints.
    bool close();
    // Closes without putting the screen back, for a caller that paints everything anew.
    void drop();
    // Highlights the entry under the pointer; only the rows that change are drawn again.
    void hover(int x, int y);
    MenuChoice choiceAt(int x, int y) const; // None outside the entries and on the separator
    // The cursor keys, Tab and Home/End move the highlight, Enter chooses it, the digits 1 to 9
    // choose a program, F10 and Backspace give Close; anything else gives None.
    MenuChoice key(int k);
    Rect entryRect(int row) const;

    const ProgramList* programs = nullptr;
};

} // namespace morvel::desktop
