/*
 * Keeps the tasks in two orders: `items` by start, and `stack`, which holds each index into
 * `items` once, from bottom to top. Every change ends in raise() or frontFromStack(), so `front`
 * is the topmost task not hidden, or -1.
 */
#include "Tasks.h"

#include "CutText.h"
#include "TaskIcon.h"

namespace morvel::desktop {

bool Tasks::add(uint8_t vector, const char* name, uint16_t iconBlock) {
    int i = indexOf(vector);
    if (i < 0) {
        if (count == MAX_TASKS) return false;
        i = count;
        // The new index must be in the pile before raise() looks for it there.
        stack[count++] = i;
    }
    Task& t = items[i];
    t.vector = vector;
    copyCut(t.name, TASK_NAME_CHARS, name);
    readTaskIcon(iconBlock, t.iconPixels);
    raise(i);
    return true;
}

bool Tasks::remove(uint8_t vector) {
    const int i = indexOf(vector);
    if (i < 0) return false;
    for (int j = i; j + 1 < count; ++j) items[j] = items[j + 1];
    int kept = 0;
    for (int level = 0; level < count; ++level) {
        const int k = stack[level];
        // Indices above the removed one drop by one, as `items` did: without task 1, the pile 2 0
        // 1 3 becomes 1 0 2.
        if (k != i) stack[kept++] = k > i ? k - 1 : k;
    }
    --count;
    items[count] = {};
    stack[count] = 0;
    frontFromStack();
    return true;
}

int Tasks::indexOf(uint8_t vector) const {
    for (int i = 0; i < count; ++i)
        if (items[i].vector == vector) return i;
    return -1;
}

TaskAction Tasks::press(int i) {
    if (i < 0 || i >= count) return TaskAction::None;
    if (i == front) {
        // A hidden task keeps its place in the pile; frontFromStack() just passes over it.
        items[i].hidden = true;
        frontFromStack();
        return TaskAction::Hide;
    }
    raise(i);
    return TaskAction::Redraw;
}

int Tasks::cycle() {
    if (count == 0) return -1;
    // With no front task the cycle starts at 0; a lone task already in front gives -1.
    const int i = front < 0 ? 0 : (front + 1) % count;
    if (i == front) return -1;
    raise(i);
    return i;
}

bool Tasks::follow(uint8_t vector) {
    const int i = indexOf(vector);
    if (i < 0 || (i == front && !items[i].hidden)) return false;
    raise(i);
    return true;
}

int Tasks::shownCount() const {
    int n = 0;
    for (int i = 0; i < count; ++i) n += !items[i].hidden;
    return n;
}

void Tasks::raise(int i) {
    int level = 0;
    while (level < count && stack[level] != i) ++level;
    // Closes the gap that task i leaves, then puts it on top: raising 0 turns 2 0 1 into 2 1 0.
    for (; level + 1 < count; ++level) stack[level] = stack[level + 1];
    stack[count - 1] = i;
    items[i].hidden = false;
    front = i;
}

void Tasks::frontFromStack() {
    front = -1;
    for (int level = count - 1; level >= 0; --level)
        if (!items[stack[level]].hidden) {
            front = stack[level];
            return;
        }
}

} // namespace morvel::desktop
