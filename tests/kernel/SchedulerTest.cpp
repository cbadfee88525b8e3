// Starting programs and serving them from the process table, with real test applets from the
// test drive (tests/programs/SchedApplet.cpp): the order of the events as the call trace
// records it, the rows and their moves, the scheduler's round, kernel functions 48 and 19,
// and the starts that fail.
#include <gtest/gtest.h>

#include "tests/TestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "host/machine/Console.h"
#include "host/machine/Drive.h"
#include "host/machine/Machine.h"
#include "host/machine/Programs.h"
#include "kernel/InputState.h"
#include "kernel/KernelDispatch.h"
#include "kernel/KernelFunctions.h"
#include "kernel/KernelLog.h"
#include "kernel/KernelRecord.h"
#include "kernel/Loader.h"
#include "kernel/Pointer.h"
#include "kernel/ProcessTable.h"
#include "lib/XmsLibrary.h"
#include "platform/Console.h"
#include "platform/Files.h"
#include "platform/Interrupts.h"
#include "platform/Memory.h"
#include "protocol/Calls.h"
#include "protocol/Handover.h"
#include "protocol/Mailbox.h"
#include "protocol/SharedRecord.h"
#include "tests/kernel/KernelFixture.h"

namespace fs = std::filesystem;
using namespace morvel;
using namespace morvel::kernel;
using kerneltest::driver;
using kerneltest::mouse;

namespace {

constexpr const char* DESK = "SCHED\\DESK.EXE"; // "Test Desktop", starts GS
constexpr const char* GS = "SCHED\\GS.EXE";     // "Graphics Settings", starts TOOL
constexpr const char* TOOL = "SCHED\\TOOL.EXE"; // "Sched Tool", starts TOOL
constexpr const char* NEST = "SCHED\\NEST.EXE"; // "Nested Start", starts TOOL while it loads
// The test applets look at the pointer in their time slice: the column says what to do and the row
// which program is meant. With (77, 0x93) the program on vector 0x93 asks to end and the others do
// nothing.
constexpr int END_X = 77, START_X = 88;         // with y = the program's vector
constexpr const char* SORRY = "Sorry, you have already 3 programs running.";
// Behind the name and its zero stands the program's vector as two bytes, high byte first: 00 93.
// The line matches only while the program sits on vector 0x93.
constexpr const char* GS_INFO_ANSWER =
    "< 0x93 code=9 out=47 72 61 70 68 69 63 73 20 53 65 74 74 69 6e 67 73 00 00 93 00 00 |Graphics Settings.....";

using testing_support::lines;

// Takes off the indentation by which the trace shows how deep a call is nested. The line must hold
// something other than spaces, since substr throws when nothing is found.
std::string trimmed(const std::string& line) { return line.substr(line.find_first_not_of(' ')); }

class SchedulerTest : public kerneltest::KernelTest {
protected:
    host::MachineOptions options() const override {
        host::MachineOptions o = KernelTest::options();
        o.traceFile = tracePath().string();
        return o;
    }
    // The base fixture comes first, because the rest works on what it sets up. The kernel's vector
    // has to point at kernelDispatch before a test or an applet calls the kernel.
    void SetUp() override {
        KernelTest::SetUp();
        screenOf(639, 479);
        dos::setVector(VEC_KERNEL, dos::codeAddress(kernelDispatch));
        useHome("C:\\");
    }
    void TearDown() override {
        KernelTest::TearDown();
        fs::remove(tracePath());
    }

    // A name next to the drive's folder, not inside it, so the trace does not show up as a file on
    // the drive. TearDown deletes it for the same reason.
    fs::path tracePath() const { return fs::path(drive.string() + ".trace"); }

    // Sets the home directory in the system block and the current directory together, as the tests
    // expect a start to bring the kernel back to its home.
    void useHome(const std::string& home) {
        // Leaves room for at least one zero and rounds to an even size: the three characters of
        // the root give 5, rounded down to 4, and nine characters give 11, rounded down to 10.
        const uint32_t bytes = uint32_t(home.size() + 2) & ~1u; // moves are even
        dos::FarPtr buffer = dos::farMalloc(uint16_t(bytes));
        // The copy below leaves out the terminating zero, so it comes from this fill.
        std::memset(dos::hostPointer(buffer, bytes), 0, bytes);
        std::memcpy(dos::hostPointer(buffer, bytes), home.c_str(), home.size());
        ASSERT_NE(xmsStore(sharedRecord().systemBlock, HOME_DIRECTORY_OFFSET, buffer, bytes), 0);
        ASSERT_EQ(dos::changeDirectory(home.c_str()), dos::DosError::None);
    }
    // Starts the programs in the order given, which decides rows and vectors: the first takes row
    // 0 and 0x92, the second row 1 and 0x93.
    void startAll(std::initializer_list<const char*> paths) {
        for (const char* p : paths) ASSERT_EQ(startProgram(p), 1) << p;
    }
    void pointAt(int x, int y) {
        mouse().column = int16_t(x);
        mouse().row = int16_t(y);
    }

