// The passive controls (label, box, panel, colour swatch) against the stand-in kernel and
// the recording driver, in the generation the binary is linked with.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "lib/GraphicsClient.h"
#include "protocol/KernelFunctions.h"
#include "runtime/KernelClient.h"
#include "tests/ui/UiFixture.h"
#include "ui/Box.h"
#include "ui/ColorSwatch.h"
#include "ui/Label.h"
#include "ui/Panel.h"

using namespace morvel;
using namespace uitest;

namespace {

using Values = std::vector<int>;

// The records hold the operation as a raw byte, so the enum has to be converted before the two can
// be compared.
uint8_t op(GfxOp o) { return uint8_t(o); }

// Only the operations, in the order they arrived, for tests that check the values separately.
std::vector<uint8_t> ops() {
    std::vector<uint8_t> out;
    for (const GfxRequest& r : driver().requests) out.push_back(r.op);
    return out;
}

// Each request as one line: its operation, its values and its text.
std::string describe(const GfxRequest& r) {
    std::string name;
    switch (GfxOp(r.op)) {
    case GfxOp::Bar: name = "bar"; break;
    case GfxOp::Line: name = "line"; break;
    case GfxOp::Rectangle: name = "rect"; break;
    case GfxOp::Text: name = "text"; break;
    case GfxOp::TextWidth: name = "width"; break;
    case GfxOp::SetViewport: name = "view"; break;
    case GfxOp::ResetViewport: name = "unview"; break;
    case GfxOp::GetMode: name = "mode"; break;
    // An operation without a name here still gets a distinct word with its number, so an
    // unexpected request shows up in a failed comparison.
    default: name = "op" + std::to_string(r.op); break;
    }
    // The values keep their request order. For a bar that is the two corners, the fill style and
    // the colour, as in "bar 38 53 157 74 1 87".
    for (int v : r.values) name += " " + std::to_string(v);
    // The quotes make an empty text visible as '' in the line.
    if (r.op == uint8_t(GfxOp::Text) || r.op == uint8_t(GfxOp::TextWidth)) name += " '" + r.text + "'";
    return name;
}

std::vector<std::string> requests() {
    std::vector<std::string> out;
    for (const GfxRequest& r : driver().requests) out.push_back(describe(r));
    return out;
}

// The kernel functions in call order, which lets a test see that the pointer is hidden before it
// is shown again.
std::vector<uint8_t> functions() {
    std::vector<uint8_t> out;
    for (const KernelCall& c : kernel().calls) out.push_back(c.function);
    return out;
}

std::string repeated(char c, size_t n) { return std::string(n, c); }

} // namespace

// The fixture itself: each generation reaches the driver by its own route and text rule.
using FixtureTest = UiTest;

TEST_F(FixtureTest, RequestsArriveByTheGenerationsRouteAndTextRule) {
    // The text travels apart from the numbers: values holds x, y, colour, font and size, and the
    // string sits in its own field.
    gfxText(11, 23, "Ab", 203, 6, 1);
    ASSERT_EQ(driver().requests.size(), 1u);
    const GfxRequest& r = driver().requests[0];
    EXPECT_EQ(r.text, "Ab");
    EXPECT_EQ(r.values, (Values{11, 23, 203, 6, 1}));
    // Requests go through the kernel in every generation but the current one, while pastZero is
    // false in the 3.09 one only.
    EXPECT_EQ(r.viaKernel, !GEN_CURRENT);
    EXPECT_EQ(r.pastZero, !GEN_309);
    // Three characters of 8 pixels at size 2 make 48. The label tests rely on the same rule for
    // their 24 pixels at size 1.
    EXPECT_EQ(gfxTextWidth("Abc", 6, 2), 48);
    EXPECT_EQ(driver().requests.back().text, "Abc");
    EXPECT_EQ(driver().requests.back().values, (Values{6, 2}));
}

