/*
 * Keeps a back-to-front pile of window rectangles in an array and works out from it what each
 * drawing, removal or press means for the screen. Nothing here draws: show answers whether the
 * caller keeps its saved background, and stale places gather in one owed rectangle that takeOwed
 * hands over and empties. A window that moves or is put away passes through leave, which notes the
 * stale places before its entry goes. pressed ties a press to a window's id, and inputFor looks
 * that id up again, since the pile may have changed between the two.
 */
#include "kernel/WindowStack.h"

#include <algorithm>

namespace morvel::kernel {

namespace {

WindowStack theStack;

// The edges belong to the rectangle: columns 0 to 9 and 9 to 20 meet, 0 to 9 and 10 to 20 do not.
bool meet(const Rect& a, const Rect& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// Only for rectangles that meet.
Rect common(const Rect& a, const Rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

bool inside(const Rect& inner, const Rect& outer) {
    return outer.left <= inner.left && inner.right <= outer.right && outer.top <= inner.top &&
           inner.bottom <= outer.bottom;
}

} // namespace

WindowStack& windowStack() { return theStack; }

int windowAt(const StackEntry* entries, size_t count, int x, int y) {
    for (size_t i = count; i > 0; --i)
        if (entries[i - 1].rect.contains(x, y)) return int(i - 1);
    return -1;
}

int WindowStack::indexOf(WindowId id) const {
    for (size_t i = 0; i < count_; ++i)
        if (entries_[i].id == id) return int(i);
    return -1;
}

void WindowStack::invalidateAbove(size_t index, Rect area) {
    for (size_t i = index + 1; i < count_; ++i)
        if (meet(entries_[i].rect, area)) entries_[i].backgroundHeld = false;
}

// Shifts the entries above down by one, so the others keep their order, but a place or reference
// taken before the call may then name another window.
void WindowStack::take(size_t index) {
    for (size_t i = index + 1; i < count_; ++i) entries_[i - 1] = entries_[i];
    --count_;
}

void WindowStack::owe(Rect area) {
    if (!owed_.any) {
        owed_ = {true, area};
        return;
    }
    // One rectangle has to hold both, the gap between them included: (0,0)-(9,9) and
    // (20,5)-(29,14) become (0,0)-(29,14).
    Rect& o = owed_.area;
    o = {std::min(o.left, area.left), std::min(o.top, area.top), std::max(o.right, area.right),
         std::max(o.bottom, area.bottom)};
}

void WindowStack::leave(size_t index, bool putBack) {
    const StackEntry& e = entries_[index];
    if (!putBack || !e.backgroundHeld) {
        owe(e.rect); // its own picture, or an old one, stays where it was
    } else {
        // What it puts back lay under it, so it paints over the windows above it too.
        for (size_t i = index + 1; i < count_; ++i)
            if (meet(entries_[i].rect, e.rect)) owe(common(entries_[i].rect, e.rect));
    }
    // The windows over this one hold a background from when it was still there. take comes last
    // because e refers into the array and would name the next window after the shift.
    invalidateAbove(index, e.rect);
    take(index);
}

bool WindowStack::show(WindowId id, Rect rect, bool takesEveryPress) {
    const int i = indexOf(id);
    bool keep = false, held = true;
    if (i >= 0 && entries_[size_t(i)].rect == rect) {
        const StackEntry was = entries_[size_t(i)];
        if (was.paintedOver) {
            // Drawn again where it lies: saved afresh over what the desktop painted and the
            // windows under it drew again.
            entries_[size_t(i)] = StackEntry{id, rect, true, false, takesEveryPress};
            return false;
        }
        keep = true;
        held = was.backgroundHeld;
        // Raised: the windows that lay over it lie under it now, and what it holds lacks them.
        for (size_t above = size_t(i) + 1; above < count_ && held; ++above)
            if (meet(entries_[above].rect, rect)) held = false;
        take(size_t(i));
    } else if (i >= 0) {
        // Moved without being put away first: nothing is known to have covered its old picture.
        leave(size_t(i), false);
    } else if (count_ == CAPACITY) {
        // Only a new window needs a free place; a raised or moved one has just given up its own.
        return false;
    }
    entries_[count_++] = StackEntry{id, rect, held, false, takesEveryPress};
    return keep;
}

void WindowStack::remove(WindowId id, bool putBack) {
    const int i = indexOf(id);
    if (i >= 0) leave(size_t(i), putBack);
}

void WindowStack::removeProgram(uint8_t vector) {
    // Runs from the front because leave shifts only entries above the place, which were looked at
    // already; counting upwards would skip the one that slides in.
    for (size_t i = count_; i > 0; --i)
        if (entries_[i - 1].id.vector == vector) leave(i - 1, false);
}

void WindowStack::painted(Rect area) {
    for (size_t i = 0; i < count_; ++i)
        if (meet(entries_[i].rect, area)) {
            entries_[i].backgroundHeld = false;
            entries_[i].paintedOver = true;
        }
    // An owed rectangle that reaches outside the painted area stays owed whole, as what remains
    // may not be a rectangle.
    if (owed_.any && inside(owed_.area, area)) owed_ = {};
}

OwedArea WindowStack::takeOwed() {
    const OwedArea owed = owed_;
    owed_ = {};
    return owed;
}

void WindowStack::clear() { *this = WindowStack{}; }

void WindowStack::pressed(int x, int y) {
    int i = windowAt(entries_, count_, x, y);
    // Overrides the window found at the point, even when the press fell on another window or on
    // none.
    if (count_ > 0 && entries_[count_ - 1].takesEveryPress) i = int(count_ - 1);
    press_.held = true;
    press_.onWindow = i >= 0;
    press_.owner = i >= 0 ? entries_[size_t(i)].id : WindowId{};
}

// The owner is left in place: inputFor still needs it in the round where clicked is set and the
// button is already up.
void WindowStack::released() { press_.held = false; }

WindowStack::Input WindowStack::inputFor(uint8_t vector, bool desktop, int x, int y, bool leftDown,
                                         bool clicked) const {
    // The press's own until its release, the round of the release included.
    if ((leftDown && press_.held) || clicked) {
        const bool own = press_.onWindow ? press_.owner.vector == vector : desktop;
        if (!own) return {WindowInput::Elsewhere, 0};
        if (!press_.onWindow) return {WindowInput::Mine, 0};
        const int i = indexOf(press_.owner);
        if (i < 0) return {WindowInput::Elsewhere, 0}; // put away before its release
        // Once the button is up, a covered window gets the click as its own instead of being told
        // to raise itself.
        const bool inFront = size_t(i) + 1 == count_ || !leftDown;
        return {inFront ? WindowInput::Mine : WindowInput::Raise, press_.owner.window};
    }
    const int i = windowAt(entries_, count_, x, y);
    if (i < 0) return {desktop ? WindowInput::Mine : WindowInput::Elsewhere, 0};
    const WindowId at = entries_[size_t(i)].id;
    return at.vector == vector ? Input{WindowInput::Mine, at.window} : Input{WindowInput::Elsewhere, 0};
}

bool WindowStack::pointerWindowChanged(int x, int y) {
    const int i = windowAt(entries_, count_, x, y);
    const WindowId at = i >= 0 ? entries_[size_t(i)].id : WindowId{};
    // The flag is compared too, because no window is stored as the default id, which alone could
    // not be told from a window with vector 0 and number 0.
    const bool changed = (i >= 0) != pointerOnWindow_ || !(at == pointerWindow_);
    pointerOnWindow_ = i >= 0;
    pointerWindow_ = at;
    return changed;
}

bool WindowStack::covered(WindowId id) const {
    const int i = indexOf(id);
    if (i < 0) return false;
    for (size_t above = size_t(i) + 1; above < count_; ++above)
        if (meet(entries_[above].rect, entries_[size_t(i)].rect)) return true;
    return false;
}

uint8_t WindowStack::frontVector(uint8_t skipped) const {
    for (size_t i = count_; i > 0; --i)
        if (entries_[i - 1].id.vector != skipped) return entries_[i - 1].id.vector;
    return 0;
}

} // namespace morvel::kernel