    std::vector<std::string> trace() {
        // Flushes the C output streams, so that trace lines still in a buffer are in the file
        // before it is read.
        std::fflush(nullptr);
        return lines(testing_support::readFile(tracePath()));
    }
    // "0x93:1" for every event raised on a program's vector from trace line `from` on.
    std::vector<std::string> events(size_t from = 0) {
        std::vector<std::string> out;
        std::vector<std::string> all = trace();
        for (size_t i = from; i < all.size(); ++i) {
            std::string l = trimmed(all[i]);
            unsigned vector = 0, code = 0;
            // Lines of calls begin with ">", answers with "<", so the answers drop out here
            // together with every other kind of line.
            if (std::sscanf(l.c_str(), "> 0x%x code=%u", &vector, &code) != 2) continue;
            // Keeps the vectors of programs and leaves out calls to the kernel, such as 0x91, and
            // those to the graphics driver.
            if (vector < VEC_FIRST_PROGRAM || vector >= VEC_GRAPHICS) continue;
            char text[16];
            std::snprintf(text, sizeof text, "0x%02x:%u", vector, code);
            out.emplace_back(text);
        }
        return out;
    }
    // The number of lines so far, which is also the index of the next one. Handed to events, it
    // limits the result to what happened after the mark.
    size_t traceMark() { return trace().size(); }
    size_t countInTrace(const std::string& line) {
        size_t n = 0;
        for (const std::string& l : trace()) n += trimmed(l) == line;
        return n;
    }
    // The lines the test applets wrote to the kernel's log: each starts with its vector.
    std::vector<std::string> programLog() {
        std::vector<std::string> out;
        for (uint16_t n = 0; n < logLines(); ++n) {
            std::string line;
            for (uint32_t i = 0; i < LOG_LINE_CHARS; ++i) {
                // The log lies in extended memory in slots of equal size, so line n starts at n *
                // LOG_SLOT_BYTES. A line ends at a zero or when LOG_LINE_CHARS characters are
                // read.
                uint8_t c = xmsGetByte(logBlock(), n * LOG_SLOT_BYTES + i);
                if (c == 0) break;
                line += char(c);
            }
            // The vector in front tells the applets' lines from others in the same log.
            if (line.rfind("0x", 0) == 0) out.push_back(line);
        }
        return out;
    }
    // Goes over all rows, also those beyond programCount, so that tests see empty rows as 0 and
    // copies left behind by a move.
    std::vector<int> vectors() {
        std::vector<int> out;
        for (const ProcessRow& r : processTable().rows) out.push_back(r.vector);
        return out;
    }
    // The texts of the recorded driver requests with number 20, in order. They pile up until a
    // test clears the requests.
    std::vector<std::string> shownTexts() {
        std::vector<std::string> out;
        for (const auto& r : driver().only(20)) out.push_back(r.text);
        return out;
    }
    bool shown(const std::string& text) {
        for (const std::string& t : shownTexts())
            if (t == text) return true;
        return false;
    }
    std::string currentDirectory() { return machine->drive().currentDirectory(); }
    // An empty host path means that the drive has no such file.
    bool handoverIn(const char* directory) {
        return !machine->drive().hostPath((std::string(directory) + "\\QMPTR.DAT").c_str()).empty();
    }
    size_t images() { return machine->programs().loadedImages(); }
};

TEST_F(SchedulerTest, DesktopTakesRowZeroAndTheNextProgramRowOneWithTheEventsInOrder) {
    ASSERT_EQ(startProgram(DESK), 1);
    EXPECT_EQ(events(), (std::vector<std::string>{"0x92:1", "0x92:9"})) << "the desktop is not announced";
    const ProcessRow& desk = processTable().rows[0];
    EXPECT_STREQ(desk.name, "Test Desktop");
    EXPECT_EQ(desk.vector, 0x92);
    EXPECT_EQ(desk.answerTag, ANSWER_TAG);
    EXPECT_EQ(desk.slot, 0);

    size_t mark = traceMark();
    ASSERT_EQ(startProgram(GS), 1);
    // The new program is loaded (1) and asked for its information (9). Then the desktop is told
    // (11), and the second 9 follows that message.
    EXPECT_EQ(events(mark), (std::vector<std::string>{"0x93:1", "0x93:9", "0x92:11", "0x93:9"}));
    EXPECT_EQ(countInTrace(GS_INFO_ANSWER), 2u) << "asked for its information twice";
    const ProcessRow& gs = processTable().rows[1];
    EXPECT_STREQ(gs.name, "Graphics Settings");
    EXPECT_EQ(gs.vector, 0x93);
    EXPECT_EQ(gs.slot, 1);
    EXPECT_EQ(processTable().programCount, 2);
    EXPECT_EQ(processTable().nextVector, 0x94);
    // The desktop's own log line shows that it learned the name and the vector of the new program.
    EXPECT_EQ(programLog().back(), "0x92 started Graphics Settings 0x93 0");

    kernelCall(KF_LAST_STARTED);
    EXPECT_EQ(popValue(), 0x93);
    EXPECT_EQ(currentDirectory(), "C:\\") << "back in the home directory";
    EXPECT_FALSE(handoverIn("C:\\SCHED"));
}

TEST_F(SchedulerTest, FullTableShowsTheSorryBoxAndChangesNothing) {
    startAll({DESK, GS, TOOL, TOOL});
    EXPECT_EQ(vectors(), (std::vector<int>{0x92, 0x93, 0x94, 0x95}));
    // A copy, while "after" below is a reference to the live table; with two references the
    // comparison would prove nothing.
    const ProcessTable before = processTable();
    size_t mark = traceMark(), loaded = images();
    // The box waits for a key, so the key must be in the buffer before the start. That the buffer
    // is empty afterwards shows the box was really there.
    typeKeys("k");
    EXPECT_EQ(startProgram(TOOL), 0);
    EXPECT_TRUE(shown(SORRY));
    const ProcessTable& after = processTable();
    // Compares the rows byte by byte, so a change in a field the test does not name is noticed
    // too.
    EXPECT_EQ(std::memcmp(before.rows, after.rows, sizeof before.rows), 0);
    EXPECT_EQ(after.programCount, before.programCount);
    EXPECT_EQ(after.nextVector, before.nextVector);
    EXPECT_EQ(after.lastStarted, before.lastStarted);
    EXPECT_TRUE(events(mark).empty());
    EXPECT_EQ(images(), loaded) << "nothing was run";
    EXPECT_TRUE(keyBuffer().empty()) << "the key closed the box";
}

// A program that cannot be handed the record does not start, and the box says where and why;
// no file cut short is left for the next start, and the kernel is back in its home.
TEST_F(SchedulerTest, AHandOverFileThatCannotBeWrittenFailsThatStartWithItsReason) {
    startAll({DESK});
    // The folder on the host behind the DOS path, because the second case takes away the right to
    // write there.
    const fs::path folder = machine->drive().hostPath("C:\\SCHED");
    struct Case {
        const char* name;
        std::function<void()> spoil, mend;
        const char* message;
    };
    const Case cases[] = {
        {"a full disk", [&] { machine->drive().limitFreeSpace(0); }, [&] { machine->drive().limitFreeSpace({}); },
         "Could not write C:\\SCHED\\QMPTR.DAT: No space left on device"},
        {"a folder that cannot be written",
         [&] { fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove); },
         [&] { fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add); },
         "Could not write C:\\SCHED\\QMPTR.DAT: Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t loaded = images();
        c.spoil();
        typeKeys("k");
        EXPECT_EQ(startProgram(GS), 0);
        // Undone before the checks, so that the drive works again for the next case and for the
        // last start, whatever the checks find.
        c.mend();
        EXPECT_TRUE(shown(c.message)) << testing::PrintToString(shownTexts());
        EXPECT_EQ(images(), loaded) << "nothing was run";
        EXPECT_FALSE(handoverIn("C:\\SCHED"));
        EXPECT_EQ(currentDirectory(), "C:\\");
        EXPECT_TRUE(keyBuffer().empty()) << "the key closed the box";
    }
    // The failed starts left neither a row nor a start still in progress, which would make the
    // kernel refuse this one.
    EXPECT_EQ(startProgram(GS), 1) << "the next start, with the drive mended, works";
}

