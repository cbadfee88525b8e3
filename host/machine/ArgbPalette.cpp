/*
 * Keeps a copy of the last DAC beside its finished ARGB colours, so update computes only the
 * entries that changed and convert is one table read a pixel.
 */
#include "host/machine/ArgbPalette.h"

namespace host {

namespace {

constexpr uint32_t OPAQUE = 0xFF000000u;
constexpr uint8_t DAC_MAX = 63;
constexpr uint32_t CHANNEL_MAX = 255;

bool same(const dos::DacEntry& a, const dos::DacEntry& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

} // namespace

// The mask bounds the input and the division truncates: 63 gives 255, 32 gives 8160 / 63 = 129.
uint8_t ArgbPalette::widen(uint8_t component) { return uint8_t((component & DAC_MAX) * CHANNEL_MAX / DAC_MAX); }

uint32_t ArgbPalette::argb(dos::DacEntry e) {
    return OPAQUE | uint32_t(widen(e.red)) << 16 | uint32_t(widen(e.green)) << 8 | widen(e.blue);
}

bool ArgbPalette::update(const dos::DacEntry* dac) {
    bool changed = !valid_;
    for (size_t i = 0; i < ENTRIES; ++i) {
        // Before the first update the zeroed dac_ would match a black entry and leave its colour 0
        // instead of opaque black, so valid_ must be tested too.
        if (valid_ && same(dac_[i], dac[i])) continue;
        dac_[i] = dac[i];
        argb_[i] = argb(dac[i]);
        changed = true;
    }
    valid_ = true;
    return changed;
}

void ArgbPalette::convert(const uint8_t* indices, uint32_t* out, size_t count) const {
    for (size_t i = 0; i < count; ++i) out[i] = argb_[indices[i]];
}

} // namespace host
