#pragma once
// The controls and the window run in the test's own process, on a machine with a stand-in
// kernel on 0x91 and a recording graphics driver on 0xA0 that keeps a 640x480 frame.
//
// The runtime's state is set up as the hand-over would leave it (shared record, mailbox,
// scratch buffer, own vector), and the library is configured as the runtime configures a
// program of the generation the test binary is linked with (MORVEL_LIBRARY): the text rule
// and the driver route. The driver does not trust that setting: it reads every request from
// the bytes the sender left in the mailbox and notes which route and which text rule the
// request came by.
//
// This file also defines `morvel::theApplet` ("Ui Test") and `morvel::layoutAndRedraw`,
// which counts its calls and runs `UiTest::onLayout` when one is set. Test files of the ui
// binaries must not define either again.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/machine/Display.h" // the machine constructor destroys its display argument here
#include "platform/Video.h"
#include "runtime/Generation.h"
#include "tests/host/MachineFixture.h"

namespace uitest {

constexpr bool GEN_CURRENT = MORVEL_LIBRARY == MORVEL_LIBRARY_CURRENT;
constexpr bool GEN_INFO = MORVEL_LIBRARY == MORVEL_LIBRARY_INFO;
constexpr bool GEN_309 = MORVEL_LIBRARY == MORVEL_LIBRARY_309;

constexpr uint8_t OWN_VECTOR = 0x93;

// One request the driver received.
struct GfxRequest {
    uint8_t op = 0;
    std::vector<int> values; // signed 16-bit values, in the order sent, the text left out
    std::string text;        // operations 20 (text) and 21 (text width)
    bool viaKernel = false;  // forwarded by the kernel rather than raised on 0xA0 directly
    bool pastZero = true;    // text requests: the sender stepped past the text's zero byte
    std::vector<uint8_t> raw; // the parameter bytes as sent (from byte 2 to the cursor)
};

// A screen area the driver kept, row by row.
struct SavedArea {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

struct Viewport {
    int left = 0, top = 0, right = 639, bottom = 479;
    bool clip = false;
};

struct StandInDriver {
    static constexpr int WIDTH = 640, HEIGHT = 480;
    // The stand-in font: every character is a cell of 8 x size pixels across; its pattern
    // (the character's own bits) fills the 6 x 7 pixels (times size) above the baseline.
    static constexpr int CELL = 8;

    std::vector<uint8_t> frame = std::vector<uint8_t>(WIDTH * HEIGHT, 0);
    std::array<dos::DacEntry, 256> dac{};
    std::vector<GfxRequest> requests;
    std::map<uint16_t, SavedArea> areas; // by XMS handle; operation 19 frees
    Viewport viewport;
    uint16_t mode = 255; // what operation 22 reports
    int maxX = WIDTH - 1, maxY = HEIGHT - 1;

    uint8_t at(int x, int y) const { return frame[size_t(y) * WIDTH + size_t(x)]; }
    std::vector<GfxRequest> only(uint8_t op) const;
    size_t count(uint8_t op) const { return only(op).size(); }
    // Requests that draw on the screen (bar, line, pixel, area put, rectangle, text).
    size_t drawingCount() const;
    // Areas still held, and of them those whose XMS block is still live.
    size_t liveAreas() const;
    void fill(uint8_t colour) { frame.assign(frame.size(), colour); }
    // Pixels of colour `c` inside (x1, y1)-(x2, y2), inclusive.
    int countColour(int x1, int y1, int x2, int y2, uint8_t c) const;
    // The frame as an indexed PNG with the driver's palette; false when it cannot be written.
    bool writePng(const std::filesystem::path& path) const;
};

// One kernel function the stand-in kernel served (forwarded calls are in the driver's list).
struct KernelCall {
    uint8_t function = 0;
    std::vector<int> values; // the parameters it popped
    std::string text;        // log line or registry key
};

// What the pointer and the buttons do at each input poll (function 12) after the test set it.
struct InputStep {
    int x = 0, y = 0;
    bool left = false, right = false;
};

struct StandInKernel {
    int x = 0, y = 0;
    bool left = false, right = false;
    bool visible = true;
    int shape = 0;
    std::array<int, 4> bounds{0, 0, 639, 479};
    std::deque<InputStep> script; // one step per input poll
    std::deque<uint8_t> keys;     // the kernel's key buffer (kernel functions 51 and 52)
    int pollsPastScript = 0;      // polls that found the script empty (then the buttons are let go)
    std::map<std::string, std::string> registry; // key path -> value; missing keys answer "NOT FOUND"
    std::vector<std::string> log;
    std::vector<KernelCall> calls;
    // What the kernel answers to the library's question about the input (kernel function
    // 122): 1 its own. The window stack behind functions 120, 121, 123 and 124 is the kernel's.
    uint8_t windowInput = 1;
    uint8_t windowCovered = 0;
    int taskBarRows = 0; // the rows below the work area (kernel function 125)

    std::vector<KernelCall> only(uint8_t function) const;
    size_t count(uint8_t function) const { return only(function).size(); }
};

StandInDriver& driver();
StandInKernel& kernel();

// The key path of the numbered colour, e.g. colorKey(1) = "...|[Colors],1,".
std::string colorKey(int n);

class UiTest : public MachineTest {
public:
    // Calls of layoutAndRedraw so far, and what it does besides counting.
    static int& layoutCalls();
    static std::function<void()>& onLayout();
    // What the applet's onCloseQuery answers (1 unless the test sets it).
    static int& closeAnswer();

protected:
    void SetUp() override;
    void TearDown() override;

    // Sets Colors,n in the stand-in registry.
    void setColor(int n, int value);
    // Moves the pointer and sets the left button, and refreshes the runtime's cached input
    // as the runtime does at the start of a slice; that refresh is left out of kernel().calls.
    void pointerAt(int x, int y, bool left = false);
    // Forgets what the driver and the kernel recorded so far (the frame stays).
    void clearRecords();
    // Free bytes of the program's far heap.
    static uint32_t heapFree();
};

} // namespace uitest