TEST_F(SchedulerTest, SorryBoxLeavesThePointerAsItWasAndNoCopyOfItOnTheScreen) {
    startAll({DESK, GS, TOOL, TOOL});
    // With a background of 5 and a pointer drawn in 0, each pixel the pointer leaves behind
    // differs from the saved screen.
    std::fill(driver().screen.begin(), driver().screen.end(), uint8_t(5)); // the pointer draws in 0
    pointer().x = 320;
    pointer().y = 240; // under the box
    // Copied before the pointer is drawn. If the box saved and put back the background with the
    // pointer in it, erasing the pointer later would not bring this picture back.
    const std::vector<uint8_t> screen = driver().screen;
    drawPointer();
    typeKeys("k");
    EXPECT_EQ(startProgram(TOOL), 0);
    EXPECT_EQ(pointer().visible, 1);
    erasePointer();
    EXPECT_TRUE(driver().screen == screen) << "the pointer left a picture of itself behind";

    // The pointer is erased at this point, so the second start has to leave it hidden instead of
    // drawing it.
    typeKeys("k");
    EXPECT_EQ(startProgram(TOOL), 0);
    EXPECT_EQ(pointer().visible, 0) << "a pointer the caller had hidden stays hidden";
}

TEST_F(SchedulerTest, EndingRowOneMovesRowsUpLeavesRowThreeAndTheNextStartReusesTheVector) {
    startAll({DESK, GS, TOOL, TOOL});
    endProgram(1);
    // Rows 2 and 3 moved up by one, and row 3 keeps its old content because nothing moves into it.
    // With programCount at 3 it no longer counts as a program.
    EXPECT_EQ(vectors(), (std::vector<int>{0x92, 0x94, 0x95, 0x95}));
    EXPECT_EQ(processTable().programCount, 3);
    EXPECT_EQ(processTable().rows[1].slot, 2) << "slots move with their rows";
    EXPECT_EQ(processTable().rows[3].slot, 3);
    EXPECT_STREQ(processTable().rows[3].name, "Sched Tool") << "the stale copy";

    ASSERT_EQ(startProgram(GS), 1);
    // Vector 0x93 was given free by the ended program and is used again, so the vectors no longer
    // rise with the rows.
    EXPECT_EQ(vectors(), (std::vector<int>{0x92, 0x94, 0x95, 0x93}));
    EXPECT_STREQ(processTable().rows[3].name, "Graphics Settings");
    EXPECT_EQ(processTable().rows[3].slot, 3);
    EXPECT_EQ(processTable().programCount, 4);
}

