#include "tools/picturegen/PictureScene.h"

#include <cmath>
#include <algorithm>
#include <cstdlib>

namespace picturegen {
namespace {

constexpr int CX = 75;          // the bulb's axis
constexpr int GLASS_CY = 46;    // the glass's centre
constexpr int GLASS_R = 34;
constexpr int NECK_TOP = 72, NECK_BOTTOM = 86;
constexpr int BASE_TOP = 86, BASE_BOTTOM = 106;
constexpr int TIP_BOTTOM = 113;

struct Canvas {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(PICTURE_WIDTH * PICTURE_HEIGHT, CLEAR);
    void set(int x, int y, uint8_t colour) {
        if (x >= 0 && x < PICTURE_WIDTH && y >= 0 && y < PICTURE_HEIGHT) pixels[size_t(y * PICTURE_WIDTH + x)] = colour;
    }
    void line(int x1, int y1, int x2, int y2, uint8_t colour) {
        const int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
        for (int i = 0; i <= steps; ++i) {
            const double t = steps == 0 ? 0.0 : double(i) / steps;
            set(int(std::lround(x1 + (x2 - x1) * t)), int(std::lround(y1 + (y2 - y1) * t)), colour);
        }
    }
};

// The glass: pale near the highlight at the upper left, full yellow towards the rim.
void drawGlass(Canvas& c) {
    for (int y = GLASS_CY - GLASS_R; y <= NECK_TOP; ++y)
        for (int x = CX - GLASS_R; x <= CX + GLASS_R; ++x) {
            const double d = std::hypot(x - CX, y - GLASS_CY);
            if (d > GLASS_R) continue;
            const double h = std::hypot(x - (CX - 12), y - (GLASS_CY - 13));
            const int s = std::clamp(15 - int(h / 5.5), 7, 15);
            c.set(x, y, d > GLASS_R - 1.5 ? shade(YELLOW, 5) : shade(YELLOW, s));
        }
    // The neck narrows from the glass to the base.
    for (int y = NECK_TOP; y < NECK_BOTTOM; ++y) {
        const int half = 22 - (y - NECK_TOP) * 8 / (NECK_BOTTOM - NECK_TOP);
        for (int x = CX - half; x <= CX + half; ++x)
            c.set(x, y, (x == CX - half || x == CX + half) ? shade(YELLOW, 5) : shade(YELLOW, 8));
    }
}

// The glowing filament on its two wires.
void drawFilament(Canvas& c) {
    c.line(CX - 6, NECK_BOTTOM - 2, CX - 8, GLASS_CY + 4, shade(GREY, 6));
    c.line(CX + 6, NECK_BOTTOM - 2, CX + 8, GLASS_CY + 4, shade(GREY, 6));
    for (int x = CX - 8; x <= CX + 8; ++x) {
        const int wave = (x - (CX - 8)) % 4 < 2 ? 0 : -2;
        c.set(x, GLASS_CY + 4 + wave, shade(ORANGE, 6));
        c.set(x, GLASS_CY + 3 + wave, shade(ORANGE, 9));
    }
}

// The screw base: grey bands with dark threads, and the contact at its end.
void drawBase(Canvas& c) {
    for (int y = BASE_TOP; y < BASE_BOTTOM; ++y) {
        const bool thread = (y - BASE_TOP) % 5 == 4;
        for (int x = CX - 14; x <= CX + 14; ++x) {
            const int s = thread ? 4 : 13 - std::abs(x - (CX - 4)) / 3;
            c.set(x, y, shade(GREY, std::clamp(s, 3, 15)));
        }
    }
    for (int y = BASE_BOTTOM; y < TIP_BOTTOM; ++y) {
        const int half = 9 - (y - BASE_BOTTOM);
        for (int x = CX - half; x <= CX + half; ++x) c.set(x, y, shade(GREY, 2));
    }
}

// Short rays around the glass, in the orange ramp.
void drawRays(Canvas& c) {
    constexpr double PI = 3.14159265358979323846;
    for (int i = 0; i < 9; ++i) {
        const double a = PI * (0.95 + 1.1 * i / 8.0); // from the left, over the top, to the right
        const double ca = std::cos(a), sa = std::sin(a);
        c.line(int(std::lround(CX + ca * (GLASS_R + 5))), int(std::lround(GLASS_CY + sa * (GLASS_R + 5))),
               int(std::lround(CX + ca * (GLASS_R + 14))), int(std::lround(GLASS_CY + sa * (GLASS_R + 14))),
               shade(ORANGE, i % 2 == 0 ? 7 : 10));
    }
}

} // namespace

std::vector<uint8_t> lightBulb() {
    Canvas c;
    drawRays(c);
    drawGlass(c);
    drawFilament(c);
    drawBase(c);
    return c.pixels;
}

} // namespace picturegen
