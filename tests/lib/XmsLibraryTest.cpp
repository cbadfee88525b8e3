/*
 * Each test runs the xms calls on a freshly built emulated machine and checks them from both
 * sides: what the library answers, and what the machine's memory manager shows in its blocks, move
 * count and call count. The library is made of free functions that remember the driver between
 * calls, so the fixture resets it around each machine. One derived fixture initialises the library
 * first and another builds a machine with no driver, while tests on the base fixture can change
 * the driver's revision before the library asks for it.
 */
#include "lib/XmsLibrary.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include "host/machine/Machine.h"
#include "host/machine/Vectors.h"
#include "host/machine/XmsManager.h"
#include "platform/Memory.h"

using dos::FarPtr;
using host::XmsManager;

namespace {

// Small enough that XMS_KB + 1 still fits the 16-bit size argument, so a request for 4097 KB is
// refused for its size and does not wrap to a small one.
constexpr uint32_t XMS_KB = 4096;
// These two are results of xmsFree, which answers 0 for success and an error code otherwise.
// Store, load, move and resize go the other way: 1 for success and 0 for failure.
constexpr uint8_t INVALID_HANDLE = 0xA2;
constexpr uint8_t NOT_IMPLEMENTED = 0x80;

class XmsLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/morvel-xms-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        host::MachineOptions o;
        o.driveRoot = root;
        o.headless = true;
        o.terminal = false;
        // The virtual call works here because SetUp runs on the finished object; in the base
        // constructor the override of a derived fixture would not be reached yet.
        o.xms = withDriver();
        o.xmsKb = XMS_KB;
        machine = std::make_unique<host::Machine>(o);
        // Drops what the library remembered from an earlier test, whose driver entry belonged to a
        // machine that is gone.
        xmsReset();
    }
    // The order matters: the library forgets the driver before the machine goes, and the machine
    // goes before the folder that serves as its drive is deleted.
    void TearDown() override {
        xmsReset();
        machine.reset();
        std::filesystem::remove_all(root);
    }
    virtual bool withDriver() const { return true; }

    // Only for tests whose machine has the driver, as the pointer is used without a check.
    XmsManager& manager() { return *machine->xms(); }
    uint64_t moves() { return manager().moveCount(); }
    // A conventional buffer holding `length` bytes counting up from `first`.
    FarPtr buffer(uint16_t length, uint8_t first = 0) {
        // Needs a live machine, since the memory is the machine's own. The values wrap at 256:
        // with `first` 5, byte 250 is 255 and byte 251 is 0.
        FarPtr address = dos::farMalloc(length);
        uint8_t* bytes = dos::hostPointer(address, length);
        EXPECT_NE(bytes, nullptr);
        for (uint16_t i = 0; i < length; ++i) bytes[i] = uint8_t(first + i);
        return address;
    }
    bool sameBytes(FarPtr a, FarPtr b, uint16_t length) {
        return std::memcmp(dos::hostPointer(a, length), dos::hostPointer(b, length), length) == 0;
    }

    std::string root;
    std::unique_ptr<host::Machine> machine;
};

class XmsLibraryWithDriver : public XmsLibraryTest {
protected:
    // The base must go first: it builds the machine and resets the library, and a reset after
    // xmsInit would undo it.
    void SetUp() override {
        XmsLibraryTest::SetUp();
        ASSERT_EQ(xmsInit(), manager().entry());
    }
};

class XmsLibraryWithoutDriver : public XmsLibraryTest {
protected:
    bool withDriver() const override { return false; }
};

} // namespace

TEST_F(XmsLibraryWithDriver, FindsTheDriverThroughTheMultiplexInterrupt) {
    EXPECT_TRUE(xmsPresent());
    EXPECT_FALSE(manager().entry().isNull());
    EXPECT_EQ(xmsGetVersion(), XmsManager::REVISION);
    EXPECT_STREQ(xmsVersionText(), "1.10");
}