TEST_F(SchedulerTest, EndingAProgramTellsTheDesktopItsVectorBeforeUnloadingIt) {
    startAll({DESK, GS});
    size_t mark = traceMark();
    endProgram(1);
    // The desktop hears of the end (12) while the program is still loaded; the unload (3) comes
    // after.
    EXPECT_EQ(events(mark), (std::vector<std::string>{"0x92:12", "0x93:3"}));
    std::vector<std::string> t = trace();
    bool found = false;
    for (size_t i = mark; i < t.size(); ++i) {
        std::string l = trimmed(t[i]);
        if (l.rfind("> 0x92 code=12 ", 0) == 0) {
            found = true;
            // The vector is passed as a value of two bytes, high byte first, so 0x93 arrives as 00
            // 93.
            EXPECT_EQ(l.substr(l.find(" in=")), " in=00 93 |..") << "the vector at byte 2";
        }
    }
    // Without this check the loop would also pass when the trace holds no such call.
    EXPECT_TRUE(found);
    std::vector<std::string> log = programLog();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "0x92 ended 0x93");
    EXPECT_EQ(log.back(), "0x93 unload");
    EXPECT_EQ(processTable().programCount, 1);
    // Row 1 is cleared here because the empty row behind it moved up. In a full table the last row
    // has nothing behind it and keeps its copy.
    EXPECT_EQ(vectors(), (std::vector<int>{0x92, 0, 0, 0}));
}

TEST_F(SchedulerTest, ProgramEndedInItsSliceIsEndedBeforeTheNextRowWhichSkipsTheRound) {
    startAll({DESK, GS, TOOL, TOOL});
    pointAt(END_X, 0x93);
    size_t mark = traceMark();
    runSliceRound();
    // Row 1 asks to end in its slice and is ended at once. That moves 0x94 up into row 1 while the
    // round goes on with row 2, now 0x95, so 0x94 has no slice this time. The old copy in row 3 is
    // not served a second time.
    EXPECT_EQ(events(mark), (std::vector<std::string>{"0x92:2", "0x93:2", "0x92:12", "0x93:3", "0x95:2"}));
    EXPECT_EQ(vectors(), (std::vector<int>{0x92, 0x94, 0x95, 0x95}));

    mark = traceMark();
    runSliceRound();
    // With the rows settled, each of the three programs has its slice again. The pointer still
    // names 0x93, which no longer runs, so nobody acts on it.
    EXPECT_EQ(events(mark), (std::vector<std::string>{"0x92:2", "0x94:2", "0x95:2"}));
}

TEST_F(SchedulerTest, DesktopIsNeverEndedThroughItsSlice) {
    startAll({DESK, GS});
    // The desktop asks to end like any other program would, but row 0 is exempt and both programs
    // stay.
    pointAt(END_X, 0x92);
    runSliceRound();
    EXPECT_EQ(processTable().programCount, 2);
}

// One case: the program that starts another in its slice, the vector the new one gets and the row
// it lands in.
struct StartInSlice {
    uint8_t starter;
    uint8_t started;
    int row;
};

TEST_F(SchedulerTest, ProgramStartedDuringASliceIsAppendedAndGetsItsSliceInTheSameRound) {
    const StartInSlice cases[] = {{0x92, 0x93, 1}, {0x93, 0x94, 2}};
    for (const StartInSlice& c : cases) {
        // Each case begins with an empty table; the reset also makes the vectors start at 0x92
        // again, which the expected numbers rely on.
        endAllPrograms();
        resetProcessTable();
        startAll({DESK});
        if (c.starter != 0x92) startAll({GS});
        pointAt(START_X, c.starter);
        size_t mark = traceMark();
        runSliceRound();
        // The trace notes a call when it begins, so the starter's slice stands before all that
        // happens within it. For 0x92 starting 0x93 the whole list is 0x92:2, 0x93:1, 0x93:9,
        // 0x92:11, 0x93:9, 0x93:2.
        std::vector<std::string> expected = {"0x92:2"};
        if (c.starter != 0x92) expected.push_back("0x93:2");
        char v[8];
        std::snprintf(v, sizeof v, "0x%02x", c.started);
        for (const char* code : {":1", ":9"}) expected.push_back(v + std::string(code));
        expected.push_back("0x92:11");
        expected.push_back(v + std::string(":9"));
        // The new row is served in the same round, so the round must look at the number of
        // programs as it goes and not fix it at the beginning.
        expected.push_back(v + std::string(":2"));
        EXPECT_EQ(events(mark), expected) << int(c.starter);
        EXPECT_EQ(processTable().rows[c.row].vector, c.started);
        EXPECT_EQ(processTable().programCount, c.row + 1);
    }
}

