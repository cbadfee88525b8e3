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

int TaskBar::buttonAt(const Layout& layout, const Tasks& tasks, int x, int y) const {
    for (int i = 0; i < tasks.count; ++i)
        if (layout.taskSlots[i].contains(x, y)) return i;
    return -1;
}

void TaskBar::drawButtons(const Layout& layout, const Tasks& tasks) const {
    PointerGuard hidden;
    for (int i = 0; i < tasks.count; ++i) {
        paintBevel(layout.taskSlots[i], FACE);
        paintLabel(layout.taskSlots[i], tasks.items[i].name, LABEL, Align::Left);
    }
}

bool TaskBar::tickClock(const Layout&) { return false; }

void TaskBar::draw(const Layout& layout, const Tasks& tasks) {
    PointerGuard hidden;
    paintBevel(layout.taskBar, FACE);
    paintBevel(layout.menuButton, FACE);
    paintLabel(layout.menuButton, MENU_LABEL, LABEL, Align::Centre);
    drawButtons(layout, tasks);
    message.draw(layout.messageField);
    paintBevel(layout.shutDownButton, FACE);
    paintLabel(layout.shutDownButton, SHUT_DOWN_LABEL, LABEL, Align::Centre);
}

void TaskBar::drawMessage(const Layout& layout) const {
    PointerGuard hidden;
    message.draw(layout.messageField);
}

} // namespace morvel::desktop
