// The screen saver's parts that make no call: its settings as the registry writes them, when
// it starts and ends, and how its box bounces off the edges of the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "env/desktop/SaverTimer.h"
#include "lib/SaverSettings.h"

using namespace morvel;
using namespace morvel::desktop;

namespace {

TEST(SaverSettings, ValuesAsTheRegistryWritesThem) {
    // What each of the three readers makes of the same text, with -1 for a text it refuses; a row
    // so also shows that "1" is minutes but no switch.
    struct Case {
        const char* text;
        int on, minutes, picture;
    };
    // The minutes run from 1 to 60, so "0" and "61" are refused while "007" reads as 7. Spaces
    // around a word are passed over, but the doubled space inside "Bouncing  Box" makes it no
    // match.
    const Case cases[] = {
        {"On", 1, -1, -1},         {"off", 0, -1, -1},     {" ON ", 1, -1, -1},   {"Onn", -1, -1, -1},
        {"", -1, -1, -1},          {"1", -1, 1, -1},       {"60", -1, 60, -1},    {" 5 ", -1, 5, -1},
        {"0", -1, -1, -1},         {"61", -1, -1, -1},     {"007", -1, 7, -1},    {"5 minutes", -1, -1, -1},
        {"-5", -1, -1, -1},        {"1000", -1, -1, -1},   {"Blank", -1, -1, 0},  {"bouncing box", -1, -1, 1},
        {"Bouncing", -1, -1, -1},  {"Bouncing  Box", -1, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(saver::switchValue(c.text), c.on) << '"' << c.text << '"';
        EXPECT_EQ(saver::minutesValue(c.text), c.minutes) << '"' << c.text << '"';
        EXPECT_EQ(saver::pictureValue(c.text), c.picture) << '"' << c.text << '"';
    }
    EXPECT_EQ(saver::switchValue(nullptr), -1);
    EXPECT_EQ(saver::minutesValue(nullptr), -1);
}

TEST(SaverSettings, MinutesAreWrittenAsTheirDigits) {
    char out[4];
    // The first pair is spelled out to fix the element type; the bare braces after it convert to
    // that type.
    for (auto [minutes, text] : {std::pair{1, "1"}, {9, "9"}, {10, "10"}, {60, "60"}}) {
        saver::writeMinutes(out, sizeof out, minutes);
        EXPECT_STREQ(out, text);
        EXPECT_EQ(saver::minutesValue(out), minutes);
    }
    // Room for one digit and the closing zero, so 45 leaves its leading digit.
    char small[2];
    saver::writeMinutes(small, sizeof small, 45);
    EXPECT_STREQ(small, "4") << "cut to the room";
}

// Each step: the settings, the kernel's idle seconds and input count, what the timer says.
TEST(SaverTimer, StartsAfterTheIdleMinutesAndEndsOnTheNextInput) {
    // Three minutes are 180 idle seconds, hence the steps at 179 and 180; one minute is 60.
    const saver::Settings on3{true, 3, saver::Picture::Blank};
    const saver::Settings off3{false, 3, saver::Picture::Blank};
    const saver::Settings on1{true, 1, saver::Picture::Box};
    struct Step {
        saver::Settings settings;
        int seconds, inputs;
        SaverStep expected;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    // The end hangs on the input count differing from before, not on the idle time falling: 9 to
    // 11 ends it even at 4000 seconds. A smaller count differs too, as from 65024 to 0.
    const Case cases[] = {
        {"a second short, then the minutes",
         {{on3, 179, 4, SaverStep::None}, {on3, 180, 4, SaverStep::Start}, {on3, 500, 4, SaverStep::None}}},
        {"an input ends it, however short the idle time it leaves",
         {{on1, 60, 9, SaverStep::Start}, {on1, 61, 9, SaverStep::None}, {on1, 0, 10, SaverStep::End},
          {on1, 1, 10, SaverStep::None}}},
        {"an input that came during a long busy slice ends it though the idle time is longer",
         {{on1, 60, 9, SaverStep::Start}, {on1, 4000, 11, SaverStep::End}}},
        {"the count going on from 0 is an input too",
         {{on1, 70, 65024, SaverStep::Start}, {on1, 0, 0, SaverStep::End}}},
        {"off never starts", {{off3, 180, 1, SaverStep::None}, {off3, 65000, 1, SaverStep::None}}},
        {"turned off while running ends it", {{on3, 200, 1, SaverStep::Start}, {off3, 201, 1, SaverStep::End}}},
        {"after the end it waits the whole time again",
         {{on1, 60, 1, SaverStep::Start}, {on1, 0, 2, SaverStep::End}, {on1, 59, 2, SaverStep::None},
          {on1, 60, 2, SaverStep::Start}}},
    };
    for (const Case& c : cases) {
        // One timer lives through all steps of a case, as each answer depends on the steps before
        // it.
        SaverTimer timer;
        bool running = false;
        int n = 0;
        for (const Step& s : c.steps) {
            EXPECT_EQ(int(timer.step(s.settings, s.seconds, s.inputs)), int(s.expected)) << c.what << ", step " << n;
            // None leaves the state as it was; Start sets it and End clears it.
            if (s.expected != SaverStep::None) running = s.expected == SaverStep::Start;
            EXPECT_EQ(timer.running(), running) << c.what << ", step " << n;
            ++n;
        }
    }
}

// The whole state as one text, so that a single comparison covers corners, direction and colour,
// and a failure prints them all.
std::string place(const BouncingBox& b) {
    return std::to_string(b.at.x1) + "," + std::to_string(b.at.y1) + "-" + std::to_string(b.at.x2) + "," +
           std::to_string(b.at.y2) + " d" + std::to_string(b.dx) + "," + std::to_string(b.dy) + " c" +
           std::to_string(b.colourIndex);
}

BouncingBox boxAt(int x1, int y1, int dx, int dy, int colour) {
    BouncingBox b;
    // The corners are inclusive, hence the -1: a box 40 wide at 100 ends at 139.
    b.at = {x1, y1, x1 + BOX_SIDE - 1, y1 + BOX_SIDE - 1};
    b.dx = dx, b.dy = dy, b.colourIndex = colour;
    return b;
}

TEST(BouncingBox, StartsLeftOfTheMiddleGoingRightAndDownInRed) {
    // A centred box would stand at 300,220 here and at 492,364 on the larger screen; both starts
    // lie 51 left of that and 37 above.
    EXPECT_EQ(place(firstBox({0, 0, 639, 479})), "249,183-288,222 d4,4 c0");
    EXPECT_EQ(place(firstBox({0, 0, 1023, 767})), "441,327-480,366 d4,4 c0");
    // The c in the text is only an index into this table, so the colour itself is checked apart.
    EXPECT_EQ(BOX_COLOURS[0], 39) << "the red ramp's full hue";
}

TEST(BouncingBox, TurnsAtEachEdgeItWouldCrossAndTakesTheNextColour) {
    const Rect screen{0, 0, 639, 479};
    struct Case {
        const char* what;
        BouncingBox from;
        const char* to;
    };
    // From 598 a step of 4 would put the right side at 641, past 639: the box is set back to 600,
    // turns and takes the next colour. From 596 it ends on 639 exactly and goes on unchanged. In
    // the corner both directions turn but the index moves once, from 5 round to 0.
    const Case cases[] = {
        {"in the open", boxAt(100, 50, 4, 4, 2), "104,54-143,93 d4,4 c2"},
        {"up and left", boxAt(100, 50, -4, -4, 2), "96,46-135,85 d-4,-4 c2"},
        {"onto the right edge exactly", boxAt(596, 50, 4, 4, 1), "600,54-639,93 d4,4 c1"},
        {"past the right edge", boxAt(598, 50, 4, 4, 1), "600,54-639,93 d-4,4 c2"},
        {"past the left edge", boxAt(2, 50, -4, 4, 1), "0,54-39,93 d4,4 c2"},
        {"past the bottom", boxAt(100, 438, 4, 4, 3), "104,440-143,479 d4,-4 c4"},
        {"past the top", boxAt(100, 1, 4, -4, 3), "104,0-143,39 d4,4 c4"},
        {"into a corner: one new colour", boxAt(598, 438, 4, 4, 5), "600,440-639,479 d-4,-4 c0"},
    };
    for (const Case& c : cases) EXPECT_EQ(place(nextBox(c.from, screen)), c.to) << c.what;
}

TEST(BouncingBox, StaysOnTheScreenForAnyNumberOfSteps) {
    for (const Rect screen : {Rect{0, 0, 639, 479}, Rect{0, 0, 799, 599}, Rect{0, 0, 1023, 767}}) {
        BouncingBox b = firstBox(screen);
        int bounces = 0;
        for (int i = 0; i < 5000; ++i) {
            const BouncingBox next = nextBox(b, screen);
            // A colour change marks a bounce, so a corner counts as one.
            bounces += next.colourIndex != b.colourIndex;
            b = next;
            ASSERT_TRUE(b.at.x1 >= 0 && b.at.y1 >= 0 && b.at.x2 <= screen.x2 && b.at.y2 <= screen.y2) << place(b);
            // Catches a turn that sets back one side of the box without the other.
            ASSERT_EQ(b.at.width(), BOX_SIDE);
        }
        // At 4 pixels a step, 5000 steps cover 20000 pixels each way; the widest screen leaves 984
        // across and 728 down, so about 20 and 27 turns.
        EXPECT_GT(bounces, 20) << "it goes all over the screen";
    }
}

} // namespace
