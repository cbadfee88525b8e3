// Where the screen lies in the window, and which pixel the pointer is over.
#include <gtest/gtest.h>

#include "host/display/Viewport.h"

using host::Viewport;
using host::ViewRect;

namespace host {
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ViewRect. A failed comparison then reads like "1280x960 at 0,20".
void PrintTo(const ViewRect& r, std::ostream* os) {
    *os << r.width << "x" << r.height << " at " << r.x << "," << r.y;
}
} // namespace host

namespace {

struct FitCase {
    int areaWidth, areaHeight;
    ViewRect expected;
    bool integer;
};

// Spare space is halved and rounded down: 1919x1439 falls just short of 3x, so 2x leaves 639 and
// 479 over and the corner is 319,239. Scaling down rounds too: 640x200 gives 200 * 640 / 480 = 266
// columns, starting at (640 - 266) / 2 = 187. An empty area still yields a 1x1 rectangle.
TEST(Viewport, TakesTheLargestWholeMultipleCentredOrScalesDownKeepingTheAspect) {
    for (const FitCase& c : {FitCase{640, 480, {0, 0, 640, 480}, true},
                             FitCase{1280, 1000, {0, 20, 1280, 960}, true},
                             FitCase{1300, 980, {10, 10, 1280, 960}, true},
                             FitCase{1919, 1439, {319, 239, 1280, 960}, true},
                             FitCase{3000, 1000, {860, 20, 1280, 960}, true}, // the height decides
                             FitCase{320, 480, {0, 120, 320, 240}, false},
                             FitCase{640, 200, {187, 0, 266, 200}, false},
                             FitCase{0, 0, {0, 0, 1, 1}, false}}) {
        Viewport v(640, 480);
        v.fit(c.areaWidth, c.areaHeight);
        EXPECT_EQ(v.rect(), c.expected) << c.areaWidth << "x" << c.areaHeight;
        EXPECT_EQ(v.integerScale(), c.integer) << c.areaWidth << "x" << c.areaHeight;
    }
}

// scale = fit: the picture takes all the window its aspect allows, above and below one times.
TEST(Viewport, FillingTakesTheWholeSideThatFitsWorseAtAnyFactor) {
    // At 1300x980 the width is the tighter side: 1300 * 480 / 640 = 975 rows, and the 5 left over
    // put the top at 2.
    for (const FitCase& c : {FitCase{640, 480, {0, 0, 640, 480}, true},
                             FitCase{1280, 960, {0, 0, 1280, 960}, true},
                             FitCase{1920, 1080, {240, 0, 1440, 1080}, false},
                             FitCase{1300, 980, {0, 2, 1300, 975}, false},
                             FitCase{320, 480, {0, 120, 320, 240}, false}}) {
        Viewport v(640, 480, Viewport::Scaling::Fill);
        v.fit(c.areaWidth, c.areaHeight);
        EXPECT_EQ(v.rect(), c.expected) << c.areaWidth << "x" << c.areaHeight;
        EXPECT_EQ(v.integerScale(), c.integer) << c.areaWidth << "x" << c.areaHeight;
    }
    Viewport v(640, 480, Viewport::Scaling::Fill);
    v.fit(1920, 1080);
    // The last picture column must stay on the screen: 1439 * 640 / 1440 is 639.55, rounded down
    // to 639.
    EXPECT_EQ(v.screenX(240 + 1439), 639);
    EXPECT_EQ(v.screenY(540), 240);
}

TEST(Viewport, EveryPixelsBlockMapsBackToThatPixel) {
    for (int scale = 1; scale <= 3; ++scale) {
        Viewport v(800, 600);
        // The extra 50 and 31 are too few for the next multiple, so the scale stays as asked while
        // the borders become 25 and 15.
        v.fit(800 * scale + 50, 600 * scale + 31);
        const ViewRect& r = v.rect();
        for (int x = 0; x < 800; ++x) {
            ASSERT_EQ(v.screenX(r.x + x * scale), x) << "scale " << scale;
            ASSERT_EQ(v.screenX(r.x + x * scale + scale - 1), x) << "scale " << scale;
        }
        for (int y = 0; y < 600; ++y) {
            ASSERT_EQ(v.screenY(r.y + y * scale + scale / 2), y) << "scale " << scale;
        }
    }
}

// The picture covers rows 20 to 979, so 5 and 985 both lie on a border; column 1280 is the first
// one past the right edge.
TEST(Viewport, ClampsPointsOnTheBordersAndOutsideToTheScreen) {
    Viewport v(640, 480);
    v.fit(1280, 1000); // 2x, 20 rows of border above and below
    EXPECT_EQ(v.screenX(-50), 0);
    EXPECT_EQ(v.screenX(1280), 639);
    EXPECT_EQ(v.screenX(100000), 639);
    EXPECT_EQ(v.screenY(5), 0);
    EXPECT_EQ(v.screenY(985), 479);
    EXPECT_EQ(v.screenY(-100000), 0);
}

TEST(Viewport, MapsThroughADownscaledView) {
    Viewport v(640, 480);
    v.fit(320, 480); // half size, 120 rows of border above
    EXPECT_EQ(v.screenX(160), 320);
    EXPECT_EQ(v.screenY(120), 0);
    EXPECT_EQ(v.screenY(240), 240);
    // (359 - 120) * 2 = 478: at half size the last window row stands for two screen rows and maps
    // to the first of them.
    EXPECT_EQ(v.screenY(359), 478);
}

TEST(Viewport, StartsAtTheLargestMultipleThatLeavesAMarginOnTheDesktop) {
    struct Case {
        int desktopWidth, desktopHeight, screenWidth, screenHeight, expected;
    };
    // Both sides must leave room: on 3840x2160, 5x would need 2400 rows, so 4x is the answer.
    for (const Case& c : {Case{1280, 1024, 640, 480, 1},   // 2x would fill the width exactly
                          Case{1920, 1080, 640, 480, 2},
                          Case{3840, 2160, 640, 480, 4},
                          Case{2560, 1440, 800, 600, 2},
                          Case{1024, 768, 1024, 768, 1},   // never below 1x
                          Case{800, 600, 1024, 768, 1}}) {
        EXPECT_EQ(Viewport::initialScale(c.desktopWidth, c.desktopHeight, c.screenWidth, c.screenHeight),
                  c.expected)
            << c.desktopWidth << "x" << c.desktopHeight << " for " << c.screenWidth << "x" << c.screenHeight;
    }
}

} // namespace
