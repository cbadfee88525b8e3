// The pointer: shapes from the system block, the save-under buffer, hot spots, and the
// mouse ranges of initPointer.
#include "kernel/Pointer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "host/machine/Console.h"
#include "kernel/InputState.h"
#include "kernel/MouseDriver.h"
#include "kernel/Registry.h"
#include "lib/GraphicsClient.h"
#include "lib/XmsLibrary.h"
#include "protocol/SharedRecord.h"
#include "tests/kernel/KernelFixture.h"

using namespace morvel;
using namespace morvel::kernel;
using kerneltest::driver;
using kerneltest::mouse;

namespace {

// The shapes use colours from 40 up, the test screen holds 100 to 106 and the transparent colour
// is 199, so a pixel's value tells where it came from.
constexpr uint8_t SHAPE_COLOUR = 40;

// Shape n: a filled square of side 3 + n in colour SHAPE_COLOUR + n at the top-left corner,
// the rest transparent; hot spots 20 + n, 21 + n in the file.
std::vector<uint8_t> shapesFile() {
    std::vector<uint8_t> file(POINTER_FILE_BYTES, 0);
    for (int n = 0; n < SHAPE_COUNT; ++n) {
        uint8_t* shape = file.data() + POINTER_SHAPE_BYTES * n;
        // The file starts as zeros, and 0 is an opaque colour, so the pixels outside the square
        // must be set to the transparent one.
        for (int i = 0; i < SHAPE_PIXELS; ++i) shape[i] = TRANSPARENT_COLOUR;
        // A pixel's index is column * SHAPE_SIZE + row. The squares look the same with the two
        // swapped, so the order of the file is tested separately with a shape of 6 by 2.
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
        // The shapes must be in the system block before loadInputSettings runs, because that call
        // takes the shapes and their hot spots from there.
        storeShapes(shapesFile());
        loadInputSettings();
        screenOf(639, 479);
        // Neighbouring pixels differ, and since 640 leaves 3 when divided by 7 each row is shifted
        // by three against the one above. A pixel put back one place off therefore shows when the
        // whole screen is compared.
        for (size_t i = 0; i < driver().screen.size(); ++i) driver().screen[i] = uint8_t(i % 7 + 100);
        original = driver().screen;
    }
    std::vector<uint8_t> original;
};

TEST_F(PointerTest, HotSpotsOfShapes0And1AreFixedAndTheOthersComeFromTheFile) {
    // The file says 20 and 21 for shape 0, and 21 and 22 for shape 1, so these numbers can only
    // come from the kernel's own fixed values.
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
            // The hot spot is subtracted from the position: the square starts at 100 - 22 = 78 and
            // 50 - 23 = 27.
            EXPECT_EQ(driver().pixel(100 - 22 + dx, 50 - 23 + dy), SHAPE_COLOUR + 2);
            EXPECT_EQ(pointer().saveUnder[dy * SHAPE_SIZE + dx], original[size_t(50 - 23 + dy) * 640 + size_t(78 + dx)]);
        }
    // The first pixel right of the square in row 0. The transparent colour in the buffer marks a
    // pixel that was not saved and that erasing must leave alone.
    EXPECT_EQ(pointer().saveUnder[5], TRANSPARENT_COLOUR);
    EXPECT_EQ(pointer().drawnX, 100);
    EXPECT_EQ(pointer().drawnY, 50);
}

// A shape wider than it is tall, every pixel its own colour: the file holds it column by
// column, the screen shows it upright and the save-under buffer keeps it row by row.
TEST_F(PointerTest, ShapeFileIsReadColumnByColumnAndTheSaveUnderBufferRowByRow) {
    constexpr int WIDTH = 6, HEIGHT = 2, SHAPE = 4;
    // Gives 60 to 65 in the upper row and 70 to 75 in the lower one, so swapped axes or a mirrored
    // shape cannot pass.
    auto colour = [](int dx, int dy) { return uint8_t(60 + dx + 10 * dy); };
    std::vector<uint8_t> file = shapesFile();
    uint8_t* shape = file.data() + POINTER_SHAPE_BYTES * SHAPE;
    std::fill(shape, shape + SHAPE_PIXELS, TRANSPARENT_COLOUR);
    for (int dx = 0; dx < WIDTH; ++dx)
        for (int dy = 0; dy < HEIGHT; ++dy) shape[dx * SHAPE_SIZE + dy] = colour(dx, dy);
    // With this hot spot a pointer at 201, 40 has its top-left corner at 200, 40.
    shape[HOT_SPOT_X_BYTE] = 1;
    shape[HOT_SPOT_Y_BYTE] = 0;
    storeShapes(file);
    // SetUp has already loaded the plain squares, so the changed file has to be loaded again.
    loadInputSettings();
    pointer().x = 201;
    pointer().y = 40;
    pointer().shape = SHAPE;
    drawPointer();
    // Looks two columns and two rows past the shape to see that nothing is drawn or saved outside
    // it.
    for (int dy = 0; dy < 4; ++dy)
        for (int dx = 0; dx < 8; ++dx) {
            const bool inside = dx < WIDTH && dy < HEIGHT;
            const size_t at = size_t(40 + dy) * 640 + size_t(200 + dx);
            EXPECT_EQ(driver().pixel(200 + dx, 40 + dy), inside ? colour(dx, dy) : original[at]) << dx << "," << dy;
            EXPECT_EQ(pointer().saveUnder[dy * SHAPE_SIZE + dx], inside ? original[at] : TRANSPARENT_COLOUR)
                << dx << "," << dy;
        }
    erasePointer();
    EXPECT_EQ(driver().screen, original);
}

