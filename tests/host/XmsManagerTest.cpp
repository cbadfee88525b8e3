/*
 * Drives the extended memory manager as a DOS program would, through registers: the function goes
 * in AH, a handle or size in DX, and the answer is AX 1, or AX 0 with an error code in BL. The
 * first fixture gives each test a new manager over emulated conventional memory, and its helpers
 * build the calls; moves pass through a record and a buffer at fixed places there. Many tests rely
 * on first-fit placement, so the order of their allocations and frees decides the addresses they
 * expect. The second fixture adds an interrupt vector table with a handler already on 2Fh, to
 * check what the manager answers itself and what it passes on.
 */
#include "host/machine/XmsManager.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <numeric>
#include "host/machine/Memory.h"
#include "host/machine/Vectors.h"

using dos::FarPtr;
using dos::Registers;
using host::XmsError;
using host::XmsFunction;
using host::XmsManager;
using host::XmsMove;

namespace {

constexpr uint32_t TOTAL_KB = 1024;
// FarPtr takes the offset first, then the segment, so this is linear 0x20000. The buffer starts 64
// KB higher, out of reach of the record.
constexpr FarPtr RECORD{0x0000, 0x2000};  // where the tests put the move record
constexpr FarPtr BUFFER{0x0000, 0x3000};  // a conventional buffer
// 0xA000 * 16 is 640 KB, the first address past conventional memory.
constexpr FarPtr ARENA_END{0x0000, 0xA000};

class XmsManagerTest : public ::testing::Test {
protected:
    void SetUp() override { xms = std::make_unique<XmsManager>(TOTAL_KB, memory); }
    void TearDown() override { xms.reset(); }

    // Starts from fresh registers on each call, so nothing carries over from an earlier one. BX
    // matters to Resize, which takes the new size there.
    Registers call(XmsFunction function, uint16_t dx = 0, uint16_t bx = 0) {
        Registers regs;
        regs.setAh(uint8_t(function));
        regs.dx = dx;
        regs.bx = bx;
        xms->call(regs);
        return regs;
    }
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns one. After a failure the test goes on with whatever DX held.
    uint16_t allocate(uint16_t kb) {
        Registers regs = call(XmsFunction::Allocate, kb);
        EXPECT_EQ(regs.ax, 1) << "allocating " << kb << " KB";
        return regs.dx;
    }
    // Lock returns the block's linear address in DX:BX. The lock is undone at once, since a block
    // left locked could be neither resized nor freed.
    uint32_t lockAddress(uint16_t handle) {
        Registers regs = call(XmsFunction::Lock, handle);
        EXPECT_EQ(regs.ax, 1);
        call(XmsFunction::Unlock, handle);
        return uint32_t(regs.dx) << 16 | regs.bx;
    }
    // The manager reads the record from emulated memory through DS:SI, so it is first copied
    // there. The fields are length, source handle, source offset, destination handle and
    // destination offset.
    Registers move(const XmsMove& record) {
        std::memcpy(memory.at(RECORD, sizeof record), &record, sizeof record);
        Registers regs;
        regs.setAh(uint8_t(XmsFunction::Move));
        regs.ds = RECORD.segment;
        regs.si = RECORD.offset;
        xms->call(regs);
        return regs;
    }
    uint8_t* buffer(uint32_t length) { return memory.at(BUFFER, length); }
    // Byte i of the block becomes first + i modulo 256. Handle 0 marks conventional memory, and
    // the offset beside it is then a far pointer. The length must be even, or the move is refused,
    // and each fill adds one to moveCount. The ASSERT ends only this helper, not the calling test.
    void fill(uint16_t handle, uint32_t length, uint8_t first) {
        std::iota(buffer(length), buffer(length) + length, first);
        ASSERT_EQ(move({length, 0, BUFFER.raw(), handle, 0}).ax, 1);
    }

