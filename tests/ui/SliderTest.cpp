// The slider against the stand-in kernel and the recording driver: the value mappings, the
// drag that centres the thumb on the pointer, setValue held back while dragging, its picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/RequestList.h"
#include "tests/ui/UiFixture.h"
#include "ui/Slider.h"

using namespace morvel;
using namespace uitest;

namespace {

struct ValueCase {
    int thumb, height, top, bottom, value;
};

const ValueCase VALUE_CASES[] = {
    {0, 125, 255, 0, 255},  {1, 125, 255, 0, 252}, {2, 125, 255, 0, 250}, {57, 125, 255, 0, 128},
    {114, 125, 255, 0, 2},  {115, 125, 255, 0, 0}, {7, 60, 10, 200, 36},  {50, 60, 10, 200, 200},
    {3, 43, -20, 13, -17},  // toward zero, not down: -17.0 exactly, then -20 + 3.0
    {0, 10, 40, 90, 40},    // no room on the track: the top value, no division by zero
};

TEST(SliderValue, SinglePrecisionTruncatedTowardZero) {
    for (const ValueCase& c : VALUE_CASES)
        EXPECT_EQ(sliderValue(c.thumb, c.height, c.top, c.bottom), c.value)
            << "thumb " << c.thumb << " of " << c.height << ", " << c.top << ".." << c.bottom;
}

TEST(SliderValue, ThumbForAValueIsTheInverseTruncated) {
    EXPECT_EQ(sliderThumb(255, 125, 255, 0), 0);
    EXPECT_EQ(sliderThumb(252, 125, 255, 0), 1); // 1.35
    EXPECT_EQ(sliderThumb(0, 125, 255, 0), 115);
    EXPECT_EQ(sliderThumb(128, 125, 255, 0), 57); // 57.27
    EXPECT_EQ(sliderThumb(70, 50, 70, 70), 0);    // an empty range puts the thumb at the top
}

class SliderTest : public UiTest {
protected:
    Slider s;
    void SetUp() override {
        UiTest::SetUp();
        s.init();
        s.setBounds(101, 37, 125);
        s.topValue = 255;
        s.bottomValue = 0;
        clearRecords();
    }
};

TEST_F(SliderTest, StartsUnmovedAndChangedAndAtItsTopValue) {
    EXPECT_EQ(s.lastOffset, int16_t(0x8235));
    EXPECT_EQ(s.thumb, 0);
    EXPECT_EQ(s.thumbColor, 7);
    EXPECT_EQ(s.hasChanged(), 1);
    EXPECT_EQ(s.value(), 255);
}

TEST_F(SliderTest, DragCentresTheThumbOnThePointerWithinTheTrack) {
    struct Step {
        int x, y;
        bool left;
        int thumb;
        bool draws;
    };
    const Step steps[] = {
        {110, 87, false, 0, false},  // hovering only
        {110, 87, true, 45, true},   // offset 50, thumb 5 above the pointer
        {104, 87, true, 45, false},  // across without moving up or down: nothing drawn
        {111, 39, true, 0, true},    // above the centre of the top position
        {99, 164, true, 115, true},  // past the bottom, still over the slider
        {150, 100, true, 115, false}, // off the slider
    };
    for (const Step& st : steps) {
        clearRecords();
        pointerAt(st.x, st.y, st.left);
        s.poll();
        EXPECT_EQ(s.thumb, st.thumb) << st.x << "," << st.y;
        EXPECT_EQ(driver().drawingCount() > 0, st.draws) << st.x << "," << st.y;
    }
    EXPECT_EQ(s.dragX, 99);
    EXPECT_EQ(s.dragY, 164);
    EXPECT_EQ(s.value(), 0);
    EXPECT_EQ(s.hasChanged(), 1); // offset 127 against thumb 115
}

TEST_F(SliderTest, DrawsGrooveCapsStripsAndThumbInOrder) {
    s.thumb = 40;
    s.thumbColor = 9;
    s.draw();
    const std::vector<std::string> expected = {
        line(109, 37, 109, 77, 8),   line(110, 37, 110, 77, 0),   line(111, 37, 111, 77, 7),
        line(112, 37, 112, 77, 15),  line(109, 87, 109, 162, 8),  line(110, 87, 110, 162, 0),
        line(111, 87, 111, 162, 7),  line(112, 87, 112, 162, 15), line(109, 37, 112, 37, 8),
        line(109, 162, 112, 162, 15), line(110, 38, 111, 38, 0),  line(110, 161, 111, 161, 7),
        "bar 101 37 108 162 1 7",    "bar 113 37 120 162 1 7",    line(101, 77, 119, 77, 15),
        line(101, 77, 101, 86, 15),  line(102, 86, 119, 86, 8),   line(119, 85, 119, 78, 8),
        line(101, 87, 120, 87, 0),   line(120, 86, 120, 78, 0),   "bar 102 78 118 85 1 9",
    };
    EXPECT_EQ(requestLines(), expected);
    s.thumb = 200; // past the track: drawn at the bottom
    s.draw();
    EXPECT_EQ(s.thumb, 115);
}

TEST_F(SliderTest, SetValueWaitsWhileTheUserDragsThisSlider) {
    pointerAt(110, 87, true);
    s.poll();
    clearRecords();
    s.setValue(0);
    EXPECT_EQ(s.thumb, 45);
    EXPECT_EQ(driver().drawingCount(), 0u);
    pointerAt(300, 87, true); // held elsewhere: another slider's drag
    s.setValue(252);
    EXPECT_EQ(s.thumb, 1);
    EXPECT_GT(driver().drawingCount(), 0u);
    pointerAt(110, 87, false);
    s.setValue(0);
    EXPECT_EQ(s.thumb, 115);
    s.setValue(999); // beyond the range: the thumb stays on the track
    EXPECT_EQ(s.thumb, 0);
    s.setValue(-400);
    EXPECT_EQ(s.thumb, 115);
}

TEST_F(SliderTest, PollsAllocateNoConventionalMemory) {
    const uint32_t before = heapFree();
    for (int i = 0; i < 20; ++i) {
        pointerAt(110, 50 + i * 3, true);
        s.poll();
    }
    EXPECT_EQ(heapFree(), before);
}

TEST_F(SliderTest, LooksLikeItsPicture) {
    driver().fill(3);
    s.thumb = 40;
    s.draw();
    EXPECT_EQ(frameMatchesReference(96, 32, 30, 136, "slider-thumb-40"), "");
}

} // namespace
