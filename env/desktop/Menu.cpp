/*
 * Lays out, draws and answers for a pop-up list of rows, numbered from the top: own entries,
 * separator, programs. open() fixes the frame and the row count, from which entryRect() finds a
 * row's place; rowAt() searches the same rectangles, so drawing and hit testing agree. Pointer and
 * keys both end in highlight(), which redraws only the old and the new row. A choice is only
 * returned: the caller acts on it and calls close() or drop().
 */
#include "Menu.h"

#include "Colours.h"
#include "Keys.h"
#include "Look.h"
#include "MenuIcons.h"
#include "Paint.h"
#include "PointerGuard.h"
#include "lib/GraphicsClient.h"
#include "runtime/KernelClient.h"

namespace morvel::desktop {

namespace {

constexpr int ROW_HEIGHT = 18;
constexpr int SEPARATOR_HEIGHT = 8;
constexpr int PADDING = 3;     // between the frame and the rows
constexpr int ICON_LEFT = 3;   // between a row's left end and its icon
constexpr int TEXT_COLUMN = ICON_LEFT + ICON_SIDE + 6; // where every title starts, icon or not
constexpr int LINE_INDENT = 4; // the separator's line stops short of the frame
constexpr int MIN_WIDTH = 150;

struct OwnEntry {
    const char* title;
    MenuItem item;
    OwnIcon icon;
};
constexpr OwnEntry OWN[OWN_ENTRIES] = {
    {"Log viewer", MenuItem::LogViewer, OwnIcon::LogViewer},
    {"About Morvel", MenuItem::About, OwnIcon::About},
    {"Shut down...", MenuItem::ShutDown, OwnIcon::ShutDown},
};

// The own entries stand at the top, so that the programs keep the rows nearest the button
// whatever follows them: a list of N programs has its entries where a menu of those N alone
// would have them.
int firstProgramRow() { return OWN_ENTRIES + 1; }

int widestTitle(const ProgramList& programs) {
    int widest = 0;
    for (int i = 0; i < programs.count; ++i) {
        const int w = textWidth(programs.entries[i].title);
        if (w > widest) widest = w;
    }
    for (const OwnEntry& e : OWN) {
        const int w = textWidth(e.title);
        if (w > widest) widest = w;
    }
    return widest;
}

// Grows upward from the task bar, its left edge on the button's. With two programs the height is 2
// * 3 + 5 * 18 + 8 = 104 pixels.
Rect frameFor(const ProgramList& programs, const Layout& layout) {
    int width = 2 * PADDING + TEXT_COLUMN + widestTitle(programs) + TEXT_INSET;
    if (width < MIN_WIDTH) width = MIN_WIDTH;
    const int height = 2 * PADDING + (programs.count + OWN_ENTRIES) * ROW_HEIGHT +
                       (programs.count > 0 ? SEPARATOR_HEIGHT : 0);
    Rect f;
    f.x1 = layout.menuButton.x1;
    f.x2 = f.x1 + width - 1;
    if (f.x2 > layout.screen.x2) f.x2 = layout.screen.x2;
    f.y2 = layout.taskBar.y1 - 1;
    f.y1 = f.y2 - height + 1;
    if (f.y1 < layout.screen.y1) f.y1 = layout.screen.y1;
    return f;
}

} // namespace

int Menu::separatorRow() const { return programs != nullptr && programs->count > 0 ? OWN_ENTRIES : -1; }

// The list is kept by address and read at each later redraw, so it must outlive the open menu and
// stay unchanged. Programs, frame and rows are set before rowAt() is asked, as it works from all
// three.
void Menu::open(const ProgramList& list, const Layout& layout, bool withKeys) {
    if (isOpen) return;
    programs = &list;
    frame = frameFor(list, layout);
    rows = list.count == 0 ? OWN_ENTRIES : firstProgramRow() + list.count;
    // Remembered so that a resting pointer does not take the highlight from the keys: hover()
    // ignores this position until the pointer leaves it.
    cachedMousePosition(pointerX, pointerY);
    highlighted = withKeys ? (list.count == 0 ? 0 : firstProgramRow()) : rowAt(pointerX, pointerY);
    PointerGuard hidden;
    under.save(frame); // no block: the desktop repaints when the menu closes
    paintBevel(frame, look().menuFace);
    for (int row = 0; row < rows; ++row) drawRow(row);
    isOpen = true;
    windowShown(STACK_MENU | WINDOW_TAKES_EVERY_PRESS, frame.x1, frame.y1, frame.x2, frame.y2);
}

bool Menu::close() {
    if (!isOpen) return true;
    isOpen = false;
    highlighted = -1;
    windowGone(STACK_MENU, under.handle != 0);
    // Tested before restore(), which frees the block; without a block there is nothing to put back
    // and the caller has to repaint.
    if (under.handle == 0) return false;
    PointerGuard hidden;
    under.restore();
    return true;
}

void Menu::drop() {
    if (isOpen) windowGone(STACK_MENU, false); // the screen it kept is painted over
    isOpen = false;
    highlighted = -1;
    under.drop();
}

Rect Menu::entryRect(int row) const {
    const int sep = separatorRow();
    int y1 = frame.y1 + PADDING + row * ROW_HEIGHT;
    int height = ROW_HEIGHT;
    // The separator counts as one row but is only 8 pixels high, so the rows below it move up by
    // 10. Row 4 starts at 3 + 4 * 18 - 10 = 65, just where the separator (57 to 64) ends.
    if (sep >= 0 && row > sep) y1 += SEPARATOR_HEIGHT - ROW_HEIGHT;
    if (row == sep) height = SEPARATOR_HEIGHT;
    return {frame.x1 + PADDING, y1, frame.x2 - PADDING, y1 + height - 1};
}

int Menu::rowAt(int x, int y) const {
    for (int row = 0; row < rows; ++row)
        if (entryRect(row).contains(x, y)) return row == separatorRow() ? -1 : row;
    return -1;
}

// Separator, out of range and -1 all give None, so Enter with nothing highlighted chooses nothing.
// With programs, row 4 is program 0.
MenuChoice Menu::choiceOf(int row) const {
    if (programs == nullptr || row < 0 || row >= rows || row == separatorRow()) return {};
    if (row < OWN_ENTRIES) return {OWN[row].item, -1};
    return {MenuItem::Program, row - firstProgramRow()};
}

MenuChoice Menu::choiceAt(int x, int y) const {
    if (!isOpen) return {};
    return choiceOf(rowAt(x, y));
}

void Menu::drawRow(int row) const {
    const Rect r = entryRect(row);
    if (row == separatorRow()) {
        const int y = r.y1 + SEPARATOR_HEIGHT / 2 - 1;
        paintBar(r, look().menuFace);
        gfxLine(r.x1 + LINE_INDENT, y, r.x2 - LINE_INDENT, y, EDGE_DARK);
        gfxLine(r.x1 + LINE_INDENT, y + 1, r.x2 - LINE_INDENT, y + 1, EDGE_LIGHT);
        return;
    }
    const bool lit = row == highlighted;
    paintBar(r, lit ? look().highlight : look().menuFace);
    const bool own = row < OWN_ENTRIES;
    // An own row has no program; entry 0 merely gives the reference something to bind to and is
    // not used. The array has a fixed size, so this holds for an empty list too.
    const ProgramList::Entry& program = programs->entries[own ? 0 : row - firstProgramRow()];
    const MenuIcon& icon = own ? ownIcon(OWN[row].icon) : program.icon;
    drawMenuIcon(icon, r.x1 + ICON_LEFT, r.y1 + (r.height() - ICON_SIDE) / 2);
    const char* title = own ? OWN[row].title : program.title;
    // Starts one inset early because paintLabel() adds it again, which puts the title exactly at
    // TEXT_COLUMN.
    const Rect text = {r.x1 + TEXT_COLUMN - TEXT_INSET, r.y1, r.x2, r.y2};
    paintLabel(text, title, lit ? look().highlightText : look().menuText, Align::Left);
}

void Menu::highlight(int row) {
    if (row == highlighted) return;
    const int before = highlighted;
    highlighted = row;
    PointerGuard hidden;
    if (before >= 0) drawRow(before);
    if (row >= 0) drawRow(row);
}

void Menu::hover(int x, int y) {
    if (!isOpen || (x == pointerX && y == pointerY)) return;
    pointerX = x;
    pointerY = y;
    // Off the entries this is -1, which clears the highlight.
    highlight(rowAt(x, y));
}

// Up from nothing is the last entry, down from nothing the first; the separator is stepped over.
void Menu::step(int direction) {
    int row = highlighted;
    if (row < 0) row = direction > 0 ? rows - 1 : 0;
    do {
        // Adding rows keeps the dividend from going negative: with 6 rows, up from 0 gives (0 - 1
        // + 6) % 6 = 5. Down from 2 meets the separator at 3 and goes on to 4.
        row = (row + direction + rows) % rows;
    } while (row == separatorRow());
    highlight(row);
}

MenuChoice Menu::key(int k) {
    if (!isOpen) return {};
    switch (k) {
    case key::F10:
    case key::BACKSPACE: return {MenuItem::Close, -1};
    case key::ENTER: return choiceOf(highlighted);
    case key::UP:
    case key::LEFT:
    case key::SHIFT_TAB: step(-1); return {};
    case key::TAB:
    case key::RIGHT: step(1); return {};
    case key::HOME:
    case key::PAGE_UP: highlight(0); return {};
    case key::END:
    case key::PAGE_DOWN: highlight(rows - 1); return {};
    default: break;
    }
    // Digits count places in the list from 1: '3' gives program 2, and nothing when the list has
    // only two.
    if (k >= '1' && k <= '9' && k - '1' < programs->count) return {MenuItem::Program, k - '1'};
    return {};
}

} // namespace morvel::desktop
