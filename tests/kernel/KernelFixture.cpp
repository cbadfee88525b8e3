/*
 * Answers the kernel's graphics and mouse interrupts from two static objects that tests read and
 * change through driver() and mouse(). A graphics call arrives in driverHandler, which takes the
 * values out of the current mailbox, records them as a request and lets answer() act on the screen
 * array and write any result into the same mailbox. A mouse call is recorded and answered in the
 * registers. SetUp replaces both objects, then builds the kernel record, extended memory and the
 * vectors in that order, before it resets the kernel's global state.
 */
#include "tests/kernel/KernelFixture.h"

#include "host/machine/Console.h"
#include "kernel/InputState.h"
#include "kernel/KernelLog.h"
#include "kernel/KernelRecord.h"
#include "kernel/Palette.h"
#include "kernel/Pointer.h"
#include "kernel/ProcessTable.h"
#include "kernel/Release.h"
#include "lib/XmsLibrary.h"
#include "platform/Interrupts.h"
#include "platform/Memory.h"
#include "protocol/Calls.h"
#include "protocol/Mailbox.h"
#include "protocol/SharedRecord.h"

using namespace morvel;

namespace kerneltest {

namespace {

// Static because an interrupt handler is reached by its address and gets only the registers, so it
// has no way to find a fixture object.
FakeDriver fakeDriver;
FakeMouse fakeMouse;

// The number of values each operation sends, and whether a text comes after the first two
// (gfxText) or first (gfxTextWidth).
int valueCount(uint8_t op) {
    // An operation missing from this list is recorded without values. Operations 20 and 21 carry
    // text and are unpacked in driverHandler instead.
    switch (op) {
    case 3: return 6;
    case 4: return 5;
    case 7: return 3;
    case 8: return 2;
    case 9: return 4;
    case 11: return 4;
    case 12: return 3;
    case 16: return 5;
    case 19: return 1;
    default: return 0;
    }
}

void answer(uint8_t op, const GfxRequest& r) {
    FakeDriver& d = fakeDriver;
    // The request has been read by now, so the answer may start at the front of the same mailbox.
    resetCursor();
    switch (op) {
    case 1: pushValue(0); break;
    case 5: pushValue(d.maxX); break;
    case 6: pushValue(d.maxY); break;
    case 7: d.pixel(r.values[0], r.values[1]) = uint8_t(r.values[2]); break;
    case 8: pushValue(d.pixel(r.values[0], r.values[1])); break;
    case 11:
        // Takes a real block so that tests can check that the kernel frees it, although the pixels
        // are kept in the map. When extended memory is full the handle sent back is 0.
        pushValue(d.savedHandle = xmsAlloc(1));
        d.saveArea(d.savedHandle, r.values[0], r.values[1], r.values[2], r.values[3]);
        break;
    case 12: d.putArea(r.values[0], r.values[1], uint16_t(r.values[2])); break;
    case 21: pushValue(int(8 * r.text.size())); break;
    case 22: pushValue(d.mode); break;
    case 255: currentMailbox()->code = d.unloadAnswer; break;
    default: break;
    }
}

void driverHandler(dos::Registers&) {
    uint8_t op = currentMailbox()->code;
    GfxRequest r{op, {}, {}};
    resetCursor();
    if (op == 20) {
        // A braced list evaluates its elements from left to right, so the pops happen in the order
        // in which the values were sent.
        r.values = {popValue(), popValue()};
        r.text = popString().text;
        r.values.insert(r.values.end(), {popValue(), popValue(), popValue()});
    } else if (op == 21) {
        r.text = popString().text;
        r.values = {popValue(), popValue()};
    } else {
        for (int i = 0; i < valueCount(op); ++i) r.values.push_back(popValue());
    }
    fakeDriver.requests.push_back(r);
    answer(op, r);
}

void mouseHandler(dos::Registers& regs) {
    FakeMouse& m = fakeMouse;
    // Recorded before the switch, which overwrites ax for function 0 and cx and dx for function 3.
    m.calls.push_back({regs.ax, regs.cx, regs.dx});
    switch (regs.ax) {
    case 0: regs.ax = m.installed ? 0xFFFF : 0; regs.bx = 2; break;
    case 3: regs.bx = m.buttons; regs.cx = uint16_t(m.column); regs.dx = uint16_t(m.row); break;
    default: break;
    }
}

} // namespace

std::vector<GfxRequest> FakeDriver::only(uint8_t op) const {
    std::vector<GfxRequest> out;
    for (const GfxRequest& r : requests)
        if (r.op == op) out.push_back(r);
    return out;
}

// Both corners belong to the area: columns 169 to 469 give a width of 301. Pixels off the screen
// are stored as 0 to keep each row at full width.
void FakeDriver::saveArea(uint16_t handle, int x0, int y0, int x1, int y1) {
    SavedArea& a = saved[handle];
    a.width = x1 - x0 + 1;
    a.height = y1 - y0 + 1;
    a.pixels.clear();
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) a.pixels.push_back(onScreen(x, y) ? pixel(x, y) : 0);
}

