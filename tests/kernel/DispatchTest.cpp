// The kernel's INT 0x91: forwarding to other vectors and the kernel functions with their
// pops and pushes, the numbers taken without action and the unknown ones.
#include "kernel/KernelDispatch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/machine/Console.h"
#include "kernel/Font.h"
#include "kernel/InputState.h"
#include "kernel/KernelFunctions.h"
#include "kernel/KernelLog.h"
#include "kernel/KernelRecord.h"
#include "kernel/Loader.h"
#include "kernel/Palette.h"
#include "kernel/Pointer.h"
#include "kernel/ProcessTable.h"
#include "kernel/Registry.h"
#include "lib/XmsLibrary.h"
#include "platform/Interrupts.h"
#include "platform/Memory.h"
#include "protocol/Calls.h"
#include "protocol/Mailbox.h"
#include "protocol/SharedRecord.h"
#include "tests/kernel/KernelFixture.h"

using namespace morvel;
using namespace morvel::kernel;
using kerneltest::driver;

namespace {

// Installs kernelDispatch as the handler of VEC_KERNEL on a 639 by 479 screen. A test rewinds the
// mailbox with resetCursor(), pushes parameters in order, calls a function and pops the results.
// The driver fixture records the requests it receives, which is how drawing is checked.
class DispatchTest : public kerneltest::KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        screenOf(639, 479);
        dos::setVector(VEC_KERNEL, dos::codeAddress(kernelDispatch));
    }
    // The key is typed first so that the box has one to end on. Clearing the recorded requests
    // keeps the box of an earlier number from matching.
    bool showedUnknown(uint8_t function) {
        driver().requests.clear();
        typeKeys("k");
        runKernelFunction(function);
        std::string expected = "Unknown kernel function #" + std::to_string(function) + " called";
        for (const auto& r : driver().only(20))
            if (r.text == expected) return true;
        return false;
    }
    // Returns a copy, because currentMailbox() points at the live mailbox and a pointer kept from
    // before the call would compare it with itself.
    std::vector<uint8_t> mailboxBytes() {
        auto* raw = reinterpret_cast<const uint8_t*>(currentMailbox());
        return {raw, raw + sizeof(Mailbox)};
    }
};

TEST_F(DispatchTest, CallsForOtherVectorsAreForwardedUntouched) {
    resetCursor();
    graphicsCallViaKernel(5);
    // 639 is the right edge given to screenOf(), so the answer came from the driver. The single
    // recorded request shows that the kernel added none of its own.
    EXPECT_EQ(popValue(), 639);
    ASSERT_EQ(driver().requests.size(), 1u);
    EXPECT_EQ(driver().requests[0].op, 5);
}

TEST_F(DispatchTest, EveryUnknownNumberShowsTheBoxAndTheAcceptedOnesDoNothing) {
    // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
    for (int n = 0; n < 256; ++n) {
        bool accepted = acceptedWithoutAction(uint8_t(n));
        bool unknown = n == 0 || n == 38 || (n >= 44 && n <= 47) || (n >= 57 && n <= 119) || (n >= 130 && n <= 199) || (n >= 201 && n <= 254);
        // Numbers in neither group are functions that do something, such as 128, and are passed
        // over here.
        if (!accepted && !unknown) continue;
        if (accepted) {
            driver().requests.clear();
            auto before = mailboxBytes();
            runKernelFunction(uint8_t(n));
            EXPECT_EQ(mailboxBytes(), before) << n;
            EXPECT_TRUE(driver().requests.empty()) << n;
        } else {
            EXPECT_TRUE(showedUnknown(uint8_t(n))) << n;
        }
    }
    // The loop asks acceptedWithoutAction() itself, so it cannot notice a number dropped from it
    // that lies outside the unknown ranges. 200 would simply be skipped, hence this fixed list.
    for (uint8_t n : {2, 5, 10, 11, 23, 24, 27, 28, 29, 30, 31, 32, 49, 53, 200}) EXPECT_TRUE(acceptedWithoutAction(n)) << int(n);
}

