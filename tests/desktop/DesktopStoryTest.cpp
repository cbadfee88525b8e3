// A user's first visit, told once in each 256-colour mode: boot, the menu by mouse and by
// keys, all six programs started from it (the fourth start refused by the kernel's box),
// windows brought to the front, hidden and shown again from the task bar, the log viewer and
// the about box, every program ended by its close box, and the shutdown through its
// question. Every step's screen is compared with its reference image.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/apps/AppRun.h"

namespace {

using namespace app_run;
using testing_support::compareWithReference;

// Where things stand on a screen of (maxX + 1) x (maxY + 1).
struct Screen {
    const char* mode;
    int maxX, maxY;

    int barY() const { return maxY - 13; }
    std::string programs() const { return click(35, barY()); }
    std::string shutDown() const { return click(maxX - 40, barY()); }
    // The menu stands on the task bar, 18 pixels a row: the desktop's three own entries, a
    // separator, and the six programs nearest the button.
    int entryY(int n) const { return maxY - 138 + 18 * (n - 1) + 9; }
    int ownEntryY(int k) const { return maxY - 200 + 18 * k + 9; } // 0 log, 1 about, 2 shut down
    std::string start(int n) const { return programs() + click(30, entryY(n)) + "wait 30\n"; }
    std::string own(int k) const { return programs() + click(30, ownEntryY(k)); }
    // Task button i (0 to 2): the room between "Programs" and the clock, shared by three
    // buttons and the message field.
    int slotWidth() const {
        const int w = (maxX - 195) / 4 - 4;
        return w > 180 ? 180 : w;
    }
    std::string task(int i) const { return click(71 + i * (slotWidth() + 4) + slotWidth() / 2, barY()); }
    std::string aside() const { return "move " + std::to_string(maxX - 20) + " 20\nwait 20\n"; }
    std::string onBar() const { return "move " + std::to_string(maxX / 2 + 60) + " " + std::to_string(barY()) + "\nwait 10\n"; }
    // A window centred as the control library centres it; its close box.
    std::string closeBox(int w, int h) const {
        const int x = maxX / 2 - w / 2, y = maxY / 2 - h / 2 - 50;
        return click(x + w - 15, y + 13) + "wait 200\n";
    }
    // The desktop's own windows stand centred in the work area.
    std::string ownCloseBox(int w, int h) const {
        const int workHeight = maxY + 1 - 28;
        const int x = (maxX + 1 - w) / 2, y = (workHeight - h) / 2;
        return click(x + w - 15, y + 13) + "wait 200\n";
    }
};

void PrintTo(const Screen& s, std::ostream* os) { *os << s.mode; }

struct Applet {
    const char* name;
    int entry, w, h;
};
const Applet GFXSET{"Graphics Settings", 1, 350, 300};
const Applet DID_YOU{"Did You Know", 2, 375, 188};
const Applet INFO{"Morvel Info", 3, 350, 250};
const Applet SLIDER{"Slider Test Program", 4, 200, 250};
const Applet CHECK_BOX{"CheckBox Dizo20 Example", 5, 200, 100};
const Applet BUTTON{"KDE Button Example", 6, 200, 100};

constexpr int LOG_W = 560, LOG_H = 322, ABOUT_W = 400, ABOUT_H = 252;

class DesktopStory : public AppRun, public ::testing::WithParamInterface<Screen> {
protected:
    std::string step(const std::string& name) {
        steps.push_back(name);
        return GetParam().aside() + shot(name);
    }
    std::vector<std::string> steps;
};

TEST_P(DesktopStory, AFirstVisitFromBootToShutdown) {
    const Screen& s = GetParam();
    useResolution(s.mode);
    std::string script = std::string(BOOT) + step("desktop");
    // The menu with the mouse: the second entry under the pointer; a click beside it closes it.
    script += s.programs() + "move 40 " + std::to_string(s.entryY(2)) + "\nwait 20\n" + shot("menu-hover");
    steps.push_back("menu-hover");
    script += click(s.maxX / 2, 100);
    // The menu with the keys: F10, Tab twice to the third entry, Enter starts it.
    script += "key f10\nwait 10\nkey tab\nwait 5\nkey tab\nwait 10\n" + shot("menu-keys");
    steps.push_back("menu-keys");
    script += "key enter\nwait 40\n";
    script += s.start(DID_YOU.entry) + s.start(CHECK_BOX.entry) + step("three");
    // The fourth start: the kernel's box waits for a key.
    script += s.start(BUTTON.entry) + shot("sorry") + "key enter\nwait 20\n";
    steps.push_back("sorry");
    // The Information window, under the other two, comes to the front; then it hides, and
    // comes back.
    script += s.task(0) + step("info-front");
    script += s.task(0) + step("info-hidden");
    script += s.task(0) + step("info-back");
    // The log viewer and the about box, from the menu's own entries.
    script += s.own(0) + "wait 20\n" + step("log");
    script += s.ownCloseBox(LOG_W, LOG_H);
    script += s.own(1) + "wait 20\n" + step("about-three");
    script += s.ownCloseBox(ABOUT_W, ABOUT_H);
    // The check box example and Did You Know, each brought to the front and closed.
    script += s.task(2) + s.closeBox(CHECK_BOX.w, CHECK_BOX.h);
    script += s.task(1) + s.closeBox(DID_YOU.w, DID_YOU.h) + step("info-alone");
    script += s.own(1) + "wait 20\n" + step("about-one");
    script += s.ownCloseBox(ABOUT_W, ABOUT_H);
    script += s.closeBox(INFO.w, INFO.h);
    // The other three, one after another. (A window under another still takes a press on its
    // title bar where the one in front has its close box: each stands alone here.)
    script += s.start(BUTTON.entry) + s.closeBox(BUTTON.w, BUTTON.h);
    script += s.start(SLIDER.entry) + step("slider") + s.closeBox(SLIDER.w, SLIDER.h);
    script += s.start(GFXSET.entry) + step("gfxset") + s.closeBox(GFXSET.w, GFXSET.h) + step("empty");
    // Shut down through the question.
    script += s.shutDown() + step("question") + "key enter\n";
    run(script);

    for (const Applet* a : {&GFXSET, &DID_YOU, &INFO, &SLIDER, &CHECK_BOX, &BUTTON}) {
        EXPECT_TRUE(logged(a->name, "succesfully loaded.")) << a->name;
        EXPECT_TRUE(logged(a->name, "succesfully unloaded.")) << a->name;
    }
    EXPECT_NE(trace.find("Sorry, you have already 3 programs running."), std::string::npos);
    const std::string prefix = std::string("story-") + s.mode + "-";
    for (const std::string& name : steps) EXPECT_EQ(compareWithReference(dir / (name + ".png"), prefix + name), "") << name;
    // The about box's figures follow the programs: fewer running, more memory free.
    EXPECT_GT(differing(picture("about-three"), picture("about-one")), 0);
    // Nothing of a window is left once they are all gone.
    EXPECT_EQ(differing(picture("empty"), picture("desktop")), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, DesktopStory,
                         ::testing::Values(Screen{"640x480x256", 639, 479}, Screen{"800x600x256", 799, 599},
                                           Screen{"1024x768x256", 1023, 767}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             return "x" + std::to_string(info.param.maxX + 1);
                         });

} // namespace
