#pragma once
// The screen saver's settings as the registry holds them, below the desktop's section: whether
// it runs, after how many idle minutes, and what it shows. The desktop reads them at load and
// again when told that the look changed; Graphics Settings writes them.
#include <cstddef>
#include <cstdint>

namespace morvel::saver {

// The entries' names, and their key paths.
constexpr const char* SWITCH_NAME = "Screen Saver";
constexpr const char* MINUTES_NAME = "Saver Minutes";
constexpr const char* PICTURE_NAME = "Saver Picture";
constexpr const char* SWITCH_KEY = "[HKEY_LOCAL_MACHINE]|[Desktop],Screen Saver,";
constexpr const char* MINUTES_KEY = "[HKEY_LOCAL_MACHINE]|[Desktop],Saver Minutes,";
constexpr const char* PICTURE_KEY = "[HKEY_LOCAL_MACHINE]|[Desktop],Saver Picture,";

constexpr int MIN_MINUTES = 1, MAX_MINUTES = 60, DEFAULT_MINUTES = 5;
constexpr int SECONDS_PER_MINUTE = 60;

constexpr int SWITCH_COUNT = 2;
constexpr const char* SWITCH_NAMES[SWITCH_COUNT] = {"Off", "On"};

enum class Picture : uint8_t { Blank, Box };
constexpr int PICTURE_COUNT = 2;
constexpr const char* PICTURE_NAMES[PICTURE_COUNT] = {"Blank", "Bouncing Box"};

struct Settings {
    bool on = false;
    int minutes = DEFAULT_MINUTES;
    Picture picture = Picture::Blank;
    bool operator==(const Settings&) const = default;
};

// Each value as the registry writes it, blanks around it allowed, names without regard to
// case; -1 for anything else (an empty text too).
int switchValue(const char* text);  // 0 off, 1 on
int minutesValue(const char* text); // MIN_MINUTES to MAX_MINUTES
int pictureValue(const char* text); // a Picture

// The minutes as the registry holds them ("5"), into `out` of at least 3 characters.
void writeMinutes(char* out, size_t size, int minutes);

} // namespace morvel::saver