TEST_F(SchedulerTest, StartFromASliceNestsInsideTheCallersKernelCall) {
    startAll({DESK, GS});
    pointAt(START_X, 0x93);
    size_t mark = traceMark();
    runSliceRound();
    std::vector<std::string> t = trace();
    std::vector<std::string> nested;
    // Searches the raw lines, not trimmed ones, because the indentation is what this test is
    // about.
    for (size_t i = mark; i < t.size(); ++i)
        if (t[i].find("> 0x91 code=48 ") != std::string::npos || t[i].find("> 0x94 code=1 ") != std::string::npos)
            nested.push_back(t[i].substr(0, t[i].find(" target")));
    // Two spaces stand for one level: the slice is the outermost call, the kernel call comes from
    // inside it, and the load runs inside the kernel call.
    EXPECT_EQ(nested, (std::vector<std::string>{"  > 0x91 code=48", "    > 0x94 code=1"}))
        << "the new program loads inside the slice's call";
}

TEST_F(SchedulerTest, AutoRunProgramInRowZeroIsTreatedAsTheDesktop) {
    // A first start that fails leaves row 0 free, and the next program to start takes it along
    // with vector 0x92.
    EXPECT_EQ(startProgram("SCHED\\NONE.EXE"), 0);
    ASSERT_EQ(startProgram(GS), 1);
    EXPECT_EQ(processTable().rows[0].vector, 0x92);
    EXPECT_EQ(events(), (std::vector<std::string>{"0x92:1", "0x92:9"})) << "no EV_PROGRAM_STARTED";

    pointAt(END_X, 0x92);
    size_t mark = traceMark();
    runSliceRound();
    EXPECT_EQ(events(mark), (std::vector<std::string>{"0x92:2"}));
    // The flag shows that the applet did ask, so the program stayed because of its row and not
    // because the request was missing.
    EXPECT_EQ(currentMailbox()->endFlag, 1) << "it asked to end";
    EXPECT_EQ(processTable().programCount, 1) << "and was not ended";

    // Moves the pointer off the applet's trigger, so that it does not go on asking to end.
    pointAt(0, 0);
    ASSERT_EQ(startProgram(TOOL), 1);
    resetCursor();
    pushString("note");
    kernelCall(KF_NOTIFY_DESKTOP);
    endProgram(1);
    std::vector<std::string> log = programLog();
    ASSERT_GE(log.size(), 4u);
    // Counted from the end, the log holds the start, the note, the end and then the unload of
    // 0x93. The first three are messages that row 0 gets as the desktop.
    EXPECT_EQ(log[log.size() - 4], "0x92 started Sched Tool 0x93 0");
    EXPECT_EQ(log[log.size() - 3], "0x92 message note");
    EXPECT_EQ(log[log.size() - 2], "0x92 ended 0x93");
}

// With no program in the table, neither a round nor a message for the desktop may raise a call on
// a program's vector.
TEST_F(SchedulerTest, EmptyDesktopRowSkipsTheDesktopsEvents) {
    runSliceRound();
    resetCursor();
    pushString("nobody");
    kernelCall(KF_NOTIFY_DESKTOP);
    EXPECT_TRUE(events().empty());
}

TEST_F(SchedulerTest, StartProgramFunctionPopsThePathAndStartsIt) {
    startAll({DESK});
    // Puts the mailbox's cursor back to its start, so that the path pushed next is what the kernel
    // function pops.
    resetCursor();
    pushString(GS);
    kernelCall(KF_START_PROGRAM);
    EXPECT_EQ(processTable().rows[1].vector, 0x93);
    EXPECT_STREQ(processTable().rows[1].name, "Graphics Settings");
}

TEST_F(SchedulerTest, NotifyDesktopHandsTheDesktopTheMailboxAsTheCallerLeftIt) {
    startAll({DESK});
    size_t mark = traceMark();
    resetCursor();
    pushString("hello desk");
    // 300 is 0x012D, which the trace line below shows as 01 2d behind the text's zero.
    pushValue(300);
    kernelCall(KF_NOTIFY_DESKTOP);
    EXPECT_EQ(programLog().back(), "0x92 message hello desk");
    std::vector<std::string> t = trace();
    bool found = false;
    for (size_t i = mark; i < t.size(); ++i)
        if (trimmed(t[i]).rfind("> 0x92 code=10 target=0x91 in=68 65 6c 6c 6f 20 64 65 73 6b 00 01 2d |hello desk..-", 0) == 0)
            found = true;
    EXPECT_TRUE(found) << "the text and the value the caller pushed, the cursor where it left it";
}

