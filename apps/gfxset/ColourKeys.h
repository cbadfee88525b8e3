#pragma once
// The display's numbered colour keys (Colors,N) as the "Colors" page shows them: what each
// colours, how the windows read its number (a ramp, drawn as ramp * 16 + shade, or a palette
// index), the colour that gives, and the value a pick in the palette makes of it.
#include <cstddef>
#include <cstdint>

namespace gfxset {

enum class Reading : uint8_t { Ramp, Index };

struct ColourKey {
    int number;            // N of Colors,N
    const char* element;   // what it colours, in a few words
    Reading reading;       // how the windows of the current library read it
    int shade;             // of a ramp: the shade of the element, which the swatch shows
    const char* asRamp;    // who reads it as a ramp, or null
    const char* asIndex;   // who reads it as a palette index, or null
};

constexpr int COLOUR_KEY_COUNT = 10;
extern const ColourKey COLOUR_KEYS[COLOUR_KEY_COUNT];
constexpr int RAMP_COUNT = 16, SHADES = 16, PALETTE_SIZE = 256;

// Its readers can use the value: a ramp from 0 to 15, an index from 0 to 255.
bool usable(const ColourKey& key, int value);
// The palette index the element is drawn in: as its readers compute it, cut to 8 bits.
int swatchColour(const ColourKey& key, int value);
// A pick of palette entry `index` (0 to 255): its ramp, or the entry itself.
int pickedValue(const ColourKey& key, int index);
// "ramp 9", "index 126"; a value its readers cannot use ends in "!".
void describeValue(char* out, size_t capacity, const ColourKey& key, int value);
// "[HKEY_LOCAL_MACHINE]|[Config]|[Display]|[Colors],N,".
void colourKeyPath(char* out, size_t capacity, int number);
// The value as the registry stores it: its decimal digits, a minus sign before them.
void colourText(char* out, size_t capacity, int value);

} // namespace gfxset
