#pragma once
// The task bar along the bottom edge: the menu button, a button for each running program in
// the order they started, the message field and the shut-down button.
#include <cstddef>
#include <cstdint>

#include "Layout.h"
#include "MessageField.h"

namespace morvel::desktop {

constexpr size_t TASK_NAME_CHARS = 40;

struct TaskBar {
    struct Button {
        uint8_t vector;
        char name[TASK_NAME_CHARS + 1];
    };
    Button buttons[MAX_TASKS] = {};
    int count = 0;
    MessageField message;

    // A program already shown gets its new name; false when no button is left.
    bool add(uint8_t vector, const char* name);
    bool remove(uint8_t vector); // false when the program had no button
    int buttonAt(const Layout& layout, int x, int y) const; // -1 when none
    void draw(const Layout& layout) const;
    void drawMessage(const Layout& layout) const;
};

} // namespace morvel::desktop
