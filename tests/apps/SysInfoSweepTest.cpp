// The Information window's light column over time: a step every 50th slice, a row of
// width - 29 steps, five rows a page, and the page after the eighth is the first.
#include <gtest/gtest.h>

#include <vector>

#include "apps/sysinfo/Sweep.h"

using morvel::sysinfo::Sweep;
using morvel::sysinfo::SweepStep;

namespace {

constexpr int WIDTH = 350;
constexpr int STEPS_PER_ROW = WIDTH - 29;
constexpr int STEPS_PER_PAGE = 5 * STEPS_PER_ROW;

// The sweep as set-up leaves it: page 1, row 1, its redraw done.
Sweep afterSetUp() {
    Sweep s;
    s.restart();
    s.sweepRow = 1;
    s.pageNumber = 1;
    return s;
}

// Slices until the next step; the step it made.
SweepStep nextStep(Sweep& s, int& slices) {
    slices = 0;
    for (;;) {
        ++slices;
        const SweepStep step = s.slice(WIDTH);
        if (step.reveal) return step;
    }
}

TEST(SysInfoSweep, StepsEvery50thSliceAlongTheRowThenTheNextRow) {
    Sweep s = afterSetUp();
    int slices = 0;
    SweepStep step = nextStep(s, slices);
    EXPECT_EQ(slices, 50) << "the first step is in the 50th slice";
    EXPECT_EQ(step.columnOffset, 10);
    EXPECT_EQ(step.row, 1);
    for (int n = 2; n <= STEPS_PER_ROW; ++n) {
        step = nextStep(s, slices);
        ASSERT_EQ(slices, 50);
        ASSERT_EQ(step.columnOffset, 9 + n) << "step " << n;
        ASSERT_EQ(step.row, 1);
    }
    EXPECT_EQ(step.columnOffset, WIDTH - 20) << "the last column of a row is at x + width - 10";
    step = nextStep(s, slices);
    EXPECT_EQ(step.columnOffset, 10);
    EXPECT_EQ(step.row, 2);
    EXPECT_FALSE(step.nextPage);
}

TEST(SysInfoSweep, TheFifthRowEndsThePageAndThePageAfterTheEighthIsTheFirst) {
    Sweep s = afterSetUp();
    std::vector<int> pages;
    int slices = 0, steps = 0;
    while (pages.size() < 9) {
        const SweepStep step = nextStep(s, slices);
        ++steps;
        if (!step.nextPage) continue;
        EXPECT_EQ(steps % STEPS_PER_PAGE, 0) << "a page change after a part of a page";
        EXPECT_EQ(step.row, 5);
        EXPECT_EQ(s.sweepRow, 1);
        pages.push_back(s.pageNumber);
    }
    EXPECT_EQ(pages, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 1, 2}));
}

TEST(SysInfoSweep, ARedrawStartsTheCurrentPageAgainNotTheCycle) {
    Sweep s = afterSetUp();
    int slices = 0;
    for (int n = 0; n < STEPS_PER_PAGE + 2 * STEPS_PER_ROW + 7; ++n) nextStep(s, slices);
    ASSERT_EQ(s.pageNumber, 2);
    s.tickCount = 20;
    s.restart();
    const SweepStep step = nextStep(s, slices);
    EXPECT_EQ(step.columnOffset, 10);
    EXPECT_EQ(step.row, 1);
    EXPECT_EQ(s.pageNumber, 2);
    EXPECT_EQ(slices, 30) << "the slices counted toward the next step are kept";
}

} // namespace