    // Declared before the manager that works on it, so it is destroyed after it.
    host::Memory memory;
    std::unique_ptr<XmsManager> xms;
};

void expectError(const Registers& regs, XmsError error) {
    EXPECT_EQ(regs.ax, 0);
    EXPECT_EQ(regs.bl(), uint8_t(error));
}

} // namespace

TEST_F(XmsManagerTest, VersionReportsXms30TheRevisionAndTheHma) {
    Registers regs = call(XmsFunction::GetVersion);
    EXPECT_EQ(regs.ax, 0x0300);
    EXPECT_EQ(regs.bx, XmsManager::REVISION);
    EXPECT_EQ(regs.dx, 1);
}

TEST_F(XmsManagerTest, UnknownFunctionsAreNotImplemented) {
    for (uint8_t function : {0x01, 0x03, 0x07, 0x10, 0x11, 0x88, 0xFF}) {
        expectError(call(XmsFunction(function)), XmsError::NotImplemented);
    }
}

// The low byte of BX starts as 0x55, so a manager that cleared BL on success would be caught.
TEST_F(XmsManagerTest, SuccessLeavesBlAsItWas) {
    Registers regs;
    regs.setAh(uint8_t(XmsFunction::Allocate));
    regs.dx = 4;
    regs.bx = 0x1255;
    xms->call(regs);
    EXPECT_EQ(regs.ax, 1);
    EXPECT_EQ(regs.bx, 0x1255);
}

// The blocks lie at 0, 100 and 300 KB, and the tail starts at 600. Freeing the middle one leaves
// 200 + 424 = 624 KB free in all, reported in DX, with 424 the largest piece, reported in AX.
TEST_F(XmsManagerTest, FreeFiguresShowFragmentationAndFirstFit) {
    uint16_t a = allocate(100);
    uint16_t b = allocate(200);
    allocate(300);
    ASSERT_EQ(call(XmsFunction::Free, b).ax, 1);

    Registers regs = call(XmsFunction::QueryFree);
    EXPECT_EQ(regs.dx, TOTAL_KB - 400);
    EXPECT_EQ(regs.ax, TOTAL_KB - 600); // the tail beats the 200 KB hole
    EXPECT_EQ(regs.bl(), 0);

    uint16_t d = allocate(150); // first fit: into the hole b left
    EXPECT_EQ(lockAddress(a), XmsManager::STORAGE_BASE);
    EXPECT_EQ(lockAddress(d), XmsManager::STORAGE_BASE + 100 * 1024);
    EXPECT_EQ(xms->freeKb(), TOTAL_KB - 550);
}

TEST_F(XmsManagerTest, NothingFreeReportsOutOfMemoryWithZeroSizes) {
    allocate(TOTAL_KB);
    // AX carries the largest free size here, so the 0 that expectError looks for is both that size
    // and the failure sign.
    Registers regs = call(XmsFunction::QueryFree);
    expectError(regs, XmsError::OutOfMemory);
    EXPECT_EQ(regs.dx, 0);
    expectError(call(XmsFunction::Allocate, 1), XmsError::OutOfMemory);
    allocate(0); // 0-KB blocks need no storage
}

TEST_F(XmsManagerTest, ManagerWithoutMemoryStillHandsOutEmptyBlocks) {
    XmsManager empty(0, memory);
    Registers regs;
    regs.setAh(uint8_t(XmsFunction::Allocate));
    empty.call(regs);
    EXPECT_EQ(regs.ax, 1);
    // The registers are used again: writing all of AX sets the function and drops the 1 left by
    // the allocation.
    regs.ax = uint16_t(XmsFunction::QueryFree) << 8;
    empty.call(regs);
    expectError(regs, XmsError::OutOfMemory);
}

TEST_F(XmsManagerTest, SizesAboveWhatRegistersCarryAreClamped) {
    // Sizes travel in KB in 16-bit registers, which end at 65535.
    XmsManager huge(100000, memory);
    EXPECT_EQ(huge.totalKb(), XmsManager::MAX_KB);
}

