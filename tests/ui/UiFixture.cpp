#include "tests/ui/UiFixture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "host/machine/Screenshot.h"
#include "kernel/WindowStack.h"
#include "kernel/Palette.h"
#include "lib/GraphicsClient.h"
#include "lib/XmsLibrary.h"
#include "platform/Interrupts.h"
#include "platform/Memory.h"
#include "protocol/Calls.h"
#include "protocol/KernelFunctions.h"
#include "protocol/Mailbox.h"
#include "protocol/SharedRecord.h"
#include "runtime/AppRuntime.h"
#include "runtime/Applet.h"
#include "runtime/KernelClient.h"

using namespace morvel;

namespace uitest {

namespace {

StandInDriver theDriver;
StandInKernel theKernel;
morvel::kernel::WindowStack standInStack;
int forwarding = 0; // nesting depth of calls the kernel is forwarding
int layoutCount = 0;
std::function<void()> layoutHook;
int closeQueryAnswer = 1;

int16_t valueAt(const std::vector<uint8_t>& raw, size_t at) {
    // A position without a whole pair of bytes gives 0, so a request that was cut short is not
    // read past its end.
    if (at + 1 >= raw.size()) return 0;
    return int16_t(uint16_t(raw[at] * 255u + raw[at + 1]));
}

// Takes two bytes per value and returns exactly `count` values; those beyond the end of the bytes
// are 0.
std::vector<int> valuesFrom(const std::vector<uint8_t>& raw, size_t from, size_t count) {
    std::vector<int> out;
    for (size_t i = 0; i < count; ++i) out.push_back(valueAt(raw, from + 2 * i));
    return out;
}

// A text of `length` characters at `from`, and whether the zero byte after it was stepped
// over: the sender's cursor says where the values after the text begin.
void readText(GfxRequest& r, size_t from, size_t valueBytes) {
    const std::vector<uint8_t>& raw = r.raw;
    // Too short for the values that must follow the text: text and values stay empty. A text
    // request then holds just its x and y, fewer than the five values serve() asks for, and draws
    // nothing.
    if (raw.size() < from + valueBytes) return;
    size_t room = raw.size() - from - valueBytes; // text bytes, with the zero byte or without it
    size_t length = strnlen(reinterpret_cast<const char*>(raw.data() + from), raw.size() - from);
    // "Ab" with x and y before it and three values after it takes 13 bytes when the zero was
    // stepped over: room is 13 - 4 - 6 = 3 and the length 2, so pastZero is true. With the values
    // written from the zero byte on there are 12 bytes, room is 2, and the length found is at
    // least 2, so pastZero is false. The text is "Ab" both times.
    r.pastZero = room >= 1 && length == room - 1;
    size_t textLength = r.pastZero ? room - 1 : room;
    r.text.assign(reinterpret_cast<const char*>(raw.data() + from), textLength);
    r.values = valuesFrom(raw, from + room, valueBytes / 2);
}

void decode(GfxRequest& r) {
    switch (r.op) {
    case uint8_t(GfxOp::Text): {
        std::vector<int> xy = valuesFrom(r.raw, 0, 2);
        readText(r, 4, 6);
        // The text sits between y and the other values in the mailbox. Putting x and y back in
        // front gives the order serve() uses: x, y, colour, a value it skips, size.
        r.values.insert(r.values.begin(), xy.begin(), xy.end());
        break;
    }
    case uint8_t(GfxOp::TextWidth): readText(r, 0, 4); break;
    default: r.values = valuesFrom(r.raw, 0, r.raw.size() / 2); break;
    }
}

// --- the frame --------------------------------------------------------------------------

bool visibleAt(int x, int y) {
    const Viewport& v = theDriver.viewport;
    if (x < 0 || y < 0 || x >= StandInDriver::WIDTH || y >= StandInDriver::HEIGHT) return false;
    // Both edges of the viewport are inclusive and count only while clipping is on. With clipping
    // off the viewport still shifts the origin, because plot() adds its left and top.
    return !v.clip || (x >= v.left && x <= v.right && y >= v.top && y <= v.bottom);
}

// Coordinates relative to the viewport, as the driver takes them.
void plot(int x, int y, int colour) {
    x += theDriver.viewport.left;
    y += theDriver.viewport.top;
    if (visibleAt(x, y)) theDriver.frame[size_t(y) * StandInDriver::WIDTH + size_t(x)] = uint8_t(colour);
}

uint8_t readPixel(int x, int y) {
    x += theDriver.viewport.left;
    y += theDriver.viewport.top;
    // Outside the frame the answer is 0. The clip flag is not asked, so pixels outside a clipping
    // viewport can be read though not drawn.
    if (x < 0 || y < 0 || x >= StandInDriver::WIDTH || y >= StandInDriver::HEIGHT) return 0;
    return theDriver.at(x, y);
}

void bar(int x1, int y1, int x2, int y2, int colour) {
    // The corners may come in either order and both belong to the bar: 85 to 231 paints 147
    // columns.
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
        for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) plot(x, y, colour);
}

void line(int x1, int y1, int x2, int y2, int colour) {
    int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    // dy is kept negative, so the error starts as the width less the height and both steps can be
    // tested against one doubled value. From 0, 0 to 2, 1 the error starts at 1 and the points are
    // 0, 0, then 1, 1, then 2, 1. Both end points are drawn, and equal ends give a single point.
    int error = dx + dy;
    for (;;) {
        plot(x1, y1, colour);
        if (x1 == x2 && y1 == y2) return;
        int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            error += dx;
            y1 += sy;
        }
    }
}