void FakeDriver::putArea(int x, int y, uint16_t handle) {
    auto it = saved.find(handle);
    if (it == saved.end()) return;
    const SavedArea& a = it->second;
    for (int dy = 0; dy < a.height; ++dy)
        for (int dx = 0; dx < a.width; ++dx)
            if (onScreen(x + dx, y + dy)) pixel(x + dx, y + dy) = a.pixels[size_t(dy * a.width + dx)];
}

FakeDriver& driver() { return fakeDriver; }
FakeMouse& mouse() { return fakeMouse; }

void KernelTest::SetUp() {
    MachineTest::SetUp();
    fakeDriver = FakeDriver{};
    fakeMouse = FakeMouse{};
    ASSERT_TRUE(kernel::setUpKernelRecord());
    ASSERT_FALSE(xmsInit().isNull());
    kernel::sharedRecord().systemBlock = xmsAlloc(SYSTEM_BLOCK_KB);
    dos::setVector(VEC_GRAPHICS, dos::codeAddress(driverHandler));
    dos::setVector(0x33, dos::codeAddress(mouseHandler));
    kernel::pointer() = kernel::PointerState{};
    kernel::buttons() = kernel::ButtonState{};
    kernel::keyBuffer().clear();
    kernel::clearStopRequest();
    kernel::keepGraphicsMode(255);
    kernel::resetProcessTable();
    kernel::freeLog();
}

void KernelTest::TearDown() {
    kernel::releaseKernelBlocks();
    // A log handle kept past xmsReset would name memory that is gone by the time the next SetUp
    // calls freeLog.
    kernel::logBlock() = 0;
    xmsReset();
    useMailbox(nullptr);
    MachineTest::TearDown();
}

void KernelTest::typeKeys(const std::string& keys) {
    for (char c : keys) machine->console().pushKey(uint8_t(c));
}

// Needs the system block from SetUp. The bytes pass through DOS memory because xmsStore takes a
// far pointer, and the file size has to fit the 16 bits farMalloc accepts.
void KernelTest::storeShapes(const std::vector<uint8_t>& file) {
    dos::FarPtr buffer = dos::farMalloc(uint16_t(file.size()));
    std::copy(file.begin(), file.end(), dos::hostPointer(buffer, uint32_t(file.size())));
    ASSERT_NE(xmsStore(kernel::sharedRecord().systemBlock, POINTER_SHAPES_OFFSET, buffer, uint32_t(file.size())), 0);
}

void KernelTest::screenOf(int maxX, int maxY) {
    kernel::PointerState& p = kernel::pointer();
    p.screen = p.workArea = p.bounds = {0, 0, int16_t(maxX), int16_t(maxY)};
}

} // namespace kerneltest
