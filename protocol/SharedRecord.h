#pragma once
// The kernel's record whose far address the hand-over file carries, and the layout of the
// system block it names.
#include <cstddef>
#include <cstdint>
#include "platform/FarPtr.h"

namespace morvel {

struct [[gnu::packed]] SharedRecord {
    uint16_t dataBlock;   // XMS handle, 10 KB
    uint16_t systemBlock; // XMS handle, 10 KB, laid out below
    dos::FarPtr mailbox;  // 1024 bytes
    dos::FarPtr scratch;  // SCRATCH_BYTES
};
static_assert(sizeof(SharedRecord) == 12);
static_assert(offsetof(SharedRecord, systemBlock) == 2);
static_assert(offsetof(SharedRecord, mailbox) == 4);
static_assert(offsetof(SharedRecord, scratch) == 8);

constexpr uint16_t SCRATCH_BYTES = 22480;

// The system block, by offset.
constexpr uint32_t SYSTEM_TEXT_OFFSET = 0;
constexpr uint32_t SYSTEM_TEXT_BYTES = 1024;
constexpr uint32_t POINTER_SHAPES_OFFSET = 1024;
constexpr uint32_t POINTER_SHAPE_BYTES = 627;
constexpr uint32_t POINTER_FILE_BYTES = 7168;
constexpr uint32_t HOME_DIRECTORY_OFFSET = 9220;
constexpr uint32_t HOME_DIRECTORY_BYTES = 256;
constexpr uint16_t SYSTEM_BLOCK_KB = 10;

} // namespace morvel
