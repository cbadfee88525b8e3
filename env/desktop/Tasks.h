#pragma once
// The programs that run beside the desktop, in the order they started: their names and
// icons for the task bar, which one is in front, which ones are hidden, and the order their
// windows lie on the screen. Only bookkeeping: the desktop sends the events that go with a
// change.
#include <cstddef>
#include <cstdint>

#include "Layout.h"
#include "Paint.h"

namespace morvel::desktop {

constexpr size_t TASK_NAME_CHARS = 40;

struct Task {
    uint8_t vector = 0;
    char name[TASK_NAME_CHARS + 1] = {};
    // The program's icon, read once from its block when the task came (the block goes with
    // the program); the desktop's own picture when it had none.
    uint8_t iconPixels[ICON_BYTES] = {};
    bool hidden = false;
};

// What a press on a task's button (or the key that cycles the programs) asks for.
enum class TaskAction { None, Redraw, Hide };

struct Tasks {
    Task items[MAX_TASKS] = {};
    int count = 0;
    int front = -1; // the task whose window is in front, -1 for none
    // The tasks from the bottom of the screen's pile to its top: a window drawn again comes
    // on top, so redrawing the shown ones in this order rebuilds what the screen showed.
    int stack[MAX_TASKS] = {};

    // A new program comes in front; a vector already known gets its new name and icon.
    // The icon block is read here, once. False when every place is taken.
    bool add(uint8_t vector, const char* name, uint16_t iconBlock);
    // The front moves to the shown window that lay under it; false when the vector was unknown.
    bool remove(uint8_t vector);
    int indexOf(uint8_t vector) const; // -1 when unknown
    // A press on task i's button: the task in front hides (the front moves to the shown
    // window under it), a hidden or covered one is drawn again and comes in front.
    TaskAction press(int i);
    // The key that cycles: the task after the front one in starting order comes in front
    // (hidden ones too); -1 when there is none.
    int cycle();
    // The program's window came in front by itself (a press on it): its task follows.
    // False when the vector is unknown or its task was in front already.
    bool follow(uint8_t vector);
    int shownCount() const;
    // The task at place `level` of the pile, 0 at the bottom.
    int stacked(int level) const { return stack[level]; }

private:
    void raise(int i); // to the top of the pile, shown, in front
    void frontFromStack();
};

} // namespace morvel::desktop