TEST_F(FixtureTest, KernelAnswersPointerButtonsRegistryAndLog) {
    setColor(3, 77);
    // The registry answers in text, so a colour comes back as digits. A key that was not set gives
    // the words NOT FOUND rather than an empty answer.
    EXPECT_EQ(std::string(registryGet(colorKey(3).c_str())), "77");
    EXPECT_EQ(std::string(registryGet(colorKey(4).c_str())), "NOT FOUND");
    writeLog("a line");
    EXPECT_EQ(kernel().log, (std::vector<std::string>{"a line"}));
    pointerAt(30, 41, true);
    EXPECT_EQ(isLeftDown(), 1);
    // The pointer is on the rectangle's first corner, which counts as inside. The next check
    // starts one pixel to its right and must fail.
    EXPECT_EQ(mouseInRect(30, 41, 31, 42), 1);
    EXPECT_EQ(mouseInRect(31, 41, 40, 50), 0);
    EXPECT_EQ(isPointerVisible(), 1);
    hidePointer();
    EXPECT_EQ(isPointerVisible(), 0);
    // Each requestInputPoll() takes one step of the script, here position (5, 6) with the button
    // down. The second poll finds none left and is counted in pollsPastScript.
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
    // Coordinates are relative to the viewport, so the bar starts at (102, 56). It is cut at (109,
    // 59), which leaves 8 columns and 4 rows.
    gfxBar(2, 6, 30, 12, FILL_SOLID, 9);
    gfxResetViewport();
    EXPECT_EQ(driver().countColour(0, 0, 639, 479, 9), 8 * 4);
    EXPECT_EQ(driver().at(102, 56), 9);
    EXPECT_EQ(driver().at(109, 59), 9);
    // The saved area is 18 by 5 pixels, larger than the visible bar, so it also holds untouched
    // pixels of colour 0.
    uint16_t handle = gfxSaveArea(102, 56, 119, 60);
    ASSERT_NE(handle, 0);
    EXPECT_EQ(driver().liveAreas(), 1u);
    gfxBar(0, 0, 639, 479, FILL_SOLID, 2);
    // Put back at (300, 200), the bar's part ends at (307, 203), column 308 has the saved 0, and
    // 318 is the first column past the area, still 2 from the fill.
    gfxPutArea(300, 200, handle);
    EXPECT_EQ(driver().at(300, 200), 9);
    EXPECT_EQ(driver().at(307, 203), 9);
    EXPECT_EQ(driver().at(308, 200), 0);
    EXPECT_EQ(driver().at(318, 200), 2);
    // Putting an area back does not release it; the handle stays live until it is freed here.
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
    // setColor() has already drawn a bar, which must not count as part of draw().
    driver().requests.clear();
    kernel().calls.clear();
    s.draw();
    ASSERT_EQ(ops(), (std::vector<uint8_t>{op(GfxOp::Bar), op(GfxOp::Rectangle)}));
    // The far edge is position plus size, 40 + 30 = 70 and 60 + 20 = 80, and it is drawn. The fill
    // stays one pixel inside the outline on each side.
    EXPECT_EQ(driver().requests[0].values, (Values{41, 61, 69, 79, FILL_SOLID, 133}));
    EXPECT_EQ(driver().requests[1].values, (Values{40, 60, 70, 80, 0}));
    EXPECT_EQ(functions(), (std::vector<uint8_t>{KF_POINTER_VISIBLE, KF_HIDE_POINTER, KF_SHOW_POINTER}));
}

TEST_F(ColorSwatchTest, SetColorRefillsTheInsideWithoutTouchingThePointer) {
    ColorSwatch s;
    s.init();
    s.setBounds(40, 60, 30, 20);
    s.setColor(150);
    EXPECT_EQ(s.color, 150);
    // A single bar in the record also shows that init() and setBounds() draw nothing.
    ASSERT_EQ(ops(), (std::vector<uint8_t>{op(GfxOp::Bar)}));
    EXPECT_EQ(driver().requests[0].values, (Values{41, 61, 69, 79, FILL_SOLID, 150}));
    EXPECT_TRUE(kernel().calls.empty());
}

// --- Label -------------------------------------------------------------------------------

class LabelTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        label.init();
        // The right and bottom edges lie at 37 + 121 = 158 and 52 + 23 = 75, the numbers the
        // expected frames below use.
        label.setBounds(37, 52, 121, 23);
        label.background = 87;
        label.textColor = 201;
        std::strcpy(label.text, "Abc");
        // The information applet's label takes its edges from colours 2 and 3, and the shadow of a
        // larger text from 13. The other labels work their edges out from the background.
        setColor(2, 120);
        setColor(3, 140);
        setColor(13, 66);
    }
    // The requests of the face and frame of the label set up above.
    static std::vector<std::string> faceAndFrame(int face, int topLeft, int bottomRight) {
        // The face lies inside the frame. The top and left edges share one colour and the right
        // and bottom edges the other; swapping the two turns sunken into raised.
        return {"bar 38 53 157 74 1 " + std::to_string(face),
                "line 37 52 158 52 " + std::to_string(topLeft),
                "line 37 52 37 75 " + std::to_string(topLeft),
                "line 158 52 158 75 " + std::to_string(bottomRight),
                "line 37 75 158 75 " + std::to_string(bottomRight)};
    }
    // The first list is taken by value, so the appending changes a copy and not the caller's list.
    static std::vector<std::string> plus(std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    Label label;
};

TEST_F(LabelTest, InitGivesTheInitialValues) {
    // A value that init() would not give by itself, so that clearing the field and leaving it
    // alone can be told apart.
    label.textColor = 42;
    label.hidden = 1;
    label.init();
    EXPECT_EQ(label.hidden, 0);
    EXPECT_EQ(label.x + label.y + label.width + label.height, 0);
    EXPECT_EQ(label.frameStyle, 0);
    EXPECT_EQ(label.background, 7);
    EXPECT_EQ(label.fontSize, 1);
    EXPECT_STREQ(label.text, "Label");
    EXPECT_EQ(label.drawn, 0);
    EXPECT_EQ(label.hAlign, 0);
    EXPECT_EQ(label.vAlign, 1);
    EXPECT_EQ(label.clickLatch, 0);
    EXPECT_EQ(label.textColor, GEN_INFO ? 0 : 42); // only the information applet's label clears it
}

TEST_F(LabelTest, LoadColorsTakesTheRegistryColours) {
    struct Case {
        // Colour 5 gives 5 * 16 + 7 = 87 for the background and the ramp's first shade, 80, for
        // the text. Colour 17 gives 279 and 272, which become 23 and 16 in 8 bits.
        int colors1;
        uint8_t background, textColor;
    };
    // The current label takes shade 7 of the Colors,1 ramp, modulo 256; the information
    // applet's label the values themselves.
    const std::vector<Case> cases = GEN_INFO ? std::vector<Case>{{5, 5, 200}, {17, 17, 200}}
                                             : std::vector<Case>{{5, 87, 80}, {17, 23, 16}};
    for (const Case& c : cases) {
        setColor(1, c.colors1);
        // Only the information applet's label takes its text colour from this entry; in the other
        // cases the 200 must not show up.
        setColor(8, 200);
        label.loadColors();
        EXPECT_EQ(label.background, c.background) << c.colors1;
        EXPECT_EQ(label.textColor, c.textColor) << c.colors1;
    }
#if MORVEL_LIBRARY == MORVEL_LIBRARY_INFO
    EXPECT_EQ(label.spareColor, 140);
#endif
}

TEST_F(LabelTest, DrawsFaceFrameOfItsStyleAndClippedTextWithThePointerHidden) {
    struct Case {
        uint8_t background, style;
        // Outside the information applet the face is the background + 3 and the edges are - 3 and
        // + 6, so 87 gives 90, 84 and 93. The sums wrap: 1 - 3 becomes 254, and 252 + 6 becomes 2.
        // Style 2 swaps the edges.
        int face, topLeft, bottomRight;
    };
    // Sunken, flat, raised, and any other style drawn flat; colours in 8 bits.
    const std::vector<Case> cases = GEN_INFO ? std::vector<Case>{{87, 0, 87, 120, 140},
                                                                 {87, 1, 87, 87, 87},
                                                                 {87, 2, 87, 140, 120},
                                                                 {87, 7, 87, 87, 87}}
                                             : std::vector<Case>{{87, 0, 90, 84, 93},
                                                                 {87, 1, 90, 90, 90},
                                                                 {87, 2, 90, 93, 84},
                                                                 {87, 7, 90, 90, 90},
                                                                 {1, 0, 4, 254, 7},
                                                                 {252, 2, 255, 2, 249}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.style));
        SCOPED_TRACE(int(c.background));
        label.background = c.background;
        label.frameStyle = c.style;
        clearRecords();
        label.draw();
        // The text is measured before the viewport is set, and the viewport is reset last so that
        // later drawing is not clipped. It ends at 157 and 74, which keeps the text off the right
        // and bottom edges.
        EXPECT_EQ(requests(), plus(faceAndFrame(c.face, c.topLeft, c.bottomRight),
                                   {"width 6 1 'Abc'", "view 37 52 157 74 1", "text 3 16 201 6 1 'Abc'", "unview"}));
        // Sunken and raised edges need two registry reads, made while the pointer is hidden. A
        // flat frame uses the face colour and reads nothing.
        const bool edgesFromRegistry = GEN_INFO && (c.style == 0 || c.style == 2);
        const std::vector<uint8_t> expected =
            edgesFromRegistry ? std::vector<uint8_t>{KF_POINTER_VISIBLE, KF_HIDE_POINTER, KF_REGISTRY_GET,
                                                     KF_REGISTRY_GET, KF_SHOW_POINTER}
                              : std::vector<uint8_t>{KF_POINTER_VISIBLE, KF_HIDE_POINTER, KF_SHOW_POINTER};
        EXPECT_EQ(functions(), expected);
        EXPECT_EQ(label.drawn, 1);
    }
}

