#include "Menu.h"

#include "Colours.h"
#include "Keys.h"
#include "Paint.h"
#include "PointerGuard.h"

namespace morvel::desktop {

namespace {

constexpr int ROW_HEIGHT = 18;
constexpr int PADDING = 3; // between the frame and the first and last row
constexpr int MIN_WIDTH = 120;

int widestTitle(const ProgramList& programs) {
    int widest = 0;
    for (int i = 0; i < programs.count; ++i) {
        int w = textWidth(programs.entries[i].title);
        if (w > widest) widest = w;
    }
    return widest;
}

Rect frameFor(const ProgramList& programs, const Layout& layout) {
    int width = widestTitle(programs) + 2 * (TEXT_INSET + PADDING);
    if (width < MIN_WIDTH) width = MIN_WIDTH;
    Rect f;
    f.x1 = layout.menuButton.x1;
    f.x2 = f.x1 + width - 1;
    if (f.x2 > layout.screen.x2) f.x2 = layout.screen.x2;
    f.y2 = layout.taskBar.y1 - 1;
    f.y1 = f.y2 - (programs.count * ROW_HEIGHT + 2 * PADDING) + 1;
    if (f.y1 < layout.screen.y1) f.y1 = layout.screen.y1;
    return f;
}

} // namespace

void Menu::open(const ProgramList& programs, const Layout& layout, bool withKeys) {
    this->programs = &programs;
    highlighted = withKeys ? 0 : -1;
    if (isOpen || programs.count == 0) return;
    frame = frameFor(programs, layout);
    rows = programs.count;
    PointerGuard hidden;
    under.save(frame);
    paintBevel(frame, MENU_FACE);
    for (int i = 0; i < rows; ++i) paintLabel(entryRect(i), programs.entries[i].title, LABEL, Align::Left);
    isOpen = true;
}

bool Menu::close() {
    if (!isOpen) return true;
    isOpen = false;
    if (under.handle == 0) return false;
    PointerGuard hidden;
    under.restore();
    return true;
}

void Menu::drop() {
    isOpen = false;
    under.drop();
}

Rect Menu::entryRect(int row) const {
    int y1 = frame.y1 + PADDING + row * ROW_HEIGHT;
    return {frame.x1 + PADDING, y1, frame.x2 - PADDING, y1 + ROW_HEIGHT - 1};
}

MenuChoice Menu::choiceAt(int x, int y) const {
    if (!isOpen) return {};
    for (int i = 0; i < rows; ++i)
        if (entryRect(i).contains(x, y)) return {MenuItem::Program, i};
    return {};
}

void Menu::hover(int, int) {}

MenuChoice Menu::key(int k) {
    if (k == key::ENTER && highlighted >= 0) return {MenuItem::Program, highlighted};
    if (k == key::F10 || k == key::BACKSPACE) return {MenuItem::Close, -1};
    return {};
}

} // namespace morvel::desktop