TEST_F(SchedulerTest, ProgramTooNewForTheKernelLeavesNoRowAndNoMessage) {
    startAll({DESK});
    size_t mark = traceMark();
    // The result 1 says that the program was run, not that it stayed: no row, no event and no
    // loaded image remain of it.
    EXPECT_EQ(startProgram("PROBES\\APP_NEW.EXE"), 1);
    EXPECT_EQ(processTable().programCount, 1);
    EXPECT_EQ(vectors(), (std::vector<int>{0x92, 0, 0, 0}));
    EXPECT_TRUE(events(mark).empty());
    EXPECT_TRUE(shownTexts().empty());
    // The mailbox is as ready for use as if there had been no start.
    EXPECT_EQ(currentMailbox()->cursor, CURSOR_START);
    EXPECT_FALSE(handoverIn("C:\\PROBES")) << "the program deleted it";
    EXPECT_EQ(currentDirectory(), "C:\\");
    EXPECT_EQ(images(), 1u) << "only the desktop stays";
}

struct DriverStart {
    const char* path;
    int result;
    // Each entry is compared with the screen row of the same number, so an empty string demands an
    // empty row.
    std::vector<std::string> rows; // the text screen from its top
    bool waitsForKey;
};

TEST_F(SchedulerTest, GraphicsDriverStartsReportAsTheLoaderSays) {
    const DriverStart cases[] = {
        {"PROBES\\NEW.EXE", 1,
         {"This program requires at least kernel version 3.9", "You can download the newest kernel at:",
          "https://morvel.invalid/download", "or", "ftp://ftp.morvel.invalid/pub/morvel", "", ""},
         true},
        {"NODIR\\VGA.EXE", 0, {"Could not locate directory 'C:\\NODIR'", ""}, true},
        {"PROBES\\MISSING.EXE", 0, {""}, false},
        {"PROBES\\APP_CURRENT.EXE", 0, {""}, false}, // a name longer than 9 characters
    };
    for (const DriverStart& c : cases) {
        // A driver that fails may leave another directory current, so each case starts from the
        // root again.
        ASSERT_EQ(dos::changeDirectory("C:\\"), dos::DosError::None);
        machine->console().clear();
        typeKeys("k");
        EXPECT_EQ(loadGraphicsDriver(c.path), c.result) << c.path;
        for (size_t r = 0; r < c.rows.size(); ++r) EXPECT_EQ(machine->console().rowText(int(r)), c.rows[r]) << c.path;
        // Two rows occur just in the case of the missing directory, whose message leaves the
        // cursor on the first line.
        if (c.rows.size() == 2) {
            EXPECT_EQ(dos::whereY(), 1) << c.path << ": no line end after the directory";
        }
        // One key was typed beforehand: a message that waits has used it up, otherwise it is still
        // there.
        EXPECT_EQ(machine->console().keyWaiting(), !c.waitsForKey) << c.path;
        while (machine->console().keyWaiting()) machine->console().readKey();
        EXPECT_FALSE(handoverIn("C:\\")) << c.path;
        EXPECT_FALSE(handoverIn("C:\\PROBES")) << c.path;
        EXPECT_TRUE(processTable().programCount == 0) << c.path;
    }
    EXPECT_EQ(currentDirectory(), "C:\\PROBES") << "a driver that could not run leaves its directory current";
}

TEST_F(SchedulerTest, ProgramThatNeverAnswersLeavesNoRowAndNoHandoverFile) {
    // As with a program too new for the kernel, the start below returns 1 because the program ran,
    // though it never got a row.
    startAll({DESK});
    EXPECT_EQ(startProgram("PROBES\\EXIT.EXE"), 1);
    EXPECT_EQ(processTable().programCount, 1);
    EXPECT_FALSE(handoverIn("C:\\PROBES"));
    EXPECT_EQ(currentDirectory(), "C:\\");
}

struct FailedStart {
    const char* path;
    const char* directoryAfter; // the start returns from the program's directory
    const char* report;         // on the text screen, "" for none
};

