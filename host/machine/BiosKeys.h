#pragma once
// The keyboard buffer of the IBM PC BIOS keyboard services (INT 16h): the bytes of keys with a
// character, and the extended codes of keys without one, which are read as 0 then the code.
#include <array>
#include <cstdint>

namespace host::bios {

constexpr uint8_t EXTENDED_PREFIX = 0;

// Characters the keyboard gives for keys that produce no text input.
namespace ch {
constexpr uint8_t BACKSPACE = 8, TAB = 9, LINE_FEED = 10, ENTER = 13, ESC = 27, DELETE = 127;
constexpr uint8_t CTRL_A = 1;                                                 // .. Ctrl+Z = 26
constexpr uint8_t CTRL_LEFT_BRACKET = 27, CTRL_BACKSLASH = 28, CTRL_RIGHT_BRACKET = 29, CTRL_MINUS = 31;
} // namespace ch

// The extended codes, read as EXTENDED_PREFIX then the code.
namespace scan {
constexpr uint8_t ALT_ESC = 1, ALT_BACKSPACE = 14, SHIFT_TAB = 15;
constexpr uint8_t F1 = 59, SHIFT_F1 = 84, CTRL_F1 = 94, ALT_F1 = 104;  // .. F10 nine on
constexpr uint8_t HOME = 71, UP = 72, PAGE_UP = 73, LEFT = 75, RIGHT = 77, END = 79, DOWN = 80,
                  PAGE_DOWN = 81, INSERT = 82, DEL = 83;
constexpr uint8_t CTRL_LEFT = 115, CTRL_RIGHT = 116, CTRL_END = 117, CTRL_PAGE_DOWN = 118,
                  CTRL_HOME = 119;
constexpr uint8_t ALT_1 = 120, ALT_0 = 129;                            // Alt+1 .. Alt+9, Alt+0
constexpr uint8_t ALT_MINUS = 130, ALT_EQUALS = 131, CTRL_PAGE_UP = 132;
constexpr uint8_t F11 = 133, F12 = 134, SHIFT_F11 = 135, SHIFT_F12 = 136, CTRL_F11 = 137,
                  CTRL_F12 = 138, ALT_F11 = 139, ALT_F12 = 140;
constexpr uint8_t CTRL_UP = 141, CTRL_DOWN = 145, CTRL_INSERT = 146, CTRL_DELETE = 147, CTRL_TAB = 148;
constexpr uint8_t ALT_HOME = 151, ALT_UP = 152, ALT_PAGE_UP = 153, ALT_LEFT = 155, ALT_RIGHT = 157,
                  ALT_END = 159, ALT_DOWN = 160, ALT_PAGE_DOWN = 161, ALT_INSERT = 162,
                  ALT_DELETE = 163, ALT_TAB = 165;
} // namespace scan

// The scan codes of the letter keys, a to z, which Alt+letter delivers.
constexpr std::array<uint8_t, 26> LETTER_SCAN = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, // a..m
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44, // n..z
};

} // namespace host::bios