void text(int x, int y, const std::string& s, int colour, int size) {
    int scale = std::max(size, 1);
    for (size_t i = 0; i < s.size(); ++i) {
        auto code = uint8_t(s[i]);
        if (code == ' ') continue;
        int left = x + int(i) * StandInDriver::CELL * scale;
        // Column 0 is set in each row, so a character other than a space leaves a mark whatever
        // its bits. At size 1 the rows run from y - 7 to y - 1, and the last two columns of the
        // cell stay empty as a gap.
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 6; ++column)
                if ((code >> ((row + column) % 7)) & 1 || column == 0)
                    bar(left + column * scale, y - (7 - row) * scale, left + column * scale + scale - 1,
                        y - (7 - row) * scale + scale - 1, colour);
    }
}

void saveArea(const GfxRequest& r) {
    int x1 = std::min(r.values[0], r.values[2]), x2 = std::max(r.values[0], r.values[2]);
    int y1 = std::min(r.values[1], r.values[3]), y2 = std::max(r.values[1], r.values[3]);
    SavedArea a;
    a.width = x2 - x1 + 1;
    a.height = y2 - y1 + 1;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) a.pixels.push_back(readPixel(x, y));
    // One byte per pixel, rounded up to whole kilobytes: 1024 pixels take 1 and 1025 take 2.
    auto kb = uint16_t(std::max<size_t>(1, (a.pixels.size() + 1023) / 1024));
    uint16_t handle = xmsAlloc(kb);
    // The pixels are kept in this map and not in the XMS block; the block supplies the handle and
    // lets liveAreas() notice a free. If the allocation fails, nothing is kept and the sender gets
    // 0.
    if (handle != 0) theDriver.areas[handle] = std::move(a);
    resetCursor();
    pushValue(handle);
}

void putArea(int x, int y, uint16_t handle) {
    auto it = theDriver.areas.find(handle);
    // An unknown or already freed handle draws nothing. A known one goes through plot(), so the
    // viewport's origin and clipping apply.
    if (it == theDriver.areas.end()) return;
    const SavedArea& a = it->second;
    for (int dy = 0; dy < a.height; ++dy)
        for (int dx = 0; dx < a.width; ++dx) plot(x + dx, y + dy, a.pixels[size_t(dy * a.width + dx)]);
}

void freeArea(uint16_t handle) {
    auto it = theDriver.areas.find(handle);
    // A second free of the same handle ends here, because the first one removed the entry, and
    // does not reach xmsFree().
    if (it == theDriver.areas.end()) return;
    xmsFree(handle);
    theDriver.areas.erase(it);
}

