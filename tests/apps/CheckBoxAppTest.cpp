// The check box example in the whole shell: started from the desktop's menu and as the program
// the kernel starts after the desktop, its four boxes and eight buttons at their places on a
// 640 x 480 screen, boxes toggled by clicks on them and set by their column's buttons, the
// states kept through a drag by the title bar, and its end by the close box.
#include "tests/apps/AppRun.h"

#include <array>
#include <string>
#include <vector>

namespace {

using namespace app_run;

constexpr const char* NAME = "CheckBox Dizo20 Example";
constexpr int MENU_ENTRY = 5;
constexpr int START_X = 219, START_Y = 139; // 200 x 100, centred on 640 x 480

enum class Look { Off, On, Pressed, Wrong };
using Looks = std::array<Look, 4>;
constexpr Look O = Look::Off, I = Look::On;

const char* lookName(Look l) { return l == O ? "off" : l == I ? "on" : l == Look::Pressed ? "pressed" : "not a box"; }
std::string names(const Looks& looks) {
    std::string s;
    for (Look l : looks) s += std::string(lookName(l)) + " ";
    return s;
}

// Where the controls of a window at (wx, wy) stand.
struct Layout {
    int wx, wy;
    int boxX(int i) const { return wx + 20 + 40 * i; }
    int boxY() const { return wy + 50; }
    int buttonX(int i) const { return wx + 10 + 40 * i; }
    int onY() const { return wy + 30; }
    int offY() const { return wy + 70; }
    // A click near the lower right corner of a box or a button leaves the pointer off the
    // pixels the looks are read from.
    std::string clickBox(int i) const { return click(boxX(i) + 11, boxY() + 11); }
    std::string clickOn(int i) const { return click(buttonX(i) + 26, onY() + 12); }
    std::string clickOff(int i) const { return click(buttonX(i) + 26, offY() + 12); }
    std::string clickCloseBox() const { return click(wx + 200 - 15, wy + 13); }
};

// The sunken frame (dark grey, white, grey and black rings) and what is inside it.
Look boxLook(const Picture& p, int x, int y) {
    // Read away from the lower right corner, where the pointer of a press stands.
    if (p.at(x, y) != 8 || p.at(x + 1, y + 1) != 0 || p.at(x + 12, y) != 15 || p.at(x, y + 12) != 15 ||
        p.at(x + 12, y + 5) != 15 || p.at(x + 5, y + 12) != 15 || p.at(x + 11, y + 4) != 7 ||
        p.at(x + 4, y + 11) != 7 ||
        p.at(x + 6, y) != 8 || p.at(x, y + 6) != 8)
        return Look::Wrong;
    const uint8_t corner = p.at(x + 3, y + 3), centre = p.at(x + 6, y + 6), arm = p.at(x + 6, y + 4),
                  rim = p.at(x + 5, y + 5);
    if (corner == 15 && centre == 15 && arm == 15) return Look::Off;
    if (corner == 15 && centre == 0 && arm == 0 && rim == 0) return Look::On;
    if (corner == 7 && centre == 7) return Look::Pressed;
    return Look::Wrong;
}

Looks looksOf(const Picture& p, const Layout& at) {
    Looks looks{};
    for (int i = 0; i < 4; ++i) looks[size_t(i)] = boxLook(p, at.boxX(i), at.boxY());
    return looks;
}

// A raised 30 x 15 button of the default colours: white and black outer ring, grey face and
// dark grey inner shadow, with a black caption inside.
std::string buttonFault(const Picture& p, int x, int y) {
    const int r = x + 30, b = y + 15;
    struct Expect {
        int x, y;
        uint8_t index;
    };
    const Expect expects[] = {{x, y, 15},         {r - 1, y, 15},     {x, b - 1, 15},     {r, b, 0},
                              {r, y, 0},          {x, b, 0},          {x + 1, y + 1, 7},  {r - 1, b - 1, 8},
                              {r - 1, y + 1, 8},  {x + 3, y + 3, 7},  {r - 3, b - 3, 7}};
    for (const Expect& e : expects)
        if (p.at(e.x, e.y) != e.index)
            return "(" + std::to_string(e.x) + "," + std::to_string(e.y) + ") is " + std::to_string(p.at(e.x, e.y)) +
                   ", not " + std::to_string(e.index);
    if (countOf(p, 0, x + 2, y + 2, r - 2, b - 2) == 0) return "no caption";
    if (p.at(x - 1, y + 7) == 15 || p.at(r + 1, y + 7) == 0) return "the button is wider than 30";
    return "";
}

void expectLayout(const Picture& p, const Layout& at, const Looks& looks, const std::string& when) {
    ASSERT_EQ(p.width, 640) << when;
    EXPECT_EQ(names(looksOf(p, at)), names(looks)) << when;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(buttonFault(p, at.buttonX(i), at.onY()), "") << when << ": on-button " << i;
        EXPECT_EQ(buttonFault(p, at.buttonX(i), at.offY()), "") << when << ": off-button " << i;
    }
}

