#pragma once
// The structure of a program image of the browser machine, a wasm side module, checked before
// the runtime's loader sees it. That loader reads the module's dynamic-link section trusting
// every length and count in it; and an instance loaded before is set back to the module's data
// for another start of its program. So a half-copied or foreign file must be refused here, as
// DOS refuses a bad program, and the data segments be known to lie in the module's own memory.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace host::wasm {

// `size` bytes the module's memory holds at `offset` from its base after loading; `bytes`
// points into the file.
struct DataSegment {
    uint32_t offset;
    const uint8_t* bytes;
    uint32_t size;
};

struct ImageLayout {
    // From the dynamic-link section; the alignments as exponents of two.
    uint32_t memorySize = 0, memoryAlign = 0, tableSize = 0, tableAlign = 0;
    std::vector<DataSegment> data; // the active data segments, in file order
    std::vector<std::string_view> functionExports; // the names of the functions it exports (in the file's bytes)
};

// Why `bytes` is no program image of the browser machine, in a few words; nullptr when it is
// one and `layout` is filled (it is left empty otherwise).
const char* readImage(const uint8_t* bytes, size_t size, ImageLayout& layout);

} // namespace host::wasm