TEST_F(SchedulerTest, StartsThatCannotRunReturnZeroAndChangeNothing) {
    startAll({DESK});
    // With 90 letters in one directory name the path is too long to be reported whole, so the case
    // compares just the beginning of the message.
    const std::string longPath = "SCHED\\" + std::string(90, 'D') + "\\GS.EXE";
    // A directory that cannot be entered is reported, and the kernel stays in the root. A program
    // that cannot be run is not reported on the text screen, and the directory already entered
    // stays current.
    const FailedStart cases[] = {
        {"PROBES\\NOTPROG.EXE", "C:\\PROBES", ""},                    // not a program image
        {"PROBES\\APP_CURRENT.EXE", "C:\\PROBES", ""},                // a name longer than 13 characters
        {"SCHED\\MISSING.EXE", "C:\\SCHED", ""},
        {"SCHED\\NODIR\\GS.EXE", "C:\\", "Could not change map: C:\\SCHED\\NODIR: Path not found"},
        {"D:\\SCHED\\GS.EXE", "C:\\", "Could not change map: D:\\SCHED\\GS.EXE: Path not found"}, // another drive
        {"C:SCHED\\GS.EXE", "C:\\", "Could not change map: C:SCHED\\GS.EXE: Path not found"},    // no root
        {longPath.c_str(), "C:\\", "Could not change map: SCHED\\DDDDDDDDDD"},                   // cut, see below
    };
    for (const FailedStart& c : cases) {
        ASSERT_EQ(dos::changeDirectory("C:\\"), dos::DosError::None);
        machine->console().clear();
        size_t loaded = images(), mark = traceMark();
        // Typed for every case: the ones with a report take the key, while in the others it must
        // still be waiting.
        typeKeys("k");
        EXPECT_EQ(startProgram(c.path), 0) << c.path;
        EXPECT_EQ(processTable().programCount, 1) << c.path;
        EXPECT_TRUE(events(mark).empty()) << c.path;
        EXPECT_EQ(images(), loaded) << c.path;
        EXPECT_EQ(currentDirectory(), c.directoryAfter) << c.path;
        EXPECT_FALSE(handoverIn(c.directoryAfter)) << c.path << ": no hand-over file for a later program";
        const bool reports = c.report[0] != 0;
        if (reports)
            EXPECT_NE(machine->console().screenText().find(c.report), std::string::npos) << c.path;
        else
            EXPECT_EQ(machine->console().rowText(0), "") << c.path;
        EXPECT_EQ(machine->console().keyWaiting(), !reports) << c.path << ": a report waits for a key";
        while (machine->console().keyWaiting()) machine->console().readKey();
        EXPECT_TRUE(shownTexts().empty()) << c.path;
    }
}

// While graphics run the text screen is hidden: a start a program asked for that cannot run is
// named, with its path, in the kernel's box; the boot's own starts stay quiet.
TEST_F(SchedulerTest, StartsThatCannotRunWhileGraphicsRunNameTheirPathInTheBox) {
    startAll({DESK});
    // From here on failures have to appear in the box, which the driver's requests record, and not
    // on the text screen.
    ASSERT_TRUE(dos::setVideoMode(dos::VideoMode::Svga640x480x256));
    struct Case {
        const char* path;
        StartAsker asker;
        const char* shown; // "" for no box
    };
    // The first two name the path joined with the home directory. The third has a file name that
    // does not fit, so the path is shown as it was asked for. The last repeats the first with the
    // boot as asker and expects silence.
    const Case cases[] = {
        {"PROBES\\NOTPROG.EXE", StartAsker::Program, "Could not run program: C:\\PROBES\\NOTPROG.EXE: Invalid format"},
        {"SCHED\\MISSING.EXE", StartAsker::Program, "Could not run program: C:\\SCHED\\MISSING.EXE: No such file or directory"},
        {"PROBES\\APP_CURRENT.EXE", StartAsker::Program, "Could not run program: PROBES\\APP_CURRENT.EXE: No such file or directory"},
        {"SCHED\\NODIR\\GS.EXE", StartAsker::Program, "Could not change map: C:\\SCHED\\NODIR: Path not found"},
        {"PROBES\\NOTPROG.EXE", StartAsker::Boot, ""},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(dos::changeDirectory("C:\\"), dos::DosError::None);
        // The recorded requests pile up, so without this a case would also find the texts of the
        // one before.
        driver().requests.clear();
        typeKeys("k");
        EXPECT_EQ(startProgram(c.path, c.asker), 0) << c.path;
        EXPECT_EQ(processTable().programCount, 1) << c.path;
        std::vector<std::string> texts = shownTexts();
        // Takes out the box's title, so that what is left is the message alone and can be compared
        // as a whole list.
        texts.erase(std::remove(texts.begin(), texts.end(), std::string("Kernel Message")), texts.end());
        EXPECT_EQ(texts, c.shown[0] != 0 ? std::vector<std::string>{c.shown} : std::vector<std::string>{}) << c.path;
        EXPECT_EQ(machine->console().keyWaiting(), c.shown[0] == 0) << c.path << ": the box takes its key";
        while (machine->console().keyWaiting()) machine->console().readKey();
    }
}