TEST_F(LabelTest, TextIsPlacedByItsAlignmentRelativeToTheViewport) {
    struct Case {
        int16_t hAlign, vAlign;
        // Centred, x is (121 - 24) / 2 = 48; on the right it is 121 - 24 - 3 = 94, the same margin
        // of 3 as on the left. An alignment outside 0 to 2 leaves its coordinate at 0.
        int x, y;
    };
    // The rectangle (37, 52) 121 x 23 and a text 24 pixels wide.
    const Case cases[] = {{0, 0, 3, 12}, {1, 1, 48, 16}, {2, 2, 94, 21}, {1, 0, 48, 12}, {5, 7, 0, 0}};
    for (const Case& c : cases) {
        label.hAlign = c.hAlign;
        label.vAlign = c.vAlign;
        clearRecords();
        label.draw();
        ASSERT_EQ(driver().count(op(GfxOp::Text)), 1u);
        EXPECT_EQ(driver().only(op(GfxOp::Text))[0].values, (Values{c.x, c.y, 201, 6, 1}))
            << c.hAlign << "/" << c.vAlign;
    }
}

TEST_F(LabelTest, HiddenLabelDrawsFaceAndFrameButNoText) {
    label.hidden = 1;
    label.draw();
    // The text is still measured and the viewport still set and reset; only the text request is
    // left out.
    EXPECT_EQ(requests(), plus(faceAndFrame(GEN_INFO ? 87 : 90, GEN_INFO ? 120 : 84, GEN_INFO ? 140 : 93),
                               {"width 6 1 'Abc'", "view 37 52 157 74 1", "unview"}));
}

TEST_F(LabelTest, EmptyTextDrawsFaceAndFrameOnly) {
    // Unlike a hidden label, an empty one skips the measuring and the viewport as well.
    label.text[0] = 0;
    label.draw();
    EXPECT_EQ(requests(), faceAndFrame(GEN_INFO ? 87 : 90, GEN_INFO ? 120 : 84, GEN_INFO ? 140 : 93));
}

TEST_F(LabelTest, AHiddenPointerIsLeftAlone) {
    // The label asks for the pointer's state first. Finding it hidden, it must neither hide nor
    // show it, or the pointer would appear although someone else had hidden it.
    kernel().visible = false;
    label.draw();
    const std::vector<uint8_t> expected = GEN_INFO
                                              ? std::vector<uint8_t>{KF_POINTER_VISIBLE, KF_REGISTRY_GET, KF_REGISTRY_GET}
                                              : std::vector<uint8_t>{KF_POINTER_VISIBLE};
    EXPECT_EQ(functions(), expected);
    EXPECT_FALSE(kernel().visible);
}

TEST_F(LabelTest, ZeroWidthOrHeightIsNeverDrawnNorBecomesDrawn) {
    // One case for each dimension, since either of them being zero is enough to stop the drawing.
    for (auto [w, h] : {std::pair{0, 23}, std::pair{121, 0}}) {
        label.setBounds(37, 52, w, h);
        label.draw();
        label.setText("Other");
        EXPECT_TRUE(driver().requests.empty());
        EXPECT_TRUE(kernel().calls.empty());
        // With drawn still 0, a later setText() goes on storing without drawing.
        EXPECT_EQ(label.drawn, 0);
    }
}

