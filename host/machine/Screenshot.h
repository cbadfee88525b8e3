#pragma once
// Screenshots: the frame as an 8-bit palette PNG whose pixel values are the palette indices,
// with the DAC's 6-bit components widened to 8 bits.
#include <cstdint>
#include <string>

#include "platform/Video.h"

namespace host {

// `colours` is 256, or 16 for the 16-colour mode (then only each pixel's low four bits
// count). False, with nothing left behind, when the file cannot be written.
bool writeIndexedPng(const std::string& path, const uint8_t* pixels, int width, int height,
                     const dos::DacEntry* dac, int colours);

} // namespace host