// Blocks of 0 KB use handles but no storage, so only the handles can run out. HandleInfo gives the
// number still free in BL, and one free makes room for exactly one more.
TEST_F(XmsManagerTest, HandlesRunOutAfter128AndInfoCountsTheRest) {
    uint16_t first = allocate(0);
    EXPECT_EQ(call(XmsFunction::HandleInfo, first).bl(), XmsManager::MAX_HANDLES - 1);
    for (unsigned i = 1; i < XmsManager::MAX_HANDLES; ++i) allocate(0);
    expectError(call(XmsFunction::Allocate, 0), XmsError::OutOfHandles);
    EXPECT_EQ(call(XmsFunction::HandleInfo, first).bl(), 0);
    ASSERT_EQ(call(XmsFunction::Free, first).ax, 1);
    allocate(0);
}

TEST_F(XmsManagerTest, BadHandlesAndLockedBlocksAreRefused) {
    uint16_t h = allocate(8);
    ASSERT_EQ(call(XmsFunction::Lock, h).ax, 1);
    expectError(call(XmsFunction::Free, h), XmsError::Locked);
    expectError(call(XmsFunction::Resize, h, 16), XmsError::Locked);
    ASSERT_EQ(call(XmsFunction::Unlock, h).ax, 1);
    expectError(call(XmsFunction::Unlock, h), XmsError::NotLocked);
    ASSERT_EQ(call(XmsFunction::Free, h).ax, 1);
    // Three kinds of bad handle: h, valid until just now; 0, which means conventional memory in a
    // move; and 0xFFFF, which was not given out.
    for (XmsFunction f : {XmsFunction::Free, XmsFunction::Lock, XmsFunction::Unlock,
                          XmsFunction::HandleInfo, XmsFunction::Resize}) {
        expectError(call(f, h), XmsError::InvalidHandle);
        expectError(call(f, 0), XmsError::InvalidHandle);
        expectError(call(f, 0xFFFF), XmsError::InvalidHandle);
    }
}

// HandleInfo gives the lock count in BH. The refused lock must not change it: one unlock
// afterwards leaves MAX_LOCKS - 1, not a count that wrapped to 0.
TEST_F(XmsManagerTest, LockCountsUpTo255) {
    uint16_t h = allocate(1);
    for (unsigned i = 1; i <= XmsManager::MAX_LOCKS; ++i) ASSERT_EQ(call(XmsFunction::Lock, h).ax, 1);
    EXPECT_EQ(call(XmsFunction::HandleInfo, h).bh(), XmsManager::MAX_LOCKS);
    expectError(call(XmsFunction::Lock, h), XmsError::LockOverflow);
    ASSERT_EQ(call(XmsFunction::Unlock, h).ax, 1);
    EXPECT_EQ(call(XmsFunction::HandleInfo, h).bh(), XmsManager::MAX_LOCKS - 1);
}

// A program that frees a handle twice must get an error. If b had received a's number, the second
// free would have released b.
TEST_F(XmsManagerTest, FreedHandleNumbersAreHandedOutLast) {
    uint16_t a = allocate(4);
    ASSERT_EQ(call(XmsFunction::Free, a).ax, 1);
    uint16_t b = allocate(4);
    EXPECT_NE(b, a);
    expectError(call(XmsFunction::HandleInfo, a), XmsError::InvalidHandle);
    expectError(call(XmsFunction::Free, a), XmsError::InvalidHandle);
    EXPECT_EQ(call(XmsFunction::HandleInfo, b).ax, 1);
}