TEST_F(DispatchTest, UnknownNumberLeavesThePointerDrawnAndTheKeyUnread) {
    pointer().x = 300;
    pointer().y = 300;
    drawPointer();
    typeKeys("k");
    runKernelFunction(38);
    EXPECT_EQ(pointer().visible, 1);
    // The key typed for the box must not stay in the buffer, where a later KF_READ_KEY would
    // return it.
    EXPECT_TRUE(keyBuffer().empty());
}

TEST_F(DispatchTest, PointerInRectComparesSigned) {
    pointer().x = 10;
    pointer().y = 20;
    struct Case {
        // The pointer is at 10,20. The first case shows that the edges belong to the rectangle. In
        // the third, -300 read as an unsigned 16-bit number would be 65236 and put the pointer
        // outside. The second fails only on x (10 > 9), the last only on y (20 < 21).
        int x1, y1, x2, y2, in;
    } cases[] = {{10, 20, 10, 20, 1}, {-300, -300, 9, 30, 0}, {-300, -300, 11, 21, 1}, {0, 21, 100, 100, 0}};
    for (const Case& c : cases) {
        for (uint8_t fn : {KF_POINTER_IN_RECT, KF_POINTER_IN_RECT_TOO}) {
            resetCursor();
            pushValue(c.x1);
            pushValue(c.y1);
            pushValue(c.x2);
            pushValue(c.y2);
            kernelCall(fn);
            EXPECT_EQ(popValue(), c.in) << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
        }
    }
}

TEST_F(DispatchTest, KeysAreReadOldestFirstAndAnEmptyBufferPushesNothing) {
    typeKeys("xy");
    kernelCall(KF_KEY_AVAILABLE);
    EXPECT_EQ(popValue(), 1);
    kernelCall(KF_READ_KEY);
    EXPECT_EQ(popValue(), 'x');
    kernelCall(KF_READ_KEY);
    EXPECT_EQ(popValue(), 'y');
    // 4242 is put where a result would go. With no key waiting the function writes nothing, so the
    // pop returns 4242; a caller must therefore ask KF_KEY_AVAILABLE first.
    resetCursor();
    pushValue(4242);
    kernelCall(KF_READ_KEY);
    EXPECT_EQ(popValue(), 4242) << "stale bytes stay";
    kernelCall(KF_KEY_AVAILABLE);
    EXPECT_EQ(popValue(), 0);
}

TEST_F(DispatchTest, InputStateRunsTheInputStepFirst) {
    kerneltest::mouse().column = 33;
    kerneltest::mouse().row = 44;
    kerneltest::mouse().buttons = BOTH_BUTTONS;
    // No poll comes before this call, so the new mouse state can only show if the function polls
    // by itself. The pops are column, row, a value that is 0 here, left and right.
    kernelCall(KF_INPUT_STATE);
    EXPECT_EQ(popValue(), 33);
    EXPECT_EQ(popValue(), 44);
    EXPECT_EQ(popValue(), 0);
    EXPECT_EQ(popValue(), 1);
    EXPECT_EQ(popValue(), 1);
    kernelCall(KF_CLICKED);
    // One input step with the buttons down is not yet a click. The click shows after the second
    // step, made by KF_POLL_INPUT with the buttons still held.
    EXPECT_EQ(popValue(), 0);
    kernelCall(KF_POLL_INPUT);
    kernelCall(KF_CLICKED_TOO);
    EXPECT_EQ(popValue(), 1);
    kerneltest::mouse().buttons = RIGHT_BUTTON; // the right button alone: left, then right
    kernelCall(KF_INPUT_STATE);
    EXPECT_EQ(popValue(), 33);
    EXPECT_EQ(popValue(), 44);
    EXPECT_EQ(popValue(), 0);
    EXPECT_EQ(popValue(), 0) << "left";
    EXPECT_EQ(popValue(), 1) << "right";
}

TEST_F(DispatchTest, LogInfoGivesTheBlockAndLineCount) {
    for (const char* line : {"a", "b", "third"}) {
        resetCursor();
        pushString(line);
        kernelCall(KF_WRITE_LOG);
    }
    kernelCall(KF_LOG_INFO);
    uint16_t block = popValue();
    EXPECT_EQ(block, logBlock());
    EXPECT_EQ(popValue(), 3);
    // The third line starts at byte 2048, behind two lines of 1024 bytes each, however short their
    // texts are.
    EXPECT_EQ(xmsGetByte(block, 2048), 't');
    // Once the log is freed, both the block and the line count read 0.
    kernelCall(KF_FREE_LOG);
    kernelCall(KF_LOG_INFO);
    EXPECT_EQ(popValue(), 0);
    EXPECT_EQ(popValue(), 0);
}

