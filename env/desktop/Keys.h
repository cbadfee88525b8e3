#pragma once
// The keys the desktop reads for itself from the kernel's key buffer. A key is its byte
// (1..255); an extended key is EXTENDED + its scan code. Esc and the byte 80 never reach
// the desktop: the kernel takes them (80 is also the second byte of cursor down, so cursor
// down comes as a lone extended prefix, which is dropped).
namespace morvel::desktop {

constexpr int NO_KEY = 0;
constexpr int EXTENDED = 0x100;

namespace key {
constexpr int BACKSPACE = 8;
constexpr int TAB = 9;
constexpr int ENTER = 13;
constexpr int F1 = EXTENDED + 59;
constexpr int F2 = EXTENDED + 60;
constexpr int F5 = EXTENDED + 63;
constexpr int F6 = EXTENDED + 64;
constexpr int F10 = EXTENDED + 68;
constexpr int HOME = EXTENDED + 71;
constexpr int UP = EXTENDED + 72;
constexpr int PAGE_UP = EXTENDED + 73;
constexpr int LEFT = EXTENDED + 75;
constexpr int RIGHT = EXTENDED + 77;
constexpr int END = EXTENDED + 79;
constexpr int PAGE_DOWN = EXTENDED + 81;
constexpr int SHIFT_TAB = EXTENDED + 15;
} // namespace key

// The next key from the kernel's buffer (kernel functions 51 and 52), NO_KEY when none. A
// cursor down just before another key leaves that key whole.
int takeKey();

} // namespace morvel::desktop