// Numbers 3 and then 1 are freed while 2 stays live. The loop uses up the fresh numbers from 4 on,
// so the freed ones queue as 3, 1, 4 and so on, and come back in that order.
TEST_F(XmsManagerTest, FreedNumbersComeBackOldestFirstOnceFreshOnesRunOut) {
    uint16_t kept = allocate(0);    // 1
    uint16_t second = allocate(0);  // 2
    uint16_t firstFreed = allocate(0);
    ASSERT_EQ(call(XmsFunction::Free, firstFreed).ax, 1);
    ASSERT_EQ(call(XmsFunction::Free, kept).ax, 1);
    uint16_t last = 0;
    while (last != XmsManager::LAST_HANDLE) {
        last = allocate(0);
        ASSERT_NE(last, kept);
        // Freed at once, so the limit on live handles is not reached before the numbers run out.
        ASSERT_EQ(call(XmsFunction::Free, last).ax, 1);
    }
    EXPECT_EQ(allocate(0), firstFreed);
    EXPECT_EQ(allocate(0), kept);
    EXPECT_NE(allocate(0), second); // still live, never handed out twice
}

TEST_F(XmsManagerTest, StoreAndLoadRoundTrip) {
    uint16_t h = allocate(2);
    fill(h, 2048, 7);
    EXPECT_EQ(xms->blockBytes(h)[0], 7);
    EXPECT_EQ(xms->blockBytes(h)[2047], uint8_t(7 + 2047));
    // Wiped first, so the pattern found below can only have come from the block.
    std::memset(buffer(2048), 0, 2048);
    ASSERT_EQ(move({2048, h, 0, 0, BUFFER.raw()}).ax, 1);
    for (uint32_t i = 0; i < 2048; ++i) ASSERT_EQ(buffer(2048)[i], uint8_t(7 + i)) << i;
}

TEST_F(XmsManagerTest, NewBlocksAreZeroed) {
    uint16_t h = allocate(1);
    fill(h, 1024, 1);
    ASSERT_EQ(call(XmsFunction::Free, h).ax, 1);
    // First fit puts this block where the freed one lay, so bytes left uncleared would show.
    uint16_t again = allocate(1);
    for (uint32_t i = 0; i < 1024; ++i) ASSERT_EQ(xms->blockBytes(again)[i], 0) << i;
}

// Storage is cleared only where a block has been before; each case leaves bytes behind in one
// place and checks that a new or grown block reading them sees zeros from its first byte to its
// last, wherever it straddles used and never-used storage.
TEST_F(XmsManagerTest, BlocksOverStorageUsedBeforeReadAsZeros) {
    // Checks from up to but not including to. An ASSERT inside the lambda leaves only the lambda.
    auto expectZeros = [&](uint16_t handle, uint32_t from, uint32_t to) {
        for (uint32_t i = from; i < to; ++i) ASSERT_EQ(xms->blockBytes(handle)[i], 0) << "byte " << i;
    };
    {
        SCOPED_TRACE("allocated across a freed block and fresh storage");
        uint16_t old = allocate(3);
        fill(old, 3 * 1024, 1);
        ASSERT_EQ(call(XmsFunction::Free, old).ax, 1);
        // The first 3 KB lie over the freed pattern and the last 2 KB over storage not yet used.
        uint16_t wide = allocate(5);
        expectZeros(wide, 0, 5 * 1024);
        ASSERT_EQ(call(XmsFunction::Free, wide).ax, 1);
    }
    {
        SCOPED_TRACE("shrunk, then grown again in place");
        uint16_t a = allocate(3);
        fill(a, 3 * 1024, 2);
        ASSERT_EQ(call(XmsFunction::Resize, a, 1).ax, 1);
        // The old pattern still concerns 1 to 3 KB, which the block gave up and now takes back: it
        // must read as zeros, while the first KB keeps its contents.
        ASSERT_EQ(call(XmsFunction::Resize, a, 6).ax, 1);
        EXPECT_EQ(xms->blockBytes(a)[1023], uint8_t(2 + 1023));
        expectZeros(a, 1024, 6 * 1024);
        ASSERT_EQ(call(XmsFunction::Free, a).ax, 1);
    }
    {
        SCOPED_TRACE("moved by a resize onto storage used before");
        uint16_t dirt = allocate(7); // 0..7 KB full of bytes, then free
        fill(dirt, 7 * 1024, 3);
        ASSERT_EQ(call(XmsFunction::Free, dirt).ax, 1);
        uint16_t a = allocate(1); // at 0
        uint16_t b = allocate(1); // at 1, in a's way
        expectZeros(b, 0, 1024);
        fill(a, 1024, 4);
        ASSERT_EQ(call(XmsFunction::Resize, a, 9).ax, 1); // to 2..11: over old bytes, then fresh
        EXPECT_EQ(lockAddress(a), XmsManager::STORAGE_BASE + 2 * 1024);
        EXPECT_EQ(xms->blockBytes(a)[1023], uint8_t(4 + 1023));
        expectZeros(a, 1024, 9 * 1024);
    }
}

