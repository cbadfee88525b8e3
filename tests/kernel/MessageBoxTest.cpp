// The kernel's message box: geometry on the work area, frame, caption band in both colour
// modes, the key that closes it, and the screen put back.
#include "kernel/MessageBox.h"

#include <gtest/gtest.h>

#include <string>

#include "host/machine/Console.h"
#include "kernel/InputState.h"
#include "kernel/Pointer.h"
#include "lib/XmsLibrary.h"
#include "tests/kernel/KernelFixture.h"

using namespace morvel::kernel;
using kerneltest::driver;
using kerneltest::GfxRequest;

namespace {

// kernelMessage waits for a key, so SetUp types one ahead to let it return. Tests that bring their
// own key read this one out first.
class MessageBoxTest : public kerneltest::KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        screenOf(639, 479);
        pointer().workArea = {100, 40, 639, 479}; // left and top do not move the box
        typeKeys("x");
    }
    std::vector<int> line(int x1, int y1, int x2, int y2, int c) { return {x1, y1, x2, y2, c}; }
};

TEST_F(MessageBoxTest, BoxIsCentredOnTheWorkAreasRightAndBottom) {
    BoxGeometry g = messageBoxGeometry();
    // Half of 639 less 150 is 319 - 150 = 169, and half of 479 less 75 is 239 - 75 = 164. If the
    // left edge of 100 counted, the centre would lie at 369 and not at 319.
    EXPECT_EQ(g.x0, 169);
    EXPECT_EQ(g.y0, 164);
    EXPECT_EQ(g.x1, 469);
    EXPECT_EQ(g.y1, 314);
    EXPECT_EQ(g.x1 - g.x0 + 1, 301);
    EXPECT_EQ(g.y1 - g.y0 + 1, 151);
}

TEST_F(MessageBoxTest, DrawsFaceFrameBandCaptionAndTextInOrder) {
    kernelMessage("Hello");
    const auto& r = driver().requests;
    // The save, the face, 24 frame lines, 18 band lines and three texts. It is a lower bound
    // because the put-back is also recorded after them.
    ASSERT_GE(r.size(), 2u + 24u + 18u + 3u);
    // The area has to be saved before anything is drawn, or the box itself would be in the picture
    // put back later.
    EXPECT_EQ(r[0].op, 11);
    EXPECT_EQ(r[0].values, (std::vector<int>{169, 164, 469, 314}));
    EXPECT_EQ(r[1].op, 3);
    // The face lies two pixels inside the box on every side, which leaves room for the frame.
    EXPECT_EQ(r[1].values, (std::vector<int>{171, 166, 467, 312, 1, 7}));
    auto lines = driver().only(4);
    ASSERT_EQ(lines.size(), 24u + 18u);
    EXPECT_EQ(lines[0].values, line(170, 169, 170, 309, 7));
    EXPECT_EQ(lines[2].values, line(174, 164, 464, 164, 15));
    // End points are compared as sent, so this line must run upwards, from 309 to 167.
    EXPECT_EQ(lines[13].values, line(468, 309, 468, 167, 8));
    EXPECT_EQ(lines[19].values, line(469, 309, 469, 169, 0));
    EXPECT_EQ(lines[23].values, line(174, 187, 463, 187, 15));
    // One colour per row from 169 to 186: it falls from 39 to 33 at row 178, the tenth, and climbs
    // back to 39.
    const int band[18] = {39, 39, 39, 39, 38, 37, 36, 35, 34, 33, 34, 35, 36, 37, 38, 39, 39, 39};
    for (int row = 0; row < 18; ++row) EXPECT_EQ(lines[24 + row].values, line(174, 169 + row, 463, 169 + row, band[row]));
    auto texts = driver().only(20);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "Kernel Message");
    // The caption is drawn in colour 8 first and then in 15 one pixel up and to the left, so the
    // order decides which copy ends on top.
    EXPECT_EQ(texts[0].values, (std::vector<int>{181, 183, 8, 6, 1}));
    EXPECT_EQ(texts[1].values, (std::vector<int>{180, 182, 15, 6, 1}));
    EXPECT_EQ(texts[2].text, "Hello");
    EXPECT_EQ(texts[2].values, (std::vector<int>{169 + 150 - 20, 224, 0, 6, 1}));
}

