#include "host/Vectors.h"

#include <gtest/gtest.h>

#include <cstring>

#include "host/Memory.h"

namespace {

using host::Vectors;

bool sawInterruptsOff = false;
void marker(dos::Registers& r) { r.ax = 0x1234; }
void other(dos::Registers& r) { r.bx = 0x5678; }

struct VectorsTest : ::testing::Test {
    host::Memory memory;
    Vectors vectors{memory};
};

TEST_F(VectorsTest, UnsetVectorReturnsAtOnce) {
    dos::Registers r;
    r.ax = 7;
    vectors.raise(0x91, r);
    EXPECT_EQ(r.ax, 7);
}

TEST_F(VectorsTest, TableEntryIsTheFarAddressAtFourTimesTheVector) {
    dos::FarPtr a = vectors.codeAddress(marker, Vectors::MACHINE_IMAGE);
    vectors.set(0x91, a);
    uint32_t raw;
    std::memcpy(&raw, memory.arena() + 0x91 * 4, 4);
    EXPECT_EQ(raw, a.raw());
    dos::Registers r;
    vectors.raise(0x91, r);
    EXPECT_EQ(r.ax, 0x1234);
}

TEST_F(VectorsTest, SameHandlerHasOneAddressAndASavedEntryCanBePutBack) {
    dos::FarPtr a = vectors.codeAddress(marker, 1);
    EXPECT_EQ(vectors.codeAddress(marker, 1), a);
    dos::FarPtr b = vectors.codeAddress(other, 1);
    EXPECT_NE(a, b);
    vectors.set(0x93, a);
    dos::FarPtr saved = vectors.get(0x93);
    vectors.set(0x93, b);
    vectors.set(0x93, saved);
    dos::Registers r;
    vectors.raise(0x93, r);
    EXPECT_EQ(r.ax, 0x1234);
}

TEST_F(VectorsTest, AddressesOfAKilledImageReturnAtOnce) {
    vectors.set(0x92, vectors.codeAddress(marker, 3));
    vectors.killImage(3);
    dos::Registers r;
    vectors.raise(0x92, r);
    EXPECT_EQ(r.ax, 0);
    vectors.set(0x92, dos::FarPtr{0x9999, Vectors::CODE_SEGMENT});
    vectors.raise(0x92, r);
    EXPECT_EQ(r.ax, 0);
}

Vectors* under = nullptr;
void recordFlag(dos::Registers&) { sawInterruptsOff = !under->interruptsEnabled(); }

TEST_F(VectorsTest, InterruptsAreOffInsideAHandlerAndOnAfter) {
    under = &vectors;
    dos::FarPtr a = vectors.codeAddress(recordFlag, Vectors::MACHINE_IMAGE);
    dos::Registers r;
    vectors.call(a, r, true);
    EXPECT_TRUE(sawInterruptsOff);
    EXPECT_TRUE(vectors.interruptsEnabled());
    vectors.call(a, r, false); // a far call leaves the flag alone
    EXPECT_FALSE(sawInterruptsOff);
}

} // namespace