TEST_F(DispatchTest, RegistryGetAndSetGoThroughTheKernelsCopy) {
    // The registry gets its scratch memory before a text is loaded or a value is changed.
    Registry::useScratch(reinterpret_cast<uint8_t*>(scratch()));
    std::string text = "[Sec]\r\n,Name,= old,\r\n,Next,= 7,";
    ASSERT_TRUE(Registry::loadText(text.data(), text.size()));
    resetCursor();
    pushString("[Sec],Name,");
    // The new value has 14 characters instead of the 3 of "old", so the entry behind it moves by
    // 11 bytes. Reading Next afterwards shows that it survived the move.
    pushString("a longer value");
    kernelCall(KF_REGISTRY_SET);
    resetCursor();
    pushString("[Sec],Name,");
    kernelCall(KF_REGISTRY_GET);
    EXPECT_STREQ(popString().text, "a longer value");
    resetCursor();
    pushString("[Sec],Next,");
    kernelCall(KF_REGISTRY_GET);
    EXPECT_STREQ(popString().text, "7");
}

TEST_F(DispatchTest, SystemTextLookupFindsTheValueUpToTheLineEnd) {
    const char area[] = "Name=Morvel\r\nVersion=3.11\nEnd=";
    dos::FarPtr cell = dos::farMalloc(1024);
    std::memset(dos::hostPointer(cell, 1024), 0, 1024);
    // sizeof includes the terminating zero, and the rest of the cell was cleared, so "End=" is
    // followed by zeros only.
    std::memcpy(dos::hostPointer(cell, 1024), area, sizeof area);
    // The text is built in conventional memory and then stored in the shared system block, where
    // the lookup function reads it.
    ASSERT_NE(xmsStore(sharedRecord().systemBlock, SYSTEM_TEXT_OFFSET, cell, 1024), 0);
    struct Case {
        const char* key;
        // A value ends at either \r or \n. "End=" has nothing behind it and is answered like an
        // absent key. The search is a plain substring match: "ame" is found inside "Name=" and the
        // value starts right behind it, at the equals sign.
        const char* value;
    } cases[] = {{"Name=", "Morvel"}, {"Version=", "3.11"}, {"End=", "NOT FOUND"}, {"Colour=", "NOT FOUND"}, {"ame", "=Morvel"}};
    for (const Case& c : cases) {
        resetCursor();
        pushString(c.key);
        kernelCall(KF_LOOKUP_SYSTEM_TEXT);
        EXPECT_STREQ(popString().text, c.value) << c.key;
    }
}

TEST_F(DispatchTest, SystemTextValueWithoutLineEndStopsAtTheAreasEnd) {
    uint8_t area[1024];
    std::memset(area, 'v', sizeof area);
    std::memcpy(area, "Key=", 4);
    char value[1024];
    lookupSystemText(area, "Key=", value, sizeof value);
    // The area holds neither a line end nor a zero, so the copy must stop at its size: 1024 bytes
    // less the 4 of "Key=" leaves 1020, and the terminator still fits in value.
    EXPECT_EQ(std::strlen(value), 1020u);
}

