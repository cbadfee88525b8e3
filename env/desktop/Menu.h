#pragma once
// The program menu: opens above the menu button over whatever the screen shows, and puts
// that back when it closes.
#include "Layout.h"
#include "ProgramList.h"
#include "SavedArea.h"

namespace morvel::desktop {

struct Menu {
    bool isOpen = false;
    int rows = 0;
    Rect frame;
    SavedArea under;

    void open(const ProgramList& programs, const Layout& layout);
    // False when the screen under the menu could not be kept: the caller repaints.
    bool close();
    // Closes without putting the screen back, for a caller that paints everything anew.
    void drop();
    int entryAt(int x, int y) const; // -1 outside the entries
    Rect entryRect(int row) const;
};

} // namespace morvel::desktop