void serve(const GfxRequest& r) {
    StandInDriver& d = theDriver;
    const std::vector<int>& v = r.values;
    // Guards the indexing below: a drawing request with too few values does nothing, yet it is
    // still in the record for the test to see.
    auto need = [&v](size_t n) { return v.size() >= n; };
    // Answers are written from the start of the parameter bytes, over the request. That works
    // because the request was copied and decoded beforehand.
    resetCursor();
    switch (GfxOp(r.op)) {
    case GfxOp::Init: pushValue(0); break;
    case GfxOp::Bar:
        if (need(6)) bar(v[0], v[1], v[2], v[3], v[5]);
        break;
    case GfxOp::Line:
        if (need(5)) line(v[0], v[1], v[2], v[3], v[4]);
        break;
    case GfxOp::MaxX: pushValue(d.maxX); break;
    case GfxOp::MaxY: pushValue(d.maxY); break;
    case GfxOp::PutPixel:
        if (need(3)) plot(v[0], v[1], v[2]);
        break;
    case GfxOp::GetPixel: pushValue(need(2) ? readPixel(v[0], v[1]) : 0); break;
    case GfxOp::SetPaletteEntry:
        // The masks keep the entry within the 256 of the table and each level within 0 to 63.
        if (need(4)) d.dac[size_t(v[0] & 0xFF)] = {uint8_t(v[1] & 63), uint8_t(v[2] & 63), uint8_t(v[3] & 63)};
        break;
    case GfxOp::SaveArea:
        if (need(4)) saveArea(r);
        break;
    case GfxOp::PutArea:
        if (need(3)) putArea(v[0], v[1], uint16_t(v[2]));
        break;
    case GfxOp::SetViewport:
        if (need(5)) d.viewport = {v[0], v[1], v[2], v[3], v[4] != 0};
        break;
    case GfxOp::ResetViewport: d.viewport = Viewport{}; break;
    case GfxOp::Rectangle:
        if (need(5)) {
            line(v[0], v[1], v[2], v[1], v[4]);
            line(v[2], v[1], v[2], v[3], v[4]);
            line(v[2], v[3], v[0], v[3], v[4]);
            line(v[0], v[3], v[0], v[1], v[4]);
        }
        break;
    case GfxOp::FreeArea:
        if (need(1)) freeArea(uint16_t(v[0]));
        break;
    case GfxOp::Text:
        if (need(5)) text(v[0], v[1], r.text, v[2], v[4]);
        break;
    case GfxOp::TextWidth:
        // Three characters at size 1 give 3 * 8 = 24. A missing size, or one below 1, counts as 1,
        // matching the scale that text() draws with.
        pushValue(int(r.text.size()) * StandInDriver::CELL * std::max(need(2) ? v[1] : 1, 1));
        break;
    case GfxOp::GetMode: pushValue(d.mode); break;
    default: break;
    }
}

void driverHandler(dos::Registers&) {
    Mailbox* m = currentMailbox();
    const auto* bytes = reinterpret_cast<const uint8_t*>(m);
    GfxRequest r;
    r.op = m->code;
    r.viaKernel = forwarding > 0;
    // The cursor marks the end of what the sender wrote. One that stands before the parameter area
    // is moved up to its start, which makes the request empty instead of giving a range that ends
    // before it begins.
    size_t end = std::max<size_t>(m->cursor, CURSOR_START);
    r.raw.assign(bytes + CURSOR_START, bytes + end);
    decode(r);
    // The request is stored before it is served, so the list follows the order of arrival, and it
    // includes operations that serve() ignores.
    theDriver.requests.push_back(r);
    serve(theDriver.requests.back());
}

// --- the kernel ---------------------------------------------------------------------------

void result(int v) {
    // The answer goes over the parameters, so a case that needs them must pop them before it calls
    // this.
    resetCursor();
    pushValue(v);
}

std::vector<int> popValues(size_t n) {
    // Reading starts again at the first parameter, since the sender left the cursor behind the
    // last one. The cast keeps negative coordinates negative: 65535 comes out as -1.
    resetCursor();
    std::vector<int> out;
    for (size_t i = 0; i < n; ++i) out.push_back(int16_t(popValue()));
    return out;
}

void pollInput() {
    StandInKernel& k = theKernel;
    if (k.script.empty()) {
        // Nothing more will come: the buttons are let go, as the machine reports a release
        // it can no longer see.
        ++k.pollsPastScript;
        // The pointer stays where it was. A test that sets a button by hand and leaves the script
        // empty therefore loses it at the first poll, and code that polls until the release comes
        // to an end.
        k.left = k.right = false;
        return;
    }
    // One step is used up per poll and replaces the position and both buttons together.
    InputStep s = k.script.front();
    k.script.pop_front();
    k.x = s.x;
    k.y = s.y;
    k.left = s.left;
    k.right = s.right;
}

