#include "ColourKeys.h"

#include <cstdio>

namespace gfxset {

// Each key's readers in the window and control library: the current windows, buttons, labels
// and panels take keys 1, 2, 4 and 5 as ramps; the tab strip, the text line, the older
// library's windows and buttons and the information window's labels take the numbers as
// palette indices.
const ColourKey COLOUR_KEYS[COLOUR_KEY_COUNT] = {
    {1, "Frame, faces", Reading::Ramp, 10, "window frames, buttons, labels", "tabs, older windows"},
    {2, "Title bar", Reading::Ramp, 5, "title bars", "tab and edge shadows"},
    {3, "Highlights", Reading::Index, 0, nullptr, "tab, edge and older highlights"},
    {4, "Buttons", Reading::Ramp, 11, "gradient buttons", "dark edges of tabs"},
    {5, "Title text", Reading::Ramp, 14, "title text and its shadow", nullptr},
    {6, "Title shadow", Reading::Index, 0, nullptr, "older windows' title shadow"},
    {7, "16c. stripes", Reading::Index, 0, nullptr, "older title stripes, 16 colours"},
    {8, "Label text", Reading::Index, 0, nullptr, "the information window's text"},
    {11, "Title stripes", Reading::Index, 0, nullptr, "older windows' title stripes"},
    {13, "Label shade", Reading::Index, 0, nullptr, "the information window's shadow"},
};

bool usable(const ColourKey& key, int value) {
    return value >= 0 && value < (key.reading == Reading::Ramp ? RAMP_COUNT : PALETTE_SIZE);
}

int swatchColour(const ColourKey& key, int value) {
    const int index = key.reading == Reading::Ramp ? value * SHADES + key.shade : value;
    return index & 0xFF;
}

int pickedValue(const ColourKey& key, int index) {
    return key.reading == Reading::Ramp ? (index & 0xFF) / SHADES : index & 0xFF;
}

void describeValue(char* out, size_t capacity, const ColourKey& key, int value) {
    std::snprintf(out, capacity, "%s %d%s", key.reading == Reading::Ramp ? "ramp" : "index", value,
                  usable(key, value) ? "" : "!");
}

void colourKeyPath(char* out, size_t capacity, int number) {
    std::snprintf(out, capacity, "[HKEY_LOCAL_MACHINE]|[Config]|[Display]|[Colors],%d,", number);
}

void colourText(char* out, size_t capacity, int value) { std::snprintf(out, capacity, "%d", value); }

} // namespace gfxset
