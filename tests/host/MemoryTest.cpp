/*
 * Checks the paragraph allocator on its own, without a running machine. Tests start from a fresh
 * Memory, so the segments they get follow from their own calls alone. Allocation, resizing and
 * freeing answer with an error value and pass further results through out parameters.
 */
#include "host/machine/Memory.h"

#include <gtest/gtest.h>

using dos::DosError;
using host::Memory;

namespace {

// An empty arena is one free block, and its control block takes one paragraph, hence the minus one
// before paragraphs become bytes.
constexpr uint32_t ALL_FREE = (Memory::END_SEGMENT - Memory::FIRST_SEGMENT - 1u) * 16u;

TEST(Memory, AllocationCostsItsParagraphsAndOneControlBlock) {
    Memory m;
    EXPECT_EQ(m.freeBytes(), ALL_FREE);
    uint16_t a = 0;
    ASSERT_EQ(m.allocate(100, 1, a, nullptr), DosError::None);
    EXPECT_EQ(a, Memory::FIRST_SEGMENT + 1);
    // 100 paragraphs plus one control block are 101 * 16 = 1616 bytes.
    EXPECT_EQ(m.freeBytes(), ALL_FREE - 101u * 16u);
    ASSERT_EQ(m.free(a), DosError::None);
    EXPECT_EQ(m.freeBytes(), ALL_FREE);
}

TEST(Memory, FreedHoleIsReusedFirstFitAndFragmentsTheLargestBlock) {
    Memory m;
    uint16_t a, b, c;
    m.allocate(10, 1, a, nullptr);
    m.allocate(10, 1, b, nullptr);
    m.allocate(10, 1, c, nullptr);
    m.free(b);
    uint16_t d = 0;
    ASSERT_EQ(m.allocate(10, 1, d, nullptr), DosError::None);
    EXPECT_EQ(d, b);
    m.free(d);
    // c + 10 is the first paragraph behind the last block, and the free tail spends one on its
    // control block. The hole at b stays apart and adds 160 bytes to the total.
    EXPECT_EQ(m.largestFreeParagraphs(), Memory::END_SEGMENT - (c + 10) - 1);
    EXPECT_EQ(m.freeBytes(), m.largestFreeBytes() + 10u * 16u);
}

TEST(Memory, RefusedAllocationReportsTheLargestBlock) {
    Memory m;
    uint16_t s = 0, largest = 0;
    EXPECT_EQ(m.allocate(0xFFFF, 1, s, &largest), DosError::NotEnoughMemory);
    EXPECT_EQ(largest, m.largestFreeParagraphs());
}

TEST(Memory, ResizeGrowsOnlyIntoTheFreeRoomBehindTheBlock) {
    Memory m;
    uint16_t a, b;
    m.allocate(10, 1, a, nullptr);
    m.allocate(10, 1, b, nullptr);
    uint16_t largest = 0;
    EXPECT_EQ(m.resize(a, 11, &largest), DosError::NotEnoughMemory);
    // b follows directly, so a can have no more than its present 10.
    EXPECT_EQ(largest, 10);
    EXPECT_EQ(m.resize(a, 4, nullptr), DosError::None);
    EXPECT_EQ(m.sizeOf(a), 4);
    EXPECT_EQ(m.resize(a, 10, nullptr), DosError::None);
}

TEST(Memory, UnknownSegmentsAreInvalidBlocks) {
    Memory m;
    uint16_t a;
    m.allocate(10, 1, a, nullptr);
    EXPECT_EQ(m.free(a + 1), DosError::InvalidBlock);
    EXPECT_EQ(m.resize(a - 1, 2, nullptr), DosError::InvalidBlock);
    EXPECT_EQ(m.free(a), DosError::None);
    EXPECT_EQ(m.free(a), DosError::InvalidBlock);
}

TEST(Memory, FreeingAnOwnerReleasesAllItsBlocksAndTellsTheWatcher) {
    Memory m;
    uint16_t a, b, c;
    m.allocate(10, 7, a, nullptr);
    m.allocate(10, 8, b, nullptr);
    m.allocate(10, 7, c, nullptr);
    std::vector<uint16_t> told;
    m.onFree = [&](uint16_t s) { told.push_back(s); };
    m.freeOwnedBy(7);
    EXPECT_EQ(told, (std::vector<uint16_t>{a, c}));
    EXPECT_EQ(m.blockCount(), 1u);
}

TEST(Memory, FarAddressesOutsideTheArenaGiveNoBytes) {
    Memory m;
    EXPECT_NE(m.at(dos::FarPtr{0, 0}, 16), nullptr);
    EXPECT_NE(m.at(dos::FarPtr{0xFFF0, 0x9000}, 16), nullptr);
    // 9000:FFF0 is linear 0x9FFF0: 16 bytes end exactly at 0xA0000, and a 17th falls outside.
    EXPECT_EQ(m.at(dos::FarPtr{0xFFF0, 0x9000}, 17), nullptr);
    EXPECT_EQ(m.at(dos::FarPtr{0, 0xA000}, 1), nullptr);
    // Address plus length wraps to 1 in 32 bits, so the bounds check must survive that.
    EXPECT_EQ(m.atLinear(0xFFFFFFFFu, 2), nullptr);
}

} // namespace
