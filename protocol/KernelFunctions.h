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
    KF_SHUTDOWN = 255,
};

} // namespace morvel
