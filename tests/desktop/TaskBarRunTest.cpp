// The desktop in the whole shell, run headless from the assembled drive: the task bar with
// real applets. The check box example's window (219, 139, 200 x 100) lies wholly under the
// slider example's (219, 64, 200 x 250), so what shows there tells which one is in front.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/apps/AppRun.h"

namespace {

using namespace app_run;

struct Window {
    int x, y, w, h;
    std::string closeBox() const { return click(x + w - 15, y + 13); }
};
const Window CHECK_BOX{219, 139, 200, 100};
const Window SLIDER{219, 64, 200, 250};
constexpr int CHECK_BOX_ENTRY = 5, SLIDER_ENTRY = 4;

// The task bar on the 640 x 480 screen.
constexpr int BAR_TOP = 452, WORK_BOTTOM = BAR_TOP - 1;
constexpr int SLOT_X[] = {71, 182, 293};
constexpr int SLOT_WIDTH = 107, SLOT_TOP = 455;
constexpr uint8_t RAISED_EDGE = 30, SUNKEN_EDGE = 18, TRANSPARENT_COLOUR = 199;

std::string pressSlot(int slot) { return click(SLOT_X[slot] + SLOT_WIDTH / 2, 466); }

class TaskBarRun : public AppRun {
protected:
    static int differingInWindow(const Picture& a, const Picture& b, const Window& w) {
        return differingIn(a, b, w.x, w.y, w.x + w.w, w.y + w.h);
    }
    // Within the rounded corners, which show whatever lies under the window.
    static int differingInsideWindow(const Picture& a, const Picture& b, const Window& w) {
        return differingIn(a, b, w.x + CORNER, w.y + CORNER, w.x + w.w - CORNER, w.y + w.h - CORNER);
    }
    static constexpr int CORNER = 5;
    static uint8_t topEdge(const Picture& p, int slot) { return p.at(SLOT_X[slot] + SLOT_WIDTH / 2, SLOT_TOP); }
};

// Two applets from the menu, the slider over the check box. The check box's button brings it
// in front whole; a press on the front one's button hides it and shows exactly what lay under
// it; hidden, the next press brings it back; the pressed look follows the front. Both hidden,
// the screen above the task bar is the desktop as it booted; both ended by their close boxes,
// the whole screen is.
TEST_F(TaskBarRun, ButtonsBringToFrontHideAndBringBackAndEndedProgramsLeaveTheDesktopAsItWas) {
    std::string script = std::string(BOOT) + ASIDE + shot("boot");
    script += startFromMenu(CHECK_BOX_ENTRY) + ASIDE + shot("checkBox");
    script += startFromMenu(SLIDER_ENTRY) + ASIDE + shot("both");
    script += pressSlot(0) + ASIDE + shot("checkBoxFront");
    script += pressSlot(0) + ASIDE + shot("checkBoxHidden");
    script += pressSlot(1) + ASIDE + shot("bothHidden");
    script += pressSlot(0) + ASIDE + shot("checkBoxBack");
    script += CHECK_BOX.closeBox() + "wait 200\n" + ASIDE + shot("checkBoxEnded");
    script += pressSlot(0) + ASIDE + shot("sliderBack");
    script += SLIDER.closeBox() + "wait 200\n" + ASIDE + shot("ended");
    run(script + SHUT_DOWN);

    const Picture boot = picture("boot"), checkBox = picture("checkBox"), both = picture("both");
    ASSERT_GT(differingInWindow(both, checkBox, CHECK_BOX), 0) << "the slider covers the check box";
    EXPECT_EQ(topEdge(checkBox, 0), SUNKEN_EDGE) << "the only one is in front";
    EXPECT_EQ(topEdge(both, 0), RAISED_EDGE);
    EXPECT_EQ(topEdge(both, 1), SUNKEN_EDGE);

    const Picture front = picture("checkBoxFront");
    EXPECT_EQ(differingInsideWindow(front, checkBox, CHECK_BOX), 0) << "the check box whole, on top";
    EXPECT_EQ(differingIn(front, both, SLIDER.x, CHECK_BOX.y + CHECK_BOX.h + 1, SLIDER.x + SLIDER.w, SLIDER.y + SLIDER.h),
              0)
        << "the slider's part below it untouched";
    EXPECT_EQ(topEdge(front, 0), SUNKEN_EDGE);
    EXPECT_EQ(topEdge(front, 1), RAISED_EDGE);
    EXPECT_EQ(compareCut("checkBoxFront", "taskbar-front-first", 0, BAR_TOP, 639, 479), "");

    const Picture hidden = picture("checkBoxHidden");
    EXPECT_EQ(differingIn(hidden, both, 0, 0, 639, WORK_BOTTOM), 0) << "the slider over everything again";
    EXPECT_EQ(topEdge(hidden, 0), RAISED_EDGE);
    EXPECT_EQ(topEdge(hidden, 1), SUNKEN_EDGE);
    EXPECT_EQ(compareCut("checkBoxHidden", "taskbar-first-hidden", 0, BAR_TOP, 639, 479), "");

    const Picture bothHidden = picture("bothHidden");
    EXPECT_EQ(differingIn(bothHidden, boot, 0, 0, 639, WORK_BOTTOM), 0) << "the desktop as it was painted";
    EXPECT_EQ(topEdge(bothHidden, 0), RAISED_EDGE);
    EXPECT_EQ(topEdge(bothHidden, 1), RAISED_EDGE);

    const Picture back = picture("checkBoxBack");
    EXPECT_EQ(differingIn(back, checkBox, 0, 0, 639, WORK_BOTTOM), 0) << "back alone, as it was";
    EXPECT_EQ(topEdge(back, 0), SUNKEN_EDGE);

    const Picture checkBoxEnded = picture("checkBoxEnded");
    EXPECT_TRUE(logged("CheckBox Dizo20 Example", "succesfully unloaded."));
    EXPECT_EQ(differingIn(checkBoxEnded, boot, 0, 0, 639, WORK_BOTTOM), 0) << "the hidden slider stays hidden";
    EXPECT_EQ(topEdge(checkBoxEnded, 0), RAISED_EDGE) << "the slider's button moved to the first place";
    EXPECT_EQ(topEdge(checkBoxEnded, 1), boot.at(SLOT_X[1] + SLOT_WIDTH / 2, SLOT_TOP)) << "and its own place is bare";

    const Picture sliderBack = picture("sliderBack");
    EXPECT_EQ(differingInWindow(sliderBack, both, SLIDER), 0);
    EXPECT_EQ(topEdge(sliderBack, 0), SUNKEN_EDGE);

    EXPECT_TRUE(logged("Slider Test Program", "succesfully unloaded."));
    EXPECT_EQ(differing(picture("ended"), boot), 0) << "no ghost of a window, no button left";
}

// The Information applet has an icon of its own: its button shows the icon file's pixels,
// the transparent ones showing the pressed button's face.
TEST_F(TaskBarRun, InformationButtonShowsTheIconOfItsFile) {
    setAutoRun("PROGRAMS\\SYSINFO\\SYSINFO.EXE");
    run(std::string(BOOT) + "wait 100\n" + ASIDE + shot("info") + SHUT_DOWN);
    const std::string icon = readFile(drive / "MORVEL" / "PROGRAMS" / "SYSINFO" / "VAVUZI.QMI");
    ASSERT_EQ(icon.size(), 256u);
    const Picture p = picture("info");
    const uint8_t face = p.at(SLOT_X[0] + SLOT_WIDTH - 6, SLOT_TOP + 4);
    const int iconX = SLOT_X[0] + 5, iconY = SLOT_TOP + 4; // pressed: a pixel right and down
    int drawn = 0;
    for (int col = 0; col < 16; ++col)
        for (int row = 0; row < 16; ++row) {
            const uint8_t want = uint8_t(icon[size_t(col * 16 + row)]);
            drawn += want != TRANSPARENT_COLOUR;
            ASSERT_EQ(p.at(iconX + col, iconY + row), want == TRANSPARENT_COLOUR ? face : want)
                << "column " << col << " row " << row;
        }
    EXPECT_GT(drawn, 50);
    EXPECT_EQ(compareCut("info", "taskbar-information-button", SLOT_X[0], SLOT_TOP, SLOT_X[0] + SLOT_WIDTH - 1, 476),
              "");
}

// The task bar at each of the 256-colour screens, with the Information applet running.
class TaskBarModeRun : public TaskBarRun, public ::testing::WithParamInterface<std::pair<const char*, int>> {};

TEST_P(TaskBarModeRun, TaskBarMatchesItsReference) {
    const auto [mode, height] = GetParam();
    useResolution(mode);
    setAutoRun("PROGRAMS\\SYSINFO\\SYSINFO.EXE");
    run(std::string(BOOT) + "wait 100\nmove 5 5\nwait 20\n" + shot("screen") + "key esc\n");
    const Picture p = picture("screen");
    ASSERT_EQ(p.height, height);
    EXPECT_EQ(compareCut("screen", std::string("taskbar-") + mode, 0, height - 28, p.width - 1, height - 1), "");
}

INSTANTIATE_TEST_SUITE_P(Modes, TaskBarModeRun,
                         ::testing::Values(std::pair{"640x480x256", 480}, std::pair{"800x600x256", 600},
                                           std::pair{"1024x768x256", 768}),
                         [](const auto& info) { return std::to_string(info.param.second); });

} // namespace