TEST_F(LabelTest, TransparentLabelDrawsOnlyItsTextClippedToItsRectangle) {
    // A background colour that nothing else here uses, so untouched pixels can be counted
    // afterwards.
    driver().fill(5);
    label.background = GEN_INFO ? 224 : 255;
    label.setBounds(200, 100, 30, 15);
    label.textColor = 201;
    // Nine characters are 72 pixels wide, far more than the 30 of the label, so the clipping has
    // work to do.
    std::strcpy(label.text, "Wxyz Wxyz");
    label.draw();
    EXPECT_EQ(requests(), (std::vector<std::string>{"width 6 1 'Wxyz Wxyz'", "view 200 100 229 114 1",
                                                    "text 3 12 201 6 1 'Wxyz Wxyz'", "unview"}));
    const int inside = driver().countColour(200, 100, 229, 114, 201);
    EXPECT_GT(inside, 0);
    EXPECT_GT(driver().countColour(229, 100, 229, 114, 201), 0); // the text reaches the right edge
    // The count over the whole screen equals the count inside, so no text pixel fell outside the
    // rectangle.
    EXPECT_EQ(driver().countColour(0, 0, 639, 479, 201), inside);  // and goes no further
    EXPECT_EQ(driver().countColour(200, 100, 229, 114, 5) + inside, 30 * 15); // no face
    // Adding the column at 230 and the row at 115 adds 31 * 16 - 450 = 46 pixels, and all of them
    // must still have the background colour.
    EXPECT_EQ(driver().countColour(200, 100, 230, 115, 5) - driver().countColour(200, 100, 229, 114, 5),
              31 * 16 - 30 * 15); // no frame on the right and bottom edges either
}

TEST_F(LabelTest, OnlyTheGenerationsOwnValueMakesTheLabelTransparent) {
    const struct {
        // Each value is transparent in one kind of label and an ordinary colour in the other,
        // where it gets its face and four edges.
        uint8_t background;
        bool transparent;
    } cases[] = {{255, !GEN_INFO}, {224, GEN_INFO}};
    for (const auto& c : cases) {
        label.background = c.background;
        clearRecords();
        label.draw();
        EXPECT_EQ(driver().count(op(GfxOp::Bar)), c.transparent ? 0u : 1u) << int(c.background);
        EXPECT_EQ(driver().count(op(GfxOp::Line)), c.transparent ? 0u : 4u) << int(c.background);
        EXPECT_EQ(driver().count(op(GfxOp::Text)), 1u);
    }
}

TEST_F(LabelTest, LargerFontIsCentredByItsOwnWidthButDrawnAtSizeOne) {
    struct Case {
        uint8_t fontSize;
        int drawnSize, x; // the text is 24 pixels wide per size step
    };
    // x is (121 - 24 * size) / 2, so size 2 gives 36 and size 3 gives 24. Size 0 is placed as if
    // it were 1, but the 0 itself is passed on to the driver.
    const Case cases[] = {{0, 0, 48}, {1, 1, 48}, {2, 1, 36}, {3, 1, 24}};
    label.hAlign = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.fontSize));
        label.fontSize = c.fontSize;
        clearRecords();
        label.draw();
        std::vector<GfxRequest> widths = driver().only(op(GfxOp::TextWidth));
        ASSERT_EQ(widths.size(), 1u);
        // The measuring uses the label's own size, while the text request below carries drawnSize.
        EXPECT_EQ(widths[0].values, (Values{6, c.fontSize}));
        std::vector<GfxRequest> texts = driver().only(op(GfxOp::Text));
        // The information applet's label puts a shadow in Colors,13 under a larger text in
        // the 256-colour mode.
        const bool shadow = GEN_INFO && c.fontSize > 1;
        ASSERT_EQ(texts.size(), shadow ? 2u : 1u);
        if (shadow) {
            // The shadow is one pixel right and down of the text and comes first, so that the text
            // is drawn over it.
            EXPECT_EQ(texts[0].values, (Values{c.x + 1, 17, 66, 6, c.drawnSize}));
        }
        EXPECT_EQ(texts.back().values, (Values{c.x, 16, 201, 6, c.drawnSize}));
        // The mode is asked for only when a shadow is possible, that is for a size above 1 in the
        // information applet's label.
        EXPECT_EQ(driver().count(op(GfxOp::GetMode)), shadow ? 1u : 0u);
    }
}

