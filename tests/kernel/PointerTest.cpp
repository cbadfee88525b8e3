// The pointer: shapes from the system block, the save-under buffer, hot spots, and the
// mouse ranges of initPointer.
#include "kernel/Pointer.h"

#include <gtest/gtest.h>

#include "kernel/InputState.h"
#include "lib/GraphicsClient.h"
#include "lib/XmsLibrary.h"
#include "protocol/SharedRecord.h"
#include "tests/kernel/KernelFixture.h"

using namespace morvel;
using namespace morvel::kernel;
using kerneltest::driver;
using kerneltest::mouse;

namespace {

constexpr uint8_t SHAPE_COLOUR = 40;

// Shape n: a filled square of side 3 + n in colour SHAPE_COLOUR + n at the top-left corner,
// the rest transparent; hot spots 20 + n, 21 + n in the file.
std::vector<uint8_t> shapesFile() {
    std::vector<uint8_t> file(POINTER_FILE_BYTES, 0);
    for (int n = 0; n < SHAPE_COUNT; ++n) {
        uint8_t* shape = file.data() + POINTER_SHAPE_BYTES * n;
        for (int i = 0; i < SHAPE_PIXELS; ++i) shape[i] = TRANSPARENT_COLOUR;
        for (int dx = 0; dx < 3 + n; ++dx)
            for (int dy = 0; dy < 3 + n; ++dy) shape[dx * SHAPE_SIZE + dy] = uint8_t(SHAPE_COLOUR + n);
        shape[HOT_SPOT_X_BYTE] = uint8_t(20 + n);
        shape[HOT_SPOT_Y_BYTE] = uint8_t(21 + n);
    }
    return file;
}

class PointerTest : public kerneltest::KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        storeShapes(shapesFile());
        loadInputSettings();
        screenOf(639, 479);
        for (size_t i = 0; i < driver().screen.size(); ++i) driver().screen[i] = uint8_t(i % 7 + 100);
        original = driver().screen;
    }
    std::vector<uint8_t> original;
};

TEST_F(PointerTest, HotSpotsOfShapes0And1AreFixedAndTheOthersComeFromTheFile) {
    EXPECT_EQ(pointer().hotSpotX[0], 7);
    EXPECT_EQ(pointer().hotSpotY[0], 3);
    EXPECT_EQ(pointer().hotSpotX[1], 12);
    EXPECT_EQ(pointer().hotSpotY[1], 9);
    for (int n = 2; n < SHAPE_COUNT; ++n) {
        EXPECT_EQ(pointer().hotSpotX[n], 20 + n);
        EXPECT_EQ(pointer().hotSpotY[n], 21 + n);
    }
}

TEST_F(PointerTest, DrawPutsTheShapeAtTheHotSpotAndSavesOnlyTheOpaquePixels) {
    pointer().x = 100;
    pointer().y = 50;
    pointer().shape = 2; // 5 x 5 square, hot spot 22, 23
    drawPointer();
    EXPECT_EQ(pointer().visible, 1);
    EXPECT_EQ(driver().count(8), 25u) << "one read per opaque pixel";
    EXPECT_EQ(driver().count(7), 25u);
    for (int dy = 0; dy < 5; ++dy)
        for (int dx = 0; dx < 5; ++dx) {
            EXPECT_EQ(driver().pixel(100 - 22 + dx, 50 - 23 + dy), SHAPE_COLOUR + 2);
            EXPECT_EQ(pointer().saveUnder[dy * SHAPE_SIZE + dx], original[size_t(50 - 23 + dy) * 640 + size_t(78 + dx)]);
        }
    EXPECT_EQ(pointer().saveUnder[5], TRANSPARENT_COLOUR);
    EXPECT_EQ(pointer().drawnX, 100);
    EXPECT_EQ(pointer().drawnY, 50);
}

TEST_F(PointerTest, EraseRestoresTheScreenWithTheHotSpotItWasDrawnWith) {
    pointer().x = 300;
    pointer().y = 200;
    pointer().shape = 3;
    drawPointer();
    pointer().x = 10; // moved since: erase uses the drawn position
    erasePointer();
    EXPECT_EQ(pointer().visible, 0);
    EXPECT_EQ(driver().screen, original);
}

