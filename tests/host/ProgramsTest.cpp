// The machine runs program images: each a private instance with its own statics, handed
// over through QMPTR.DAT, resident on a vector, called by INT and simulated interrupts, and
// unloaded once it freed its memory and its code returned.
#include "host/Programs.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/Drive.h"
#include "host/Memory.h"
#include "host/Vectors.h"
#include "tests/host/MachineFixture.h"
#include "platform/Files.h"
#include "platform/Interrupts.h"
#include "platform/Memory.h"
#include "platform/Process.h"
#include "protocol/Calls.h"
#include "protocol/Handover.h"
#include "protocol/Mailbox.h"
#include "protocol/SharedRecord.h"
#include "tests/programs/ProbeEvents.h"

using namespace morvel;
using dos::DosError;

namespace {

size_t imagesDuringUnload = 0;
void afterFreeHook(dos::Registers&) { imagesDuringUnload = host::Machine::current().programs().loadedImages(); }

class ProgramsTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        record = dos::farMalloc(sizeof(SharedRecord));
        shared = dos::farObject<SharedRecord>(record);
        shared->mailbox = dos::farMalloc(sizeof(Mailbox));
        useMailbox(dos::farObject<Mailbox>(shared->mailbox));
        ASSERT_EQ(dos::changeDirectory("C:\\PROBES"), DosError::None);
    }
    void TearDown() override {
        useMailbox(nullptr);
        MachineTest::TearDown();
    }

    // What the kernel does to start a program on a vector.
    dos::ExecResult start(const char* file, uint8_t vector) {
        Mailbox* m = currentMailbox();
        m->code = vector;
        resetCursor();
        pushString("3.11");
        EXPECT_EQ(writeHandover(record), DosError::None);
        dos::ExecResult result;
        EXPECT_EQ(dos::exec(file, result), DosError::None);
        return result;
    }

    uint16_t echo(uint8_t vector, uint16_t v, uint16_t* answeredBy) {
        resetCursor();
        pushValue(v);
        currentMailbox()->code = probe::ECHO;
        dos::interrupt(vector);
        resetCursor();
        uint16_t answer = popValue();
        *answeredBy = popValue();
        return answer;
    }

    uint16_t counter(uint8_t vector) {
        currentMailbox()->code = probe::COUNTER;
        simulateInterrupt(vector);
        resetCursor();
        return popValue();
    }

    host::Programs& programs() { return machine->programs(); }

    dos::FarPtr record;
    SharedRecord* shared = nullptr;
};

TEST_F(ProgramsTest, ProgramHandsOverHooksItsVectorAndStaysResident) {
    uint32_t freeBefore = dos::freeConventionalBytes();
    dos::ExecResult r = start("PROBE.EXE", 0x93);
    EXPECT_EQ(r.kind, dos::ExitKind::Resident);
    EXPECT_EQ(currentMailbox()->code, ANSWER_RESIDENT);
    EXPECT_EQ(currentMailbox()->target, ANSWER_TAG);
    EXPECT_TRUE(machine->drive().hostPath("QMPTR.DAT").empty()) << "the program deletes the hand-over file";
    EXPECT_EQ(programs().residentImages(), 1u);
    EXPECT_LT(dos::freeConventionalBytes(), freeBefore);
    uint16_t by = 0;
    EXPECT_EQ(echo(0x93, 299, &by), 300);
    EXPECT_EQ(by, 0x93);
}

TEST_F(ProgramsTest, EveryInstanceHasItsOwnCopyOfItsLibrariesAndStatics) {
    start("PROBE.EXE", 0x93);
    start("Probe.exe", 0x94); // the same image a second time
    start("twin.exe", 0x95);
    EXPECT_EQ(programs().residentImages(), 3u);
    EXPECT_EQ(counter(0x93), 1);
    EXPECT_EQ(counter(0x93), 2);
    EXPECT_EQ(counter(0x94), 1);
    EXPECT_EQ(counter(0x95), 1);
    uint16_t by = 0;
    echo(0x94, 1, &by);
    EXPECT_EQ(by, 0x94) << "each instance keeps its own vector";
}