TEST_F(LabelTest, NoShadowUnderLargerTextInTheSixteenColourMode) {
    driver().mode = 15;
    label.fontSize = 2;
    label.draw();
    ASSERT_EQ(driver().count(op(GfxOp::Text)), 1u);
    // The third value is the colour. 201 shows that the one text left is the label's own and not
    // the shadow.
    EXPECT_EQ(driver().only(op(GfxOp::Text))[0].values[2], 201);
    EXPECT_EQ(kernel().count(KF_REGISTRY_GET), GEN_INFO ? 2u : 0u); // the edges only
}

TEST_F(LabelTest, SetTextBeforeTheFirstDrawOnlyStores) {
    label.setText("Other");
    EXPECT_STREQ(label.text, "Other");
    EXPECT_TRUE(driver().requests.empty());
    EXPECT_TRUE(kernel().calls.empty());
}

TEST_F(LabelTest, SetTextWithTheSameTextDoesNothingAtAll) {
    // The label has to be drawn first: otherwise setText() would stay silent because drawn is 0,
    // and the comparison of the texts would not be tested.
    label.draw();
    clearRecords();
    label.setText("Abc");
    EXPECT_TRUE(driver().requests.empty());
    EXPECT_TRUE(kernel().calls.empty()); // not even the pointer is asked
}

TEST_F(LabelTest, SetTextOnceDrawnDrawsAtOnceWhereTheLabelNowIs) {
    label.draw();
    label.setBounds(300, 200, 121, 23); // the window moved; drawn stays 1
    clearRecords();
    label.setText("Other");
    // The viewport follows the new bounds, 300 + 121 - 1 = 420 and 200 + 23 - 1 = 222, so nothing
    // of the old position is kept from the first draw.
    EXPECT_EQ(driver().only(op(GfxOp::SetViewport))[0].values, (Values{300, 200, 420, 222, 1}));
    EXPECT_EQ(driver().only(op(GfxOp::Text))[0].text, "Other");
    EXPECT_EQ(functions().front(), KF_POINTER_VISIBLE);
    EXPECT_EQ(label.drawn, 1);
}

TEST_F(LabelTest, LongerTextsAreCutToNinetyNineCharacters) {
    const std::string longText = repeated('q', 150);
    label.setText(longText.c_str());
    EXPECT_EQ(std::string(label.text), repeated('q', 99));
    // These fields would be the first to change if the copy ran past the end of the text buffer.
    EXPECT_EQ(label.drawn, 0); // the fields after the text are untouched
    EXPECT_EQ(label.hAlign, 0);
    EXPECT_EQ(label.vAlign, 1);
    label.draw();
    clearRecords();
    // The new text has to be cut before it is compared. Comparing all 150 characters with the
    // stored 99 would find a difference and redraw on each call.
    label.setText(longText.c_str()); // the same text once cut
    EXPECT_TRUE(driver().requests.empty());
    // A null pointer is accepted and stored as an empty text.
    label.setText(nullptr);
    EXPECT_STREQ(label.text, "");
}

TEST(LabelClick, HoverArmsAPressAndTheReleaseInsideCompletesTheClick) {
    struct Case {
        // The latch is 0 when idle, 1 once the pointer has been over the label, and 2 while
        // pressed.
        int latch;
        bool inside, down;
        int16_t latchAfter;
        int clicked;
    };
    // From 0 a held button over the label gives only 1, and a second step is needed to reach 2.
    // Being outside always returns to 0, so a release there is no click. Only 2, inside, with the
    // button up reports one, and it clears the latch.
    const Case cases[] = {
        {0, false, false, 0, 0}, {0, false, true, 0, 0}, {0, true, false, 1, 0}, {0, true, true, 1, 0},
        {1, false, false, 0, 0}, {1, false, true, 0, 0}, {1, true, false, 1, 0}, {1, true, true, 2, 0},
        {2, false, false, 0, 0}, {2, false, true, 0, 0}, {2, true, false, 0, 1}, {2, true, true, 2, 0},
    };
    for (const Case& c : cases) {
        LabelClickStep s = labelClickStep(c.latch, c.inside, c.down);
        EXPECT_EQ(s.latch, c.latchAfter) << c.latch << c.inside << c.down;
        EXPECT_EQ(s.clicked, c.clicked) << c.latch << c.inside << c.down;
    }
}

