#pragma once
// The kernel functions programs call through INT 0x91, by number: one list for the kernel
// that serves them and the client calls that send them.
#include <cstdint>

namespace morvel {

enum KernelFunction : uint8_t {
    KF_SET_DEFAULT_PALETTE = 1,
    KF_HIDE_POINTER = 3,
    KF_SHOW_POINTER = 4,
    KF_POINTER_IN_RECT = 6,
    KF_SET_POINTER_SHAPE = 7,
    KF_LOOKUP_SYSTEM_TEXT = 8,
    KF_POINTER_VISIBLE = 9,
    KF_POLL_INPUT = 12,
    KF_LEFT_DOWN = 13,
    KF_RIGHT_DOWN = 14,
    KF_WRITE_LOG = 15,
    KF_FREE_LOG = 16,
    KF_LOG_INFO = 17,
    KF_POINTER_IN_RECT_TOO = 18,
    KF_NOTIFY_DESKTOP = 19,
    KF_FONT_INFO = 20,
    KF_CLICKED = 21,
    KF_CLICKED_TOO = 22,
    KF_SET_POINTER_SHAPE_TOO = 25, // the same as 7; the client calls it changePointerShape
    KF_GET_POINTER_SHAPE = 26,
    KF_SET_POINTER_BOUNDS = 33,
    KF_RESET_POINTER_BOUNDS = 34,
    KF_SET_POINTER_POS = 35,
    KF_GET_POINTER_POS = 36,
    KF_SET_WORK_AREA = 37,
    KF_GRAPHICS_MODE = 39,
    KF_SCREEN_WIDTH = 40,
    KF_SCREEN_HEIGHT = 41,
    KF_INPUT_STATE = 42,
    KF_HOME_DIRECTORY = 43,
    KF_START_PROGRAM = 48,
    KF_MESSAGE_BOX = 50,
    KF_KEY_AVAILABLE = 51,
    KF_READ_KEY = 52,
    KF_WINDOW_ACTION = 53,
    KF_LAST_STARTED = 54,
    KF_REGISTRY_GET = 55,
    KF_REGISTRY_SET = 56,
    // The window stack: which window is in front and which one the pointer and a press
    // belong to. A window library that draws through them keeps its program's input to its
    // own windows; a program that never calls them is answered as before.
    KF_WINDOW_SHOWN = 120,   // vector, window, left, top, right, bottom -> 1 to keep the held background
    KF_WINDOW_GONE = 121,    // vector, window
    KF_WINDOW_INPUT = 122,   // vector -> how its windows take the input now, which window,
                             // 1 when another window lies over its main window
    KF_FRONT_WINDOW = 123,   // vector skipped -> the front-most other program's vector (0 for none),
                             // 1 when what a window put back is to be painted again (said once),
                             // 1 when keys wait in the buffer (the keyboard is not polled)
    KF_SCREEN_PAINTED = 124, // left, top, right, bottom: drawn over outside the stack's order
    KF_GET_WORK_AREA = 125,  // -> left, top, right, bottom: where windows may be moved
    KF_WINDOW_COVERED = 126, // vector, window -> 1 when another window lies over a part of it
    KF_STACK_WINDOW = 127,   // place (0 the back) -> vector, window; 0, 0 past the front
    // The user's absence: seconds since the last key, button change or pointer move (at most
    // 65000), and the count of such inputs so far (on from 0 after 65024).
    KF_IDLE_TIME = 128,
    // 1 while a screen saver holds the screen, 0 when it has given it back: meanwhile every key
    // only counts as input and goes nowhere, Esc and the kernel's "P" too.
    KF_SCREEN_SAVER = 129,
    KF_SHUTDOWN = 255,
};

// Added to the window number of kernel function 120: while the window is in front, a press
// anywhere is its program's (a menu that closes when the user clicks elsewhere).
constexpr uint8_t WINDOW_TAKES_EVERY_PRESS = 0x80;

} // namespace morvel
