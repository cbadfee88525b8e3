#pragma once
// The keys of the window as the BIOS keyboard buffer holds them: characters of code page 437,
// and the keys without a character as 0 then their scan code. Pure functions of SDL's key
// codes and modifier state, so that the tables can be tested without a window.
#include <SDL_keycode.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace host::keymap {

// What a key press gives the machine.
struct DosKey {
    enum class Kind : uint8_t {
        Text,      // nothing of its own: the layout's character comes as text input
        Character, // one byte
        Extended,  // 0, then `code`
        Nothing,   // a combination without a code: dropped, and so is its text
    };
    Kind kind = Kind::Text;
    uint8_t code = 0;
    bool operator==(const DosKey&) const = default;
};

// Keys the machine keeps for itself; they always carry a modifier.
enum class HostKey : uint8_t { None, ToggleFullscreen, Screenshot };

HostKey hostKey(SDL_Keycode key, uint16_t modifiers);
DosKey dosKey(SDL_Keycode key, uint16_t modifiers);

// The code page 437 byte of a Unicode character; none for characters the code page lacks and
// for control characters.
std::optional<uint8_t> cp437(char32_t codePoint);
// Text input (UTF-8) as code page 437 bytes; characters without a code and malformed
// sequences are dropped.
std::string cp437FromUtf8(std::string_view utf8);

} // namespace host::keymap
