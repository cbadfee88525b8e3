// What the desktop draws again when a part of the screen is out of date: the windows that meet
// it, those that meet a window drawn again (under it or over it), and no other.
#include "env/desktop/Uncovered.h"

#include <gtest/gtest.h>

#include <string>

using namespace morvel::desktop;

namespace {

// From the back: the back window at the top left, a long one across the middle, a small one
// at the right that only the long one meets, and one alone at the bottom left.
const StackPlace PLACES[] = {
    {0x93, 0, Rect{0, 0, 200, 150}},
    {0x94, 0, Rect{150, 100, 500, 200}},
    {0x95, 0, Rect{450, 20, 600, 120}},
    {0x96, 0, Rect{10, 300, 100, 400}},
};

std::string drawn(const UncoveredPlan& plan) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += plan.drawAgain[i] ? '1' : '.';
    return s;
}

TEST(Uncovered, TheWindowsThatMeetThePartOrAWindowDrawnAgainAreDrawnAgainAndNoOther) {
    struct Case {
        const char* what;
        Rect outOfDate;
        const char* expected;
        int areas;
    } cases[] = {
        {"beside every window", Rect{300, 250, 400, 280}, "....", 1},
        {"the lone one's corner", Rect{90, 390, 120, 420}, "...1", 2},
        {"on the small one alone: the long one under it, then the back one under that",
         Rect{520, 30, 560, 60}, "111.", 4},
        {"on the back one alone: the long one over it, the small one over that", Rect{5, 5, 20, 20}, "111.", 4},
        {"touching the long one's bottom edge only", Rect{300, 200, 320, 210}, "111.", 4},
        {"one row under it", Rect{300, 201, 320, 210}, "....", 1},
    };
    for (const Case& c : cases) {
        const UncoveredPlan plan = planUncovered(c.outOfDate, PLACES, 4);
        EXPECT_EQ(drawn(plan), c.expected) << c.what;
        EXPECT_EQ(plan.areaCount, c.areas) << c.what;
        EXPECT_EQ(plan.areas[0].x1, c.outOfDate.x1) << c.what << ": the part itself is painted first";
    }
}

TEST(Uncovered, AWindowThatOnlyAWindowInFrontOfItMeetsIsFoundOnTheNextLook) {
    // The back window meets only the front one, which meets the part: found when the front
    // one has been taken in, after the back one was looked at.
    const StackPlace places[] = {
        {0x93, 0, Rect{0, 0, 100, 100}},
        {0x94, 0, Rect{90, 90, 300, 300}},
    };
    const UncoveredPlan plan = planUncovered(Rect{250, 250, 260, 260}, places, 2);
    EXPECT_TRUE(plan.drawAgain[0]);
    EXPECT_TRUE(plan.drawAgain[1]);
    EXPECT_EQ(plan.areaCount, 3);
    EXPECT_EQ(plan.areas[1].x1, 90) << "the front one's place, then the back one's";
    EXPECT_EQ(plan.areas[2].x1, 0);
}

TEST(Uncovered, NoMorePlacesThanTheStackHoldsAreRead) {
    StackPlace places[STACK_PLACES + 2];
    for (int i = 0; i < STACK_PLACES + 2; ++i) places[i] = {uint8_t(0x93 + i), 0, Rect{i * 10, 0, i * 10 + 50, 50}};
    const UncoveredPlan plan = planUncovered(Rect{0, 0, 639, 479}, places, STACK_PLACES + 2);
    EXPECT_EQ(plan.areaCount, STACK_PLACES + 1);
}

} // namespace