// The high byte is the major number and the low byte the minor, each as two decimal digits in
// nibbles. So 0x1203 gives 12 and 3, and the text pads the minor to two digits: "12.03".
TEST_F(XmsLibraryTest, VersionTextsFollowTheRevisionNibbles) {
    struct Case {
        uint16_t revision;
        const char* text;
        unsigned major, minor;
    } cases[] = {
        {0x0395, "3.95", 3, 95},
        {0x1203, "12.03", 12, 3},
        {0x0110, "1.10", 1, 10},
        {0x0001, "0.01", 0, 1},
        {0x9999, "99.99", 99, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        xmsReset();
        manager().setRevision(c.revision);
        xmsGetEntry(); // no version asked yet: the version functions ask for it
        EXPECT_STREQ(xmsVersionText(), c.text);
        EXPECT_EQ(xmsVersionMajor(), c.major);
        EXPECT_EQ(xmsVersionMinor(), c.minor);
    }
}

// Being present and being usable are separate answers: the driver is still found, but xmsInit
// returns a null entry.
TEST_F(XmsLibraryTest, DriverReportingRevisionZeroIsNotUsable) {
    manager().setRevision(0);
    EXPECT_TRUE(xmsPresent());
    EXPECT_TRUE(xmsInit().isNull());
    EXPECT_STREQ(xmsVersionText(), "0.00");
}

// The failure value depends on the call. Lock count and free handles give -1, because 0 locks is a
// real answer for a block, and xmsFree gives a code because its 0 means success.
TEST_F(XmsLibraryWithoutDriver, EveryCallFailsCleanly) {
    EXPECT_FALSE(xmsPresent());
    EXPECT_TRUE(xmsInit().isNull());
    EXPECT_EQ(xmsGetVersion(), 0);
    EXPECT_STREQ(xmsVersionText(), "0.00");
    EXPECT_EQ(xmsFreeTotalKb(), 0);
    EXPECT_EQ(xmsLargestFreeKb(), 0);
    EXPECT_EQ(xmsAlloc(1), 0);
    EXPECT_EQ(xmsFree(1), NOT_IMPLEMENTED);
    EXPECT_EQ(xmsMove(2, 0, buffer(2).raw(), 0, buffer(2).raw()), 0);
    EXPECT_EQ(xmsLock(1), 0u);
    EXPECT_EQ(xmsUnlock(1), 0);
    EXPECT_EQ(xmsLockCount(1), -1);
    EXPECT_EQ(xmsFreeHandles(1), -1);
    EXPECT_EQ(xmsResize(1, 2), 0);
    EXPECT_EQ(xmsPutByte(1, 0, 1), 0);
    EXPECT_EQ(xmsGetByte(1, 0), 0);
}

TEST_F(XmsLibraryWithDriver, FreeFiguresFollowAllocations) {
    EXPECT_EQ(xmsFreeTotalKb(), XMS_KB);
    EXPECT_EQ(xmsLargestFreeKb(), XMS_KB);
    uint16_t a = xmsAlloc(1000);
    uint16_t b = xmsAlloc(1000);
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    // Freeing the first block leaves a hole of 1000 KB ahead of b and 2096 KB behind it: 3096 in
    // total, but 2096 as the largest piece.
    ASSERT_EQ(xmsFree(a), 0);
    EXPECT_EQ(xmsFreeTotalKb(), XMS_KB - 1000);
    EXPECT_EQ(xmsLargestFreeKb(), XMS_KB - 2000);
    EXPECT_EQ(xmsAlloc(XMS_KB), 0);
    EXPECT_EQ(xmsFreeHandles(b), int(XmsManager::MAX_HANDLES) - 1);
}

TEST_F(XmsLibraryWithDriver, StoreAndLoadRoundTrip) {
    uint16_t h = xmsAlloc(4);
    FarPtr source = buffer(1024, 5);
    FarPtr dest = buffer(1024);
    ASSERT_EQ(xmsStore(h, 2048, source, 1024), 1);
    ASSERT_EQ(xmsLoad(dest, h, 2048, 1024), 1);
    EXPECT_TRUE(sameBytes(source, dest, 1024));
    // Looks into the block itself, as a store and a load that were wrong by the same offset would
    // still agree with each other.
    EXPECT_EQ(manager().blockBytes(h)[2048], 5);
}

TEST_F(XmsLibraryWithDriver, CopiesBetweenBlocksAndWithinConventionalMemory) {
    uint16_t a = xmsAlloc(1);
    uint16_t b = xmsAlloc(1);
    FarPtr source = buffer(64, 40);
    FarPtr dest = buffer(64);
    ASSERT_EQ(xmsStore(a, 0, source, 64), 1);
    ASSERT_EQ(xmsCopy(b, 100, a, 0, 64), 1);
    ASSERT_EQ(xmsLoad(dest, b, 100, 64), 1);
    EXPECT_TRUE(sameBytes(source, dest, 64));
    FarPtr other = buffer(64);
    ASSERT_EQ(xmsCopyConventional(other, source, 64), 1);
    EXPECT_TRUE(sameBytes(source, other, 64));
}

// The driver's moves take even lengths only. The source starts with 1 and the block with 0, so a
// byte that slipped through would show.
TEST_F(XmsLibraryWithDriver, OddLengthMovesAreRefused) {
    uint16_t h = xmsAlloc(1);
    FarPtr source = buffer(4, 1);
    uint64_t before = moves();
    EXPECT_EQ(xmsStore(h, 0, source, 3), 0);
    EXPECT_EQ(xmsLoad(source, h, 0, 1), 0);
    EXPECT_EQ(xmsCopy(h, 0, h, 2, 1), 0);
    EXPECT_EQ(moves(), before);
    EXPECT_EQ(manager().blockBytes(h)[0], 0);
}

TEST_F(XmsLibraryWithDriver, FreedHandlesReportSizeZeroAndFailEverything) {
    uint16_t h = xmsAlloc(8);
    EXPECT_EQ(xmsBlockSizeKb(h), 8);
    ASSERT_EQ(xmsFree(h), 0);
    EXPECT_EQ(xmsBlockSizeKb(h), 0);
    EXPECT_EQ(xmsLockCount(h), -1);
    EXPECT_EQ(xmsFreeHandles(h), -1);
    EXPECT_EQ(xmsLock(h), 0u);
    EXPECT_EQ(xmsResize(h, 4), 0);
    EXPECT_EQ(xmsFree(h), INVALID_HANDLE);
}

// The new block must get another handle number, or an old handle kept by mistake would write into
// it.
TEST_F(XmsLibraryWithDriver, StaleHandleDoesNotReachTheNextBlock) {
    uint16_t stale = xmsAlloc(1);
    ASSERT_EQ(xmsFree(stale), 0);
    uint16_t fresh = xmsAlloc(1);
    ASSERT_NE(fresh, 0);
    EXPECT_NE(fresh, stale);
    EXPECT_EQ(xmsPutByte(stale, 0, 0x55), 0);
    EXPECT_EQ(xmsFree(stale), INVALID_HANDLE);
    EXPECT_EQ(xmsGetByte(fresh, 0), 0);
    EXPECT_EQ(xmsBlockSizeKb(fresh), 1);
}

// A move cannot carry one byte, so the library loads the even-aligned pair, here offsets 10 and
// 11, changes one byte and stores both back. An unchanged value costs one move and a changed one
// two, hence before + 1 and then before + 3.
TEST_F(XmsLibraryWithDriver, PutByteStoresOnlyWhatChanges) {
    uint16_t h = xmsAlloc(1);
    ASSERT_EQ(xmsPutByte(h, 11, 0x99), 1);
    uint64_t before = moves();
    EXPECT_EQ(xmsPutByte(h, 10, 0x00), 1); // already 0: the load only
    EXPECT_EQ(moves(), before + 1);
    EXPECT_EQ(xmsPutByte(h, 10, 0x42), 1); // load and store
    EXPECT_EQ(moves(), before + 3);
    EXPECT_EQ(xmsGetByte(h, 10), 0x42);
    EXPECT_EQ(xmsGetByte(h, 11), 0x99); // the pair's other byte went back unchanged
    EXPECT_EQ(xmsGetByte(h, 9), 0x00);
}

TEST_F(XmsLibraryWithDriver, ByteAccessReachesTheLastByteAndNothingBeyond) {
    uint16_t h = xmsAlloc(1);
    ASSERT_EQ(xmsPutByte(h, 1022, 0x11), 1);
    ASSERT_EQ(xmsPutByte(h, 1023, 0x77), 1);
    EXPECT_EQ(xmsGetByte(h, 1023), 0x77);
    EXPECT_EQ(xmsGetByte(h, 1022), 0x11);
    EXPECT_EQ(xmsPutByte(h, 1024, 1), 0);
    EXPECT_EQ(xmsGetByte(h, 1024), 0);
    // One more than this offset wraps to 0 in 32 bits, so a bounds check that adds first would let
    // it pass.
    EXPECT_EQ(xmsPutByte(h, 0xFFFFFFFF, 1), 0);
}

// A failed allocation gives handle 0, and 0 in a move means conventional memory from
// 0000:0000: the interrupt vector table. No block operation may reach the driver with it.
TEST_F(XmsLibraryWithDriver, HandleZeroIsNoBlockAndNeverReachesTheDriver) {
    ASSERT_EQ(xmsAlloc(uint16_t(XMS_KB + 1)), 0) << "a refused allocation is handle 0";
    uint16_t empty = xmsAlloc(0);
    EXPECT_NE(empty, 0) << "a block of no kilobytes is a block";
    EXPECT_EQ(xmsFree(empty), 0);
    FarPtr source = buffer(1024, 9);
    FarPtr dest = buffer(16, 3);
    uint16_t block = xmsAlloc(1);
    // The vector table fills the first 1024 bytes; the copy covers as much again behind it.
    const uint8_t* arena = dos::hostPointer(FarPtr{0, 0}, 2048);
    ASSERT_NE(arena, nullptr);
    const std::string low(reinterpret_cast<const char*>(arena), 2048);
    const std::string destBefore(reinterpret_cast<const char*>(dos::hostPointer(dest, 16)), 16);
    struct Case {
        const char* name;
        int result, expected;
    };
    // Taken after the allocations, which call the driver themselves. The calls under test run
    // while the array below is being built, so the count is compared right after it. Offset 0x33 *
    // 4 is 0xCC, the table's slot for interrupt 0x33.
    uint64_t before = manager().callCount();
    const Case cases[] = {
        {"xmsStore", xmsStore(0, 0, source, 1024), 0},
        {"xmsStore at an offset", xmsStore(0, 0x33 * 4, source, 4), 0},
        {"xmsLoad", xmsLoad(dest, 0, 0, 16), 0},
        {"xmsPutByte", xmsPutByte(0, 0xCC, 0x5A), 0},
        {"xmsGetByte", xmsGetByte(0, 0), 0},
        {"xmsCopy into 0", xmsCopy(0, 0, block, 0, 16), 0},
        {"xmsCopy from 0", xmsCopy(block, 0, 0, 0, 16), 0},
        {"xmsResize", xmsResize(0, 4), 0},
        {"xmsFree", xmsFree(0), INVALID_HANDLE},
        {"xmsBlockSizeKb", xmsBlockSizeKb(0), 0},
        {"xmsLock", int(xmsLock(0)), 0},
        {"xmsUnlock", xmsUnlock(0), 0},
        {"xmsLockCount", xmsLockCount(0), -1},
        {"xmsFreeHandles", xmsFreeHandles(0), -1},
    };
    EXPECT_EQ(manager().callCount(), before) << "the driver was asked";
    for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.name;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(arena), 2048), low) << "0000:0000 on changed";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(dos::hostPointer(dest, 16)), 16), destBefore);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(manager().blockBytes(block)[i], 0) << "copy from 0 reached the block";
    EXPECT_TRUE(machine->vectors().overwritten().empty());
}

