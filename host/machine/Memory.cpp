/*
 * Hands out paragraphs of one zero-filled byte array that stands for the first 640 KB of a PC. The
 * map of blocks, ordered by segment, is the sole record of what is in use; gaps() works out the
 * free runs from it on demand, and allocation and the free-space figures are built on that.
 * Freeing is therefore just an erase, and neighbouring free runs merge by themselves. The
 * paragraph below each block is kept out of use for its control block, but nothing is written into
 * it here.
 */
#include "host/machine/Memory.h"

#include <algorithm>

namespace host {

using dos::DosError;

namespace {
constexpr uint32_t ARENA_BYTES = uint32_t(Memory::END_SEGMENT) * 16u;
} // namespace

Memory::Memory() : arena_(ARENA_BYTES, 0) {}

uint8_t* Memory::at(dos::FarPtr address, uint32_t length) {
    return atLinear(address.linear(), length);
}

uint8_t* Memory::atLinear(uint32_t linear, uint32_t length) {
    // The length is compared with what is left after `linear`, because adding the two could wrap
    // round in 32 bits. With an arena of A0000h bytes, 9FFFFh with length 2 gives null, while
    // A0000h with length 0 passes and yields the end pointer, which must not be read.
    if (linear > ARENA_BYTES || length > ARENA_BYTES - linear) return nullptr;
    return arena_.data() + linear;
}

// The free runs between blocks. A block at segment s has its control block at s - 1, so a
// run of n paragraphs holds a block of at most n - 1.
std::vector<Memory::Gap> Memory::gaps() const {
    std::vector<Gap> result;
    uint32_t cursor = FIRST_SEGMENT;
    for (const auto& [segment, block] : blocks_) {
        uint32_t mcb = segment - 1u;
        if (mcb > cursor) result.push_back({uint16_t(cursor), mcb - cursor});
        cursor = uint32_t(segment) + block.paragraphs;
    }
    // With a single block of 16 paragraphs at 0801h, its control block sits at 0800h, so there is
    // no gap before it and the cursor moves to 0811h. The last gap is then A000h - 0811h = 38895
    // paragraphs, of which 38894 (622304 bytes) can be handed out.
    if (cursor < END_SEGMENT) result.push_back({uint16_t(cursor), END_SEGMENT - cursor});
    return result;
}

DosError Memory::allocate(uint16_t paragraphs, uint16_t owner, uint16_t& segment, uint16_t* largest) {
    for (const Gap& gap : gaps()) {
        // First fit: the lowest gap that holds the block and its control block wins. The sum is
        // made in 32 bits so that a request for FFFFh paragraphs becomes 10000h and fails, where
        // 16 bits would wrap to 0 and fit anywhere. A request for 0 paragraphs still uses up one.
        if (gap.paragraphs >= uint32_t(paragraphs) + 1) {
            segment = uint16_t(gap.start + 1);
            blocks_[segment] = Block{paragraphs, owner};
            return DosError::None;
        }
    }
    if (largest) *largest = largestFreeParagraphs();
    return DosError::NotEnoughMemory;
}

DosError Memory::free(uint16_t segment) {
    auto it = blocks_.find(segment);
    if (it == blocks_.end()) return DosError::InvalidBlock;
    // The hook runs while the block is still in the map, so its size and owner can be looked up.
    // It must not free this same segment, since `it` is used again right after.
    if (onFree) onFree(segment);
    blocks_.erase(it);
    return DosError::None;
}

DosError Memory::resize(uint16_t segment, uint16_t paragraphs, uint16_t* largest) {
    auto it = blocks_.find(segment);
    if (it == blocks_.end()) return DosError::InvalidBlock;
    auto next = std::next(it);
    // A block grows in place only, up to the control block of the next one. For a block at 0801h
    // with the next at 0820h the limit is 081Fh, leaving room for 1Eh (30) paragraphs in all, not
    // 30 more. When that is too little the block keeps its old size.
    uint32_t limit = next == blocks_.end() ? END_SEGMENT : uint32_t(next->first) - 1u;
    uint32_t room = limit - segment;
    if (paragraphs > room) {
        if (largest) *largest = uint16_t(room);
        return DosError::NotEnoughMemory;
    }
    it->second.paragraphs = paragraphs;
    return DosError::None;
}

uint16_t Memory::sizeOf(uint16_t segment) const {
    auto it = blocks_.find(segment);
    return it == blocks_.end() ? 0 : it->second.paragraphs;
}

uint16_t Memory::ownerOf(uint16_t segment) const {
    auto it = blocks_.find(segment);
    return it == blocks_.end() ? 0 : it->second.owner;
}

void Memory::setOwner(uint16_t segment, uint16_t owner) {
    auto it = blocks_.find(segment);
    if (it != blocks_.end()) it->second.owner = owner;
}

void Memory::freeOwnedBy(uint16_t owner) {
    // Segments are collected first because free() erases from the map, which would invalidate the
    // iterator of a loop still walking it.
    std::vector<uint16_t> owned;
    for (auto& [s, b] : blocks_)
        if (b.owner == owner) owned.push_back(s);
    for (uint16_t s : owned) free(s);
}

uint16_t Memory::largestFreeParagraphs() const {
    uint32_t best = 0;
    // A gap has at least one paragraph, so taking off the control block cannot go below zero. With
    // no gaps the result stays 0.
    for (const Gap& gap : gaps()) best = std::max(best, gap.paragraphs - 1);
    return uint16_t(best);
}

uint32_t Memory::freeBytes() const {
    uint32_t total = 0;
    for (const Gap& gap : gaps()) total += gap.paragraphs - 1;
    return total * 16u;
}

std::vector<Memory::BlockRecord> Memory::blockList() const {
    std::vector<BlockRecord> list;
    for (const auto& [segment, block] : blocks_) list.push_back({segment, block.paragraphs, block.owner});
    return list;
}

uint32_t Memory::largestFreeBytes() const { return uint32_t(largestFreeParagraphs()) * 16u; }

} // namespace host
