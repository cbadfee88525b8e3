#pragma once
// The test applets without a window that act when the pointer comes to a spot (BOXPROBE,
// HIDER, LOGWRITE): each names its spots and what it does at each, and PointerWatch.cpp, built
// into each of them, watches the pointer. What a spot does runs once per arrival: in a slice
// that finds the pointer there when the slice before did not.
#include "runtime/Applet.h"

namespace morvel::pointerwatch {

struct Spot {
    int x, y;
    void (*arrive)();
    bool wasThere = false; // the pointer was there in the slice before
};

constexpr int MAX_SPOTS = 8;

// Supplied by each watcher: its spots, acted on in this order within a slice, and their
// number, as `countOf(spots)`.
extern Spot spots[];
extern const int spotCount;

template <int N> constexpr int countOf(const Spot (&)[N]) {
    static_assert(N <= MAX_SPOTS, "a watcher has at most MAX_SPOTS spots");
    return N;
}

void onSlice();
void nothing(); // the hooks a program without a window has nothing to do in
int onCloseQuery();

// The applet record of a watcher: its name, and what it does when it is loaded.
constexpr Applet watcher(const char* programName, void (*onCreate)() = nothing) {
    return {programName, "3.11", onCreate, onSlice, nothing, nothing, onCloseQuery, nothing};
}

} // namespace morvel::pointerwatch
