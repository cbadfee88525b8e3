#pragma once
// A screen rectangle with inclusive corners, as the driver takes them.
namespace morvel::desktop {

struct Rect {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;

    bool contains(int x, int y) const { return x1 <= x && x <= x2 && y1 <= y && y <= y2; }
    int width() const { return x2 - x1 + 1; }
    int height() const { return y2 - y1 + 1; }
};

} // namespace morvel::desktop