TEST_F(PointerTest, DrawWhileDrawnAndEraseWhileNotChangeNothing) {
    erasePointer();
    EXPECT_TRUE(driver().requests.empty());
    drawPointer();
    size_t after = driver().requests.size();
    drawPointer();
    EXPECT_EQ(driver().requests.size(), after);
}

TEST_F(PointerTest, ScreenPixelOfColour199UnderTheShapeIsNotPutBack) {
    pointer().x = 7;
    pointer().y = 3; // shape 0 covers (0,0)..(2,2)
    driver().pixel(1, 1) = TRANSPARENT_COLOUR;
    drawPointer();
    EXPECT_EQ(pointer().saveUnder[1 * SHAPE_SIZE + 1], TRANSPARENT_COLOUR);
    driver().pixel(1, 1) = SHAPE_COLOUR;
    erasePointer();
    EXPECT_EQ(driver().pixel(1, 1), SHAPE_COLOUR);
    EXPECT_EQ(driver().pixel(0, 0), original[0]);
}

TEST_F(PointerTest, PixelsOffTheScreenAreNeitherReadNorDrawn) {
    pointer().x = 0;
    pointer().y = 0; // shape 0 with hot spot 7, 3 lies wholly left of and above the screen
    drawPointer();
    EXPECT_EQ(driver().count(7), 0u);
    EXPECT_EQ(driver().count(8), 0u);
    pointer().shape = 9;
    erasePointer();
    EXPECT_EQ(driver().screen, original);
}

TEST_F(PointerTest, SetShapeRedrawsADrawnPointerAndRefusesNumbersWithoutAShape) {
    pointer().x = 200;
    pointer().y = 200;
    drawPointer();
    setPointerShape(4);
    EXPECT_EQ(pointer().shape, 4);
    EXPECT_EQ(pointer().visible, 1);
    EXPECT_EQ(driver().pixel(200 - 24, 200 - 25), SHAPE_COLOUR + 4);
    EXPECT_EQ(driver().pixel(200 - 7, 200 - 3), original[size_t(197) * 640 + 193]) << "old shape erased";
    for (int bad : {10, -1, 0xFF, 127}) {
        setPointerShape(bad);
        EXPECT_EQ(pointer().shape, 4) << bad;
    }
}

struct RangeCase {
    uint16_t accMouse;
    int maxX, maxY;
    std::vector<uint16_t> expected; // (function, cx, dx) of each call
    int pointerX, pointerY;
};

TEST_F(PointerTest, InitPointerSetsTheMouseRangesForBothSettings) {
    const RangeCase cases[] = {
        {0, 639, 479, {7, 0, 639, 8, 0, 479, 4, 340, 240, 15, 40, 40}, 319, 239},
        {1, 639, 479, {7, 0, 5112, 8, 0, 3832, 4, 3200, 2400, 15, 0, 0}, 319, 239},
    };
    for (const RangeCase& c : cases) {
        mouse().calls.clear();
        erasePointer();
        pointer().accMouse = c.accMouse;
        initPointer();
        std::vector<uint16_t> seen;
        for (auto& call : mouse().calls) seen.insert(seen.end(), {call.function, call.cx, call.dx});
        EXPECT_EQ(seen, c.expected);
        EXPECT_EQ(pointer().x, c.pointerX);
        EXPECT_EQ(pointer().y, c.pointerY);
        EXPECT_EQ(pointer().shape, 0);
        EXPECT_EQ(pointer().visible, 1);
        EXPECT_EQ(pointer().screen, (Rect{0, 0, 639, 479}));
        EXPECT_EQ(pointer().workArea, pointer().screen);
        EXPECT_EQ(pointer().bounds, pointer().screen);
    }
}

TEST_F(PointerTest, LoadInputSettingsClearsTheStopRequestAndTheKeyBuffer) {
    requestStop();
    keyBuffer().push('a');
    loadInputSettings();
    EXPECT_FALSE(stopRequested());
    EXPECT_TRUE(keyBuffer().empty());
}

} // namespace
