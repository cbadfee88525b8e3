// The call primitives against a stand-in kernel that forwards as the real one does, and a
// stand-in driver that records what it received.
#include "protocol/Calls.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/TestSupport.h"
#include "tests/host/MachineFixture.h"
#include "platform/Interrupts.h"
#include "platform/Memory.h"
#include "platform/Trace.h"
#include "protocol/Handover.h"
#include "protocol/Mailbox.h"

using namespace morvel;

namespace {

// The whole mailbox as the driver found it, copied before the driver writes its answer over the
// request.
std::vector<uint8_t> seenByDriver;
int kernelFunctions = 0;

// Which vector each handler was entered on, with the code and target it found.
struct Raised {
    uint8_t vector, code, target;
    bool operator==(const Raised&) const = default;
};
std::vector<Raised> raised;

// Handlers call this first, since code and target must be read as they stood on entry, before a
// nested interrupt or an answer can change them.
void noteRaised(uint8_t vector) { raised.push_back({vector, currentMailbox()->code, currentMailbox()->target}); }

// Records, then answers with 639, which goes into the mailbox as 2 and 129 (2 * 255 + 129), the
// bytes 02 81 that the trace test looks for.
void driver(dos::Registers&) {
    noteRaised(VEC_GRAPHICS);
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(currentMailbox());
    seenByDriver.assign(raw, raw + sizeof(Mailbox));
    resetCursor();
    pushValue(639);
}

void desktop(dos::Registers&) { noteRaised(VEC_FIRST_PROGRAM); }

// Plays both roles of the kernel. A request for another vector is passed on with the mailbox
// untouched, so the receiver finds the caller's bytes; a request for the kernel itself takes three
// values and answers with their sum.
void kernel(dos::Registers&) {
    noteRaised(VEC_KERNEL);
    Mailbox* m = currentMailbox();
    if (m->target != VEC_KERNEL) {
        simulateInterrupt(m->target);
        return;
    }
    // Counted below the forwarding branch, so that a forwarded call leaves the count at zero.
    ++kernelFunctions;
    resetCursor();
    // Each declarator is complete before the next one starts, so a, b and c take the values in the
    // order they were pushed.
    uint16_t a = popValue(), b = popValue(), c = popValue();
    resetCursor();
    pushValue(a + b + c);
}

class CallTest : public MachineTest {
protected:
    host::MachineOptions options() const override {
        host::MachineOptions o = MachineTest::options();
        o.traceFile = trace.string();
        return o;
    }
    void SetUp() override {
        MachineTest::SetUp();
        kernelFunctions = 0;
        raised.clear();
        // The mailbox lies in the machine's own far memory, so the base SetUp has to come first.
        // It must also be in use before a test pushes its first value.
        useMailbox(dos::farObject<Mailbox>(dos::farMalloc(sizeof(Mailbox))));
        dos::setVector(VEC_KERNEL, dos::codeAddress(kernel));
        dos::setVector(VEC_GRAPHICS, dos::codeAddress(driver));
        dos::setVector(VEC_FIRST_PROGRAM, dos::codeAddress(desktop));
    }
    void TearDown() override {
        MachineTest::TearDown();
        useMailbox(nullptr);
        std::filesystem::remove(trace);
    }
    // Ends the machine before reading, so that the trace file is complete. The mailbox lived in
    // that machine's memory, so a test must be done with its calls and pops by then.
    std::vector<std::string> traceLines() {
        machine.reset();
        return testing_support::lines(testing_support::readFile(trace));
    }
    // The process id keeps test processes that run side by side from sharing one trace file.
    std::filesystem::path trace = std::filesystem::temp_directory_path() /
                                  ("morvel-call-test-" + std::to_string(getpid()) + ".trace");
};

TEST_F(CallTest, KernelCallPassesValuesBothWaysAndResetsTheCursor) {
    resetCursor();
    pushValue(1);
    pushValue(20);
    pushValue(300);
    kernelCall(77);
    // The handler left the cursor behind its answer, at byte 4; the primitive has to put it back,
    // or the pop below would read the bytes after the sum.
    EXPECT_EQ(currentMailbox()->cursor, CURSOR_START);
    EXPECT_EQ(currentMailbox()->code, 77);
    EXPECT_EQ(currentMailbox()->target, VEC_KERNEL);
    EXPECT_EQ(popValue(), 321);
}

// A direct primitive enters one handler. A forwarded one enters the kernel first, with the final
// target already in the mailbox: desktopCall gives 0x91 with target 0x92, then 0x92 itself.
TEST_F(CallTest, EachPrimitiveSetsItsCodeAndTargetAndRaisesItsVector) {
    struct PrimitiveCase {
        const char* name;
        void (*call)(uint8_t);
        std::vector<Raised> raised; // in the order the handlers were entered
    };
    const PrimitiveCase cases[] = {
        {"kernelCall", kernelCall, {{0x91, 77, 0x91}}},
        {"graphicsCall", graphicsCall, {{0xA0, 77, 0xA0}}},
        {"graphicsCallViaKernel", graphicsCallViaKernel, {{0x91, 77, 0xA0}, {0xA0, 77, 0xA0}}},
        {"desktopCall", desktopCall, {{0x91, 77, 0x92}, {0x92, 77, 0x92}}},
        {"forwardedCall", [](uint8_t code) { forwardedCall(code, VEC_FIRST_PROGRAM); },
         {{0x91, 77, 0x92}, {0x92, 77, 0x92}}},
    };
    for (const PrimitiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        raised.clear();
        resetCursor();
        pushValue(1);
        pushValue(2);
        pushValue(3);
        c.call(77);
        EXPECT_EQ(raised, c.raised);
        // The driver leaves the cursor at 4 and the desktop handler does not move it from where
        // the call put it, yet the caller finds it at the start in each case.
        EXPECT_EQ(currentMailbox()->cursor, CURSOR_START) << "results pop from byte 2";
    }
}

TEST_F(CallTest, DriverSeesTheSameMailboxDirectlyAndThroughTheKernel) {
    auto* raw = reinterpret_cast<uint8_t*>(currentMailbox());
    resetCursor();
    pushValue(10);
    pushString("Close");
    graphicsCall(21);
    // Copied, because the second call fills seenByDriver again.
    std::vector<uint8_t> direct = seenByDriver;
    // Taken before the pop, which moves the cursor and so changes the block that is compared.
    std::vector<uint8_t> directAfter(raw, raw + sizeof(Mailbox));
    EXPECT_EQ(popValue(), 639);
    resetCursor();
    // The answer to the first call still lies in bytes 2 and 3; this value covers both, so the
    // second request starts from the same bytes as the first.
    pushValue(10);
    pushString("Close");
    graphicsCallViaKernel(21);
    EXPECT_EQ(seenByDriver, direct);
    EXPECT_EQ(std::vector<uint8_t>(raw, raw + sizeof(Mailbox)), directAfter) << "and both leave the same mailbox";
    EXPECT_EQ(popValue(), 639);
    EXPECT_EQ(kernelFunctions, 0);
}

TEST_F(CallTest, TraceRecordsEveryCrossingNested) {
    resetCursor();
    pushValue(3);
    graphicsCallViaKernel(8);
    auto lines = traceLines();
    // Two crossings with a line for entry and one for return each, the inner pair indented by two
    // spaces. The value 3 shows as 00 03, and both returns show the driver's 02 81, since the
    // kernel adds nothing of its own.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "> 0x91 code=8 target=0xa0 in=00 03 |..");
    EXPECT_EQ(lines[1], "  > 0xa0 code=8 target=0xa0 in=00 03 |..");
    EXPECT_EQ(lines[2], "  < 0xa0 code=8 out=02 81 |..");
    EXPECT_EQ(lines[3], "< 0x91 code=8 out=02 81 |..");
}

// The primitives read the machine's trace flag: it belongs to the machine that records and
// goes with it, so that a later machine without a trace records nothing.
TEST_F(CallTest, PrimitivesTraceOnlyWhileTheTracingMachineLives) {
    EXPECT_TRUE(dos::traceEnabled());
    kernelCall(77);
    EXPECT_EQ(traceLines().size(), 2u);
    EXPECT_FALSE(dos::traceEnabled());
    // The base options are named explicitly: the fixture's override would give the new machine a
    // trace file again.
    machine = std::make_unique<host::Machine>(MachineTest::options());
    EXPECT_FALSE(dos::traceEnabled());
}

TEST_F(CallTest, HandoverFileHoldsTheFarAddressOffsetWordFirstAndIsReadOnce) {
    const std::filesystem::path file = drive / "QMPTR.DAT";
    std::ofstream(file, std::ios::binary) << "stale bytes";
    ASSERT_EQ(writeHandover(dos::FarPtr{0x1234, 0x5678}), dos::DosError::None);
    // The four address bytes replace "stal" and the rest stays. The text is joined from two
    // literals because \x56 followed directly by e would be read as one longer hex escape.
    EXPECT_EQ(testing_support::readFile(file), std::string("\x34\x12\x78\x56") + "e bytes") << "opened without truncating";
    dos::FarPtr read;
    ASSERT_EQ(readHandover(read), dos::DosError::None);
    EXPECT_EQ(read, (dos::FarPtr{0x1234, 0x5678}));
    EXPECT_FALSE(std::filesystem::exists(file)) << "deleted once read";
    EXPECT_NE(readHandover(read), dos::DosError::None);
    // Two bytes where an address takes four: the read fails, but the file is deleted all the same.
    std::ofstream(file, std::ios::binary) << "ab";
    EXPECT_NE(readHandover(read), dos::DosError::None) << "a short file hands over no address";
    EXPECT_FALSE(std::filesystem::exists(file));
}

// The part after the point counts as a decimal fraction, so 3.9 is above 3.11 while 3.09 is below
// it. An empty requirement refuses nothing.
TEST(Version, ComparedAsDecimalNumbers) {
    struct Case {
        const char* required;
        const char* offered;
        bool refused;
    };
    const Case cases[] = {{"3.11", "3.11", false}, {"3.09", "3.11", false}, {"3.9", "3.11", true},
                          {"3.12", "3.11", true},  {"4", "3.11", true},     {"", "3.11", false}};
    for (const Case& c : cases) EXPECT_EQ(versionAbove(c.required, c.offered), c.refused) << c.required;
}

} // namespace
