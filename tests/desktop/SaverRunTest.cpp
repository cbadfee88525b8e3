// The screen saver in the whole shell: after its minute without input over Graphics Settings
// and Did You Know, every pixel black (the pointer hidden too); whatever input ends it, the
// screen comes back pixel for pixel as it was (the clock aside, a minute or two on), and that
// input does nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>

#include "tests/apps/AppRun.h"

namespace {

using namespace app_run;

// The task bar's clock on the 640 x 480 screen, which the saver's minutes move on.
constexpr int CLOCK_X1 = 519, CLOCK_Y1 = 455, CLOCK_X2 = 562, CLOCK_Y2 = 476;

int differingOutsideTheClock(const Picture& a, const Picture& b) {
    return differing(a, b) - differingIn(a, b, CLOCK_X1, CLOCK_Y1, CLOCK_X2, CLOCK_Y2);
}

class SaverRun : public AppRun {
protected:
    void useSaver(const std::string& minutes, const std::string& picture) {
        const fs::path reg = drive / "MORVEL" / "DATA" / "MORVEL.REG";
        std::string text = readFile(reg);
        for (auto [from, to] : {std::pair<std::string, std::string>{",Screen Saver,= Off,", ",Screen Saver,= On,"},
                                {",Saver Minutes,= 5,", ",Saver Minutes,= " + minutes + ","},
                                {",Saver Picture,= Blank,", ",Saver Picture,= " + picture + ","}}) {
            const size_t at = text.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            text.replace(at, from.size(), to);
        }
        testing_support::writeFile(reg, text);
    }
};

// The input that ends the saver, and how the pointer comes back to where it was before.
TEST_F(SaverRun, AnyInputEndsItAndTheScreenComesBackAsItWas) {
    struct Case {
        const char* what;
        const char* input;
    };
    const Case cases[] = {
        {"F1, which over the background opens the about box", "key f1\nwait 100\n"},
        {"a move", "move 560 360\nwait 100\nmove 600 300\nwait 100\n"},
        {"a click on Did You Know's Next, which shows another tip",
         "click 403 259\nwait 100\nmove 600 300\nwait 100\n"},
        {"a click on the task bar's Shut down, which asks", "click 600 466\nwait 100\nmove 600 300\nwait 100\n"},
        {"the right button", "down right\nwait 40\nup right\nwait 100\n"},
        {"Esc, elsewhere the kernel's key to shut down", "key esc\nwait 100\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp(); // a fresh copy of the drive for each
        useSaver("1", "Blank");
        run(std::string(BOOT) + startFromMenu(1) + "wait 30\n" + startFromMenu(2) + "wait 30\n" + ASIDE +
            shot("before") + "wait 65000\n" + shot("saver") + c.input + "wait 100\n" + shot("after") + SHUT_DOWN);
        const Picture before = picture("before"), saver = picture("saver"), after = picture("after");
        ASSERT_FALSE(before.pixels.empty());
        int lit = 0;
        for (uint8_t p : saver.pixels) lit += p != 0;
        EXPECT_EQ(lit, 0) << "the whole screen black, the pointer hidden";
        EXPECT_EQ(differingOutsideTheClock(before, after), 0);
        EXPECT_GT(differingIn(before, after, CLOCK_X1, CLOCK_Y1, CLOCK_X2, CLOCK_Y2), 0) << "the clock a minute on";
    }
}

// The bouncing box at every other mode: over black, the whole screen's, and moving.
TEST_F(SaverRun, TheBoxBouncesOverBlackAtEveryMode) {
    struct Mode {
        const char* name;
        int width, height;
    };
    for (const Mode m : {Mode{"800x600x256", 800, 600}, Mode{"1024x768x256", 1024, 768}, Mode{"640x480x16", 640, 480}}) {
        SCOPED_TRACE(m.name);
        SetUp(); // a fresh copy of the drive for each
        useResolution(m.name);
        useSaver("1", "Bouncing Box");
        const std::string shutDown = "click " + std::to_string(m.width - 40) + " " + std::to_string(m.height - 14) +
                                     "\nwait 20\nkey enter\n";
        run(std::string(BOOT) + "move " + std::to_string(m.width - 100) + " 300\nwait 20\nwait 65000\n" +
            shot("first") + "wait 1000\n" + shot("later") + "key enter\nwait 100\n" + shutDown);
        const Picture first = picture("first"), later = picture("later");
        ASSERT_EQ(first.width, m.width);
        ASSERT_EQ(first.height, m.height);
        auto box = [&m](const Picture& p) {
            int n = 0, x1 = m.width, y1 = m.height;
            for (int y = 0; y < m.height; ++y)
                for (int x = 0; x < m.width; ++x)
                    if (p.at(x, y) != 0) {
                        ++n;
                        x1 = std::min(x1, x);
                        y1 = std::min(y1, y);
                    }
            return std::tuple{n, x1, y1};
        };
        const auto [n1, x1, y1] = box(first);
        const auto [n2, x2, y2] = box(later);
        EXPECT_EQ(n1, 40 * 40) << "one box and nothing else";
        EXPECT_EQ(n2, 40 * 40);
        EXPECT_NE(std::pair(x1, y1), std::pair(x2, y2)) << "it moved";
        EXPECT_TRUE(logged("Morvel Desktop", "succesfully unloaded.")) << "shut down";
    }
}

} // namespace
