#pragma once
// The DAC as 32-bit ARGB colours, rebuilt only when the DAC changes, and the conversion of a
// row of palette indices through it.
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/Video.h"

namespace host {

class ArgbPalette {
public:
    static constexpr size_t ENTRIES = 256;

    // Takes the DAC (ENTRIES entries); true when it differs from the one held, which is then
    // replaced and its colours rebuilt.
    bool update(const dos::DacEntry* dac);
    const dos::DacEntry* dac() const { return dac_.data(); }
    uint32_t colour(uint8_t index) const { return argb_[index]; }
    void convert(const uint8_t* indices, uint32_t* out, size_t count) const;

    // A DAC entry's 6-bit components widened to 8 bits, fully opaque.
    static uint32_t argb(dos::DacEntry entry);
    // One 6-bit DAC component widened to 8 bits.
    static uint8_t widen(uint8_t component);

private:
    std::array<dos::DacEntry, ENTRIES> dac_{};
    std::array<uint32_t, ENTRIES> argb_{};
    bool valid_ = false;
};

} // namespace host