using CheckBoxRun = AppRun;

TEST_F(CheckBoxRun, FromTheMenuItsBoxesToggleByClicksAndByTheirColumnsButtonsAndKeepTheirStatesThroughADrag) {
    const Layout at{START_X, START_Y};
    struct Step {
        std::string action;
        Looks after;
    };
    const std::vector<Step> steps = {
        {at.clickBox(1), {O, I, O, O}},
        {at.clickOn(2), {O, I, I, O}},
        {at.clickOn(2), {O, I, I, O}}, // on again for a box that is on
        {at.clickOff(1), {O, O, I, O}},
        {at.clickBox(2), {O, O, O, O}},
        {at.clickOn(3), {O, O, O, I}},
        {at.clickOff(0), {O, O, O, I}}, // off again for a box that is off
        {at.clickOn(0), {I, O, O, I}},
        {at.clickBox(3), {I, O, O, O}},
        {at.clickOn(1), {I, I, O, O}},
    };
    std::string script =
        std::string(BOOT) + ASIDE + shot("desktop") + startFromMenu(MENU_ENTRY) + ASIDE + shot("start");
    for (size_t i = 0; i < steps.size(); ++i) script += steps[i].action + ASIDE + shot("step" + std::to_string(i));
    // The title bar grabbed 60, 10 from the corner and let go 40 left of and 30 above it.
    const Layout moved{START_X - 40, START_Y - 30};
    script += "move 279 149\ndown\nwait 20\nmove 259 134\nwait 20\nmove 239 119\nwait 20\nup\nwait 20\n" +
              std::string(ASIDE) + shot("moved") + moved.clickBox(0) + ASIDE + shot("afterMove") +
              moved.clickCloseBox() + "wait 200\n" + ASIDE + shot("ended") + SHUT_DOWN;
    run(script);

    const Picture desktop = picture("desktop");
    expectLayout(picture("start"), at, {O, O, O, O}, "at the start");
    EXPECT_EQ(windowEdgesFault(picture("start"), START_X, START_Y, 200, 100), "");
    for (size_t i = 0; i < steps.size(); ++i)
        expectLayout(picture("step" + std::to_string(i)), at, steps[i].after, "step " + std::to_string(i));
    expectLayout(picture("moved"), moved, {I, I, O, O}, "after the drag");
    EXPECT_EQ(windowEdgesFault(picture("moved"), moved.wx, moved.wy, 200, 100), "");
    expectLayout(picture("afterMove"), moved, {O, I, O, O}, "a click after the drag");
    EXPECT_EQ(differing(picture("ended"), desktop), 0) << "no ghost of the window, no hole, no task button";
    EXPECT_TRUE(logged(NAME, "succesfully loaded."));
}

