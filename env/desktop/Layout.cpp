#include "Layout.h"

namespace morvel::desktop {

namespace {

constexpr int TASK_BAR_HEIGHT = 28;
constexpr int BUTTON_MARGIN = 3; // between the task bar's edge and its buttons
constexpr int BUTTON_GAP = 4;
constexpr int MENU_BUTTON_WIDTH = 64;
constexpr int SHUT_DOWN_WIDTH = 70;
constexpr int MAX_TASK_WIDTH = 180;

Rect buttonAt(const Rect& bar, int x1, int width) {
    return {x1, bar.y1 + BUTTON_MARGIN, x1 + width - 1, bar.y2 - BUTTON_MARGIN};
}

} // namespace

Layout computeLayout(int maxX, int maxY) {
    Layout l;
    l.screen = {0, 0, maxX, maxY};
    l.taskBar = {0, maxY - TASK_BAR_HEIGHT + 1, maxX, maxY};
    l.workArea = {0, 0, maxX, l.taskBar.y1 - 1};
    l.menuButton = buttonAt(l.taskBar, BUTTON_MARGIN, MENU_BUTTON_WIDTH);
    l.shutDownButton = buttonAt(l.taskBar, maxX - BUTTON_MARGIN - SHUT_DOWN_WIDTH + 1, SHUT_DOWN_WIDTH);
    int x = l.menuButton.x2 + 1 + BUTTON_GAP;
    // The task buttons share the room between the two buttons with the message field.
    int span = l.shutDownButton.x1 - BUTTON_GAP - x;
    int slotWidth = span / (MAX_TASKS + 1) - BUTTON_GAP;
    if (slotWidth > MAX_TASK_WIDTH) slotWidth = MAX_TASK_WIDTH;
    for (Rect& slot : l.taskSlots) {
        slot = buttonAt(l.taskBar, x, slotWidth);
        x = slot.x2 + 1 + BUTTON_GAP;
    }
    l.messageField = {x, l.menuButton.y1, l.shutDownButton.x1 - 1 - BUTTON_GAP, l.menuButton.y2};
    return l;
}

} // namespace morvel::desktop
