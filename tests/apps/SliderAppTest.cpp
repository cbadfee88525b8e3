// The slider example in the whole shell: started from the desktop's menu and as the program the
// kernel starts after the desktop, its window, sliders and read-outs at their places on a
// 640 x 480 screen, "255" in every read-out after the first slice, a dragged thumb with its
// read-out following, and its end by the close box.
#include "tests/apps/AppRun.h"

#include <functional>
#include <string>

namespace {

using namespace app_run;

constexpr const char* NAME = "Slider Test Program";
constexpr int MENU_ENTRY = 4;
constexpr int WX = 219, WY = 64, WW = 200, WH = 250; // centred on 640 x 480
constexpr int SLIDER_X[3] = {269, 319, 369};
constexpr int SLIDER_Y = 114, TRACK = 125;
constexpr int READOUT_X[3] = {259, 309, 359};
constexpr int READOUT_Y = 264, READOUT_W = 39;

// The raised thumb whose top stands `thumb` pixels below the track's top.
std::string thumbFault(const Picture& p, int x, int thumb) {
    const int t = SLIDER_Y + thumb;
    struct Expect {
        int x, y;
        uint8_t index;
    };
    const Expect expects[] = {{x, t, 15},          {x + 18, t, 15},     {x, t + 9, 15},     {x + 5, t + 9, 8},
                              {x + 18, t + 5, 8},  {x + 19, t + 5, 0},  {x + 7, t + 10, 0}, {x + 9, t + 4, 7}};
    for (const Expect& e : expects)
        if (p.at(e.x, e.y) != e.index)
            return "(" + std::to_string(e.x) + "," + std::to_string(e.y) + ") is " + std::to_string(p.at(e.x, e.y)) +
                   ", not " + std::to_string(e.index);
    return "";
}

// The read-out's inside as text: one character a pixel, '#' for the text's black.
std::string readout(const Picture& p, int i) {
    std::string s;
    for (int y = READOUT_Y + 2; y <= READOUT_Y + 14; ++y)
        for (int x = READOUT_X[i] + 2; x <= READOUT_X[i] + READOUT_W - 2; ++x) s += p.at(x, y) == 0 ? '#' : '.';
    return s;
}
// Ink in the field's outer columns: the default text, wider than the field, has some; a
// centred number has none.
int inkAtTheSides(const Picture& p, int i) {
    return countOf(p, 0, READOUT_X[i] + 2, READOUT_Y + 2, READOUT_X[i] + 8, READOUT_Y + 14) +
           countOf(p, 0, READOUT_X[i] + READOUT_W - 8, READOUT_Y + 2, READOUT_X[i] + READOUT_W - 2, READOUT_Y + 14);
}

std::string moveTo(int x, int y, int reads) {
    return "move " + std::to_string(x) + " " + std::to_string(y) + "\nwait " + std::to_string(reads) + "\n";
}

// From the start: every read-out "255" and alike; slider 2 dragged to a thumb of 60 (121) and
// on to the bottom (0), each read-out change seen with its thumb; then back to the top gives
// the first read-out's picture again.
void expectStory(AppRun& run, const std::function<Picture(const std::string&)>& picture, const std::string& when) {
    (void)run;
    const Picture start = picture("start");
    EXPECT_EQ(windowEdgesFault(start, WX, WY, WW, WH), "") << when;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(thumbFault(start, SLIDER_X[i], 0), "") << when << ": slider " << i;
        EXPECT_EQ(inkAtTheSides(start, i), 0) << when << ": read-out " << i << " still shows the default text";
        EXPECT_GT(countOf(start, 0, READOUT_X[i] + 2, READOUT_Y + 2, READOUT_X[i] + READOUT_W - 2, READOUT_Y + 14), 0)
            << when << ": read-out " << i << " is empty";
        EXPECT_EQ(readout(start, i), readout(start, 0)) << when << ": read-outs 0 and " << i << " differ";
    }
    const Picture middle = picture("middle");
    EXPECT_EQ(thumbFault(middle, SLIDER_X[1], 60), "") << when;
    EXPECT_EQ(thumbFault(middle, SLIDER_X[0], 0), "") << when;
    EXPECT_NE(readout(middle, 1), readout(start, 1)) << when << ": the read-out did not follow its thumb";
    EXPECT_EQ(readout(middle, 0), readout(start, 0)) << when;
    EXPECT_EQ(readout(middle, 2), readout(start, 2)) << when;
    const Picture bottom = picture("bottom");
    EXPECT_EQ(thumbFault(bottom, SLIDER_X[1], TRACK - 10), "") << when << ": the thumb stops at the track's end";
    EXPECT_NE(readout(bottom, 1), readout(middle, 1)) << when;
    EXPECT_LT(countOf(bottom, 0, READOUT_X[1] + 2, READOUT_Y + 2, READOUT_X[1] + READOUT_W - 2, READOUT_Y + 14),
              countOf(start, 0, READOUT_X[1] + 2, READOUT_Y + 2, READOUT_X[1] + READOUT_W - 2, READOUT_Y + 14))
        << when << ": \"0\" has less ink than \"255\"";
    const Picture top = picture("top");
    EXPECT_EQ(thumbFault(top, SLIDER_X[1], 0), "") << when;
    EXPECT_EQ(readout(top, 1), readout(start, 1)) << when << ": back at the top it reads 255 again";
}

