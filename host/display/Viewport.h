#pragma once
// Where the screen of the current mode lies in a window: the largest integer multiple that
// fits, centred with black borders, or scaled down with its aspect kept when even one times
// does not fit; or, when the user asks for it, as large as the window lets it be with its aspect
// kept; and the way back from a window point to a screen pixel.

namespace host {

struct ViewRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ViewRect&) const = default;
};

class Viewport {
public:
    enum class Scaling {
        WholeMultiples, // crisp pixels, borders where the window is not a multiple
        Fill,           // any factor, borders on two sides at most
    };

    Viewport(int screenWidth, int screenHeight, Scaling scaling = Scaling::WholeMultiples);

    // Places the screen in an area of this size.
    void fit(int areaWidth, int areaHeight);
    const ViewRect& rect() const { return rect_; }
    // Whether the screen is drawn at a whole multiple (pixels stay crisp).
    bool integerScale() const { return integer_; }

    // The screen pixel under an area point, clamped to the screen.
    int screenX(int areaX) const;
    int screenY(int areaY) const;

    // The multiple of a new window: the largest that leaves a margin on a desktop of this
    // size, at least 1.
    static int initialScale(int desktopWidth, int desktopHeight, int screenWidth, int screenHeight);

private:
    static int toScreen(int areaPosition, int viewStart, int viewLength, int screenLength);
    void keepAspect(int areaWidth, int areaHeight);

    int screenWidth_, screenHeight_;
    Scaling scaling_;
    ViewRect rect_;
    bool integer_ = true;
};

} // namespace host
