#pragma once
// Real-mode addresses of the DOS machine: a 16-bit segment and a 16-bit offset.
#include <cstdint>

#pragma GCC visibility push(default)
namespace dos {

struct [[gnu::packed]] FarPtr {
    uint16_t offset = 0;
    uint16_t segment = 0;

    constexpr uint32_t linear() const { return uint32_t(segment) * 16u + offset; }
    constexpr bool isNull() const { return offset == 0 && segment == 0; }
    constexpr uint32_t raw() const { return uint32_t(segment) << 16 | offset; }
    static constexpr FarPtr fromRaw(uint32_t v) { return FarPtr{uint16_t(v & 0xFFFF), uint16_t(v >> 16)}; }
    friend constexpr bool operator==(FarPtr a, FarPtr b) { return a.raw() == b.raw(); }
};
static_assert(sizeof(FarPtr) == 4);

} // namespace dos
#pragma GCC visibility pop