TEST_F(LabelTest, APressBegunOutsideCountsOnceThePointerHasHovered) {
    // The latch goes 0, 1, 2 over the first three polls. The release at the far corner reports the
    // click and sets it back to 0, so the last poll at the same place only arms it again.
    const struct {
        int x, y;
        bool down;
        int clicked;
    } slices[] = {{20, 60, true, 0}, {40, 60, true, 0}, {40, 60, true, 0}, {158, 75, false, 1}, {158, 75, false, 0}};
    for (const auto& s : slices) {
        pointerAt(s.x, s.y, s.down);
        EXPECT_EQ(label.pollClick(), s.clicked) << s.x;
    }
    EXPECT_TRUE(driver().requests.empty()); // a click draws nothing
}

TEST_F(LabelTest, IsMouseOverIncludesTheBorders) {
    const struct {
        int x, y, over;
    } cases[] = {{37, 52, 1}, {158, 75, 1}, {159, 60, 0}, {40, 76, 0}, {36, 52, 0}, {37, 51, 0}};
    // Both far edges, 158 and 75, are inside, so the sensitive area is one pixel wider and higher
    // than width and height say.
    for (const auto& c : cases) {
        pointerAt(c.x, c.y);
        EXPECT_EQ(label.isMouseOver(), c.over) << c.x << "," << c.y;
    }
}

// --- Box ---------------------------------------------------------------------------------

class BoxTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        box.init();
        // The outer rectangle runs to 30 + 151 = 181 and 40 + 73 = 113, both drawn.
        box.setBounds(30, 40, 151, 73);
        box.setCaption("Grp");
    }
    Box box;
};

TEST_F(BoxTest, InitGivesTheInitialValues) {
    // Called again because SetUp() has changed the bounds and the caption; each must return to its
    // initial value.
    box.init();
    EXPECT_EQ(box.x + box.y + box.width + box.height, 0);
    EXPECT_EQ(box.face, 7);
    EXPECT_EQ(box.highlight, 15);
    EXPECT_EQ(box.shadow, 8);
    EXPECT_EQ(box.textColor, 0);
    EXPECT_STREQ(box.caption, "Box");
    EXPECT_EQ(box.fontSize, 1);
}

TEST_F(BoxTest, DrawsFaceEtchedFrameAndTheCaptionCuttingIt) {
    box.face = 23;
    box.textColor = 4;
    box.fontSize = 2;
    box.draw();
    // The highlight is drawn first and the shadow over it, one pixel up and left. The caption at
    // size 2 is 48 pixels wide, so the bar behind it runs from 42 - 3 to 42 + 48 + 1 = 91. It is
    // drawn after the frame because it has to cut the lines. A box draws its text at its own size.
    EXPECT_EQ(requests(), (std::vector<std::string>{"bar 30 40 181 113 1 23", "rect 33 47 179 111 15",
                                                    "rect 32 46 178 110 8", "width 6 2 'Grp'",
                                                    "bar 39 42 91 52 1 23", "text 42 52 4 6 2 'Grp'"}));
    EXPECT_EQ(functions(), (std::vector<uint8_t>{KF_POINTER_VISIBLE, KF_HIDE_POINTER, KF_SHOW_POINTER}));
    EXPECT_EQ(driver().at(40, 47), 23); // the caption's gap in the etched lines
    EXPECT_EQ(driver().at(90, 46), 23);
    // Column 92 is the first one after the gap, where the shadow line goes on.
    EXPECT_EQ(driver().at(92, 46), 8);
}

TEST_F(BoxTest, WithoutCaptionTheEtchedFrameIsUnbroken) {
    box.setCaption("");
    box.draw();
    // An empty caption sends no measuring, no bar and no text.
    EXPECT_EQ(requests(), (std::vector<std::string>{"bar 30 40 181 113 1 7", "rect 33 47 179 111 15",
                                                    "rect 32 46 178 110 8"}));
    // The top edges, up to where the shadow's right edge crosses the highlight.
    EXPECT_EQ(driver().countColour(33, 47, 177, 47, 15), 145);
    EXPECT_EQ(driver().countColour(32, 46, 178, 46, 8), 147);
}

