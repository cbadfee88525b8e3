#pragma once
// A machine with the kernel's record and XMS set up, a stand-in graphics driver on 0xA0
// that keeps a screen and records every operation, and a stand-in mouse driver on 33h.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/machine/Display.h" // the machine constructor destroys its display argument here
#include "tests/host/MachineFixture.h"

namespace kerneltest {

struct GfxRequest {
    uint8_t op;
    std::vector<int> values;
    std::string text;
};

// A screen area the driver kept (graphics operation 11), row by row.
struct SavedArea {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

struct FakeDriver {
    static constexpr int WIDTH = 640, HEIGHT = 480;
    std::vector<uint8_t> screen = std::vector<uint8_t>(WIDTH * HEIGHT, 0);
    std::vector<GfxRequest> requests;
    int maxX = WIDTH - 1, maxY = HEIGHT - 1; // what operations 5 and 6 report
    uint16_t mode = 255;
    uint8_t unloadAnswer = 1;
    uint16_t savedHandle = 0;
    std::map<uint16_t, SavedArea> saved; // put back by operation 12

    uint8_t& pixel(int x, int y) { return screen[size_t(y) * WIDTH + size_t(x)]; }
    static bool onScreen(int x, int y) { return x >= 0 && x < WIDTH && y >= 0 && y < HEIGHT; }
    void saveArea(uint16_t handle, int x0, int y0, int x1, int y1);
    void putArea(int x, int y, uint16_t handle);
    std::vector<GfxRequest> only(uint8_t op) const;
    size_t count(uint8_t op) const { return only(op).size(); }
};

struct MouseCall {
    uint16_t function, cx, dx;
};

struct FakeMouse {
    bool installed = true;
    uint16_t buttons = 0;
    int16_t column = 0, row = 0;
    std::vector<MouseCall> calls;
};

FakeDriver& driver();
FakeMouse& mouse();

class KernelTest : public MachineTest {
protected:
    void SetUp() override;
    void TearDown() override;
    void typeKeys(const std::string& keys);
    // Stores `file` as the pointer shapes of the system block.
    void storeShapes(const std::vector<uint8_t>& file);
    // The graphics state initPointer leaves, without the mouse calls.
    void screenOf(int maxX, int maxY);
};

} // namespace kerneltest
