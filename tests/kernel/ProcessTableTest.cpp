// The process table as the loop and the shutdown use it: slices in row order, a program
// ended in its slice, and the end of every program, last row first and the desktop last.
#include "kernel/ProcessTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/InputState.h"
#include "kernel/KernelDispatch.h"
#include "kernel/Pointer.h"
#include "platform/Interrupts.h"
#include "protocol/Calls.h"
#include "protocol/KernelFunctions.h"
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

std::vector<Event> events;
uint8_t endsInSlice = 0;
// How often each program asks for the input state in its slice; the mouse moves one column
// right before every question, as it would while the programs before it ran.
int asks[256] = {};
std::vector<std::pair<uint8_t, int>> answers;

void askInputState(uint8_t vector) {
    for (int i = 0; i < asks[vector]; ++i) {
        ++kerneltest::mouse().column;
        kernelCall(KF_INPUT_STATE);
        resetCursor();
        answers.emplace_back(vector, int16_t(popValue()));
    }
}

template <uint8_t V>
void program(dos::Registers&) {
    Mailbox* m = currentMailbox();
    int value = -1;
    if (m->code == EV_PROGRAM_ENDED) {
        resetCursor();
        value = popValue();
    }
    events.push_back({V, m->code, value});
    if (m->code == EV_SLICE) askInputState(V);
    if (m->code == EV_SLICE && V == endsInSlice) m->endFlag = 1;
}

class ProcessTableTest : public kerneltest::KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        events.clear();
        endsInSlice = 0;
        std::fill(std::begin(asks), std::end(asks), 0);
        answers.clear();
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

size_t mouseReads() {
    size_t n = 0;
    for (const kerneltest::MouseCall& c : kerneltest::mouse().calls) n += c.function == 3;
    return n;
}

// Every input-state question reads the mouse afresh, in a slice or not, so a program sees the
// pointer where it is when it asks, not where the round began. (Answering a slice's first
// question from the round's poll was measured: it saves polls, but the later programs of a round
// then see a position up to a round old, and this machine counts its time in mouse reads.)
TEST_F(ProcessTableTest, EveryInputStateQuestionReadsTheMouseAtTheMomentItIsAsked) {
    dos::setVector(VEC_KERNEL, dos::codeAddress(kernelDispatch));
    pointer().bounds = {0, 0, 639, 479};
    struct Case {
        int desktop, first, second;
        std::vector<std::pair<uint8_t, int>> answers;
    };
    const Case cases[] = {
        {1, 1, 1, {{0x92, 11}, {0x93, 12}, {0x94, 13}}},
        {0, 0, 0, {}},
        {1, 3, 0, {{0x92, 11}, {0x93, 12}, {0x93, 13}, {0x93, 14}}},
        {0, 0, 2, {{0x94, 11}, {0x94, 12}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.desktop) + " " + std::to_string(c.first) + " " + std::to_string(c.second));
        asks[0x92] = c.desktop, asks[0x93] = c.first, asks[0x94] = c.second;
        answers.clear();
        kerneltest::mouse().column = 10;
        pollInput(); // the round's own poll
        const size_t before = mouseReads();
        runSliceRound();
        EXPECT_EQ(answers, c.answers);
        EXPECT_EQ(mouseReads() - before, c.answers.size());
    }
}

} // namespace