// The raw move keeps the standard's meaning of 0, conventional memory by far pointer.
TEST_F(XmsLibraryWithDriver, RawMoveWithHandleZeroAddressesConventionalMemory) {
    FarPtr source = buffer(8, 20);
    FarPtr dest = buffer(8);
    ASSERT_EQ(xmsMove(8, 0, source.raw(), 0, dest.raw()), 1);
    EXPECT_TRUE(sameBytes(source, dest, 8));
}

// As the first block, h starts at the base of the storage. While locked it can be neither resized
// nor freed; two locks need two unlocks, a third unlock fails, and then the free succeeds.
TEST_F(XmsLibraryWithDriver, LockGivesTheLinearAddressAndCounts) {
    uint16_t h = xmsAlloc(2);
    EXPECT_EQ(xmsLock(h), XmsManager::STORAGE_BASE);
    EXPECT_EQ(xmsLock(h), XmsManager::STORAGE_BASE);
    EXPECT_EQ(xmsLockCount(h), 2);
    EXPECT_EQ(xmsResize(h, 4), 0);
    EXPECT_NE(xmsFree(h), 0);
    EXPECT_EQ(xmsUnlock(h), 1);
    EXPECT_EQ(xmsUnlock(h), 1);
    EXPECT_EQ(xmsUnlock(h), 0);
    EXPECT_EQ(xmsFree(h), 0);
}

TEST_F(XmsLibraryWithDriver, ResizeKeepsTheContents) {
    uint16_t h = xmsAlloc(1);
    // A second block keeps h from simply growing where it is, so the contents have to survive a
    // move. It also holds 1 KB, which is why the final resize to all 4096 KB must fail.
    uint16_t blocker = xmsAlloc(1);
    ASSERT_NE(blocker, 0);
    FarPtr source = buffer(1024, 3);
    ASSERT_EQ(xmsStore(h, 0, source, 1024), 1);
    ASSERT_EQ(xmsResize(h, 64), 1);
    EXPECT_EQ(xmsBlockSizeKb(h), 64);
    FarPtr dest = buffer(1024);
    ASSERT_EQ(xmsLoad(dest, h, 0, 1024), 1);
    EXPECT_TRUE(sameBytes(source, dest, 1024));
    EXPECT_EQ(xmsResize(h, uint16_t(XMS_KB)), 0);
}
