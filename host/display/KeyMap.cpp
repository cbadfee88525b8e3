/*
 * Turns SDL key presses into BIOS key codes, and typed UTF-8 text into code page 437 bytes. For a
 * press, dosKey folds the modifiers into one Held state, maps the keypad to cursor keys, tries the
 * function and special keys, and last the printable ones. A result of kind Text leaves the
 * character to a text event, whose string goes through cp437FromUtf8. hostKey must be asked before
 * dosKey, which does not know the host's own combinations. No state is kept between calls.
 */
#include "host/display/KeyMap.h"

#include <array>

#include "host/machine/BiosKeys.h"
#include "host/machine/CodePage437.h"

namespace host::keymap {

namespace {

using Kind = DosKey::Kind;

constexpr DosKey chr(uint8_t code) { return {Kind::Character, code}; }
constexpr DosKey ext(uint8_t code) { return {Kind::Extended, code}; }
constexpr DosKey NOTHING{Kind::Nothing, 0};
constexpr DosKey TEXT{Kind::Text, 0};

namespace ch = bios::ch;
namespace scan = bios::scan;
using bios::LETTER_SCAN;

enum class Held : uint8_t { None, Shift, Ctrl, Alt, CtrlAlt };

// Alt is the left key only: the right one is AltGr on many layouts, whose characters come as
// text. Ctrl and Alt together are AltGr too on some systems.
Held held(uint16_t modifiers) {
    bool alt = modifiers & KMOD_LALT;
    bool ctrl = modifiers & KMOD_CTRL;
    // The order ranks the modifiers: Ctrl+Shift counts as Ctrl, and Shift matters only when
    // neither left Alt nor Ctrl is held.
    if (alt && ctrl) return Held::CtrlAlt;
    if (alt) return Held::Alt;
    if (ctrl) return Held::Ctrl;
    if (modifiers & KMOD_SHIFT) return Held::Shift;
    return Held::None;
}

// One key's codes by Held state. Ctrl and Alt together have no column; pick answers NOTHING for
// them.
struct SpecialKey {
    SDL_Keycode key;
    DosKey plain, shift, ctrl, alt;
};

// Alt+Enter is the host's; it never gets here.
constexpr std::array SPECIAL_KEYS = {
    SpecialKey{SDLK_RETURN, chr(ch::ENTER), chr(ch::ENTER), chr(ch::LINE_FEED), NOTHING},
    SpecialKey{SDLK_ESCAPE, chr(ch::ESC), chr(ch::ESC), chr(ch::ESC), ext(scan::ALT_ESC)},
    SpecialKey{SDLK_BACKSPACE, chr(ch::BACKSPACE), chr(ch::BACKSPACE), chr(ch::DELETE),
               ext(scan::ALT_BACKSPACE)},
    SpecialKey{SDLK_TAB, chr(ch::TAB), ext(scan::SHIFT_TAB), ext(scan::CTRL_TAB), ext(scan::ALT_TAB)},
    SpecialKey{SDLK_F11, ext(scan::F11), ext(scan::SHIFT_F11), ext(scan::CTRL_F11), ext(scan::ALT_F11)},
    SpecialKey{SDLK_F12, ext(scan::F12), ext(scan::SHIFT_F12), ext(scan::CTRL_F12), ext(scan::ALT_F12)},
    SpecialKey{SDLK_HOME, ext(scan::HOME), ext(scan::HOME), ext(scan::CTRL_HOME), ext(scan::ALT_HOME)},
    SpecialKey{SDLK_UP, ext(scan::UP), ext(scan::UP), ext(scan::CTRL_UP), ext(scan::ALT_UP)},
    SpecialKey{SDLK_PAGEUP, ext(scan::PAGE_UP), ext(scan::PAGE_UP), ext(scan::CTRL_PAGE_UP),
               ext(scan::ALT_PAGE_UP)},
    SpecialKey{SDLK_LEFT, ext(scan::LEFT), ext(scan::LEFT), ext(scan::CTRL_LEFT), ext(scan::ALT_LEFT)},
    SpecialKey{SDLK_RIGHT, ext(scan::RIGHT), ext(scan::RIGHT), ext(scan::CTRL_RIGHT), ext(scan::ALT_RIGHT)},
    SpecialKey{SDLK_END, ext(scan::END), ext(scan::END), ext(scan::CTRL_END), ext(scan::ALT_END)},
    SpecialKey{SDLK_DOWN, ext(scan::DOWN), ext(scan::DOWN), ext(scan::CTRL_DOWN), ext(scan::ALT_DOWN)},
    SpecialKey{SDLK_PAGEDOWN, ext(scan::PAGE_DOWN), ext(scan::PAGE_DOWN), ext(scan::CTRL_PAGE_DOWN),
               ext(scan::ALT_PAGE_DOWN)},
    SpecialKey{SDLK_INSERT, ext(scan::INSERT), ext(scan::INSERT), ext(scan::CTRL_INSERT),
               ext(scan::ALT_INSERT)},
    SpecialKey{SDLK_DELETE, ext(scan::DEL), ext(scan::DEL), ext(scan::CTRL_DELETE), ext(scan::ALT_DELETE)},
};

// The keypad: Enter always; without Num Lock the digit keys are the cursor keys. With Num Lock
// their digits come as text.
SDL_Keycode keypadKey(SDL_Keycode key, uint16_t modifiers) {
    if (key == SDLK_KP_ENTER) return SDLK_RETURN;
    // The keypad code kept here matches no special key and is not printable, so dosKey answers
    // TEXT and the digit's own text event delivers it.
    if (modifiers & KMOD_NUM) return key;
    switch (key) {
    case SDLK_KP_7: return SDLK_HOME;
    case SDLK_KP_8: return SDLK_UP;
    case SDLK_KP_9: return SDLK_PAGEUP;
    case SDLK_KP_4: return SDLK_LEFT;
    case SDLK_KP_6: return SDLK_RIGHT;
    case SDLK_KP_1: return SDLK_END;
    case SDLK_KP_2: return SDLK_DOWN;
    case SDLK_KP_3: return SDLK_PAGEDOWN;
    case SDLK_KP_0: return SDLK_INSERT;
    case SDLK_KP_PERIOD: return SDLK_DELETE;
    default: return key;
    }
}

DosKey pick(const SpecialKey& k, Held h) {
    switch (h) {
    case Held::None: return k.plain;
    case Held::Shift: return k.shift;
    case Held::Ctrl: return k.ctrl;
    case Held::Alt: return k.alt;
    case Held::CtrlAlt: break;
    }
    return NOTHING;
}

std::optional<DosKey> functionKey(SDL_Keycode key, Held h) {
    // Relies on SDL numbering F1 to F10 in a row; F11 and F12 are found in SPECIAL_KEYS instead.
    // F3 gives n = 2, so its plain code is scan::F1 + 2.
    if (key < SDLK_F1 || key > SDLK_F10) return std::nullopt;
    uint8_t n = uint8_t(key - SDLK_F1);
    switch (h) {
    case Held::None: return ext(uint8_t(scan::F1 + n));
    case Held::Shift: return ext(uint8_t(scan::SHIFT_F1 + n));
    case Held::Ctrl: return ext(uint8_t(scan::CTRL_F1 + n));
    case Held::Alt: return ext(uint8_t(scan::ALT_F1 + n));
    case Held::CtrlAlt: break;
    }
    // Not the same as nullopt: NOTHING says the key was recognised and has no code, which ends the
    // search in dosKey.
    return NOTHING;
}

std::optional<DosKey> specialKey(SDL_Keycode key, Held h) {
    if (auto f = functionKey(key, h)) return f;
    for (const SpecialKey& k : SPECIAL_KEYS) {
        if (k.key == key) return pick(k, h);
    }
    return std::nullopt;
}

bool isPrintable(SDL_Keycode key) {
    // SDL sets this mask bit in the codes of keys without a character, such as arrows and Shift
    // itself. Other codes are the character's value, so those below the space are control
    // characters.
    return !(key & SDLK_SCANCODE_MASK) && key >= ' ' && key != SDLK_DELETE;
}

DosKey altPrintable(SDL_Keycode key) {
    // The letter's place in the alphabet is the index: Alt+C reads LETTER_SCAN[2].
    if (key >= SDLK_a && key <= SDLK_z) return ext(LETTER_SCAN[size_t(key - SDLK_a)]);
    if (key >= SDLK_1 && key <= SDLK_9) return ext(uint8_t(scan::ALT_1 + (key - SDLK_1)));
    // The character 0 comes before 1, so the range above cannot cover it.
    if (key == SDLK_0) return ext(scan::ALT_0);
    if (key == SDLK_MINUS) return ext(scan::ALT_MINUS);
    if (key == SDLK_EQUALS) return ext(scan::ALT_EQUALS);
    return NOTHING;
}

DosKey ctrlPrintable(SDL_Keycode key) {
    // Counts up from Ctrl+A: Ctrl+C is CTRL_A + 2.
    if (key >= SDLK_a && key <= SDLK_z) return chr(uint8_t(ch::CTRL_A + (key - SDLK_a)));
    switch (key) {
    case SDLK_LEFTBRACKET: return chr(ch::CTRL_LEFT_BRACKET);
    case SDLK_BACKSLASH: return chr(ch::CTRL_BACKSLASH);
    case SDLK_RIGHTBRACKET: return chr(ch::CTRL_RIGHT_BRACKET);
    case SDLK_MINUS: return chr(ch::CTRL_MINUS);
    default: return NOTHING;
    }
}


constexpr char32_t FIRST_PRINTABLE = 0x20, LAST_ASCII = 0x7E;
constexpr char32_t SURROGATE_FIRST = 0xD800, SURROGATE_LAST = 0xDFFF, LAST_CODE_POINT = 0x10FFFF;

// One character of UTF-8 from `text` at `i`, which moves past it; none for a malformed
// sequence, of which one byte is skipped.
std::optional<char32_t> decodeUtf8(std::string_view text, size_t& i) {
    // The caller must ensure i < text.size(). The lead byte is consumed at once, so even a failure
    // makes progress.
    auto lead = uint8_t(text[i++]);
    if (lead < 0x80) return lead;
    int more = 0;
    char32_t cp = 0, least = 0;
    // The lead byte gives the number of continuation bytes, its own payload bits, and the least
    // value that needs this length. For C3 A9, cp starts at 3 and becomes 3 << 6 | 0x29 = 0xE9.
    if ((lead & 0xE0) == 0xC0) {
        more = 1, cp = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        more = 2, cp = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        more = 3, cp = lead & 0x07, least = 0x10000;
    } else {
        return std::nullopt;
    }
    // A separate index leaves i just past the lead byte on failure. In E2 82 41 the third byte is
    // no continuation: E2 is dropped, then 82 as a bad lead, and 41 still comes out as A.
    size_t j = i;
    for (int k = 0; k < more; ++k, ++j) {
        if (j >= text.size() || (uint8_t(text[j]) & 0xC0) != 0x80) return std::nullopt;
        cp = cp << 6 | (uint8_t(text[j]) & 0x3F);
    }
    // Rejects overlong forms, surrogates and values beyond Unicode: C0 80 decodes to 0, below the
    // least 0x80 for two bytes.
    if (cp < least || cp > LAST_CODE_POINT || (cp >= SURROGATE_FIRST && cp <= SURROGATE_LAST))
        return std::nullopt;
    i = j;
    return cp;
}

} // namespace

HostKey hostKey(SDL_Keycode key, uint16_t modifiers) {
    bool ctrl = modifiers & KMOD_CTRL;
    bool alt = modifiers & KMOD_ALT;
    // Either Alt key counts here, unlike in held(), which looks at the left one only.
    if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && alt && !ctrl) return HostKey::ToggleFullscreen;
    if (key == SDLK_F5 && ctrl && !alt) return HostKey::Screenshot;
    return HostKey::None;
}

DosKey dosKey(SDL_Keycode key, uint16_t modifiers) {
    Held h = held(modifiers);
    // Must precede the special key search, so that keypad 7 without Num Lock is found as Home.
    key = keypadKey(key, modifiers);
    if (auto special = specialKey(key, h)) return *special;
    if (!isPrintable(key)) return TEXT;
    switch (h) {
    case Held::Alt: return altPrintable(key);
    case Held::Ctrl: return ctrlPrintable(key);
    // Plain, shifted and Ctrl+Alt presses depend on the keyboard layout, so their character is
    // left to the text event.
    default: return TEXT;
    }
}

std::optional<uint8_t> cp437(char32_t codePoint) {
    if (codePoint >= FIRST_PRINTABLE && codePoint <= LAST_ASCII) return uint8_t(codePoint);
    return cp437UpperHalfByte(codePoint);
}

std::string cp437FromUtf8(std::string_view utf8) {
    std::string out;
    // No step in the loop header: decodeUtf8 advances i by at least one byte each time.
    for (size_t i = 0; i < utf8.size();) {
        if (auto cp = decodeUtf8(utf8, i)) {
            if (auto byte = cp437(*cp)) out += char(*byte);
        }
    }
    return out;
}

} // namespace host::keymap