void kernelHandler(dos::Registers&) {
    Mailbox* m = currentMailbox();
    // Not for the kernel: the mailbox is left as it is and the target's own interrupt is raised,
    // with the count up so that the driver sees a forwarded request. The return comes before the
    // recording below, so such a request does not appear in the kernel's calls.
    if (m->target != VEC_KERNEL) {
        ++forwarding;
        simulateInterrupt(m->target);
        --forwarding;
        return;
    }
    StandInKernel& k = theKernel;
    KernelCall call;
    call.function = m->code;
    switch (m->code) {
    case KF_HIDE_POINTER: k.visible = false; break;
    case KF_SHOW_POINTER: k.visible = true; break;
    case KF_POINTER_VISIBLE: result(k.visible ? 1 : 0); break;
    case KF_POINTER_IN_RECT:
    case KF_POINTER_IN_RECT_TOO: {
        call.values = popValues(4);
        const std::vector<int>& r = call.values;
        // The rectangle arrives as left, top, right, bottom, and its edges count as inside.
        result(r[0] <= k.x && k.x <= r[2] && r[1] <= k.y && k.y <= r[3] ? 1 : 0);
        break;
    }
    case KF_SET_POINTER_SHAPE:
    case KF_SET_POINTER_SHAPE_TOO:
        call.values = popValues(1);
        k.shape = call.values[0] & 0xFF;
        break;
    case KF_GET_POINTER_SHAPE: result(k.shape); break;
    case KF_SET_POINTER_BOUNDS:
        call.values = popValues(4);
        std::copy(call.values.begin(), call.values.end(), k.bounds.begin());
        break;
    // The full screen is taken from the driver's current limits, so a test that changes maxX or
    // maxY gets matching bounds here.
    case KF_RESET_POINTER_BOUNDS: k.bounds = {0, 0, theDriver.maxX, theDriver.maxY}; break;
    case KF_POLL_INPUT: pollInput(); break;
    case KF_LEFT_DOWN: result(k.left ? 1 : 0); break;
    case KF_RIGHT_DOWN: result(k.right ? 1 : 0); break;
    case KF_INPUT_STATE:
        resetCursor();
        pushValue(k.x);
        pushValue(k.y);
        pushValue(k.visible ? 1 : 0);
        pushValue(k.left ? 1 : 0);
        pushValue(k.right ? 1 : 0);
        break;
    case KF_WRITE_LOG:
        resetCursor();
        call.text = popString().text;
        k.log.push_back(call.text);
        break;
    case KF_WINDOW_ACTION: call.values = popValues(1); break;
    case KF_KEY_AVAILABLE: result(k.keys.empty() ? 0 : 1); break;
    case KF_READ_KEY: // an empty buffer pushes nothing, as the kernel does
        if (!k.keys.empty()) {
            // One call hands out one byte, so an extended key, a 0 and then its scan code, takes
            // two calls.
            result(k.keys.front());
            k.keys.pop_front();
        }
        break;
    case KF_REGISTRY_GET: {
        // The key is copied into the call record first; the second reset then lets the answer
        // overwrite it in the mailbox. A key that is not registered is answered with a text, not
        // with an empty mailbox.
        resetCursor();
        call.text = popString().text;
        auto it = k.registry.find(call.text);
        resetCursor();
        pushString(it == k.registry.end() ? "NOT FOUND" : it->second.c_str());
        break;
    }
    case KF_WINDOW_SHOWN: {
        call.values = popValues(6);
        const std::vector<int>& v = call.values;
        const morvel::kernel::Rect r{int16_t(v[2]), int16_t(v[3]), int16_t(v[4]), int16_t(v[5])};
        // The flag is taken off the second value before the window stack sees it, while the
        // recorded call keeps the value as it was sent.
        result(standInStack.show({uint8_t(v[0]), uint8_t(v[1] & ~WINDOW_TAKES_EVERY_PRESS)}, r) ? 1 : 0);
        break;
    }
    case KF_WINDOW_GONE:
        call.values = popValues(3);
        standInStack.remove({uint8_t(call.values[0]), uint8_t(call.values[1])}, call.values[2] == 1);
        break;
    case KF_WINDOW_INPUT:
        // The parameter is popped just for the record. The answers come from the fields a test may
        // set, with a fixed 0 between them.
        call.values = popValues(1);
        resetCursor();
        pushValue(k.windowInput);
        pushValue(0);
        pushValue(k.windowCovered);
        break;
    case KF_FRONT_WINDOW:
        call.values = popValues(1);
        resetCursor();
        pushValue(standInStack.frontVector(uint8_t(call.values[0])));
        pushValue(standInStack.takeRepaintOwed() ? 1 : 0);
        // Tells whether keys are waiting without taking one, so the buffer is unchanged for a
        // later read.
        pushValue(k.keys.empty() ? 0 : 1);
        break;
    case KF_WINDOW_COVERED:
        call.values = popValues(2);
        result(standInStack.covered({uint8_t(call.values[0]), uint8_t(call.values[1])}) ? 1 : 0);
        break;
    case KF_GET_WORK_AREA:
        resetCursor();
        // The last row is the screen's last row less the task bar: with 28 rows set and maxY at
        // 479 it is 451, and with 0 rows the whole screen is free.
        for (int v : {0, 0, int(theDriver.maxX), int(theDriver.maxY) - k.taskBarRows}) pushValue(v);
        break;
    case KF_SCREEN_PAINTED: {
        call.values = popValues(4);
        const std::vector<int>& v = call.values;
        standInStack.painted({int16_t(v[0]), int16_t(v[1]), int16_t(v[2]), int16_t(v[3])});
        break;
    }
    default: break;
    }
    // Recorded after it was served, so the entry holds the parameters or text the case popped. A
    // function with no case here is recorded as well, with no values.
    k.calls.push_back(call);
}

