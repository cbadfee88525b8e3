#include "env/graph/Canvas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "lib/GraphicsClient.h"
#include "platform/Video.h"

namespace graph {

namespace {

struct Viewport {
    Rect area;
    bool clip = false;
    bool whole = true; // the whole screen: no offset, no clipping beyond it
};

Viewport viewport;

// Fills a clipped span of one row; the span is in screen coordinates.
void span(const Surface& s, const Rect& clip, int y, int x1, int x2, uint8_t colour) {
    if (y < clip.top || y > clip.bottom) return;
    x1 = std::max(x1, clip.left);
    x2 = std::min(x2, clip.right);
    if (x1 <= x2) std::memset(s.changeRow(y) + x1, colour, size_t(x2 - x1 + 1));
}

// The same for a clipped run of one column, top to bottom.
void column(const Surface& s, const Rect& clip, int x, int y1, int y2, uint8_t colour) {
    if (x < clip.left || x > clip.right) return;
    y1 = std::max(y1, clip.top);
    y2 = std::min(y2, clip.bottom);
    if (y1 > y2) return;
    s.markRows(y1, y2);
    uint8_t* p = s.pixels + long(y1) * s.width + x;
    for (int y = y1; y <= y2; ++y, p += s.width) *p = colour;
}

void plot(const Surface& s, const Rect& clip, int x, int y, uint8_t colour) {
    if (clip.contains(x, y)) s.changeRow(y)[x] = colour;
}

// Cohen-Sutherland outcodes: a line whose ends share an outside side misses the clip.
unsigned outcode(const Rect& r, int x, int y) {
    return unsigned(x < r.left) | unsigned(x > r.right) << 1 | unsigned(y < r.top) << 2 | unsigned(y > r.bottom) << 3;
}

} // namespace

Rect intersection(const Rect& a, const Rect& b) {
    return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

Rect normalised(int x1, int y1, int x2, int y2) {
    return Rect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

namespace {
// The adapter's record, looked up once: it stays where it is for the driver's life.
const dos::ModeInformation* adapter = nullptr;
} // namespace

Surface surface() {
    if (adapter == nullptr) adapter = &dos::modeInformation();
    const dos::ModeInformation& m = *adapter;
    Surface s;
    if (m.frameBuffer == nullptr) return s;
    s.pixels = m.frameBuffer;
    s.changedRows = m.changedRows;
    s.width = m.width;
    s.height = m.height;
    s.sixteenColours = m.mode == dos::VideoMode::Vga640x480x16;
    return s;
}

void Surface::markRows(int top, int bottom) const {
    if (top <= bottom) std::memset(changedRows + top, 1, size_t(bottom - top + 1));
}

void setViewport(int x1, int y1, int x2, int y2, bool clip) { viewport = Viewport{Rect{x1, y1, x2, y2}, clip, false}; }
void resetViewport() { viewport = Viewport{}; }

Point origin() { return viewport.whole ? Point{} : Point{viewport.area.left, viewport.area.top}; }

Rect clipRect(const Surface& s) {
    if (s.pixels == nullptr) return Rect{};
    return viewport.clip ? intersection(s.bounds(), viewport.area) : s.bounds();
}

uint8_t storedColour(const Surface& s, int colour) {
    auto c = uint8_t(colour);
    return s.sixteenColours && c > 15 ? morvel::mapTo16(c) : c;
}

namespace {
[[gnu::noinline]] void putPixelInViewport(int x, int y, int colour) {
    Surface s = surface();
    Point o = origin();
    plot(s, clipRect(s), x + o.x, y + o.y, storedColour(s, colour));
}
} // namespace

// Most pixels go to the whole screen in a colour stored as it is; only those take the short
// way here, so that the viewport and the colour map stay out of the common path.
void putPixel(int x, int y, int colour) {
    const dos::ModeInformation* m = adapter;
    auto c = uint8_t(colour);
    bool plain = m != nullptr && viewport.whole && m->frameBuffer != nullptr &&
                 (c <= 15 || m->mode != dos::VideoMode::Vga640x480x16);
    if (!plain) return putPixelInViewport(x, y, colour);
    if (unsigned(x) >= unsigned(m->width) || unsigned(y) >= unsigned(m->height)) return;
    m->changedRows[y] = 1;
    m->frameBuffer[long(y) * m->width + x] = c;
}

uint8_t getPixel(int x, int y) {
    Surface s = surface();
    Point o = origin();
    x += o.x;
    y += o.y;
    return s.bounds().contains(x, y) && s.pixels ? s.row(y)[x] : 0;
}

void bar(int x1, int y1, int x2, int y2, int colour) {
    Surface s = surface();
    Point o = origin();
    Rect r = intersection(normalised(x1 + o.x, y1 + o.y, x2 + o.x, y2 + o.y), clipRect(s));
    uint8_t c = storedColour(s, colour);
    for (int y = r.top; y <= r.bottom; ++y) span(s, r, y, r.left, r.right, c);
}

// Bresenham's line, one pixel per step along the major axis, from the first end. A level or
// upright line covers every pixel between its ends, so it is filled as one clipped run.
void line(int x1, int y1, int x2, int y2, int colour) {
    Surface s = surface();
    Point o = origin();
    Rect clip = clipRect(s);
    x1 += o.x, y1 += o.y, x2 += o.x, y2 += o.y;
    if (clip.empty() || (outcode(clip, x1, y1) & outcode(clip, x2, y2)) != 0) return;
    uint8_t c = storedColour(s, colour);
    if (y1 == y2) return span(s, clip, y1, std::min(x1, x2), std::max(x1, x2), c);
    if (x1 == x2) return column(s, clip, x1, std::min(y1, y2), std::max(y1, y2), c);
    int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        plot(s, clip, x1, y1, c);
        if (x1 == x2 && y1 == y2) return;
        int twice = 2 * error;
        if (twice >= dy) error += dy, x1 += sx;
        if (twice <= dx) error += dx, y1 += sy;
    }
}

void rectangle(int x1, int y1, int x2, int y2, int colour) {
    Surface s = surface();
    Point o = origin();
    Rect clip = clipRect(s);
    Rect r = normalised(x1 + o.x, y1 + o.y, x2 + o.x, y2 + o.y);
    uint8_t c = storedColour(s, colour);
    span(s, clip, r.top, r.left, r.right, c);
    span(s, clip, r.bottom, r.left, r.right, c);
    column(s, clip, r.left, r.top + 1, r.bottom - 1, c);
    column(s, clip, r.right, r.top + 1, r.bottom - 1, c);
}

} // namespace graph