TEST_F(MessageBoxTest, SixteenColourModeDrawsTheBandAsOneBar) {
    driver().mode = 15;
    kernelMessage("Hello");
    EXPECT_EQ(driver().count(4), 24u);
    auto bars = driver().only(3);
    ASSERT_EQ(bars.size(), 2u);
    // The bar covers the same rectangle as the 18 band lines of the other mode, so only the 24
    // frame lines remain as lines.
    EXPECT_EQ(bars[1].values, (std::vector<int>{174, 169, 463, 186, 1, 4}));
    EXPECT_EQ(driver().count(20), 3u);
}

TEST_F(MessageBoxTest, ClosingKeyIsDroppedAndTheScreenPutBackAndFreed) {
    kernelMessage("Hello");
    // The key must not reach the buffer either, where it would be taken for input typed after the
    // box.
    EXPECT_TRUE(keyBuffer().empty());
    EXPECT_FALSE(machine->console().keyWaiting());
    auto put = driver().only(12);
    ASSERT_EQ(put.size(), 1u);
    EXPECT_EQ(put[0].values, (std::vector<int>{169, 164, driver().savedHandle}));
    EXPECT_EQ(xmsBlockSizeKb(driver().savedHandle), 0) << "the saved area is freed";
    EXPECT_EQ(pointer().visible, 0) << "callers draw the pointer again";
}

// With extended memory full the driver keeps nothing (handle 0): the box is still shown and
// closed by its key, and nothing is put back or freed with a handle that names no block.
TEST_F(MessageBoxTest, WithoutASavedAreaTheBoxIsShownAndNothingPutBack) {
    // Takes the largest free block so that the driver's own allocation fails; the ASSERT on
    // savedHandle confirms that it did.
    ASSERT_NE(xmsAlloc(xmsLargestFreeKb()), 0);
    kernelMessage("Hello");
    ASSERT_EQ(driver().savedHandle, 0);
    EXPECT_EQ(driver().count(3), 1u) << "the face";
    EXPECT_EQ(driver().only(20).size(), 3u) << "caption twice and the text";
    EXPECT_FALSE(machine->console().keyWaiting());
    EXPECT_EQ(driver().count(12), 0u);
    EXPECT_EQ(pointer().visible, 0);
}

TEST_F(MessageBoxTest, EscOnlyClosesTheBoxAndAnExtendedKeyIsDroppedWhole) {
    machine->console().readKey(); // the fixture's key
    typeKeys("\x1b");
    kernelMessage("Hello");
    // In pollKeyboard the same key requests the stop; the box reads its key without that rule.
    EXPECT_FALSE(stopRequested());
    // An extended key is read as two bytes, a zero and then its code. If the box read only the
    // first, the code would still be waiting.
    machine->console().pushExtendedKey(80);
    kernelMessage("Hello");
    EXPECT_FALSE(machine->console().keyWaiting());
}

TEST_F(MessageBoxTest, TextLongerThanNinetyNineCharactersIsCut) {
    std::string longText(150, 'm');
    kernelMessage(longText.c_str());
    auto texts = driver().only(20);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[2].text, std::string(99, 'm'));
}

TEST_F(MessageBoxTest, PointerFollowsTheMouseWhileTheBoxWaits) {
    machine->console().readKey();
    kerneltest::mouse().column = 50;
    kerneltest::mouse().row = 60;
    int polls = 0;
    machine->console().setKeySource([&] {
        // The key comes only at the third call of the source, so the box has to go round its
        // waiting loop and poll the mouse before it can close.
        if (++polls == 3) machine->console().pushKey('k');
        return true;
    });
    kernelMessage("Hello");
    EXPECT_EQ(pointer().x, 50);
    EXPECT_EQ(pointer().y, 60);
}

TEST_F(MessageBoxTest, TheBoxWaitsUnderTheArrowAndGivesTheCallersShapeBack) {
    machine->console().readKey();
    pointer().shape = 1; // the busy shape of a start
    std::vector<int> shapes;
    machine->console().setKeySource([&] {
        // A hidden pointer is noted as -1, so the loop below fails for a missing arrow as well as
        // for a wrong shape.
        shapes.push_back(pointer().visible ? pointer().shape : -1);
        if (shapes.size() == 2) machine->console().pushKey('k');
        return true;
    });
    kernelMessage("Hello");
    // Without this an empty list would pass the loop with nothing checked.
    ASSERT_FALSE(shapes.empty());
    for (int shape : shapes) EXPECT_EQ(shape, 0) << "the arrow is shown while the box waits";
    EXPECT_EQ(pointer().shape, 1);
    EXPECT_EQ(pointer().visible, 0);
}

} // namespace
