#pragma once
// The graphics driver's code on a machine of its own, driven request by request as a
// program would drive it through its vector, with the frame buffer watched.
#include <cstdint>
#include <string>
#include <vector>

#include "env/graph/Canvas.h"
#include "lib/GraphicsClient.h"

namespace fuzz {

// The machine on the driver's folder (its fonts), XMS, the staging buffer and the fonts.
void startDriver();
// A fresh screen for an input: the 640x480 mode with 256 colours, or with 16.
void freshScreen(bool sixteenColours);

// The two base-255 digits that the mailbox decodes as `value`.
void pushDecoded(uint16_t value);
// The cursor back to the first parameter; a request with its code, answered in the mailbox.
void resetParameters();
void request(morvel::GfxOp op);
uint16_t answer();

// The frame buffer as it stands, and whether every pixel outside `area` is as in `before`.
std::vector<uint8_t> screen();
bool sameOutside(const std::vector<uint8_t>& before, const graph::Rect& area);

} // namespace fuzz