// The root already ends in a backslash while other directories do not, so joining must not add a
// second one. A file directly in the root keeps "C:\" as its directory.
TEST_F(SchedulerTest, HomeAtTheRootIsJoinedWithOneBackslash) {
    struct Case {
        const char* path;
        const char* directory;
        const char* file;
    } cases[] = {{"SCHED\\GS.EXE", "C:\\SCHED", "GS.EXE"}, {"GS.EXE", "C:\\", "GS.EXE"}};
    for (const Case& c : cases) {
        char directory[PROGRAM_DIRECTORY_BYTES] = "", file[PROGRAM_FILE_BYTES] = "";
        EXPECT_TRUE(splitProgramPath(c.path, directory, sizeof directory, file, sizeof file)) << c.path;
        EXPECT_STREQ(directory, c.directory);
        EXPECT_STREQ(file, c.file);
    }
}

TEST_F(SchedulerTest, AbsolutePathsOnTheDriveAreStartedFromTheirOwnDirectory) {
    // Replaces the root set in SetUp. A path wrongly joined with this home would not find the
    // programs, and the return to it can be told from a return to the root.
    useHome("C:\\PROBES");
    // The second path is in lower case, as DOS names do not depend on case.
    startAll({"C:\\SCHED\\DESK.EXE", "c:\\sched\\gs.exe"});
    EXPECT_EQ(vectors(), (std::vector<int>{0x92, 0x93, 0, 0}));
    EXPECT_EQ(currentDirectory(), "C:\\PROBES");
}

TEST_F(SchedulerTest, UnwritableHandoverFileFailsTheStartWithTheBoxAndIsKept) {
    startAll({DESK});
    fs::path file = machine->drive().root() / "SCHED" / "QMPTR.DAT";
    // The content serves as a mark: if the start had emptied, rewritten or deleted the file, the
    // word could not be read back at the end.
    std::ofstream(file) << "keep";
    // Read-only for everyone, so opening the file for writing fails although the folder itself can
    // be written.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    pointer().x = 300;
    pointer().y = 300;
    drawPointer();
    typeKeys("q");
    size_t loaded = images();
    EXPECT_EQ(startProgram(GS), 0);
    EXPECT_EQ(processTable().programCount, 1);
    EXPECT_EQ(images(), loaded);
    EXPECT_TRUE(shown("Could not write C:\\SCHED\\QMPTR.DAT: Permission denied"));
    EXPECT_TRUE(keyBuffer().empty()) << "the key closed the box";
    // The pointer was drawn before the start, so it has to be back once the box is closed.
    EXPECT_EQ(pointer().visible, 1);
    EXPECT_EQ(currentDirectory(), "C:\\");
    std::ifstream in(file);
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, "keep");
}

TEST_F(SchedulerTest, ScreenCornerAndPointerAreRefreshedOnlyWhenThePointerWasDrawn) {
    // Gives the corner a colour of its own that the request counted below must carry.
    driver().pixel(0, 0) = 42;
    pointer().x = 300;
    pointer().y = 300;
    drawPointer();
    // Cleared after the pointer is drawn, so that what is counted comes from the start alone.
    driver().requests.clear();
    startAll({DESK});
    auto corner = [] {
        size_t n = 0;
        // Counts requests with number 4 whose coordinates are all 0 and whose last value is 42,
        // the colour put into the corner above.
        for (const auto& l : driver().only(4)) n += l.values == std::vector<int>{0, 0, 0, 0, 42};
        return n;
    };
    EXPECT_EQ(corner(), 1u);
    EXPECT_EQ(pointer().visible, 1);

    // The same once more with the pointer hidden: no refresh of the corner, and the pointer stays
    // hidden.
    erasePointer();
    driver().requests.clear();
    startAll({GS});
    EXPECT_EQ(corner(), 0u);
    EXPECT_EQ(pointer().visible, 0);
}

TEST_F(SchedulerTest, StartFromALoadingProgramIsRefusedAndTheTableStaysConsistent) {
    startAll({DESK});
    typeKeys("k");
    // The program asks for another start while its own load is still running. That inner start is
    // refused with a box, which takes the key, and the outer one goes on and succeeds.
    ASSERT_EQ(startProgram(NEST), 1);
    EXPECT_TRUE(shown("Sorry, another program is still being started."));
    // One new row and one new vector: the refused start used up neither.
    EXPECT_EQ(vectors(), (std::vector<int>{0x92, 0x93, 0, 0}));
    EXPECT_STREQ(processTable().rows[1].name, "Nested Start");
    EXPECT_EQ(processTable().programCount, 2);
    EXPECT_EQ(images(), 2u) << "the nested program was never run";
}

TEST_F(SchedulerTest, ShutdownEndsEveryProgramLastRowFirstAndTheDesktopLast) {
    startAll({DESK, GS, TOOL});
    size_t mark = traceMark();
    endAllPrograms();
    // Taken from the last row on, no row has to move up. The desktop is told of each end, its own
    // included, and so receives 12 right before its own unload.
    EXPECT_EQ(events(mark), (std::vector<std::string>{"0x92:12", "0x94:3", "0x92:12", "0x93:3", "0x92:12", "0x92:3"}));
    EXPECT_EQ(images(), 0u) << "every program gave its memory back";
}

} // namespace