TEST_F(PointerTest, EraseRestoresTheScreenWithTheHotSpotItWasDrawnWith) {
    pointer().x = 300;
    pointer().y = 200;
    pointer().shape = 3;
    drawPointer();
    pointer().x = 10; // moved since: erase uses the drawn position
    erasePointer();
    EXPECT_EQ(pointer().visible, 0);
    // Comparing the whole screen also shows that nothing was written around the new position.
    EXPECT_EQ(driver().screen, original);
}

TEST_F(PointerTest, DrawWhileDrawnAndEraseWhileNotChangeNothing) {
    erasePointer();
    EXPECT_TRUE(driver().requests.empty());
    drawPointer();
    size_t after = driver().requests.size();
    // If the second draw read the screen again, it would save the pointer's own pixels, and
    // erasing would then leave the pointer on the screen.
    drawPointer();
    EXPECT_EQ(driver().requests.size(), after);
}

TEST_F(PointerTest, ScreenPixelOfColour199UnderTheShapeIsNotPutBack) {
    pointer().x = 7;
    pointer().y = 3; // shape 0 covers (0,0)..(2,2)
    driver().pixel(1, 1) = TRANSPARENT_COLOUR;
    drawPointer();
    // The saved colour is the same value as the mark for "nothing saved", so erasing cannot tell
    // the two apart and skips this pixel.
    EXPECT_EQ(pointer().saveUnder[1 * SHAPE_SIZE + 1], TRANSPARENT_COLOUR);
    driver().pixel(1, 1) = SHAPE_COLOUR;
    erasePointer();
    EXPECT_EQ(driver().pixel(1, 1), SHAPE_COLOUR);
    // The neighbour under the same shape held an ordinary colour and is restored.
    EXPECT_EQ(driver().pixel(0, 0), original[0]);
}

