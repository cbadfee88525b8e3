#include "Layout.h"

namespace morvel::desktop {

namespace {

constexpr int TASK_BAR_HEIGHT = 28;
constexpr int BUTTON_MARGIN = 3; // between the task bar's edge and its buttons
constexpr int BUTTON_GAP = 4;
constexpr int MENU_BUTTON_WIDTH = 64;
constexpr int SHUT_DOWN_WIDTH = 70;
constexpr int CLOCK_WIDTH = 44; // "23:59" and room around it
constexpr int MAX_TASK_WIDTH = 180;
constexpr int ICON_INSET = 4; // between a task button's left edge and its icon
constexpr int NAME_GAP = 4;   // between the icon and the name
constexpr int NAME_END = 4;   // between the name's room and the button's right edge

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
    l.clock = buttonAt(l.taskBar, l.shutDownButton.x1 - BUTTON_GAP - CLOCK_WIDTH, CLOCK_WIDTH);
    int x = l.menuButton.x2 + 1 + BUTTON_GAP;
    // The task buttons share the room between the menu button and the clock with the
    // message field, which takes what they leave.
    int span = l.clock.x1 - BUTTON_GAP - x;
    int slotWidth = span / (MAX_TASKS + 1) - BUTTON_GAP;
    if (slotWidth > MAX_TASK_WIDTH) slotWidth = MAX_TASK_WIDTH;
    for (Rect& slot : l.taskSlots) {
        slot = buttonAt(l.taskBar, x, slotWidth);
        x = slot.x2 + 1 + BUTTON_GAP;
    }
    l.messageField = {x, l.menuButton.y1, l.clock.x1 - 1 - BUTTON_GAP, l.menuButton.y2};
    return l;
}

TaskButtonParts taskButtonParts(const Rect& slot, bool pressed) {
    const int shift = pressed ? 1 : 0;
    TaskButtonParts p;
    p.iconX = slot.x1 + ICON_INSET + shift;
    p.iconY = slot.y1 + (slot.height() - ICON_SIDE) / 2 + shift;
    p.name = {p.iconX + ICON_SIDE + NAME_GAP, slot.y1 + shift, slot.x2 - NAME_END + shift, slot.y2 + shift};
    return p;
}

} // namespace morvel::desktop