TEST_F(BoxTest, SetCaptionDrawsNothingAndCutsToSeventyNineCharacters) {
    const std::string longCaption = repeated('c', 120);
    box.setCaption(longCaption.c_str());
    // A caption of 79 characters and its terminator is the longest the box keeps. setCaption()
    // only stores it, so the caller has to call draw() to show it.
    EXPECT_EQ(std::string(box.caption), repeated('c', 79));
    EXPECT_EQ(box.fontSize, 1); // the field after the caption is untouched
    EXPECT_TRUE(driver().requests.empty());
    EXPECT_TRUE(kernel().calls.empty());
}

// --- Panel -------------------------------------------------------------------------------

class PanelTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        panel.init();
        // The far corner used in the requests below is 50 + 91 = 141 and 60 + 37 = 97.
        panel.setBounds(50, 60, 91, 37);
    }
    Panel panel;
};

TEST_F(PanelTest, InitGivesTheInitialValues) {
    EXPECT_EQ(panel.filled, 0);
    EXPECT_EQ(panel.base, 7);
    EXPECT_EQ(panel.light, 15);
    EXPECT_EQ(panel.shadow, 8);
    EXPECT_EQ(panel.dark, 0);
}

TEST_F(PanelTest, UnfilledPanelDrawsOnlyItsBevelAndLeavesThePointerAlone) {
    panel.draw();
    // Both colours come from base: 7 - 3 = 4 for the rectangle and 7 + 6 = 13 for the light lines
    // drawn over it. The top line ends at 140, so the upper right corner keeps the dark colour.
    EXPECT_EQ(requests(), (std::vector<std::string>{"rect 50 60 141 97 4", "line 50 60 50 97 13",
                                                    "line 50 60 140 60 13"}));
    EXPECT_TRUE(kernel().calls.empty());
}

TEST_F(PanelTest, LoadColorsFillsItFromTheColorsOneRamp) {
    struct Case {
        // The base is the colour times 16 plus 7, in 8 bits: 9 gives 151, and 20 gives 327 - 256 =
        // 71.
        int colors1, base;
    };
    for (const Case& c : {Case{9, 151}, Case{20, 71}}) {
        setColor(1, c.colors1);
        panel.loadColors();
        clearRecords();
        panel.draw();
        const std::string b = std::to_string(c.base);
        // loadColors() is what switches the fill on; init() leaves it off.
        EXPECT_EQ(panel.filled, 1);
        EXPECT_EQ(requests(), (std::vector<std::string>{
                                  "bar 50 60 141 97 1 " + std::to_string(uint8_t(c.base + 3)),
                                  "rect 50 60 141 97 " + std::to_string(uint8_t(c.base - 3)),
                                  "line 50 60 50 97 " + std::to_string(uint8_t(c.base + 6)),
                                  "line 50 60 140 60 " + std::to_string(uint8_t(c.base + 6))}))
            << c.colors1;
    }
}

// --- all of them -------------------------------------------------------------------------

TEST_F(LabelTest, NoControlTakesConventionalMemoryToDrawOrPoll) {
    Box box;
    box.init();
    box.setBounds(10, 10, 100, 50);
    Panel panel;
    panel.init();
    panel.loadColors();
    panel.setBounds(10, 10, 100, 50);
    ColorSwatch swatch;
    swatch.init();
    swatch.setBounds(10, 10, 20, 20);
    // After this first draw drawn is 1, so each setText() in the loop draws as well as stores.
    label.draw();
    // Taken after all the setting up, so that only the repeated calls are measured.
    const uint32_t before = heapFree();
    for (int i = 0; i < 40; ++i) {
        // The text alternates because an unchanged one would return early and the drawing path
        // would not be measured.
        label.setText(i % 2 ? "One" : "Two");
        label.loadColors();
        label.pollClick();
        box.draw();
        panel.draw();
        swatch.draw();
        swatch.setColor(i);
    }
    EXPECT_EQ(heapFree(), before);
}
