#pragma once
// What the system is and has: the kernel's version, the graphics driver and its mode, the
// free conventional and extended memory, and the programs running beside the desktop. The
// figures are read again whenever a program starts or ends and the box is in front.
#include "DialogWindow.h"
#include "Dialogs.h"
#include "Tasks.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace morvel::desktop {

constexpr int ABOUT_ROWS = 10;

struct AboutBox {
    DialogWindow frame;
    Label rows[ABOUT_ROWS];
    Button ok;
    bool stale = false; // the figures wait for the box to be in front
    const Tasks* tasks = nullptr;

    void open(const Rect& workArea, const Tasks& tasks); // drawn at once; again in front if open
    void draw();
    void refresh(); // reads the figures and shows the ones that changed
    DialogResult slice();
    DialogResult key(int k); // Enter and Backspace close it
    void close();
    void release();
    void takeColours(); // the Colors keys read again, as when it opened; draws nothing
};

} // namespace morvel::desktop
