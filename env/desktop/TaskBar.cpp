#include "TaskBar.h"

#include "Colours.h"
#include "CutText.h"
#include "Paint.h"
#include "PointerGuard.h"

namespace morvel::desktop {

namespace {

constexpr const char* MENU_LABEL = "Programs";
constexpr const char* SHUT_DOWN_LABEL = "Shut down";

} // namespace

bool TaskBar::add(uint8_t vector, const char* name) {
    Button* b = nullptr;
    for (int i = 0; i < count; ++i)
        if (buttons[i].vector == vector) b = &buttons[i];
    if (b == nullptr) {
        if (count == MAX_TASKS) return false;
        b = &buttons[count++];
    }
    b->vector = vector;
    copyCut(b->name, TASK_NAME_CHARS, name);
    return true;
}

bool TaskBar::remove(uint8_t vector) {
    for (int i = 0; i < count; ++i) {
        if (buttons[i].vector != vector) continue;
        for (int j = i; j + 1 < count; ++j) buttons[j] = buttons[j + 1];
        --count;
        buttons[count] = {};
        return true;
    }
    return false;
}

int TaskBar::buttonAt(const Layout& layout, int x, int y) const {
    for (int i = 0; i < count; ++i)
        if (layout.taskSlots[i].contains(x, y)) return i;
    return -1;
}

void TaskBar::draw(const Layout& layout) const {
    PointerGuard hidden;
    paintBevel(layout.taskBar, FACE);
    paintBevel(layout.menuButton, FACE);
    paintLabel(layout.menuButton, MENU_LABEL, LABEL, Align::Centre);
    for (int i = 0; i < count; ++i) {
        paintBevel(layout.taskSlots[i], FACE);
        paintLabel(layout.taskSlots[i], buttons[i].name, LABEL, Align::Left);
    }
    message.draw(layout.messageField);
    paintBevel(layout.shutDownButton, FACE);
    paintLabel(layout.shutDownButton, SHUT_DOWN_LABEL, LABEL, Align::Centre);
}

void TaskBar::drawMessage(const Layout& layout) const {
    PointerGuard hidden;
    message.draw(layout.messageField);
}

} // namespace morvel::desktop