TEST_F(XmsManagerTest, EveryKilobyteOfTheStorageCanBeHeldAndReadsAsZeros) {
    uint16_t all = allocate(TOTAL_KB);
    const uint8_t* bytes = xms->blockBytes(all);
    EXPECT_EQ(std::count(bytes, bytes + TOTAL_KB * 1024, 0), TOTAL_KB * 1024);
    fill(all, 2048, 5);
    // The buffer still starts with 5, 6 from the fill, so the block's last byte becomes 6.
    ASSERT_EQ(move({2, 0, BUFFER.raw(), all, TOTAL_KB * 1024 - 2}).ax, 1); // the very last bytes
    EXPECT_EQ(xms->blockBytes(all)[TOTAL_KB * 1024 - 1], 6);
}

// A start beyond the block's end is an offset error; a start inside it with too many bytes is a
// length error. With 1024 bytes, offset 1026 gives the first, and 4 bytes at 1022 the second. The
// huge length plus offset 2 wraps to 0 in 32 bits, so a plain sum would let it pass. The last case
// starts at 0x9FFF0, where only 16 of its 32 bytes fit.
TEST_F(XmsManagerTest, BadMovesAreRefusedAndMoveNothing) {
    uint16_t h = allocate(1);
    fill(h, 1024, 1);
    uint32_t lastPara = FarPtr{0x0000, 0x9FFF}.raw();
    struct Case {
        const char* what;
        XmsMove record;
        XmsError error;
    } cases[] = {
        {"odd length", {3, 0, BUFFER.raw(), h, 0}, XmsError::InvalidLength},
        {"source handle", {2, 77, 0, h, 0}, XmsError::InvalidSourceHandle},
        {"dest handle", {2, h, 0, 77, 0}, XmsError::InvalidDestHandle},
        {"source offset", {2, h, 1026, 0, BUFFER.raw()}, XmsError::InvalidSourceOffset},
        {"dest offset", {2, 0, BUFFER.raw(), h, 1026}, XmsError::InvalidDestOffset},
        {"past block end", {4, 0, BUFFER.raw(), h, 1022}, XmsError::InvalidLength},
        {"longer than block", {2048, h, 0, 0, BUFFER.raw()}, XmsError::InvalidLength},
        {"huge length", {0xFFFFFFFE, h, 2, 0, BUFFER.raw()}, XmsError::InvalidLength},
        {"source beyond arena", {2, 0, ARENA_END.raw(), h, 0}, XmsError::InvalidSourceOffset},
        {"dest beyond arena", {2, h, 0, 0, ARENA_END.raw()}, XmsError::InvalidDestOffset},
        {"dest in the HMA", {2, h, 0, 0, FarPtr{0x0010, 0xFFFF}.raw()}, XmsError::InvalidDestOffset},
        {"across arena end", {32, h, 0, 0, lastPara}, XmsError::InvalidLength},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectError(move(c.record), c.error);
    }
    // Refused moves are not counted.
    EXPECT_EQ(xms->moveCount(), 1u); // the fill
    for (uint32_t i = 0; i < 1024; ++i) ASSERT_EQ(xms->blockBytes(h)[i], uint8_t(1 + i)) << i;
}

// DS:SI is linear 0x9FFF8, which leaves 8 bytes before the end. The move helper would point DS:SI
// at a readable record, so the registers are set by hand.
TEST_F(XmsManagerTest, UnreadableMoveRecordIsAGeneralError) {
    Registers regs;
    regs.setAh(uint8_t(XmsFunction::Move));
    regs.ds = 0x9FFF;
    regs.si = 0x0008; // the record would run past 640 KB
    xms->call(regs);
    expectError(regs, XmsError::GeneralError);
}

