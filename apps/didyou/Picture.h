#pragma once
// The window's picture: DYKNOW.RAW, 150 x 119 palette indices, kept in a block of extended
// memory and drawn from there a row at a time.
#include <cstdint>

#include "protocol/SharedRecord.h"

namespace morvel::didyou {

constexpr int PICTURE_WIDTH = 150, PICTURE_HEIGHT = 119;
constexpr uint32_t PICTURE_BYTES = PICTURE_WIDTH * PICTURE_HEIGHT; // 17,850: what is shown
constexpr uint16_t PICTURE_BLOCK_KB = 20;
constexpr uint32_t PICTURE_STORE_BYTES = 20000; // moved from the staging buffer into the block
constexpr uint8_t PICTURE_CLEAR = 199;          // transparent: the window shows through
static_assert(PICTURE_STORE_BYTES <= SCRATCH_BYTES && PICTURE_STORE_BYTES <= PICTURE_BLOCK_KB * 1024u);

constexpr const char* LOG_NOT_OPENED = "F Program (Did You Know) could not load his image 'dyknow.raw'";
constexpr const char* LOG_LOAD_ERROR = "F Program (Did You Know) caused an error while loading up his image";

// How much of a file of `length` bytes is read into the staging buffer, and whether it is a
// fault worth the log line: a file longer than the buffer is not read at all (it would run
// past it), a file shorter than the picture is read, its missing rows left transparent.
struct PictureReadPlan {
    uint16_t readBytes;
    bool fault;
};
PictureReadPlan planPictureRead(uint32_t length);

} // namespace morvel::didyou
