/*
 * Draws the task bar from a layout and the task list, and finds the task button under a point.
 * draw paints the whole bar, while drawButtons, drawMessage and tickClock renew one part each.
 * drawClock records the minute it shows, and tickClock compares against that to skip needless
 * drawing.
 */
#include "TaskBar.h"

#include <cstdio>

#include "BarControls.h"
#include "CutText.h"
#include "Look.h"
#include "Paint.h"
#include "PointerGuard.h"
#include "lib/GraphicsClient.h"
#include "platform/Clock.h"

namespace morvel::desktop {

namespace {

constexpr const char* MENU_LABEL = "Programs";
constexpr const char* SHUT_DOWN_LABEL = "Shut down";
constexpr int MINUTES_PER_HOUR = 60;

int minuteOfDay() {
    const dos::TimeOfDay now = dos::getTime();
    return now.hour * MINUTES_PER_HOUR + now.minute;
}

void drawTaskButton(const Rect& slot, const Task& task, bool pressed) {
    barButton(slot, "", pressed);
    const TaskButtonParts parts = taskButtonParts(slot, pressed);
    paintIcon(parts.iconX, parts.iconY, task.iconPixels);
    // The name is shortened in a copy, so the task keeps its full name for later draws.
    char name[TASK_NAME_CHARS + 1];
    copyCut(name, TASK_NAME_CHARS, task.name);
    fitText(name, parts.name.width());
    if (name[0] == 0) return;
    // The name of a pressed button sits one row lower.
    const int baseline = controlBaseline(slot) + (pressed ? 1 : 0);
    gfxText(parts.name.x1, baseline, name, task.hidden ? look().hiddenText : look().barText, FONT, FONT_SIZE);
}

} // namespace

int TaskBar::buttonAt(const Layout& layout, const Tasks& tasks, int x, int y) const {
    // Slot i belongs to task i, so slots beyond the last task are not searched.
    for (int i = 0; i < tasks.count; ++i)
        if (layout.taskSlots[i].contains(x, y)) return i;
    return -1;
}

void TaskBar::drawButtons(const Layout& layout, const Tasks& tasks) const {
    PointerGuard hidden;
    // Runs over the empty slots too, so that the button of a task that has gone is painted over.
    for (int i = 0; i < MAX_TASKS; ++i) {
        if (i < tasks.count) drawTaskButton(layout.taskSlots[i], tasks.items[i], i == tasks.front);
        else paintBar(layout.taskSlots[i], look().barFace);
    }
}

bool TaskBar::tickClock(const Layout& layout) {
    const int minute = minuteOfDay();
    if (minute == clockMinute) return false;
    drawClock(layout, minute);
    return true;
}

void TaskBar::drawClock(const Layout& layout, int minute) {
    clockMinute = minute;
    char text[8];
    // Minute 785 gives 785 / 60 = 13 and 785 % 60 = 5, shown as 13:05.
    std::snprintf(text, sizeof text, "%02d:%02d", (minute / MINUTES_PER_HOUR) % 100, minute % MINUTES_PER_HOUR);
    PointerGuard hidden;
    sunkenField(layout.clock, text, look().barText, Align::Centre);
}

void TaskBar::draw(const Layout& layout, const Tasks& tasks) {
    PointerGuard hidden;
    // The panel comes first, as the other parts lie on it.
    barPanel(layout.taskBar);
    barButton(layout.menuButton, MENU_LABEL, false);
    drawButtons(layout, tasks);
    message.draw(layout.messageField);
    drawClock(layout, minuteOfDay());
    barButton(layout.shutDownButton, SHUT_DOWN_LABEL, false);
}

void TaskBar::drawMessage(const Layout& layout) const {
    PointerGuard hidden;
    message.draw(layout.messageField);
}

} // namespace morvel::desktop
