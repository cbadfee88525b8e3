#pragma once
// Where everything of the desktop lies, worked out once from the screen size.
#include <cstdint>

#include "Rect.h"

namespace morvel::desktop {

constexpr int MAX_TASKS = 3; // the kernel runs the desktop and at most three other programs

// The driver's small face (font 6, size 1): rows of a line and rows above the baseline.
constexpr int FONT = 6;
constexpr int FONT_SIZE = 1;
constexpr int TEXT_ROWS = 11;
constexpr int TEXT_ASCENT = 8;
constexpr int TEXT_INSET = 6; // room left and right of a label

constexpr int ICON_SIDE = 16;

// The desktop's windows by their numbers in the kernel's window stack.
enum StackWindow : uint8_t { STACK_ABOUT = 1, STACK_LOG_VIEWER = 2, STACK_QUESTION = 3, STACK_MENU = 4, STACK_SAVER = 5 };

struct Layout {
    Rect screen;
    Rect workArea; // what the other programs may cover: the screen above the task bar
    Rect taskBar;
    Rect menuButton;
    Rect shutDownButton;
    Rect taskSlots[MAX_TASKS];
    Rect messageField; // between the last task slot and the clock
    Rect clock;        // just before the shut-down button
};

Layout computeLayout(int maxX, int maxY);

// Inside a task button: the icon's top left corner and the room for the name, for a
// button drawn raised; a pressed (sunken) one shows them a pixel further right and down.
struct TaskButtonParts {
    int iconX, iconY;
    Rect name;
};
TaskButtonParts taskButtonParts(const Rect& slot, bool pressed);

} // namespace morvel::desktop