TEST_F(PointerTest, PixelsOffTheScreenAreNeitherReadNorDrawn) {
    pointer().x = 0;
    pointer().y = 0; // shape 0 with hot spot 7, 3 lies wholly left of and above the screen
    drawPointer();
    // The shape would span columns -7 to -5 and rows -3 to -1. FakeDriver::pixel does not check
    // its arguments, so a request for such a pixel would index outside the screen array.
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
    // Shape 4 has its hot spot at 24, 25 and a side of 7, so it covers 176 to 182 across and 175
    // to 181 down. The old shape's corner at 193, 197 lies outside that, so only an erase can have
    // restored it.
    EXPECT_EQ(driver().pixel(200 - 24, 200 - 25), SHAPE_COLOUR + 4);
    EXPECT_EQ(driver().pixel(200 - 7, 200 - 3), original[size_t(197) * 640 + 193]) << "old shape erased";
    // A refused number leaves the shape as it was, at 4.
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
    // With accMouse set the ranges are eight times the screen limits: 639 * 8 = 5112 and 599 * 8 =
    // 4792. The position sent with function 4 depends on the setting and not on the screen size,
    // as the last two rows show. The pointer itself starts at half of each limit, so 799 gives
    // 399.
    const RangeCase cases[] = {
        {0, 639, 479, {7, 0, 639, 8, 0, 479, 4, 340, 240, 15, 40, 40}, 319, 239},
        {1, 639, 479, {7, 0, 5112, 8, 0, 3832, 4, 3200, 2400, 15, 0, 0}, 319, 239},
        {1, 799, 599, {7, 0, 6392, 8, 0, 4792, 4, 3200, 2400, 15, 0, 0}, 399, 299},
    };
    for (const RangeCase& c : cases) {
        mouse().calls.clear();
        // The previous case left the pointer drawn. Erasing it sets visible to 0, so the check for
        // 1 below shows that initPointer drew it again.
        erasePointer();
        pointer().accMouse = c.accMouse;
        driver().maxX = c.maxX;
        driver().maxY = c.maxY;
        initPointer();
        std::vector<uint16_t> seen;
        // The calls are flattened into one list, so a missing, extra or reordered call fails the
        // comparison.
        for (auto& call : mouse().calls) seen.insert(seen.end(), {call.function, call.cx, call.dx});
        EXPECT_EQ(seen, c.expected);
        EXPECT_EQ(pointer().x, c.pointerX);
        EXPECT_EQ(pointer().y, c.pointerY);
        EXPECT_EQ(pointer().shape, 0);
        EXPECT_EQ(pointer().visible, 1);
        EXPECT_EQ(pointer().screen, (Rect{0, 0, int16_t(c.maxX), int16_t(c.maxY)}));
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

// One start of the mouse set-up. The field resets is compared with the number of all mouse calls,
// so any call besides the resets would fail the case too.
struct MouseSetUpCase {
    const char* what;
    bool installed;
    const char* autoLoad;
    const char* keys;
    const char* screen; // the rows written, each with its line end
    int resets;
    int echoColumn; // column of the coloured echo on row 2, or -1
};

// The driver program named in the registry is missing here: running it fails, the second
// reset finds no driver, and the boot only reports it.
TEST_F(PointerTest, MouseSetUpFollowsAutoLoadAndTheQuestionsAnswer) {
    const std::string question = "Should I run the selected mouse driver? [Y/N] (y): ";
    const std::string run = "Running mouse driver file NOMOUSE.EXE\n\nPrimary controller set to keyboard\n";
    const std::string yes = "Mouse driver not found\n" + question + "Y\n" + run;
    const std::string no = "Mouse driver not found\n" + question + "N\nPrimary controller set to keyboard\n";
    const std::string keyboard = "Mouse driver not found\nPrimary controller set to keyboard\n";
    const std::string runAtOnce = "Mouse driver not found\n" + run;
    // The screen drops a row's trailing blanks.
    const std::string ignoredThenYes = "Mouse driver not found\n" + question.substr(0, question.size() - 1) + "\n\nY\n" + run;
    // Columns count from 0, so the length of the question is the column of the cell right after
    // it, where the answer is echoed.
    const int echo = int(question.size());
    // In the "xqy" case x ends the question's row and q leaves an empty one, so Y lands on a later
    // row and the echo check is switched off with -1.
    const MouseSetUpCase cases[] = {
        {"a driver answers", true, "1", "", "Mouse installed and set as primary controller\n", 1, -1},
        {"0: keyboard only", false, "0", "", keyboard.c_str(), 1, -1},
        {"1: run the driver", false, "1", "", runAtOnce.c_str(), 2, -1},
        {"2: y", false, "2", "y", yes.c_str(), 2, echo},
        {"2: Y", false, "2", "Y", yes.c_str(), 2, echo},
        {"2: Enter", false, "2", "\r", yes.c_str(), 2, echo},
        {"2: n", false, "2", "n", no.c_str(), 1, echo},
        {"2: N", false, "2", "N", no.c_str(), 1, echo},
        {"2: ignored keys end lines too", false, "2", "xqy", ignoredThenYes.c_str(), 2, -1},
        {"any other value", false, "3", "", "Mouse driver not found\n", 1, -1},
    };
    for (const MouseSetUpCase& c : cases) {
        std::string text = std::string("[HKEY_LOCAL_MACHINE]\r\n[Config]\r\n[Controller]\r\n,Auto Load MDriver,= ") +
                           c.autoLoad + ",\r\n,Mouse Driver,= NOMOUSE.EXE,\r\n";
        ASSERT_TRUE(Registry::loadText(text.data(), text.size()));
        machine->console().clear();
        mouse().calls.clear();
        // Stays false through the whole case, so a second reset after the driver program was tried
        // finds no mouse either.
        mouse().installed = c.installed;
        typeKeys(c.keys);
        setUpMouseDriver();
        std::string screen = machine->console().screenText();
        EXPECT_EQ(screen.substr(0, std::strlen(c.screen)), c.screen) << c.what;
        // Together with the line above this is an exact match: after the expected text only line
        // ends may follow, however many empty rows the console returns.
        EXPECT_EQ(screen.find_first_not_of('\n', std::strlen(c.screen)), std::string::npos) << c.what << ": " << screen;
        EXPECT_EQ(int(mouse().calls.size()), c.resets) << c.what;
        // A key left over would answer the question of the next case.
        EXPECT_FALSE(machine->console().keyWaiting()) << c.what;
        if (c.echoColumn >= 0) {
            // The low four bits of a text attribute are the foreground colour, and 15 is bright
            // white.
            EXPECT_EQ(machine->console().cell(c.echoColumn, 1).attribute & 0x0F, 15) << c.what;
        }
    }
}

} // namespace