TEST_F(DispatchTest, PointerStateFunctions) {
    resetCursor();
    pushValue(3);
    kernelCall(KF_SET_POINTER_SHAPE);
    kernelCall(KF_GET_POINTER_SHAPE);
    EXPECT_EQ(popValue(), 3);
    resetCursor();
    pushValue(5);
    pushValue(6);
    kernelCall(KF_SET_POINTER_POS);
    kernelCall(KF_GET_POINTER_POS);
    EXPECT_EQ(popValue(), 5);
    EXPECT_EQ(popValue(), 6);
    resetCursor();
    for (int v : {1, 2, 3, 4}) pushValue(v);
    kernelCall(KF_SET_POINTER_BOUNDS);
    EXPECT_EQ(pointer().bounds, (Rect{1, 2, 3, 4}));
    kernelCall(KF_RESET_POINTER_BOUNDS);
    // A reset goes back to the whole screen, with the last coordinates taken from screenOf().
    EXPECT_EQ(pointer().bounds, (Rect{0, 0, 639, 479}));
    resetCursor();
    for (int v : {10, 20, 300, 400}) pushValue(v);
    kernelCall(KF_SET_WORK_AREA);
    EXPECT_EQ(pointer().workArea, (Rect{10, 20, 300, 400}));
    kernelCall(KF_SCREEN_WIDTH);
    // The width and height functions return the last coordinate, 639 and 479, not the number of
    // pixels.
    EXPECT_EQ(popValue(), 639);
    kernelCall(KF_SCREEN_HEIGHT);
    EXPECT_EQ(popValue(), 479);
    kernelCall(KF_SHOW_POINTER);
    kernelCall(KF_POINTER_VISIBLE);
    EXPECT_EQ(popValue(), 1);
    kernelCall(KF_HIDE_POINTER);
    kernelCall(KF_POINTER_VISIBLE);
    EXPECT_EQ(popValue(), 0);
}

// The caller's stale value sits at byte 2 with the cursor behind it: the results must still
// start at byte 2.
TEST_F(DispatchTest, ResultsStartAtByteTwoWhateverTheCallerLeft) {
    buttons() = ButtonState{1, 0, 1, 0};
    keepGraphicsMode(15);
    processTable().lastStarted = 0x94;
    fontBlock() = 77;
    // Font 0 must answer with the block set above and the byte count of this row. Font 1 must
    // answer 0 and 0.
    const FontRow standard = fontRow(0);
    struct Case {
        uint8_t fn;
        std::vector<int> params, results;
    } cases[] = {
        {KF_LEFT_DOWN, {}, {1}},
        {KF_RIGHT_DOWN, {}, {0}},
        {KF_CLICKED, {}, {1}},
        {KF_GRAPHICS_MODE, {}, {15}},
        {KF_LAST_STARTED, {}, {0x94}},
        {KF_FONT_INFO, {0}, {77, standard.bytes}},
        {KF_FONT_INFO, {1}, {0, 0}},
        {KF_POINTER_VISIBLE, {}, {0}},
        {KF_GET_POINTER_SHAPE, {}, {0}},
    };
    for (const Case& c : cases) {
        resetCursor();
        for (int v : c.params) pushValue(v);
        // Cases with parameters have already moved the cursor by their own pushes, so only the
        // others need a stale value.
        if (c.params.empty()) pushValue(4321);
        kernelCall(c.fn);
        for (int expected : c.results) EXPECT_EQ(popValue(), expected) << int(c.fn);
    }
    resetCursor();
    pushValue(4321);
    kernelCall(KF_HOME_DIRECTORY);
    EXPECT_STREQ(popString().text, homeDirectory());
}

TEST_F(DispatchTest, FunctionsWithoutParametersOrResultsLeaveTheMailboxAlone) {
    resetCursor();
    pushString("left by the caller");
    pushValue(1234);
    for (uint8_t fn : {KF_POLL_INPUT, KF_FREE_LOG, KF_RESET_POINTER_BOUNDS, KF_HIDE_POINTER, KF_NOTIFY_DESKTOP, KF_SHUTDOWN}) {
        // The snapshot is taken anew for each function, so a failure names the one that touched
        // the mailbox.
        auto before = mailboxBytes();
        runKernelFunction(fn);
        EXPECT_EQ(mailboxBytes(), before) << int(fn);
    }
}

TEST_F(DispatchTest, ShutdownSetsTheStopRequest) {
    kernelCall(KF_SHUTDOWN);
    EXPECT_TRUE(stopRequested());
}

TEST_F(DispatchTest, MessageBoxShowsTheCallersTextCutToNinetyNine) {
    typeKeys("k");
    resetCursor();
    pushString(std::string(120, 'w').c_str());
    kernelCall(KF_MESSAGE_BOX);
    auto texts = driver().only(20);
    // Three texts are drawn for the box, and the caller's message is the third.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[2].text, std::string(99, 'w'));
}

} // namespace
