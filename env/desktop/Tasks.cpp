#include "Tasks.h"

#include "CutText.h"

namespace morvel::desktop {

bool Tasks::add(uint8_t vector, const char* name, uint16_t icon) {
    int i = indexOf(vector);
    if (i < 0) {
        if (count == MAX_TASKS) return false;
        i = count++;
    }
    Task& t = items[i];
    t.vector = vector;
    copyCut(t.name, TASK_NAME_CHARS, name);
    t.icon = icon;
    t.hidden = false;
    front = i;
    return true;
}

bool Tasks::remove(uint8_t vector) {
    const int i = indexOf(vector);
    if (i < 0) return false;
    for (int j = i; j + 1 < count; ++j) items[j] = items[j + 1];
    --count;
    items[count] = {};
    if (front == i) {
        front = -1;
        for (int j = count - 1; j >= 0; --j)
            if (!items[j].hidden) {
                front = j;
                break;
            }
    } else if (front > i) {
        --front;
    }
    return true;
}

int Tasks::indexOf(uint8_t vector) const {
    for (int i = 0; i < count; ++i)
        if (items[i].vector == vector) return i;
    return -1;
}

TaskAction Tasks::press(int i) {
    if (i < 0 || i >= count) return TaskAction::None;
    Task& t = items[i];
    if (i == front && !t.hidden) {
        t.hidden = true;
        front = -1;
        for (int j = count - 1; j >= 0; --j)
            if (!items[j].hidden) {
                front = j;
                break;
            }
        return TaskAction::Hide;
    }
    t.hidden = false;
    front = i;
    return TaskAction::Redraw;
}

int Tasks::cycle() {
    if (count == 0) return -1;
    const int i = front < 0 ? 0 : (front + 1) % count;
    if (i == front && !items[i].hidden) return -1;
    items[i].hidden = false;
    front = i;
    return i;
}

int Tasks::shownCount() const {
    int n = 0;
    for (int i = 0; i < count; ++i) n += !items[i].hidden;
    return n;
}

} // namespace morvel::desktop
