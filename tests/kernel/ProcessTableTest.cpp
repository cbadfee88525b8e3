// The process table as the loop and the shutdown use it: slices in row order, a program
// ended in its slice, and the end of every program, last row first and the desktop last.
#include "kernel/ProcessTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/Interrupts.h"
#include "protocol/Calls.h"
#include "protocol/Mailbox.h"
#include "tests/kernel/KernelFixture.h"

using namespace morvel;
using namespace morvel::kernel;

namespace {

struct Event {
    uint8_t vector, code;
    int value; // the first value of EV_PROGRAM_ENDED, else -1
    bool operator==(const Event&) const = default;
};

// The programs are plain functions reached through interrupt vectors and get no test object, so
// they record their calls in this global.
std::vector<Event> events;
// Vector of the program that asks to end during its slice; 0 matches none of them.
uint8_t endsInSlice = 0;

// One function per vector: V is fixed at compile time, so the shared body knows which program was
// called.
template <uint8_t V>
void program(dos::Registers&) {
    Mailbox* m = currentMailbox();
    int value = -1;
    if (m->code == EV_PROGRAM_ENDED) {
        // The cursor has to go back to the start before popValue can fetch the first value, the
        // vector of the ended program.
        resetCursor();
        value = popValue();
    }
    events.push_back({V, m->code, value});
    // The flag is only a request; the program returns normally and the slice loop does the ending.
    if (m->code == EV_SLICE && V == endsInSlice) m->endFlag = 1;
}

class ProcessTableTest : public kerneltest::KernelTest {
protected:
    // The globals outlive a test, so they are reset here. 0x92 is added first and thereby takes
    // row 0, the desktop's.
    void SetUp() override {
        KernelTest::SetUp();
        events.clear();
        endsInSlice = 0;
        dos::setVector(0x92, dos::codeAddress(program<0x92>));
        dos::setVector(0x93, dos::codeAddress(program<0x93>));
        dos::setVector(0x94, dos::codeAddress(program<0x94>));
        for (uint8_t v : {0x92, 0x93, 0x94}) add(v);
    }
    void add(uint8_t vector) {
        ProcessTable& t = processTable();
        ProcessRow& row = t.rows[t.programCount];
        row.vector = vector;
        row.slot = uint8_t(t.programCount);
        std::strcpy(row.name, ("P" + std::to_string(vector)).c_str());
        ++t.programCount;
    }
};

TEST_F(ProcessTableTest, ShutdownEndsTheLastRowFirstAndTheDesktopLastTellingTheDesktopFirst) {
    endAllPrograms();
    // The desktop hears of each end before that program gets its unload, and of its own end last.
    const std::vector<Event> expected = {
        {0x92, EV_PROGRAM_ENDED, 0x94}, {0x94, EV_UNLOAD, -1}, {0x92, EV_PROGRAM_ENDED, 0x93},
        {0x93, EV_UNLOAD, -1},          {0x92, EV_PROGRAM_ENDED, 0x92}, {0x92, EV_UNLOAD, -1},
    };
    EXPECT_EQ(events, expected);
    EXPECT_EQ(processTable().programCount, 0);
}

TEST_F(ProcessTableTest, ProgramEndedInItsSliceIsEndedBeforeTheNextRowWhichSkipsTheRound) {
    dos::setVector(0x95, dos::codeAddress(program<0x95>));
    add(0x95);
    endsInSlice = 0x93;
    runSliceRound();
    // After 0x93 leaves row 1, 0x94 and 0x95 move up to rows 1 and 2. The round continues with row
    // 2, so it calls 0x95 and passes over 0x94.
    const std::vector<Event> expected = {
        {0x92, EV_SLICE, -1},  {0x93, EV_SLICE, -1}, {0x92, EV_PROGRAM_ENDED, 0x93},
        {0x93, EV_UNLOAD, -1}, {0x95, EV_SLICE, -1},
    };
    EXPECT_EQ(events, expected) << "0x94 moved into row 1 and waits for the next round";
    EXPECT_EQ(processTable().programCount, 3);
    EXPECT_EQ(processTable().rows[1].vector, 0x94);
    EXPECT_EQ(processTable().rows[2].vector, 0x95);
    EXPECT_EQ(processTable().rows[3].vector, 0x95) << "the last row keeps its copy";
}

TEST_F(ProcessTableTest, DesktopCannotEndItselfThroughTheEndFlag) {
    endsInSlice = 0x92;
    runSliceRound();
    // The flag was set during the desktop's slice, yet all three rows remain.
    EXPECT_EQ(processTable().programCount, 3);
}

TEST_F(ProcessTableTest, EmptyDesktopRowSkipsTheDesktopSlice) {
    // The vectors still lead to the test programs, so a call made through an emptied row would
    // show up in events.
    resetProcessTable();
    runSliceRound();
    endAllPrograms();
    EXPECT_TRUE(events.empty());
}

} // namespace
