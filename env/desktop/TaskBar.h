#pragma once
// The task bar along the bottom edge: the "Programs" button, a button for each running
// program in the order they started (icon and name; the one in front pressed, a hidden
// one's name dimmed), the message field, the clock and the shut-down button.
#include "Layout.h"
#include "MessageField.h"
#include "Tasks.h"

namespace morvel::desktop {

struct TaskBar {
    MessageField message;
    int clockMinute = -1; // the minute of the day the clock shows, -1 before the first draw

    int buttonAt(const Layout& layout, const Tasks& tasks, int x, int y) const; // -1 when none
    void draw(const Layout& layout, const Tasks& tasks);
    // Every task slot: a button for each task, the bar's face where there is none.
    void drawButtons(const Layout& layout, const Tasks& tasks) const;
    void drawMessage(const Layout& layout) const;
    // Each slice: draws the clock again when the minute of the day has changed (true when it
    // did); otherwise it only reads the time.
    bool tickClock(const Layout& layout);

private:
    void drawClock(const Layout& layout, int minuteOfDay);
};

} // namespace morvel::desktop
