// The keys of the window as the programs read them.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "host/display/KeyMap.h"
#include "host/machine/Terminal.h"

using host::keymap::DosKey;
using host::keymap::HostKey;
using Kind = DosKey::Kind;

namespace {

// chr and ext put the case tables into the two forms a program reads. Character code 13 and
// extended code 13 are different keys, so the kind is part of what a case expects.
constexpr DosKey chr(uint8_t c) { return {Kind::Character, c}; }
constexpr DosKey ext(uint8_t c) { return {Kind::Extended, c}; }
// TEXT and NOTHING carry the same code and differ only in kind. That lets a case tell a key left
// to text input from a combination that gives the program nothing.
constexpr DosKey TEXT{Kind::Text, 0};
constexpr DosKey NOTHING{Kind::Nothing, 0};

struct KeyCase {
    const char* name;
    SDL_Keycode key;
    uint16_t modifiers;
    DosKey expected;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// KeyCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class DosKeyTest : public ::testing::TestWithParam<KeyCase> {};

// Runs once for each KeyCase of both tables below. They pass no name generator, so the generated
// test names end in an index, and the streamed name tells which key failed.
TEST_P(DosKeyTest, DeliversWhatTheBiosDelivers) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(host::keymap::dosKey(c.key, c.modifiers), c.expected) << c.name;
}

// Function keys run in blocks of ten: F1 to F10 start at 59 plain, 84 with Shift, 94 with Ctrl and
// 104 with Alt, so Ctrl+F10 is 94 + 9 = 103. F11 and F12 lie outside these blocks, from 133 on.
// Keypad keys depend on Num Lock: 8 is Up (72) without it and text with it.
INSTANTIATE_TEST_SUITE_P(KeysWithoutText, DosKeyTest, ::testing::Values(
    KeyCase{"Enter", SDLK_RETURN, KMOD_NONE, chr(13)},
    KeyCase{"KeypadEnter", SDLK_KP_ENTER, KMOD_NONE, chr(13)},
    KeyCase{"Esc", SDLK_ESCAPE, KMOD_NONE, chr(27)},
    KeyCase{"Backspace", SDLK_BACKSPACE, KMOD_NONE, chr(8)},
    KeyCase{"Tab", SDLK_TAB, KMOD_NONE, chr(9)},
    KeyCase{"ShiftTab", SDLK_TAB, KMOD_LSHIFT, ext(15)},
    KeyCase{"CtrlEnter", SDLK_RETURN, KMOD_LCTRL, chr(10)},
    KeyCase{"CtrlBackspace", SDLK_BACKSPACE, KMOD_RCTRL, chr(127)},
    KeyCase{"AltEsc", SDLK_ESCAPE, KMOD_LALT, ext(1)},
    KeyCase{"F1", SDLK_F1, KMOD_NONE, ext(59)},
    KeyCase{"F10", SDLK_F10, KMOD_NONE, ext(68)},
    KeyCase{"F11", SDLK_F11, KMOD_NONE, ext(133)},
    KeyCase{"F12", SDLK_F12, KMOD_NONE, ext(134)},
    KeyCase{"ShiftF1", SDLK_F1, KMOD_LSHIFT, ext(84)},
    KeyCase{"ShiftF10", SDLK_F10, KMOD_RSHIFT, ext(93)},
    KeyCase{"CtrlF1", SDLK_F1, KMOD_LCTRL, ext(94)},
    KeyCase{"CtrlF10", SDLK_F10, KMOD_LCTRL, ext(103)},
    KeyCase{"AltF1", SDLK_F1, KMOD_LALT, ext(104)},
    KeyCase{"AltF10", SDLK_F10, KMOD_LALT, ext(113)},
    KeyCase{"ShiftF12", SDLK_F12, KMOD_LSHIFT, ext(136)},
    KeyCase{"AltF11", SDLK_F11, KMOD_LALT, ext(139)},
    KeyCase{"Home", SDLK_HOME, KMOD_NONE, ext(71)},
    KeyCase{"Up", SDLK_UP, KMOD_NONE, ext(72)},
    KeyCase{"PageUp", SDLK_PAGEUP, KMOD_NONE, ext(73)},
    KeyCase{"Left", SDLK_LEFT, KMOD_NONE, ext(75)},
    KeyCase{"Right", SDLK_RIGHT, KMOD_NONE, ext(77)},
    KeyCase{"End", SDLK_END, KMOD_NONE, ext(79)},
    KeyCase{"Down", SDLK_DOWN, KMOD_NONE, ext(80)},
    KeyCase{"PageDown", SDLK_PAGEDOWN, KMOD_NONE, ext(81)},
    KeyCase{"Insert", SDLK_INSERT, KMOD_NONE, ext(82)},
    KeyCase{"Delete", SDLK_DELETE, KMOD_NONE, ext(83)},
    KeyCase{"ShiftUpIsUp", SDLK_UP, KMOD_LSHIFT, ext(72)},
    KeyCase{"CtrlLeft", SDLK_LEFT, KMOD_LCTRL, ext(115)},
    KeyCase{"CtrlHome", SDLK_HOME, KMOD_LCTRL, ext(119)},
    KeyCase{"AltDelete", SDLK_DELETE, KMOD_LALT, ext(163)},
    KeyCase{"KeypadUpWithoutNumLock", SDLK_KP_8, KMOD_NONE, ext(72)},
    KeyCase{"KeypadInsertWithoutNumLock", SDLK_KP_0, KMOD_NONE, ext(82)},
    KeyCase{"KeypadDeleteWithoutNumLock", SDLK_KP_PERIOD, KMOD_NONE, ext(83)},
    KeyCase{"KeypadDigitWithNumLockIsText", SDLK_KP_8, KMOD_NUM, TEXT},
    KeyCase{"CtrlAltF1HasNoCode", SDLK_F1, KMOD_LCTRL | KMOD_LALT, NOTHING}));

// Ctrl with a letter gives its place in the alphabet, so C is 3 and Z is 26, and Shift changes
// nothing. Alt with a digit follows the keyboard row, which puts 0 after 9: 1 is 120, 9 is 128, 0
// is 129. Right Alt, or Ctrl and Alt together, leaves Q to text, because layouts with AltGr type
// characters that way.
INSTANTIATE_TEST_SUITE_P(Combinations, DosKeyTest, ::testing::Values(
    KeyCase{"LetterIsText", SDLK_a, KMOD_NONE, TEXT},
    KeyCase{"ShiftLetterIsText", SDLK_a, KMOD_LSHIFT, TEXT},
    KeyCase{"ShiftKeyAloneIsText", SDLK_LSHIFT, KMOD_LSHIFT, TEXT},
    KeyCase{"AltA", SDLK_a, KMOD_LALT, ext(30)},
    KeyCase{"AltZ", SDLK_z, KMOD_LALT, ext(44)},
    KeyCase{"ShiftAltA", SDLK_a, KMOD_LALT | KMOD_LSHIFT, ext(30)},
    KeyCase{"Alt1", SDLK_1, KMOD_LALT, ext(120)},
    KeyCase{"Alt9", SDLK_9, KMOD_LALT, ext(128)},
    KeyCase{"Alt0", SDLK_0, KMOD_LALT, ext(129)},
    KeyCase{"AltMinus", SDLK_MINUS, KMOD_LALT, ext(130)},
    KeyCase{"AltEquals", SDLK_EQUALS, KMOD_LALT, ext(131)},
    KeyCase{"AltCommaHasNoCode", SDLK_COMMA, KMOD_LALT, NOTHING},
    KeyCase{"CtrlA", SDLK_a, KMOD_LCTRL, chr(1)},
    KeyCase{"CtrlZ", SDLK_z, KMOD_RCTRL, chr(26)},
    KeyCase{"CtrlShiftC", SDLK_c, KMOD_LCTRL | KMOD_LSHIFT, chr(3)},
    KeyCase{"CtrlLeftBracket", SDLK_LEFTBRACKET, KMOD_LCTRL, chr(27)},
    KeyCase{"CtrlDigitHasNoCode", SDLK_1, KMOD_LCTRL, NOTHING},
    KeyCase{"RightAltIsAltGrText", SDLK_q, KMOD_RALT, TEXT},
    KeyCase{"CtrlAltIsAltGrText", SDLK_q, KMOD_LCTRL | KMOD_LALT, TEXT}));

TEST(DosKey, AltLetterGivesTheScanCodeOfItsKeyboardRow) {
    struct Row {
        std::string_view letters;
        uint8_t firstScan;
    };
    // Scan codes rise by one along each row but jump between rows: P is 16 + 9 = 25, while A
    // starts again at 30.
    for (Row row : {Row{"qwertyuiop", 16}, Row{"asdfghjkl", 30}, Row{"zxcvbnm", 44}}) {
        for (size_t i = 0; i < row.letters.size(); ++i) {
            // SDL letter keycodes follow the alphabet, not the keyboard. S is therefore SDLK_a +
            // 18, while its expected scan code is 30 + 1 = 31.
            SDL_Keycode key = SDLK_a + (row.letters[i] - 'a');
            EXPECT_EQ(host::keymap::dosKey(key, KMOD_LALT), ext(uint8_t(row.firstScan + i))) << row.letters[i];
        }
    }
}

struct HostCase {
    const char* name;
    SDL_Keycode key;
    uint16_t modifiers;
    HostKey expected;
};

void PrintTo(const HostCase& c, std::ostream* os) { *os << c.name; }

class HostKeyTest : public ::testing::TestWithParam<HostCase> {};

// hostKey sees the same key and modifiers as dosKey, and HostKey::None marks a combination the
// window does not claim.
TEST_P(HostKeyTest, TakesOnlyItsCombinations) {
    const HostCase& c = GetParam();
    EXPECT_EQ(host::keymap::hostKey(c.key, c.modifiers), c.expected) << c.name;
}

// Either Alt or either Ctrl will do, but Ctrl and Alt together match neither command. Right Alt
// counts here, although dosKey leaves Right Alt with Q to text.
INSTANTIATE_TEST_SUITE_P(All, HostKeyTest, ::testing::Values(
    HostCase{"AltEnter", SDLK_RETURN, KMOD_LALT, HostKey::ToggleFullscreen},
    HostCase{"RightAltEnter", SDLK_RETURN, KMOD_RALT, HostKey::ToggleFullscreen},
    HostCase{"AltKeypadEnter", SDLK_KP_ENTER, KMOD_LALT, HostKey::ToggleFullscreen},
    HostCase{"CtrlF5", SDLK_F5, KMOD_LCTRL, HostKey::Screenshot},
    HostCase{"RightCtrlF5", SDLK_F5, KMOD_RCTRL, HostKey::Screenshot},
    HostCase{"EnterAlone", SDLK_RETURN, KMOD_NONE, HostKey::None},
    HostCase{"F5Alone", SDLK_F5, KMOD_NONE, HostKey::None},
    HostCase{"AltF5", SDLK_F5, KMOD_LALT, HostKey::None},
    HostCase{"CtrlAltEnter", SDLK_RETURN, KMOD_LCTRL | KMOD_LALT, HostKey::None},
    HostCase{"CtrlAltF5", SDLK_F5, KMOD_LCTRL | KMOD_LALT, HostKey::None}));

// Takes the length from the list, so codes above 7Fh can be written as numbers beside plain
// characters.
std::string bytes(std::initializer_list<uint8_t> list) { return std::string(list.begin(), list.end()); }

TEST(Cp437, KeepsPrintableAscii) {
    std::string text = " Hello, World! ~0123456789";
    EXPECT_EQ(host::keymap::cp437FromUtf8(text), text);
}

TEST(Cp437, AgreesWithTheTerminalForTheWholeUpperHalf) {
    // The counter is an int because a uint8_t would wrap from FFh to 0 and the loop would never
    // end. Each code goes out through Terminal::utf8 and must come back as the same single byte.
    for (int c = 0x80; c <= 0xFF; ++c) {
        std::string utf8 = host::Terminal::utf8(uint8_t(c));
        EXPECT_EQ(host::keymap::cp437FromUtf8(utf8), bytes({uint8_t(c)})) << "code " << c;
    }
}

TEST(Cp437, MapsCharactersOfOtherLayouts) {
    struct Case {
        const char* utf8;
        std::string expected;
    };
    for (const Case& c : {Case{"\u00e9", bytes({0x82})},       // é
                          Case{"\u00df", bytes({0xE1})},       // ß
                          Case{"\u00d1o", bytes({0xA5, 'o'})}, // Ño
                          Case{"\u00bd", bytes({0xAB})},       // ½
                          Case{"\u2591", bytes({0xB0})},       // light shade
                          Case{"\u00a0", bytes({0xFF})}}) {    // no-break space
        EXPECT_EQ(host::keymap::cp437FromUtf8(c.utf8), c.expected) << c.utf8;
    }
}

TEST(Cp437, DropsWhatItCannotType) {
    struct Case {
        const char* name;
        std::string utf8;
        std::string expected;
    };
    // Malformed input loses only its bad bytes. In E2 82 ( the lead byte promises three bytes, but
    // the bracket is no continuation and must survive. C0 AF would decode to 2Fh, a slash in
    // overlong form, ED A0 80 to the surrogate D800h, and F4 90 80 80 to 110000h, past the last
    // code point 10FFFFh.
    for (const Case& c : {Case{"euro sign", "a\u20acb", "ab"},
                          Case{"ideographs", "\u65e5\u672c", ""},
                          Case{"four-byte character", "\U0001F600x", "x"},
                          Case{"control characters", "\t\x01\x7f", ""},
                          Case{"cut sequence", "\xc3", ""},
                          Case{"cut sequence before ascii", "\xe2\x82(", "("},
                          Case{"overlong slash", "\xc0\xaf", ""},
                          Case{"surrogate", "\xed\xa0\x80", ""},
                          Case{"beyond unicode", "\xf4\x90\x80\x80z", "z"},
                          Case{"stray continuation", "\x80\xbf!", "!"}}) {
        EXPECT_EQ(host::keymap::cp437FromUtf8(c.utf8), c.expected) << c.name;
    }
}

TEST(Cp437, HasNoCodeForControlCharactersOrTheUnknown) {
    EXPECT_FALSE(host::keymap::cp437(U'\n').has_value());
    EXPECT_FALSE(host::keymap::cp437(U'\x7f').has_value());
    EXPECT_FALSE(host::keymap::cp437(U'\u263a').has_value()); // drawn as 01h, typed as Ctrl+A
    // The code point is not passed through as a byte: U+00FF is ÿ at 98h, while byte FFh belongs
    // to the no-break space. Comparing the optional itself makes an empty result fail the check
    // instead of throwing.
    EXPECT_EQ(host::keymap::cp437(U'\u00ff'), 0x98);
}

} // namespace