// Started after the desktop, it stands at the same place; a press over a box turns it grey and
// its release toggles it; a press over an on box dragged out turns it off as the pointer
// leaves; the close box ends it.
TEST_F(CheckBoxRun, AsTheAutoRunProgramItStandsAtItsPlaceAPressShowsGreyAndLeavingWithTheButtonHeldToggles) {
    setAutoRun("Programs\\CHECKBOX\\CHECKBOX.EXE");
    const Layout at{START_X, START_Y};
    const int bx = at.boxX(2) + 11, by = at.boxY() + 11;
    const std::string press = "move " + std::to_string(bx) + " " + std::to_string(by) + "\nwait 20\ndown\nwait 20\n";
    run(std::string(BOOT) + "wait 100\n" + ASIDE + shot("start") + press + shot("pressed") + "up\nwait 20\n" + ASIDE +
        shot("released") + press + "move " + std::to_string(bx) + " " + std::to_string(by + 40) + "\nwait 20\n" +
        shot("draggedOut") + "up\nwait 20\n" + ASIDE + shot("letGo") + at.clickCloseBox() + "wait 200\n" + ASIDE +
        shot("ended") + SHUT_DOWN);

    expectLayout(picture("start"), at, {O, O, O, O}, "at the start");
    EXPECT_EQ(windowEdgesFault(picture("start"), START_X, START_Y, 200, 100), "");
    EXPECT_EQ(names(looksOf(picture("pressed"), at)), names({O, O, Look::Pressed, O})) << "held over box 2";
    expectLayout(picture("released"), at, {O, O, I, O}, "released over box 2");
    EXPECT_EQ(names(looksOf(picture("draggedOut"), at)), names({O, O, O, O}))
        << "box 2 turns off as the pointer leaves";
    expectLayout(picture("letGo"), at, {O, O, O, O}, "let go outside");
    EXPECT_GT(taskButtonPixels(picture("letGo")), 0) << "no task button while it runs";
    const Picture ended = picture("ended");
    EXPECT_EQ(taskButtonPixels(ended), 0) << "the close box did not end it";
    EXPECT_EQ(countOf(ended, ended.at(5, 200), START_X, START_Y, START_X + 200, START_Y + 100), 201 * 101)
        << "the window is still on the screen";
}

// Hidden, the window puts back what it covered; presses where its boxes and buttons were draw
// nothing there.
TEST_F(CheckBoxRun, HiddenItPutsBackWhatItCoveredAndPressesWhereItsControlsWereDrawNothing) {
    useHider();
    const Layout at{START_X, START_Y};
    run(std::string(BOOT) + ASIDE + shot("desktop") + startFromMenu(MENU_ENTRY) + ASIDE + shot("shown") + HIDE + ASIDE +
        shot("hidden") + at.clickBox(1) + at.clickOn(2) + at.clickOff(3) + at.clickCloseBox() + ASIDE + shot("later") +
        SHUT_DOWN);
    const Picture desktop = picture("desktop"), hidden = picture("hidden");
    expectLayout(picture("shown"), at, {O, O, O, O}, "before it is hidden");
    EXPECT_EQ(differingIn(hidden, desktop, START_X, START_Y, START_X + 200, START_Y + 100), 0)
        << "what the window covered is not put back";
    // The task bar still shows the program's button: it was not ended.
    EXPECT_EQ(differing(picture("later"), hidden), 0) << "a press drew where a control was";
}

// Hidden between a press on a button and its release (as the task bar's button hides it when
// the press lies over both) and never shown again, the window has given the pressed face back:
// the shell powers off holding no block of extended memory and no program.
TEST_F(CheckBoxRun, HiddenWhileAButtonIsHeldItKeepsNoFaceAndThePowerOffLeavesNoXmsHandle) {
    useHider();
    const Layout at{START_X, START_Y};
    const std::string off0 = std::to_string(at.buttonX(0) + 15) + " " + std::to_string(at.offY() + 7);
    testing_support::writeFile(dir / "run.scr", std::string(BOOT) + startFromMenu(MENU_ENTRY) + "move " + off0 +
                                                    "\nwait 20\ndown\nwait 20\n" + HIDE + "wait 20\nup\nwait 20\n" +
                                                    SHUT_DOWN);
    const fs::path report = dir / "report.txt";
    ASSERT_EQ(testing_support::runMorvel({"--headless", "--timeout-polls", "500000", "--drive", drive.string(),
                                          "--script", (dir / "run.scr").string()},
                                         dir, "MORVEL_LEFTOVERS=" + testing_support::quoted(report.string())),
              0)
        << readFile(dir / "stderr.txt");
    const std::vector<std::string> lines = testing_support::lines(readFile(report));
    ASSERT_FALSE(lines.empty()) << "no report";
    EXPECT_NE(lines[0].find(", 0 XMS handles ("), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(", 0 program images"), std::string::npos) << lines[0];
}

} // namespace
