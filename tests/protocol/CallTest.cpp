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

#include "tests/host/MachineFixture.h"
#include "platform/Interrupts.h"
#include "platform/Memory.h"
#include "protocol/Mailbox.h"

using namespace morvel;

namespace {

std::vector<uint8_t> seenByDriver;
int kernelFunctions = 0;

void driver(dos::Registers&) {
    const uint8_t* raw = reinterpret_cast<const uint8_t*>(currentMailbox());
    seenByDriver.assign(raw, raw + sizeof(Mailbox));
    resetCursor();
    pushValue(639);
}

void kernel(dos::Registers&) {
    Mailbox* m = currentMailbox();
    if (m->target != VEC_KERNEL) {
        simulateInterrupt(m->target);
        return;
    }
    ++kernelFunctions;
    resetCursor();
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
        useMailbox(dos::farObject<Mailbox>(dos::farMalloc(sizeof(Mailbox))));
        dos::setVector(VEC_KERNEL, dos::codeAddress(kernel));
        dos::setVector(VEC_GRAPHICS, dos::codeAddress(driver));
    }
    void TearDown() override {
        MachineTest::TearDown();
        useMailbox(nullptr);
        std::filesystem::remove(trace);
    }
    std::vector<std::string> traceLines() {
        machine.reset();
        std::ifstream in(trace);
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    std::filesystem::path trace = std::filesystem::temp_directory_path() /
                                  ("morvel-call-test-" + std::to_string(getpid()) + ".trace");
};

TEST_F(CallTest, KernelCallPassesValuesBothWaysAndResetsTheCursor) {
    resetCursor();
    pushValue(1);
    pushValue(20);
    pushValue(300);
    kernelCall(77);
    EXPECT_EQ(currentMailbox()->cursor, CURSOR_START);
    EXPECT_EQ(currentMailbox()->code, 77);
    EXPECT_EQ(currentMailbox()->target, VEC_KERNEL);
    EXPECT_EQ(popValue(), 321);
}

TEST_F(CallTest, DriverSeesTheSameMailboxDirectlyAndThroughTheKernel) {
    resetCursor();
    pushValue(10);
    pushString("Close");
    graphicsCall(21);
    std::vector<uint8_t> direct = seenByDriver;
    EXPECT_EQ(popValue(), 639);
    resetCursor();
    pushValue(10);
    pushString("Close");
    graphicsCallViaKernel(21);
    EXPECT_EQ(seenByDriver, direct);
    EXPECT_EQ(popValue(), 639);
    EXPECT_EQ(kernelFunctions, 0);
}

TEST_F(CallTest, TraceRecordsEveryCrossingNested) {
    resetCursor();
    pushValue(3);
    graphicsCallViaKernel(8);
    auto lines = traceLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "> 0x91 code=8 target=0xa0 in=00 03 |..");
    EXPECT_EQ(lines[1], "  > 0xa0 code=8 target=0xa0 in=00 03 |..");
    EXPECT_EQ(lines[2], "  < 0xa0 code=8 out=02 81 |..");
    EXPECT_EQ(lines[3], "< 0x91 code=8 out=02 81 |..");
}

} // namespace
