#pragma once
// The question before the system shuts down: "Shut down" and "Cancel". While it is open
// nothing else of the desktop reacts.
#include "DialogWindow.h"
#include "Dialogs.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace morvel::desktop {

struct ShutDownBox {
    DialogWindow frame;
    Label question;
    Button yes, no;

    void open(const Rect& workArea); // drawn at once; again in front if it was open
    void draw();
    DialogResult slice();
    DialogResult key(int k); // Enter: yes; Backspace, n and N: no
    void close();
    void release();
    void takeColours(); // the Colors keys read again, as when it opened; draws nothing
};

} // namespace morvel::desktop