// The drag of slider 2: grabbed at its thumb, its pointer 65 then 300 below the track's top
// (clamped), then above it; each shot six mouse reads after the move.
std::string dragStory(const std::function<std::string(const std::string&)>& shot) {
    const int x = SLIDER_X[1] + 10;
    return moveTo(x, SLIDER_Y + 5, 20) + "down\nwait 5\n" + moveTo(x, SLIDER_Y + 65, 6) + shot("middle") +
           moveTo(x, SLIDER_Y + TRACK + 2, 6) + shot("bottom") + moveTo(x, SLIDER_Y - 2, 6) + shot("top") +
           "up\nwait 20\n";
}

class SliderRun : public AppRun {
protected:
    std::function<Picture(const std::string&)> pictures() {
        return [this](const std::string& n) { return picture(n); };
    }
    std::function<std::string(const std::string&)> shots() {
        return [this](const std::string& n) { return shot(n); };
    }
    std::string closeBox() { return click(WX + WW - 15, WY + 13) + "wait 200\n" + ASIDE; }
};

TEST_F(SliderRun, FromTheMenuItsReadOutsShow255AfterTheFirstSliceAndFollowADraggedThumbUntilTheCloseBoxEndsIt) {
    run(std::string(BOOT) + ASIDE + shot("desktop") + startFromMenu(MENU_ENTRY) + ASIDE + shot("start") +
        dragStory(shots()) + ASIDE + closeBox() + shot("ended") + SHUT_DOWN);
    expectStory(*this, pictures(), "from the menu");
    EXPECT_EQ(differing(picture("ended"), picture("desktop")), 0) << "no ghost of the window, no task button";
    EXPECT_TRUE(logged(NAME, "succesfully loaded."));
    EXPECT_TRUE(logged(NAME, "succesfully unloaded."));
}

TEST_F(SliderRun, AsTheAutoRunProgramItStandsAtTheSamePlaceAndItsReadOutsFollowTheirThumbs) {
    setAutoRun("Programs\\SLIDER\\SLIDER.EXE");
    run(std::string(BOOT) + "wait 100\n" + ASIDE + shot("start") + dragStory(shots()) + ASIDE + closeBox() +
        shot("ended") + SHUT_DOWN);
    expectStory(*this, pictures(), "as the auto-run program");
    EXPECT_EQ(taskButtonPixels(picture("ended")), 0);
    EXPECT_TRUE(logged(NAME, "succesfully unloaded."));
}

// Hidden, the window puts back what it covered; a drag where a slider was draws nothing there.
TEST_F(SliderRun, HiddenItPutsBackWhatItCoveredAndADragWhereASliderWasDrawsNothing) {
    useHider();
    run(std::string(BOOT) + ASIDE + shot("desktop") + startFromMenu(MENU_ENTRY) + ASIDE + shot("shown") + HIDE + ASIDE +
        shot("hidden") + dragStory(shots()) + ASIDE + shot("later") + SHUT_DOWN);
    const Picture desktop = picture("desktop"), hidden = picture("hidden");
    EXPECT_EQ(thumbFault(picture("shown"), SLIDER_X[1], 0), "") << "before it is hidden";
    EXPECT_EQ(differingIn(hidden, desktop, WX, WY, WX + WW, WY + WH), 0) << "what the window covered is not put back";
    EXPECT_EQ(differing(picture("later"), hidden), 0) << "a drag drew where a slider was";
}

} // namespace