TEST_F(ProgramsTest, ProgramsCallEachOtherThroughIntAndSimulatedInterruptsAndNest) {
    start("PROBE.EXE", 0x93);
    start("TWIN.EXE", 0x94);
    for (uint8_t how : {probe::FORWARD_INT, probe::FORWARD_SIMULATED}) {
        resetCursor();
        pushValue(0x94);
        pushValue(41);
        currentMailbox()->code = how;
        dos::interrupt(0x93);
        resetCursor();
        EXPECT_EQ(popValue(), 42) << int(how);
        EXPECT_EQ(popValue(), 0x94);
        EXPECT_EQ(popValue(), 0x93);
    }
}

TEST_F(ProgramsTest, ProgramIsUnloadedOnlyAfterItsCodeReturnsFromTheInterrupt) {
    uint32_t freeBefore = dos::freeConventionalBytes();
    dos::FarPtr before = dos::getVector(0x93);
    start("PROBE.EXE", 0x93);
    dos::setVector(probe::AFTER_FREE_HOOK, dos::codeAddress(afterFreeHook));
    currentMailbox()->code = EV_UNLOAD;
    simulateInterrupt(0x93);
    EXPECT_EQ(imagesDuringUnload, 1u) << "still loaded while its handler runs";
    EXPECT_EQ(programs().loadedImages(), 0u);
    EXPECT_EQ(dos::getVector(0x93), before);
    EXPECT_EQ(dos::freeConventionalBytes(), freeBefore) << "all its memory came back";
}

TEST_F(ProgramsTest, CallIntoAnUnloadedProgramReturnsAtOnce) {
    start("PROBE.EXE", 0x93);
    dos::FarPtr stale = dos::getVector(0x93);
    currentMailbox()->code = EV_UNLOAD;
    simulateInterrupt(0x93);
    dos::setVector(0x93, stale);
    currentMailbox()->code = probe::COUNTER;
    currentMailbox()->cursor = 9;
    simulateInterrupt(0x93);
    EXPECT_EQ(currentMailbox()->cursor, 9);
}

TEST_F(ProgramsTest, ProgramRunFromThePromptEndsWithItsStatusAndFreesEverything) {
    uint32_t freeBefore = dos::freeConventionalBytes();
    dos::ExecResult r;
    ASSERT_EQ(dos::exec("PROBE.EXE", r), DosError::None); // no hand-over file
    EXPECT_EQ(r.kind, dos::ExitKind::Normal);
    EXPECT_EQ(r.status, probe::NOT_STARTED_STATUS);
    ASSERT_EQ(dos::exec("EXIT.EXE", r), DosError::None);
    EXPECT_EQ(r.status, probe::EXIT_STATUS);
    EXPECT_EQ(programs().loadedImages(), 0u);
    EXPECT_EQ(dos::freeConventionalBytes(), freeBefore);
}

TEST_F(ProgramsTest, FilesThatAreNotProgramsFailToRun) {
    uint32_t freeBefore = dos::freeConventionalBytes();
    dos::ExecResult r;
    EXPECT_EQ(dos::exec("NOTPROG.EXE", r), DosError::InvalidFormat);
    EXPECT_EQ(dos::exec("MISSING.EXE", r), DosError::FileNotFound);
    EXPECT_EQ(dos::exec("NODIR\\PROBE.EXE", r), DosError::PathNotFound);
    EXPECT_EQ(programs().loadedImages(), 0u);
    EXPECT_EQ(dos::freeConventionalBytes(), freeBefore);
}

TEST_F(ProgramsTest, ChildGetsAPrefixWithAnEmptyCommandLineAndAnEnvironment) {
    start("PROBE.EXE", 0x93);
    // The probe's prefix is the block the loader made most recently: find it by its INT 20h.
    uint16_t psp = 0;
    for (uint16_t s = host::Memory::FIRST_SEGMENT + 1; s < host::Memory::END_SEGMENT && !psp; ++s) {
        if (machine->memory().sizeOf(s) == 0 || machine->memory().ownerOf(s) != s) continue;
        psp = s;
    }
    ASSERT_NE(psp, 0);
    const uint8_t* p = dos::hostPointer(dos::FarPtr{0, psp}, 256);
    EXPECT_EQ(p[0], 0xCD);
    EXPECT_EQ(p[0x80], 0);
    EXPECT_EQ(p[0x81], 0x0D);
    uint16_t env = uint16_t(p[0x2C] | p[0x2D] << 8);
    const char* e = reinterpret_cast<const char*>(dos::hostPointer(dos::FarPtr{0, env}, 16));
    EXPECT_STREQ(e, "COMSPEC=C:\\COMMAND.COM");
}

} // namespace
