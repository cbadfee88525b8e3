#include "host/machine/Vectors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "host/machine/Memory.h"

namespace {

using host::Vectors;

bool sawInterruptsOff = false;
void marker(dos::Registers& r) { r.ax = 0x1234; }
void other(dos::Registers& r) { r.bx = 0x5678; }

// The table works on the memory it is given, so memory is declared first: members are built in
// that order and destroyed in reverse. Each test gets a fresh pair.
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
    // Reads the entry straight from memory, not through get: vector 0x91 has its four bytes at
    // 0x244.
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
    // An offset that was not given out, in the right segment, must do nothing either.
    vectors.set(0x92, dos::FarPtr{0x9999, Vectors::CODE_SEGMENT});
    vectors.raise(0x92, r);
    EXPECT_EQ(r.ax, 0);
}

// The power-off report names a vector a program's end did not give back.
TEST_F(VectorsTest, VectorsLeftToAnUnloadedProgramAreFound) {
    vectors.set(0x91, vectors.codeAddress(marker, 3));
    vectors.set(0x93, vectors.codeAddress(other, 4));
    vectors.set(0xA0, vectors.codeAddress(other, 3));
    EXPECT_TRUE(vectors.leftToUnloaded().empty());
    vectors.killImage(3);
    EXPECT_EQ(vectors.leftToUnloaded(), (std::vector<uint8_t>{0x91, 0xA0}));
    vectors.set(0x91, dos::FarPtr{});
    EXPECT_EQ(vectors.leftToUnloaded(), (std::vector<uint8_t>{0xA0}));
}

// Programs started and ended for ever never use up the 65535 code offsets: once every offset
// has been given, those of unloaded programs are given again, the longest dead first.
TEST_F(VectorsTest, OffsetsOfUnloadedProgramsComeBackOnceAllHaveBeenGiven) {
    dos::FarPtr firstDead = vectors.codeAddress(marker, 5);
    dos::FarPtr secondDead = vectors.codeAddress(other, 6);
    vectors.killImage(6); // dies first
    vectors.killImage(5);
    dos::FarPtr last;
    // Offsets 1 and 2 are taken above. A new image number gets a new offset even for the same
    // handler, so these 65533 rounds hand out 3 to 0xFFFF.
    for (int image = 7; image < 7 + 0xFFFF - 2; ++image) last = vectors.codeAddress(marker, image);
    EXPECT_EQ(last.offset, 0xFFFF);
    dos::FarPtr reused = vectors.codeAddress(other, 90000);
    // Image 6 was killed before image 5, so its offset returns first although it was given second.
    EXPECT_EQ(reused, secondDead);
    EXPECT_EQ(vectors.codeAddress(marker, 90001), firstDead);
    EXPECT_EQ(vectors.codeAddress(marker, 90002), dos::FarPtr{}) << "no dead offset is left";
    vectors.set(0x94, reused);
    dos::Registers r;
    vectors.raise(0x94, r);
    EXPECT_EQ(r.bx, 0x5678);
}

// An end kills the addresses of its own image alone, once; an offset given again belongs to
// its new image only: the old image's end, repeated, leaves it, and the new image's kills it.
TEST_F(VectorsTest, AnEndKillsItsOwnAddressesAloneAndAnOffsetGivenAgainDiesWithItsNewImage) {
    const dos::FarPtr mine = vectors.codeAddress(marker, 1), alsoMine = vectors.codeAddress(other, 1);
    const dos::FarPtr theirs = vectors.codeAddress(other, 2);
    vectors.killImage(1);
    EXPECT_FALSE(vectors.isLive(mine));
    EXPECT_FALSE(vectors.isLive(alsoMine));
    EXPECT_TRUE(vectors.isLive(theirs));
    EXPECT_NE(vectors.codeAddress(marker, 1), mine) << "an image loaded again under the same number gets a new offset";
    for (int image = 3; vectors.codeAddress(marker, image).offset != 0xFFFF; ++image) {
    }
    const dos::FarPtr reused = vectors.codeAddress(marker, 90000);
    EXPECT_EQ(reused, mine);
    vectors.killImage(1);
    EXPECT_TRUE(vectors.isLive(reused)) << "killed by the end of the image that held it before";
    EXPECT_TRUE(vectors.isLive(theirs));
    vectors.killImage(90000);
    EXPECT_FALSE(vectors.isLive(reused));
    EXPECT_TRUE(vectors.isLive(theirs));
}

// Only the addresses codeAddress gave run anything: not offset 0, not the one after the
// last given, not the last given in another segment.
TEST_F(VectorsTest, AddressesNeverGivenReturnAtOnce) {
    // The two handlers write different registers, so one set of registers can show at the end that
    // both given addresses still run.
    dos::FarPtr first = vectors.codeAddress(other, 2);
    dos::FarPtr last = vectors.codeAddress(marker, 2);
    const dos::FarPtr cases[] = {
        {0, Vectors::CODE_SEGMENT},
        {uint16_t(last.offset + 1), Vectors::CODE_SEGMENT},
        {last.offset, uint16_t(Vectors::CODE_SEGMENT + 1)},
        {last.offset, 0},
    };
    for (const dos::FarPtr& address : cases) {
        dos::Registers r;
        vectors.call(address, r, true);
        EXPECT_EQ(r.ax, 0) << std::hex << address.segment << ":" << address.offset;
        EXPECT_EQ(r.bx, 0) << std::hex << address.segment << ":" << address.offset;
    }
    dos::Registers r;
    vectors.call(last, r, true);
    vectors.call(first, r, true);
    EXPECT_EQ(r.ax, 0x1234);
    EXPECT_EQ(r.bx, 0x5678);
}

