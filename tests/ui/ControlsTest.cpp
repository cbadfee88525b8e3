// The passive controls (label, box, panel, colour swatch) against the stand-in kernel and
// the recording driver, in the generation the binary is linked with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/GraphicsClient.h"
#include "protocol/KernelFunctions.h"
#include "runtime/KernelClient.h"
#include "tests/ui/UiFixture.h"
#include "ui/ColorSwatch.h"

using namespace morvel;
using namespace uitest;

namespace {

using Values = std::vector<int>;

uint8_t op(GfxOp o) { return uint8_t(o); }

std::vector<uint8_t> ops() {
    std::vector<uint8_t> out;
    for (const GfxRequest& r : driver().requests) out.push_back(r.op);
    return out;
}

} // namespace

// The fixture itself: each generation reaches the driver by its own route and text rule.
using FixtureTest = UiTest;

TEST_F(FixtureTest, RequestsArriveByTheGenerationsRouteAndTextRule) {
    gfxText(11, 23, "Ab", 203, 6, 1);
    ASSERT_EQ(driver().requests.size(), 1u);
    const GfxRequest& r = driver().requests[0];
    EXPECT_EQ(r.text, "Ab");
    EXPECT_EQ(r.values, (Values{11, 23, 203, 6, 1}));
    EXPECT_EQ(r.viaKernel, !GEN_CURRENT);
    EXPECT_EQ(r.pastZero, !GEN_309);
    EXPECT_EQ(gfxTextWidth("Abc", 6, 2), 48);
    EXPECT_EQ(driver().requests.back().text, "Abc");
    EXPECT_EQ(driver().requests.back().values, (Values{6, 2}));
}

TEST_F(FixtureTest, KernelAnswersPointerButtonsRegistryAndLog) {
    setColor(3, 77);
    EXPECT_EQ(std::string(registryGet(colorKey(3).c_str())), "77");
    EXPECT_EQ(std::string(registryGet(colorKey(4).c_str())), "NOT FOUND");
    writeLog("a line");
    EXPECT_EQ(kernel().log, (std::vector<std::string>{"a line"}));
    pointerAt(30, 41, true);
    EXPECT_EQ(isLeftDown(), 1);
    EXPECT_EQ(mouseInRect(30, 41, 31, 42), 1);
    EXPECT_EQ(mouseInRect(31, 41, 40, 50), 0);
    EXPECT_EQ(isPointerVisible(), 1);
    hidePointer();
    EXPECT_EQ(isPointerVisible(), 0);
    kernel().script = {{5, 6, true}};
    requestInputPoll();
    int x = 0, y = 0;
    cachedMousePosition(x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
    requestInputPoll();
    EXPECT_EQ(isLeftDown(), 0); // the script is over: the button is let go
    EXPECT_EQ(kernel().pollsPastScript, 1);
}

TEST_F(FixtureTest, DriverKeepsTheFrameInsideTheViewportAndSavesAreas) {
    gfxSetViewport(100, 50, 109, 59, 1);
    gfxBar(2, 6, 30, 12, FILL_SOLID, 9);
    gfxResetViewport();
    EXPECT_EQ(driver().countColour(0, 0, 639, 479, 9), 8 * 4);
    EXPECT_EQ(driver().at(102, 56), 9);
    EXPECT_EQ(driver().at(109, 59), 9);
    uint16_t handle = gfxSaveArea(102, 56, 119, 60);
    ASSERT_NE(handle, 0);
    EXPECT_EQ(driver().liveAreas(), 1u);
    gfxBar(0, 0, 639, 479, FILL_SOLID, 2);
    gfxPutArea(300, 200, handle);
    EXPECT_EQ(driver().at(300, 200), 9);
    EXPECT_EQ(driver().at(307, 203), 9);
    EXPECT_EQ(driver().at(308, 200), 0);
    EXPECT_EQ(driver().at(318, 200), 2);
    gfxFreeArea(handle);
    EXPECT_EQ(driver().liveAreas(), 0u);
}

// --- ColorSwatch -------------------------------------------------------------------------

using ColorSwatchTest = UiTest;

TEST_F(ColorSwatchTest, DrawFillsInsideThenOutlinesInBlackWithThePointerHidden) {
    ColorSwatch s;
    s.init();
    EXPECT_EQ(s.color, 7);
    s.setBounds(40, 60, 30, 20);
    s.setColor(133);
    driver().requests.clear();
    kernel().calls.clear();
    s.draw();
    ASSERT_EQ(ops(), (std::vector<uint8_t>{op(GfxOp::Bar), op(GfxOp::Rectangle)}));
    EXPECT_EQ(driver().requests[0].values, (Values{41, 61, 69, 79, FILL_SOLID, 133}));
    EXPECT_EQ(driver().requests[1].values, (Values{40, 60, 70, 80, 0}));
    std::vector<uint8_t> functions;
    for (const KernelCall& c : kernel().calls) functions.push_back(c.function);
    EXPECT_EQ(functions, (std::vector<uint8_t>{KF_POINTER_VISIBLE, KF_HIDE_POINTER, KF_SHOW_POINTER}));
}

TEST_F(ColorSwatchTest, SetColorRefillsTheInsideWithoutTouchingThePointer) {
    ColorSwatch s;
    s.init();
    s.setBounds(40, 60, 30, 20);
    s.setColor(150);
    EXPECT_EQ(s.color, 150);
    ASSERT_EQ(ops(), (std::vector<uint8_t>{op(GfxOp::Bar)}));
    EXPECT_EQ(driver().requests[0].values, (Values{41, 61, 69, 79, FILL_SOLID, 150}));
    EXPECT_TRUE(kernel().calls.empty());
}
