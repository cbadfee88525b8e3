#pragma once
// The structure of a program image file, checked before the host's dynamic loader maps it. A
// half-copied image or a foreign file whose tables point past its end would otherwise fault
// inside the loader (a bus error on the missing pages) and take the whole machine down.
#include <cstddef>
#include <cstdint>

namespace host {

// Why `bytes` cannot be loaded as a program image, in a few words; nullptr when every header,
// segment, section and dynamic table of it lies where the loader will look for it.
// The image's entry, which it must define and export as a function (checked here, before any of
// its code can run).
inline constexpr const char* PROGRAM_ENTRY_NAME = "dosProgramMain";

const char* programImageFault(const uint8_t* bytes, size_t size);

} // namespace host
