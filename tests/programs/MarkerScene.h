#pragma once
// What the marker test program draws, shared with the tests that look at its screenshots.
#include <cstdint>

#include "platform/Video.h"

namespace marker {

constexpr int WIDTH = 640, HEIGHT = 480;
constexpr int MARKER_RADIUS = 2;  // the marker is a 5x5 square centred on the mouse
constexpr int STAMP_RADIUS = 1;   // a press leaves a 3x3 square
constexpr int MAX_STAMPS = 64;
constexpr int NO_MODE_STATUS = 4;

constexpr uint8_t BACKGROUND = 0;
constexpr uint8_t RED = 40, GREEN = 41, BLUE = 42;
constexpr uint8_t MARKER = 43, LEFT_STAMP = 44, RIGHT_STAMP = 45;

struct Colour {
    uint8_t index;
    dos::DacEntry dac;
};

constexpr Colour COLOURS[] = {
    {RED, {63, 0, 0}},         {GREEN, {0, 63, 0}},     {BLUE, {0, 0, 63}},
    {MARKER, {63, 63, 0}},     {LEFT_STAMP, {63, 0, 63}}, {RIGHT_STAMP, {0, 63, 63}},
};

struct Rect {
    int x, y, width, height;
    uint8_t colour;
};

constexpr Rect RECTS[] = {
    {100, 100, 100, 50, RED},
    {300, 200, 150, 130, GREEN},
    {20, 400, 600, 60, BLUE},
};

} // namespace marker