// Gives the plain-function handlers a way to the table of the running test. A test whose handlers
// use it must set it before the first raise.
Vectors* under = nullptr;
void recordFlag(dos::Registers&) { sawInterruptsOff = !under->interruptsEnabled(); }

TEST_F(VectorsTest, InterruptsAreOffInsideAHandlerAndOnAfter) {
    under = &vectors;
    dos::FarPtr a = vectors.codeAddress(recordFlag, Vectors::MACHINE_IMAGE);
    dos::Registers r;
    // The last argument tells an interrupt (true), which turns interrupts off for the handler,
    // from a far call (false).
    vectors.call(a, r, true);
    EXPECT_TRUE(sawInterruptsOff);
    EXPECT_TRUE(vectors.interruptsEnabled());
    vectors.call(a, r, false); // a far call leaves the flag alone
    EXPECT_FALSE(sawInterruptsOff);
}

// The table keeps a shadow of what the set-vector service wrote, so that a write over the
// table by anything else (a move into 0000:0000) is found at the end of a run.
TEST_F(VectorsTest, WritesOverTheTableOtherThanSetAreFound) {
    vectors.set(0x33, vectors.codeAddress(marker, Vectors::MACHINE_IMAGE));
    vectors.set(0x91, dos::FarPtr{0x0010, 0x0817});
    EXPECT_TRUE(vectors.overwritten().empty());
    EXPECT_EQ(vectors.overwrittenWarning(), "");
    uint8_t* table = memory.arena();
    // Keeps the entry's four bytes so that they can be put back without set, which would also
    // bring the shadow up to date.
    const uint8_t mouseEntry[4] = {table[0x33 * 4], table[0x33 * 4 + 1], table[0x33 * 4 + 2], table[0x33 * 4 + 3]};
    // Exactly four letters without a terminator, so the entry of vector 34h behind it stays as it
    // was.
    std::memcpy(table + 0x33 * 4, "Desk", 4);
    // One changed byte is enough to report an entry, even one that was never set and still holds
    // zeros.
    table[0x02 * 4 + 1] = 0x7F;
    EXPECT_EQ(vectors.overwritten(), (std::vector<uint8_t>{0x02, 0x33}));
    const std::string warning = vectors.overwrittenWarning();
    EXPECT_EQ(warning.rfind("morvel: the interrupt vector table was overwritten: 2 entries (02h 33h)", 0), 0u)
        << warning;
    std::memcpy(table + 0x33 * 4, mouseEntry, 4);
    table[0x02 * 4 + 1] = 0;
    EXPECT_TRUE(vectors.overwritten().empty()) << "the same bytes again are no harm";
}

// Which program's code runs decides whose heap and prefix a service uses, and whether a
// program that freed itself may be unloaded: a handler that throws must leave as it came.
struct Seen {
    // One record per call of recordRunning: the program that counts as running, and whether image
    // 4 is still in a call.
    int running;
    bool outerActive;
};
std::vector<Seen> seen;
void recordRunning() { seen.push_back({under->runningImage(), under->isActive(4)}); }
// Throws a plain int, not a std::exception, after recording that it ran.
void throwingHandler(dos::Registers&) {
    recordRunning();
    throw 5;
}
// Records before and after the nested raise, so the second record shows what the thrown exception
// left behind.
void machineHandler(dos::Registers& r) {
    recordRunning();
    under->raise(0x62, r);
    recordRunning();
}
void outerHandler(dos::Registers& r) {
    recordRunning();
    under->raise(0x61, r);
    recordRunning();
}

TEST_F(VectorsTest, TheRunningProgramFollowsNestedCallsAndComesBackAfterAThrow) {
    under = &vectors;
    seen.clear();
    // Called with the image whose handler threw; true ends the exception there, and the caller
    // goes on after its raise.
    vectors.onHandlerException = [](int image) { return image == 7; };
    vectors.set(0x60, vectors.codeAddress(outerHandler, 4));
    vectors.set(0x61, vectors.codeAddress(machineHandler, Vectors::MACHINE_IMAGE));
    vectors.set(0x62, vectors.codeAddress(throwingHandler, 7));
    int afterReturns = 0;
    vectors.afterReturn = [&] { ++afterReturns; };
    dos::Registers r;
    vectors.raise(0x60, r);
    // The order is outer, machine, throwing, machine, outer. A machine handler does not become the
    // running program, so image 4 still counts as running inside it, and again once image 7 has
    // thrown.
    const std::vector<std::pair<int, bool>> expected = {{4, true}, {4, true}, {7, true}, {4, true}, {4, true}};
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].running, expected[i].first) << i;
        EXPECT_EQ(seen[i].outerActive, expected[i].second) << i;
    }
    EXPECT_EQ(vectors.runningImage(), Vectors::MACHINE_IMAGE);
    EXPECT_FALSE(vectors.isActive(4));
    EXPECT_FALSE(vectors.isActive(7)) << "the thrown-out handler left its activation";
    EXPECT_EQ(afterReturns, 0) << "nothing watches returns yet";

    vectors.watchReturns(true);
    vectors.raise(0x60, r);
    // Vectors 62h, 61h and 60h return once each.
    EXPECT_EQ(afterReturns, 3) << "every return, the thrown-out one too";
    vectors.watchReturns(false);
    vectors.raise(0x60, r);
    EXPECT_EQ(afterReturns, 3);
    // The hook refers to a local counter, while the table belongs to the fixture and outlives this
    // body.
    vectors.afterReturn = nullptr;
    vectors.onHandlerException = nullptr;
}

} // namespace