// Both moves end exactly on both limits: 0x9FFFE + 2 and 0x9FFF0 + 16 are 0xA0000, while 1022 + 2
// and 1008 + 16 are 1024. A check off by one would refuse them.
TEST_F(XmsManagerTest, MovesUpToTheVeryEndFit) {
    uint16_t h = allocate(1);
    EXPECT_EQ(move({2, 0, FarPtr{0x000E, 0x9FFF}.raw(), h, 1022}).ax, 1);
    EXPECT_EQ(move({16, h, 1008, 0, FarPtr{0x0000, 0x9FFF}.raw()}).ax, 1);
}

// With no bytes to move, an offset equal to the block's size is still valid, here 1024, or 0 in an
// empty block. Two bytes into the empty block already run past its end.
TEST_F(XmsManagerTest, ZeroLengthMoveSucceedsAndMovesNothing) {
    uint16_t h = allocate(1);
    fill(h, 1024, 1);
    Registers regs = move({0, 0, BUFFER.raw(), h, 1024});
    EXPECT_EQ(regs.ax, 1);
    EXPECT_EQ(xms->blockBytes(h)[0], 1);
    uint16_t empty = allocate(0);
    EXPECT_EQ(move({0, h, 0, empty, 0}).ax, 1);
    expectError(move({2, h, 0, empty, 0}), XmsError::InvalidLength);
}

TEST_F(XmsManagerTest, OverlappingMovesBehaveLikeMemmove) {
    uint16_t h = allocate(1);
    fill(h, 16, 0);
    // A plain ascending copy would read bytes it had just written and repeat 0, 1 throughout. Byte
    // 10 lies behind the target and keeps its value.
    ASSERT_EQ(move({8, h, 0, h, 2}).ax, 1); // forward overlap
    const uint8_t forward[] = {0, 1, 0, 1, 2, 3, 4, 5, 6, 7, 10};
    EXPECT_EQ(std::memcmp(xms->blockBytes(h), forward, sizeof forward), 0);
    ASSERT_EQ(move({8, h, 2, h, 0}).ax, 1); // backward overlap
    const uint8_t backward[] = {0, 1, 2, 3, 4, 5, 6, 7, 6, 7, 10};
    EXPECT_EQ(std::memcmp(xms->blockBytes(h), backward, sizeof backward), 0);
}

TEST_F(XmsManagerTest, ResizeKeepsContentsWhereverTheBlockGoes) {
    uint16_t a = allocate(1);
    uint16_t b = allocate(1);
    fill(a, 1024, 3);
    // a lies at 0 and b at 1 KB, so 4 KB fit first at 2 KB. The contents go along and the added
    // part reads as zeros.
    ASSERT_EQ(call(XmsFunction::Resize, a, 4).ax, 1); // b is in the way: a moves
    EXPECT_EQ(lockAddress(a), XmsManager::STORAGE_BASE + 2 * 1024);
    EXPECT_EQ(call(XmsFunction::HandleInfo, a).dx, 4);
    for (uint32_t i = 0; i < 1024; ++i) ASSERT_EQ(xms->blockBytes(a)[i], uint8_t(3 + i)) << i;
    EXPECT_EQ(xms->blockBytes(a)[1024], 0);

    ASSERT_EQ(call(XmsFunction::Resize, a, 8).ax, 1); // room behind it: stays
    EXPECT_EQ(lockAddress(a), XmsManager::STORAGE_BASE + 2 * 1024);
    ASSERT_EQ(call(XmsFunction::Resize, a, 1).ax, 1);
    EXPECT_EQ(xms->blockBytes(a)[1023], uint8_t(3 + 1023));
    // The old place at 0 and the tail given up by shrinking are both free again: only 1 KB each
    // for a and b remains taken.
    EXPECT_EQ(xms->freeKb(), TOTAL_KB - 2);
    (void)b;
}

