#pragma once
// The windows on the screen, from the back to the front: which window is in front, which
// window a point of the screen belongs to, which window a press belongs to until its release,
// whether the background a window holds is still what lies under it, and which part of the
// screen a window that moved or went left out of date. A window joins when
// its program draws it (kernel function 120) and leaves when it is put away (121) or its program
// ends; a program that never draws through these functions is not in it, and the kernel
// answers it as if there were no stack.
#include <cstddef>
#include <cstdint>

#include "kernel/Pointer.h"

namespace morvel::kernel {

struct WindowId {
    uint8_t vector = 0; // the program's
    uint8_t window = 0; // one of the program's windows, 0 its main one
    friend bool operator==(const WindowId&, const WindowId&) = default;
};

struct StackEntry {
    WindowId id;
    Rect rect{};
    // What the window saved when it was drawn is exactly what lies under it: nothing under it
    // has changed since, and no window that lay over it has come under it.
    bool backgroundHeld = false;
    // The desktop painted over it since it was drawn: its own picture is gone from the screen.
    bool paintedOver = false;
    // While it is in front a press anywhere is its own.
    bool takesEveryPress = false;
};

// The part of the screen that shows something out of date and is to be painted again, said
// once: the smallest rectangle around everything owed since the last look.
struct OwedArea {
    bool any = false;
    Rect area{};
};

// How a program is to take the pointer and the buttons in its next steps (kernel function 122).
enum class WindowInput : uint8_t {
    Elsewhere = 0, // not its own: the pointer is outside all its windows and the buttons are up
    Mine = 1,      // its own, as the input state says
    Raise = 2,     // a press on a covered window of its own: draw that one again, in front, and
                   // the press is its own from then on
};

// The front-most window of `entries` (back first) whose rectangle holds the point, -1 for none.
int windowAt(const StackEntry* entries, size_t count, int x, int y);

class WindowStack {
public:
    static constexpr size_t CAPACITY = 8; // three programs' windows, the desktop's three and its menu

    // The window was drawn at `rect` and is in front now; it joins when it is new. The answer
    // says whether it keeps the background it holds: it was drawn at the same place before and
    // its picture is still on the screen, so that a fresh save would hold the window itself.
    // False (save afresh), and nothing joins, when the stack is full. A window the desktop
    // painted over is being drawn again where it lies in the pile: it keeps its place.
    bool show(WindowId id, Rect rect, bool takesEveryPress = false);
    // The window is put away; `putBack` when it puts back the background it saved at its last
    // draw (nothing at all else). What it leaves out of date is owed: its whole place when what
    // it puts back is not what lies under it, else the parts of the windows over it that the
    // put-back paints over.
    void remove(WindowId id, bool putBack = true);
    // The program ended: windows it left in the stack put nothing back.
    void removeProgram(uint8_t vector);
    // Something outside the stack's order (the desktop's background) was drawn over `area`:
    // the windows there are gone from the screen until they are drawn again, and what was
    // owed inside it is paid.
    void painted(Rect area);
    // Something outside the stack was drawn over `area` and stays there (the kernel's box
    // with nothing to put back): owed.
    void leftOnScreen(Rect area) { owe(area); }
    OwedArea takeOwed();
    bool takeRepaintOwed() { return takeOwed().any; }
    void clear();

    // The press of the left button began at (x, y); the release that ends it.
    void pressed(int x, int y);
    void released();

    // What program `vector` makes of the input now, and which of its windows that is about
    // (the press's or the pointer's); `desktop` gives it the screen where no window is.
    // (x, y), `leftDown` and `clicked` are the kernel's input state.
    struct Input {
        WindowInput input;
        uint8_t window;
    };
    Input inputFor(uint8_t vector, bool desktop, int x, int y, bool leftDown, bool clicked) const;
    // True when the window at (x, y) is another than at the last look (none counts as one).
    bool pointerWindowChanged(int x, int y);
    // The vector of the front-most window whose program is not `skipped`, 0 for none.
    uint8_t frontVector(uint8_t skipped) const;

    // Another window lies over a part of it (false for a window not in the stack).
    bool covered(WindowId id) const;

    size_t count() const { return count_; }
    const StackEntry& entry(size_t i) const { return entries_[i]; } // 0 the back
    int indexOf(WindowId id) const;                                  // -1 when it is not in

private:
    void invalidateAbove(size_t index, Rect area); // the windows over `area` above place `index`
    void take(size_t index);
    void leave(size_t index, bool putBack);
    void owe(Rect area);

    StackEntry entries_[CAPACITY] = {};
    size_t count_ = 0;
    OwedArea owed_;
    bool pointerOnWindow_ = false;
    WindowId pointerWindow_;
    struct Press {
        bool held = false;
        bool onWindow = false; // begun on a window, else on the screen where none is
        WindowId owner;
    } press_;
};

WindowStack& windowStack();

} // namespace morvel::kernel
