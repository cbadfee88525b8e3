#pragma once
// The programs that run beside the desktop, in the order they started: their names and
// icons for the task bar, which one is in front, which ones are hidden. Only bookkeeping:
// the desktop sends the events that go with a change.
#include <cstddef>
#include <cstdint>

#include "Layout.h"

namespace morvel::desktop {

constexpr size_t TASK_NAME_CHARS = 40;

struct Task {
    uint8_t vector = 0;
    char name[TASK_NAME_CHARS + 1] = {};
    uint16_t icon = 0; // the program's own icon block (16 x 16, column by column), 0 for none
    bool hidden = false;
};

// What a press on a task's button (or the key that cycles the programs) asks for.
enum class TaskAction { None, Redraw, Hide };

struct Tasks {
    Task items[MAX_TASKS] = {};
    int count = 0;
    int front = -1; // the task whose window is in front, -1 for none

    // A new program comes in front; a vector already known gets its new name and icon.
    // False when every place is taken.
    bool add(uint8_t vector, const char* name, uint16_t icon);
    // The front moves to the task shown last before it; false when the vector was unknown.
    bool remove(uint8_t vector);
    int indexOf(uint8_t vector) const; // -1 when unknown
    // A press on task i's button: the task in front hides (the front moves on), a hidden or
    // covered one is drawn again and comes in front.
    TaskAction press(int i);
    // The key that cycles: the task after the front one in starting order comes in front
    // (hidden ones too); -1 when there is none.
    int cycle();
    int shownCount() const;
};

} // namespace morvel::desktop