// A failed resize must leave size and contents alone: byte 5 is still 9 + 5 = 14. Growing to the
// full total works only if the block's own storage counts as available. Passing through 0 KB gives
// the contents up, so byte 0 then reads 0, not 9.
TEST_F(XmsManagerTest, ResizeBeyondFreeMemoryFailsAndKeepsTheBlock) {
    uint16_t a = allocate(1);
    fill(a, 1024, 9);
    expectError(call(XmsFunction::Resize, a, TOTAL_KB + 1), XmsError::OutOfMemory);
    EXPECT_EQ(call(XmsFunction::HandleInfo, a).dx, 1);
    EXPECT_EQ(xms->blockBytes(a)[5], 14);
    ASSERT_EQ(call(XmsFunction::Resize, a, TOTAL_KB).ax, 1);
    ASSERT_EQ(call(XmsFunction::Resize, a, 0).ax, 1);
    EXPECT_EQ(xms->freeKb(), TOTAL_KB);
    ASSERT_EQ(call(XmsFunction::Resize, a, 2).ax, 1);
    EXPECT_EQ(xms->blockBytes(a)[0], 0);
}

namespace {

Registers chained;
int chainedCalls = 0;
// Stands in for the handler that was on 2Fh before. It keeps the registers as they arrived, and
// its mark in CX shows that its changes reach the caller.
void previousMultiplex(Registers& regs) {
    chained = regs;
    ++chainedCalls;
    regs.cx = 0xBEEF;
}

} // namespace

// The old handler must be on 2Fh before install runs, because install takes over the vector and
// passes on to what it found there. The base SetUp comes first, as it creates the manager.
class XmsMultiplexTest : public XmsManagerTest {
protected:
    void SetUp() override {
        XmsManagerTest::SetUp();
        vectors = std::make_unique<host::Vectors>(memory);
        previous = vectors->codeAddress(previousMultiplex, host::Vectors::MACHINE_IMAGE);
        vectors->set(0x2F, previous);
        chainedCalls = 0;
        xms->install(*vectors);
    }
    void TearDown() override {
        vectors.reset();
        XmsManagerTest::TearDown();
    }
    // Calls the manager's handler directly, not through the vector.
    Registers multiplex(uint16_t ax) {
        Registers regs;
        regs.ax = ax;
        xms->multiplex(regs);
        return regs;
    }
    std::unique_ptr<host::Vectors> vectors;
    FarPtr previous;
};

// 4300h answers 80h in AL and 4310h gives the entry point in ES:BX. The manager handles both
// itself, so the old handler is not called.
TEST_F(XmsMultiplexTest, InstallationCheckAndEntry) {
    EXPECT_NE(vectors->get(0x2F), previous);
    EXPECT_EQ(multiplex(0x4300).al(), 0x80);
    Registers regs = multiplex(0x4310);
    EXPECT_FALSE(xms->entry().isNull());
    EXPECT_EQ((FarPtr{regs.bx, regs.es}), xms->entry());
    EXPECT_EQ(chainedCalls, 0);
}

TEST_F(XmsMultiplexTest, OtherFunctionsGoToThePreviousHandler) {
    // 0x4301 shares its high byte with the two calls the manager answers, so all of AX must be
    // compared, not AH alone.
    for (uint16_t ax : {0x1600, 0x4301, 0x1234}) {
        Registers regs = multiplex(ax);
        EXPECT_EQ(chained.ax, ax);
        EXPECT_EQ(regs.cx, 0xBEEF);
    }
    EXPECT_EQ(chainedCalls, 3);
}

// If the second install took the manager's own handler for the previous one, passing a call on
// would lead back to itself without end.
TEST_F(XmsMultiplexTest, InstallingTwiceKeepsTheChain) {
    xms->install(*vectors);
    multiplex(0x1600);
    EXPECT_EQ(chainedCalls, 1);
}
