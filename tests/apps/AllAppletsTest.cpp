// The applets together in the whole shell: started from the desktop's menu in turn until the
// kernel's table is full, a fourth start refused with the "Sorry" box and its key, the three
// closed by their close boxes in another order than they came, and the screen, the task bar
// and the kernel's log left as the desktop alone would leave them.
#include "tests/apps/AppRun.h"

#include <string>
#include <vector>

namespace {

using namespace app_run;

constexpr const char* SORRY = "Sorry, you have already 3 programs running.";

struct Applet {
    const char* name;
    int menuEntry;
    int x, y, w, h; // where it stands on a 640 x 480 screen
    std::string clickCloseBox() const { return click(x + w - 15, y + 13); }
};

const Applet INFO{"Morvel Info", 3, 144, 64, 350, 250};
const Applet DID_YOU{"Did You Know", 2, 132, 95, 375, 188};
const Applet CHECK_BOX{"CheckBox Dizo20 Example", 5, 219, 139, 200, 100};
const Applet BUTTON{"KDE Button Example", 6, 219, 139, 200, 100};
const Applet SLIDER{"Slider Test Program", 4, 219, 64, 200, 250};
const Applet GFXSET{"Graphics Settings", 1, 144, 39, 350, 300};

using AllApplets = AppRun;

// Started back to front so that each close box is in sight: the information window, the Did
// You Know window over it, the check box example over both. The information window, at the
// back, is closed first, the one in front second.
TEST_F(AllApplets, ThreeStartedFromTheMenuAFourthRefusedAndAllClosedInAnotherOrderLeaveTheDesktopAsItWas) {
    const std::vector<Applet> started = {INFO, DID_YOU, CHECK_BOX};
    const std::vector<Applet> closing = {INFO, CHECK_BOX, DID_YOU};
    std::string script = std::string(BOOT) + ASIDE + shot("desktop");
    for (const Applet& a : started) script += startFromMenu(a.menuEntry) + "wait 30\n";
    script += ASIDE + shot("three");
    // The fourth start waits in the kernel's box for a key.
    script += startFromMenu(BUTTON.menuEntry) + shot("sorry") + "key enter\nwait 20\n" + ASIDE + shot("afterSorry");
    for (size_t i = 0; i < closing.size(); ++i)
        script += closing[i].clickCloseBox() + "wait 200\n" + ASIDE + shot("closed" + std::to_string(i));
    script += SHUT_DOWN;
    run(script);

    const Picture desktop = picture("desktop");
    const Picture three = picture("three");
    // Kept for a look at the three together, in the test's folder of the build.
    fs::copy_file(dir / "three.png", fs::current_path() / "morvel-three-applets.png",
                  fs::copy_options::overwrite_existing);
    for (const Applet& a : started) {
        EXPECT_TRUE(logged(a.name, "succesfully loaded.")) << a.name;
        EXPECT_GT(differingIn(three, desktop, a.x, a.y, a.x + a.w, a.y + a.h), 0) << a.name << " shows";
    }
    EXPECT_GT(taskButtonPixels(three), 0);

    // The refused start loads nothing and the box goes with its key.
    EXPECT_NE(trace.find(SORRY), std::string::npos) << "no Sorry box";
    EXPECT_FALSE(logged(BUTTON.name, "succesfully loaded."));
    EXPECT_GT(differing(picture("sorry"), three), 0) << "the box showed";
    const Picture afterSorry = picture("afterSorry");
    EXPECT_EQ(differingIn(afterSorry, three, CHECK_BOX.x, CHECK_BOX.y, CHECK_BOX.x + CHECK_BOX.w,
                          CHECK_BOX.y + CHECK_BOX.h),
              0)
        << "the box left the window in front as it was";

    // After the first close the other two stand whole; after the second the last one does.
    const Picture closed0 = picture("closed0");
    EXPECT_EQ(windowEdgesFault(closed0, DID_YOU.x, DID_YOU.y, DID_YOU.w, DID_YOU.h), "");
    EXPECT_EQ(differingIn(closed0, three, CHECK_BOX.x, CHECK_BOX.y, CHECK_BOX.x + CHECK_BOX.w, CHECK_BOX.y + CHECK_BOX.h), 0)
        << "the window in front is drawn again whole";
    EXPECT_EQ(differingIn(closed0, desktop, INFO.x, INFO.y, INFO.x + INFO.w, DID_YOU.y - 2), 0)
        << "the information window's title bar is gone";
    const Picture closed1 = picture("closed1");
    EXPECT_EQ(windowEdgesFault(closed1, DID_YOU.x, DID_YOU.y, DID_YOU.w, DID_YOU.h), "");
    EXPECT_EQ(differing(picture("closed2"), desktop), 0) << "no ghost of a window, no hole, no task button";
    EXPECT_EQ(taskButtonPixels(picture("closed2")), 0);

    // Every program loaded is unloaded, in the order of the closes.
    size_t last = 0;
    for (const Applet& a : closing) {
        const size_t unloaded = trace.find(std::string("|#K Program (") + a.name + ") succesfully unloaded.");
        ASSERT_NE(unloaded, std::string::npos) << a.name << " has no unload line";
        EXPECT_GT(unloaded, last) << a.name << " unloaded out of turn";
        last = unloaded;
    }
}

// With the table free again the other three start: Graphics Settings at the back, the slider
// example over it, the button example in front; closed back, front, middle, each one loaded is
// unloaded and the desktop is left alone.
TEST_F(AllApplets, AfterTheTableIsFullAndFreedTheOtherThreeStartAndEndInAnotherOrder) {
    std::string script = std::string(BOOT) + ASIDE + shot("desktop");
    for (const Applet& a : {INFO, DID_YOU, CHECK_BOX}) script += startFromMenu(a.menuEntry) + "wait 30\n";
    script += startFromMenu(BUTTON.menuEntry) + "key enter\nwait 20\n";
    for (const Applet& a : {INFO, CHECK_BOX, DID_YOU}) script += a.clickCloseBox() + "wait 200\n";
    for (const Applet& a : {GFXSET, SLIDER, BUTTON}) script += startFromMenu(a.menuEntry) + "wait 30\n";
    script += std::string(ASIDE) + shot("three");
    const std::vector<Applet> closing = {GFXSET, BUTTON, SLIDER};
    for (size_t i = 0; i < closing.size(); ++i)
        script += closing[i].clickCloseBox() + "wait 200\n" + ASIDE + shot("closed" + std::to_string(i));
    run(script + SHUT_DOWN);

    const Picture desktop = picture("desktop"), three = picture("three");
    fs::copy_file(dir / "three.png", fs::current_path() / "morvel-three-applets-2.png",
                  fs::copy_options::overwrite_existing);
    for (const Applet& a : {GFXSET, SLIDER, BUTTON}) EXPECT_TRUE(logged(a.name, "succesfully loaded.")) << a.name;
    EXPECT_GT(differingIn(three, desktop, GFXSET.x, GFXSET.y, GFXSET.x + GFXSET.w, SLIDER.y - 2), 0);
    EXPECT_GT(differingIn(three, desktop, SLIDER.x, SLIDER.y, SLIDER.x + SLIDER.w, BUTTON.y - 2), 0);
    const Picture closed0 = picture("closed0"), closed1 = picture("closed1");
    EXPECT_EQ(differingIn(closed0, desktop, GFXSET.x, GFXSET.y, GFXSET.x + GFXSET.w, SLIDER.y - 2), 0)
        << "the Graphics Settings title bar is gone";
    EXPECT_EQ(differingIn(closed0, three, BUTTON.x, BUTTON.y, BUTTON.x + BUTTON.w, BUTTON.y + BUTTON.h), 0)
        << "the window in front is drawn again whole";
    EXPECT_EQ(windowEdgesFault(closed1, SLIDER.x, SLIDER.y, SLIDER.w, SLIDER.h), "") << "only the slider is left";
    EXPECT_EQ(differing(picture("closed2"), desktop), 0) << "no ghost of a window, no hole, no task button";
    for (const Applet& a : {INFO, DID_YOU, CHECK_BOX, GFXSET, SLIDER, BUTTON}) {
        const size_t loaded = trace.find(std::string("|#K Program (") + a.name + ") succesfully loaded.");
        const size_t unloaded = trace.find(std::string("|#K Program (") + a.name + ") succesfully unloaded.");
        ASSERT_NE(unloaded, std::string::npos) << a.name << " has no unload line";
        EXPECT_LT(loaded, unloaded) << a.name;
    }
    size_t last = 0;
    for (const Applet& a : closing) {
        const size_t unloaded = trace.find(std::string("|#K Program (") + a.name + ") succesfully unloaded.");
        EXPECT_GT(unloaded, last) << a.name << " unloaded out of turn";
        last = unloaded;
    }
}

} // namespace