dos::DacEntry standardColour(int i) {
    static constexpr uint8_t LEVELS[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                              {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                              {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                              {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    // The index is not checked: i must be 0 to 15.
    return {LEVELS[i][0], LEVELS[i][1], LEVELS[i][2]};
}

} // namespace

// --- the records --------------------------------------------------------------------------

std::vector<GfxRequest> StandInDriver::only(uint8_t op) const {
    std::vector<GfxRequest> out;
    for (const GfxRequest& r : requests)
        if (r.op == op) out.push_back(r);
    return out;
}

size_t StandInDriver::drawingCount() const {
    size_t n = 0;
    // Counts what changes the screen. Viewport changes, width questions, saved areas and palette
    // entries are left out, so a test can expect 0 while the library still measures a text.
    for (const GfxRequest& r : requests)
        switch (GfxOp(r.op)) {
        case GfxOp::Bar:
        case GfxOp::Line:
        case GfxOp::PutPixel:
        case GfxOp::PutArea:
        case GfxOp::Rectangle:
        case GfxOp::Text: ++n; break;
        default: break;
        }
    return n;
}

size_t StandInDriver::liveAreas() const {
    size_t n = 0;
    // An entry stays in the map if its block was released without the driver's free operation, so
    // the block size is asked for and 0 means it is gone.
    for (const auto& [handle, area] : areas)
        if (xmsBlockSizeKb(handle) != 0) ++n;
    return n;
}

int StandInDriver::countColour(int x1, int y1, int x2, int y2, uint8_t c) const {
    int n = 0;
    // The rectangle is cut to the frame first, because at() does not check its coordinates. One
    // wholly off the screen counts 0.
    for (int y = std::max(y1, 0); y <= std::min(y2, HEIGHT - 1); ++y)
        for (int x = std::max(x1, 0); x <= std::min(x2, WIDTH - 1); ++x)
            if (at(x, y) == c) ++n;
    return n;
}

bool StandInDriver::writePng(const std::filesystem::path& path) const {
    return host::writeIndexedPng(path.string(), frame.data(), WIDTH, HEIGHT, dac.data(), 256);
}

std::vector<KernelCall> StandInKernel::only(uint8_t function) const {
    std::vector<KernelCall> out;
    for (const KernelCall& c : calls)
        if (c.function == function) out.push_back(c);
    return out;
}

StandInDriver& driver() { return theDriver; }
StandInKernel& kernel() { return theKernel; }

std::string colorKey(int n) {
    // The registry lookup compares whole strings, so the brackets and the closing comma belong to
    // the key; setColor() builds its keys here too.
    return "[HKEY_LOCAL_MACHINE]|[Config]|[Display]|[Colors]," + std::to_string(n) + ",";
}

// --- the fixture --------------------------------------------------------------------------

void UiTest::SetUp() {
    MachineTest::SetUp();
    // Assigning a new object drops the frame, the requests, the saved areas and the viewport of
    // the previous test in one go.
    theDriver = StandInDriver{};
    for (int i = 0; i < 16; ++i) theDriver.dac[size_t(i)] = standardColour(i);
    // Colours from here up to 223 come from the kernel's own palette. Entries that neither loop
    // reaches stay black.
    for (int i = kernel::FIRST_SET_ENTRY; i < 224; ++i) {
        kernel::PaletteEntry e = kernel::paletteEntry(i);
        theDriver.dac[size_t(i)] = {e.red, e.green, e.blue};
    }
    theKernel = StandInKernel{};
    standInStack.clear();
    forwarding = 0;
    layoutCount = 0;
    layoutHook = nullptr;
    closeQueryAnswer = 1;
    // A failed ASSERT leaves SetUp at once, so the lines below can rely on the memory they asked
    // for.
    ASSERT_FALSE(xmsInit().isNull());

    dos::FarPtr record = dos::farMalloc(sizeof(SharedRecord));
    ASSERT_FALSE(record.isNull());
    SharedRecord* shared = dos::farObject<SharedRecord>(record);
    shared->dataBlock = 0;
    shared->systemBlock = 0;
    shared->mailbox = dos::farMalloc(sizeof(Mailbox));
    shared->scratch = dos::farMalloc(SCRATCH_BYTES);
    ASSERT_FALSE(shared->mailbox.isNull());
    ASSERT_FALSE(shared->scratch.isNull());
    // The mailbox must be cleared before it is used, as the handlers read its cursor, code and
    // target.
    std::memset(dos::hostPointer(shared->mailbox, sizeof(Mailbox)), 0, sizeof(Mailbox));
    // From here on the library's pushes and pops go to this block. It must be in place before
    // refreshInput() below, the first call that goes through the kernel.
    useMailbox(dos::farObject<Mailbox>(shared->mailbox));
    // The state is reset first and then filled in; the other way round would lose the record and
    // the vector.
    runtime() = RuntimeState{};
    runtime().sharedRecord = record;
    runtime().ownVector = OWN_VECTOR;

    // As the runtime configures a program of this generation.
    useTextRule(GEN_309 ? TextRule::OnZero : TextRule::PastZero);
    useGraphicsRoute(GEN_CURRENT ? GraphicsRoute::Direct : GraphicsRoute::ViaKernel);

    dos::setVector(VEC_KERNEL, dos::codeAddress(kernelHandler));
    dos::setVector(VEC_GRAPHICS, dos::codeAddress(driverHandler));
    refreshInput();
    clearRecords();
}

void UiTest::TearDown() {
    runtime() = RuntimeState{};
    xmsReset();
    // The mailbox lies in far memory that belongs to this test's machine, so the library must not
    // keep the pointer.
    useMailbox(nullptr);
    useTextRule(TextRule::PastZero);
    useGraphicsRoute(GraphicsRoute::Direct);
    // A hook may refer to local variables of the test that has just ended, so it must not survive
    // it.
    layoutHook = nullptr;
    MachineTest::TearDown();
}

// The registry holds texts, so the number is stored in decimal. The change shows once the code
// under test reads the colour again.
void UiTest::setColor(int n, int value) { theKernel.registry[colorKey(n)] = std::to_string(value); }

void UiTest::pointerAt(int x, int y, bool left) {
    theKernel.x = x;
    theKernel.y = y;
    // The right button keeps its state. The refresh must follow the three assignments, or the
    // cache would hold the old position.
    theKernel.left = left;
    refreshInput();
    theKernel.calls.clear();
}

void UiTest::clearRecords() {
    // Just the three lists are emptied; the pointer, the waiting keys, the input script, the
    // registry and the saved areas stay as they are.
    theDriver.requests.clear();
    theKernel.calls.clear();
    theKernel.log.clear();
}

uint32_t UiTest::heapFree() { return dos::heapFreeBytes(); }
// Returned by reference, so a test can set the count back as well as read it.
int& UiTest::layoutCalls() { return layoutCount; }
std::function<void()>& UiTest::onLayout() { return layoutHook; }
int& UiTest::closeAnswer() { return closeQueryAnswer; }

} // namespace uitest

// The applet the runtime of the test binary belongs to; it is never started.
namespace {
void nothing() {}
// Asked anew at each call, so a test can change the answer between two close attempts.
int closeQuery() { return uitest::UiTest::closeAnswer(); }
} // namespace

// The one entry that does something is the close question; the others are empty so that the
// runtime has functions to call.
const morvel::Applet morvel::theApplet = {"Ui Test", "3.11", nothing, nothing, nothing, nothing, closeQuery, nothing};

namespace morvel {
void layoutAndRedraw() {
    // Counted before the hook runs, so a hook that reads the count finds its own call included. An
    // empty std::function would throw when called, hence the test.
    ++uitest::UiTest::layoutCalls();
    if (uitest::UiTest::onLayout()) uitest::UiTest::onLayout()();
}
} // namespace morvel
