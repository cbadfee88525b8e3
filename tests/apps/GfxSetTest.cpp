// The Graphics Settings panel in the whole shell: started from the desktop's menu and as the
// program the kernel starts after the desktop, its window, buttons, tab strip and driver lines
// at their places on a 640 x 480 screen, the pages switched by a press on a tab, the driver
// asked again at every drawing of the "Global" page, and its end by Cancel and by the close box.
#include "tests/apps/AppRun.h"

#include "apps/gfxset/DriverLine.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace app_run;

constexpr const char* NAME = "Graphics Settings";
constexpr int MENU_ENTRY = 1;
constexpr int WX = 144, WY = 39, WW = 350, WH = 300; // centred on 640 x 480
constexpr int TX = 159, TY = 79, TW = 320, TH = 215;  // the tab strip
constexpr int OK_X = 308, CANCEL_X = 368, APPLY_X = 428, BUTTONS_Y = 307;
constexpr int LINE_X = 184, LINE_Y[3] = {189, 201, 213};
// Colors,1 to 4 of the system's registry, and the ramp of the gradient buttons' outline.
constexpr uint8_t FACE = 9, SHADOW = 8, HIGHLIGHT = 15;
constexpr uint8_t BUTTON_OUTLINE = 1 * 16 + 2;
constexpr uint8_t TEXT = 0;

struct Probe {
    int x, y;
    uint8_t index;
};
std::string probesFault(const Picture& p, const std::vector<Probe>& probes) {
    for (const Probe& e : probes)
        if (p.at(e.x, e.y) != e.index)
            return "(" + std::to_string(e.x) + "," + std::to_string(e.y) + ") is " + std::to_string(p.at(e.x, e.y)) +
                   ", not " + std::to_string(e.index);
    return "";
}

// The strip's rounded page: its body, edges and corners at (TX, TY) sized TW x TH.
std::string stripFault(const Picture& p) {
    const int R = TX + TW, B = TY + TH;
    return probesFault(p, {{TX + 100, B - 10, FACE},
                           {TX, TY + 22, HIGHLIGHT},
                           {TX, B - 5, HIGHLIGHT},
                           {TX + 1, TY + 21, HIGHLIGHT},
                           {TX + 2, TY + 19, HIGHLIGHT},
                           {TX + 3, B - 1, SHADOW},
                           {R - 5, B - 1, SHADOW},
                           {R - 1, TY + 21, SHADOW},
                           {R - 2, TY + 20, SHADOW},
                           {TX + 5, B, FACE},
                           {R - 5, B, FACE},
                           {R, TY + 23, FACE},
                           {R, B - 5, FACE}}) +
           (p.at(TX - 1, TY + 100) == HIGHLIGHT || p.at(R + 1, TY + 100) == FACE ? "wider than 320" : "");
}

// Each gradient button's dark outline with open corners, 60 x 20.
std::string buttonsFault(const Picture& p) {
    for (int bx : {OK_X, CANCEL_X, APPLY_X}) {
        const std::string fault = probesFault(p, {{bx + 1, BUTTONS_Y, BUTTON_OUTLINE},
                                                  {bx, BUTTONS_Y + 1, BUTTON_OUTLINE},
                                                  {bx + 59, BUTTONS_Y + 20, BUTTON_OUTLINE},
                                                  {bx + 60, BUTTONS_Y + 19, BUTTON_OUTLINE}});
        if (!fault.empty()) return "button at " + std::to_string(bx) + ": " + fault;
        if (p.at(bx, BUTTONS_Y) == BUTTON_OUTLINE) return "button at " + std::to_string(bx) + ": a closed corner";
    }
    return "";
}

// The text pixels of a band of rows: the leftmost column, and the top and bottom rows.
struct Extent {
    int left = -1, top = -1, bottom = -1, count = 0;
};
Extent textIn(const Picture& p, int x1, int y1, int x2, int y2) {
    Extent e;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (p.at(x, y) == TEXT) {
                if (e.left < 0 || x < e.left) e.left = x;
                if (e.top < 0) e.top = y;
                e.bottom = y;
                ++e.count;
            }
    return e;
}

// The three driver lines, each in its own 12-row label at x = 184.
void expectDriverLines(const Picture& p, const std::string& when) {
    for (int y : LINE_Y) {
        const Extent e = textIn(p, LINE_X - 5, y, LINE_X + 250, y + 11);
        ASSERT_GT(e.count, 0) << when << ": no driver line at y " << y;
        EXPECT_GE(e.left, LINE_X + 3) << when << ", line at " << y;
        EXPECT_LE(e.left, LINE_X + 5) << when << ", line at " << y;
    }
    // The flat labels' faces, their default 7 three shades on, in one block from y 189 to 225.
    constexpr uint8_t LABEL_FACE = 7 + 3;
    EXPECT_EQ(probesFault(p, {{LINE_X + 200, LINE_Y[0] + 1, LABEL_FACE},
                              {LINE_X + 1, LINE_Y[1] + 6, LABEL_FACE},
                              {LINE_X + 249, LINE_Y[1] + 6, LABEL_FACE},
                              {LINE_X + 200, LINE_Y[2] + 11, LABEL_FACE}}),
              "")
        << when;
    for (const Probe& outside : std::vector<Probe>{{LINE_X + 200, LINE_Y[0] - 1, 0},
                                                   {LINE_X - 1, LINE_Y[1] + 6, 0},
                                                   {LINE_X + 251, LINE_Y[1] + 6, 0},
                                                   {LINE_X + 200, LINE_Y[2] + 13, 0}})
        EXPECT_NE(p.at(outside.x, outside.y), LABEL_FACE) << when << ": the labels reach (" << outside.x << ","
                                                          << outside.y << ")";
    // Each line's text stands at the same height in its own label.
    const int offset = textIn(p, LINE_X, LINE_Y[0], LINE_X + 250, LINE_Y[0] + 11).top - LINE_Y[0];
    for (int y : LINE_Y) EXPECT_EQ(textIn(p, LINE_X, y, LINE_X + 250, y + 11).top - y, offset) << when << ", line at " << y;
}

// The tabs in the order they stand, each as the columns of its top edge (with the slants'
// first pixels) on the strip's fourth row.
std::vector<std::pair<int, int>> tabTops(const Picture& p) {
    std::vector<std::pair<int, int>> tops;
    for (int x = TX; x <= TX + TW; ++x) {
        if (p.at(x, TY + 3) != HIGHLIGHT) continue;
        if (tops.empty() || tops.back().second != x - 1)
            tops.push_back({x, x});
        else
            tops.back().second = x;
    }
    return tops;
}
std::string pressTab(const Picture& p, size_t tab) {
    const auto tops = tabTops(p);
    if (tab >= tops.size()) return "";
    return click((tops[tab].first + tops[tab].second) / 2, TY + 10);
}

int driverNameQueries(const std::string& trace) {
    int n = 0;
    for (size_t at = trace.find("> 0xa0 code=230 "); at != std::string::npos; at = trace.find("> 0xa0 code=230 ", at + 1))
        ++n;
    return n;
}

class GfxSetRun : public AppRun {
protected:
    // A first run that only shows the panel, for the tabs' places.
    Picture startPicture() {
        run(std::string(BOOT) + startFromMenu(MENU_ENTRY) + ASIDE + shot("first") + SHUT_DOWN);
        return picture("first");
    }
};

TEST_F(GfxSetRun, FromTheMenuItStandsAtItsPlacesAndTheTabsSwitchThePageAskingTheDriverAgain) {
    const Picture first = startPicture();
    const auto tops = tabTops(first);
    ASSERT_EQ(tops.size(), 4u) << "four tabs";
    // Tabs lie edge to edge: "Background" starts where "Global" ends, 27 pixels past its caption.
    EXPECT_EQ(tops[0].first, TX + 5 + 9);
    EXPECT_EQ(driverNameQueries(trace), 1) << "the driver's name is asked once per drawing of the page";

    run(std::string(BOOT) + ASIDE + shot("desktop") + startFromMenu(MENU_ENTRY) + ASIDE + shot("start") +
        pressTab(first, 1) + ASIDE + shot("background") + pressTab(first, 1) + ASIDE + shot("again") +
        pressTab(first, 2) + ASIDE + shot("colors") + pressTab(first, 0) + ASIDE + shot("global") +
        pressTab(first, 0) + ASIDE + click(CANCEL_X + 30, BUTTONS_Y + 10) + "wait 200\n" + ASIDE + shot("ended") +
        SHUT_DOWN);

    const Picture start = picture("start"), background = picture("background"), global = picture("global");
    EXPECT_EQ(windowEdgesFault(start, WX, WY, WW, WH), "");
    EXPECT_EQ(buttonsFault(start), "");
    EXPECT_EQ(stripFault(start), "");
    expectDriverLines(start, "at the start");
    // The selected tab has no line under it: the line under the row runs left and right of it.
    EXPECT_EQ(start.at(TX + 3, TY + 18), HIGHLIGHT);
    EXPECT_EQ(start.at(tops[0].first + 3, TY + 18), FACE) << "no gap under \"Global\"";
    EXPECT_EQ(start.at(tops[1].first + 3, TY + 18), HIGHLIGHT);

    EXPECT_EQ(stripFault(background), "");
    EXPECT_EQ(background.at(tops[1].first + 3, TY + 18), FACE) << "no gap under \"Background\"";
    EXPECT_EQ(background.at(tops[0].first + 3, TY + 18), HIGHLIGHT) << "\"Global\" is still selected";
    EXPECT_GT(differingIn(background, start, LINE_X - 5, LINE_Y[0], LINE_X + 250, LINE_Y[2] + 11), 0)
        << "the driver lines stay over the Background page";
    EXPECT_EQ(background.at(TX + 171 + 8 * 5 + 4, TY + 48 + 6 * 2 + 3), 37) << "no palette on the Background page";
    EXPECT_EQ(differing(picture("again"), background), 0) << "pressing the selected tab drew something";
    EXPECT_GT(differingIn(picture("colors"), background, TX + 10, TY + 30, TX + TW - 10, TY + TH - 10), 0)
        << "the Colors page is the Background page";

    EXPECT_EQ(differing(global, start), 0) << "back on \"Global\" the page is not the first one";
    EXPECT_EQ(driverNameQueries(trace), 2) << "the page drawn twice asks the driver twice; the selected tab not again";
    EXPECT_EQ(differing(picture("ended"), picture("desktop")), 0) << "Cancel did not end it without a ghost";
    EXPECT_EQ(taskButtonPixels(picture("ended")), 0);
    EXPECT_TRUE(logged(NAME, "succesfully loaded."));
}

// Started after the desktop, it stands at the same place; Ok held and left, and Apply with
// nothing chosen, change nothing but their look; its minimise and maximise boxes do nothing;
// its close box ends it.
TEST_F(GfxSetRun, AsTheAutoRunProgramOkApplyAndItsOtherTitleBoxesChangeNothingAndItsCloseBoxEndsIt) {
    setAutoRun("Programs\\GFXSET\\GFXSET.EXE");
    const int boxY = WY + 13;
    const std::string okInside = "move " + std::to_string(OK_X + 50) + " " + std::to_string(BUTTONS_Y + 15) + "\nwait 20\n";
    run(std::string(BOOT) + "wait 100\n" + ASIDE + shot("start") + okInside + "down\nwait 20\n" + shot("held") +
        "move 600 300\nwait 20\nup\nwait 20\n" + click(APPLY_X + 50, BUTTONS_Y + 15) + click(WX + WW - 30, boxY) + click(WX + WW - 45, boxY) +
        "wait 100\n" + ASIDE + shot("after") + click(WX + WW - 15, boxY) + "wait 200\n" + ASIDE + shot("ended") +
        SHUT_DOWN);

    const Picture start = picture("start");
    EXPECT_EQ(windowEdgesFault(start, WX, WY, WW, WH), "");
    EXPECT_EQ(buttonsFault(start), "");
    EXPECT_EQ(stripFault(start), "");
    expectDriverLines(start, "as the auto-run program");
    EXPECT_GT(differingIn(picture("held"), start, OK_X, BUTTONS_Y, OK_X + 60, BUTTONS_Y + 20), 0)
        << "Ok does not look pressed while held";
    EXPECT_EQ(differing(picture("after"), start), 0) << "Ok, Apply or a title box changed the screen";
    EXPECT_GT(taskButtonPixels(start), 0) << "no task button while it runs";
    const Picture ended = picture("ended");
    EXPECT_EQ(taskButtonPixels(ended), 0) << "the close box did not end it";
    EXPECT_EQ(countOf(ended, ended.at(5, 200), WX, WY, WX + WW, WY + WH), (WW + 1) * (WH + 1))
        << "the window is still on the screen";
}

// Moved by its title bar with "Background" selected, the panel keeps that tab and draws its
// page at the new place.
TEST_F(GfxSetRun, MovedItKeepsTheSelectedTabAndDrawsItsPageAtTheNewPlace) {
    const Picture first = startPicture();
    constexpr int DX = -50, DY = 10;
    run(std::string(BOOT) + startFromMenu(MENU_ENTRY) + pressTab(first, 1) + "move 250 50\nwait 20\ndown\nwait 20\nmove " +
        std::to_string(250 + DX) + " " + std::to_string(50 + DY) + "\nwait 20\nup\nwait 40\n" + ASIDE + shot("moved") +
        SHUT_DOWN);
    const Picture moved = picture("moved");
    EXPECT_EQ(windowEdgesFault(moved, WX + DX, WY + DY, WW, WH), "");
    const auto tops = tabTops(first);
    ASSERT_EQ(tops.size(), 4u);
    EXPECT_EQ(moved.at(tops[1].first + 3 + DX, TY + 18 + DY), FACE) << "\"Background\" is no longer selected";
    EXPECT_EQ(moved.at(TX + 171 + 8 * 5 + 4 + DX, TY + 48 + 6 * 2 + 3 + DY), 37) << "no palette at the new place";
    EXPECT_NE(moved.at(LINE_X + DX + 1, LINE_Y[0] + DY + 1), first.at(LINE_X + 1, LINE_Y[0] + 1))
        << "the Global page was drawn after the move";
}

// The Colors page: a row for each Colors key with a swatch of the colour its readers draw
// (a ramp key's swatch in the shade of its element), read from the registry (two keys changed
// here, one of them to a ramp that is not there, which the row and the detail line point out
// and a pick in the palette puts right).
const std::string COLORS_TAB = click(340, 89);
std::string keyRow(int row) { return click(TX + 60, TY + 47 + 12 * row + 6); }
std::string gridCell(int index) { return click(TX + 180 + 7 * (index % 16) + 3, TY + 47 + 4 * (index / 16) + 2); }
Probe swatch(int row, uint8_t index) { return Probe{TX + 20 + 140 - 13 + 6, TY + 47 + 12 * row + 5, index}; }
constexpr int PREVIEW_TITLE_X = TX + 177 + 60, PREVIEW_TITLE_Y = TY + 131 + 4;
constexpr int PREVIEW_FACE_X = TX + 177 + 20, PREVIEW_FACE_Y = TY + 131 + 30;

std::string setColour(std::string text, int key, const std::string& from, const std::string& to) {
    const std::string entry = "," + std::to_string(key) + ",= ";
    const size_t at = text.find(entry + from + ",");
    EXPECT_NE(at, std::string::npos) << entry << from;
    if (at != std::string::npos) text.replace(at, entry.size() + from.size(), entry + to);
    return text;
}

TEST_F(GfxSetRun, TheColorsPageShowsEachKeyAsItsReadersTakeItAndPointsOutOneTheyCannotUse) {
    const fs::path reg = drive / "MORVEL" / "DATA" / "MORVEL.REG";
    testing_support::writeFile(reg, setColour(setColour(readFile(reg), 7, "126", "203"), 2, "8", "20"));
    run(std::string(BOOT) + startFromMenu(MENU_ENTRY) + COLORS_TAB + ASIDE + shot("colors") + keyRow(1) + ASIDE +
        shot("selected") + gridCell(12 * 16 + 9) + ASIDE + shot("put-right") + click(OK_X + 30, BUTTONS_Y + 10) + "wait 200\n" + SHUT_DOWN);
    const Picture colors = picture("colors");
    EXPECT_EQ(probesFault(colors, {swatch(0, 9 * 16 + 10), swatch(1, (20 * 16 + 5) & 0xFF), swatch(2, 15),
                                   swatch(3, 1 * 16 + 11), swatch(4, 7 * 16 + 14), swatch(6, 203), swatch(8, 126),
                                   swatch(9, 15)}),
              "");
    // The preview: the title bar in shade 5 of the title's ramp as the windows compute it, the
    // face in shade 10 of the frame's.
    EXPECT_EQ(colors.at(PREVIEW_TITLE_X, PREVIEW_TITLE_Y), (20 * 16 + 5) & 0xFF);
    EXPECT_EQ(colors.at(PREVIEW_FACE_X, PREVIEW_FACE_Y), 9 * 16 + 10);
    for (const char* text : {"1 Frame, faces", "ramp 9", "ramp 20!", "index 203", "11 Title stripes", "index 126",
                             "As a ramp: window frames, buttons, labels", "As an index: tabs, older windows",
                             "Colors,2 holds 20, no ramp: pick one in the palette."})
        EXPECT_NE(trace.find(text), std::string::npos) << text;
    // The selected row stands out; the first is plain again.
    const Picture selected = picture("selected");
    EXPECT_EQ(selected.at(TX + 20, TY + 47 + 12 + 6), 15);
    EXPECT_EQ(selected.at(TX + 20, TY + 47 + 6), 7);
    EXPECT_EQ(colors.at(TX + 20, TY + 47 + 6), 15);
    // A ramp picked puts the key right, and Ok stores it.
    EXPECT_EQ(probesFault(picture("put-right"), {swatch(1, 12 * 16 + 5)}), "");
    EXPECT_NE(trace.find("ramp 12", trace.find("ramp 20!")), std::string::npos);
    EXPECT_NE(readFile(reg).find(",2,= 12,"), std::string::npos);
}

// A driver line is the prefix and the answer, cut to the label's text; the driver may answer
// with up to 257 characters, and nothing is written past the label's 99 and its NUL.
TEST(GfxSetDriverLine, PrefixAndAnswerAreCutToTheLabelsText) {
    const std::string longAnswer(257, 'v');
    struct Case {
        const char* prefix;
        const char* answer;
        std::string expected;
    };
    const Case cases[] = {
        {"Driver Name: ", "VGA/VESA graphics driver", "Driver Name: VGA/VESA graphics driver"},
        {"Driver Version: ", "", "Driver Version: "},
        {"Driver Version: ", nullptr, "Driver Version: "},
        {"Current Resolution: ", longAnswer.c_str(), "Current Resolution: " + std::string(99 - 20, 'v')},
    };
    for (const Case& c : cases) {
        char text[99 + 1 + 8];
        std::memset(text, '#', sizeof text);
        gfxset::composeDriverLine(text, 99, c.prefix, c.answer);
        EXPECT_EQ(std::string(text), c.expected) << c.prefix;
        EXPECT_EQ(std::string(text + 100, 8), std::string(8, '#')) << c.prefix << ": written past the text";
    }
}

// Hidden, the window puts back what it covered; a press where a tab was draws nothing.
TEST_F(GfxSetRun, HiddenItPutsBackWhatItCoveredAndAPressWhereATabWasDrawsNothing) {
    const Picture first = startPicture();
    useHider();
    run(std::string(BOOT) + ASIDE + shot("desktop") + startFromMenu(MENU_ENTRY) + ASIDE + HIDE + ASIDE +
        shot("hidden") + pressTab(first, 2) + ASIDE + shot("later") + SHUT_DOWN);
    const Picture hidden = picture("hidden");
    EXPECT_EQ(differingIn(hidden, picture("desktop"), WX, WY, WX + WW, WY + WH), 0)
        << "what the window covered is not put back";
    EXPECT_EQ(differing(picture("later"), hidden), 0) << "a press drew where a tab was";
}

// ---- the screen mode of the next start ---------------------------------------------------

// A click on the Resolution box's mode steps it; the buttons at their places.
const std::string NEXT_MODE = click(TX + 172 + 63, TY + 50 + 6);
const std::string APPLY = click(APPLY_X + 30, BUTTONS_Y + 10), OK = click(OK_X + 30, BUTTONS_Y + 10) + "wait 200\n",
                  CANCEL = click(CANCEL_X + 30, BUTTONS_Y + 10) + "wait 200\n";
const std::string CLOSE_BOX = click(WX + WW - 15, WY + 13) + "wait 200\n";

class GfxSetMode : public GfxSetRun {
protected:
    fs::path reg() const { return drive / "MORVEL" / "DATA" / "MORVEL.REG"; }
    std::string registry() const { return readFile(reg()); }
    std::string withMode(const std::string& mode) const {
        std::string text = registry();
        const std::string key = ",Resolution,= 640x480x256,";
        const size_t at = text.find(key);
        EXPECT_NE(at, std::string::npos);
        if (at != std::string::npos) text.replace(at, key.size(), ",Resolution,= " + mode + ",");
        return text;
    }
    bool ended() const { return logged(NAME, "succesfully unloaded."); }
};

// Chosen and applied, the mode is stored and the panel says so, while the screen stays as it
// is; the next boot runs at the new size.
TEST_F(GfxSetMode, AModeChosenAndAppliedIsTheNextBootsMode) {
    const std::string expected = withMode("800x600x256");
    run(std::string(BOOT) + startFromMenu(MENU_ENTRY) + NEXT_MODE + ASIDE + shot("chosen") + APPLY + ASIDE +
        shot("applied") + CANCEL + SHUT_DOWN);
    EXPECT_EQ(registry(), expected);
    EXPECT_FALSE(fs::exists(drive / "MORVEL" / "DATA" / "MORVEL.NEW"));
    EXPECT_NE(trace.find("Settings stored."), std::string::npos);
    EXPECT_NE(trace.find("at the next start"), std::string::npos);
    EXPECT_EQ(picture("applied").width, 640) << "the screen keeps its mode until the next start";
    EXPECT_GT(differingIn(picture("applied"), picture("chosen"), TX + 25, TY + 176, TX + 275, TY + 188), 0)
        << "the panel does not say the mode was stored";

    run(std::string("wait 50\n") + shot("next") + "key enter\nwait 20\nkey esc\nwait 20\n");
    EXPECT_EQ(picture("next").width, 800);
    EXPECT_EQ(picture("next").height, 600);
}

// Ok stores and ends the panel; Cancel and the close box end it and store nothing, the kernel's
// copy included.
TEST_F(GfxSetMode, OkStoresAndEndsCancelAndTheCloseBoxChangeNothing) {
    const std::string before = registry();
    for (const std::string& end : {CANCEL, CLOSE_BOX}) {
        run(std::string(BOOT) + startFromMenu(MENU_ENTRY) + NEXT_MODE + NEXT_MODE + end + SHUT_DOWN);
        EXPECT_TRUE(ended());
        EXPECT_EQ(registry(), before);
        EXPECT_EQ(trace.find("> 0x91 code=56"), std::string::npos) << "the kernel's copy was changed";
    }
    const std::string expected = withMode("640x480x16");
    run(std::string(BOOT) + startFromMenu(MENU_ENTRY) + NEXT_MODE + NEXT_MODE + NEXT_MODE + OK + SHUT_DOWN);
    EXPECT_TRUE(ended()) << "Ok did not end the panel";
    EXPECT_EQ(registry(), expected);
}

// A registry file that cannot be written: the panel says why, Ok keeps it open so that it is
// read, and the file stays as it was.
TEST_F(GfxSetMode, AStoreThatFailsIsToldOnThePanelAndKeepsTheFile) {
    const std::string before = registry();
    fs::permissions(reg(), fs::perms::owner_read);
    run(std::string(BOOT) + startFromMenu(MENU_ENTRY) + NEXT_MODE + APPLY + OK + ASIDE + shot("told") + CANCEL +
        SHUT_DOWN);
    fs::permissions(reg(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(registry(), before);
    EXPECT_NE(trace.find("Not stored: Permission denied"), std::string::npos);
    EXPECT_EQ(trace.find("Settings stored."), std::string::npos);
    EXPECT_GT(taskButtonPixels(picture("told")), 0) << "Ok ended the panel although nothing was stored";
    EXPECT_TRUE(ended());
    // The kernel's copy went back to the stored mode.
    const size_t last = trace.rfind("> 0x91 code=56");
    ASSERT_NE(last, std::string::npos);
    EXPECT_NE(trace.find("|[HKEY_LOCAL_MACHINE]|[Config]|[Display],Resolution,.640x480x256.", last), std::string::npos);
}

// ---- the desktop's look --------------------------------------------------------------------

// The Background page: the pattern row steps, a row chooses what the palette sets, a palette
// cell (index = row * 16 + column) sets it.
const std::string BACKGROUND_TAB = click(259, 89), PATTERN_ROW = click(TX + 72, TY + 80),
                  COLOUR_ROW = click(TX + 50, TY + 58), LINES_ROW = click(TX + 50, TY + 102);
std::string paletteCell(int index) {
    return click(TX + 171 + 8 * (index % 16) + 4, TY + 48 + 6 * (index / 16) + 3);
}

TEST_F(GfxSetMode, ALookAppliedIsStoredAndPaintsTheDesktopAtOnce) {
    std::string expected = registry();
    for (auto [from, to] : {std::pair<std::string, std::string>{",Background Colour,= 147,", ",Background Colour,= 37,"},
                            {",Background Pattern,= Solid,", ",Background Pattern,= Grid,"},
                            {",Pattern Colour,= 148,", ",Pattern Colour,= 40,"}}) {
        const size_t at = expected.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        expected.replace(at, from.size(), to);
    }
    run(std::string(BOOT) + ASIDE + shot("desktop") + startFromMenu(MENU_ENTRY) + BACKGROUND_TAB + PATTERN_ROW +
        PATTERN_ROW + paletteCell(37) + LINES_ROW + paletteCell(40) + ASIDE + shot("chosen") + APPLY + ASIDE +
        shot("applied") + CANCEL + ASIDE + shot("ended") + SHUT_DOWN);
    EXPECT_EQ(registry(), expected);
    // Chosen only, the desktop keeps its look; the preview shows the new one: grid lines where
    // x or y % 8 is 7.
    EXPECT_EQ(picture("chosen").at(5, 200), picture("desktop").at(5, 200));
    EXPECT_EQ(picture("chosen").at(TX + 30, TY + 170), 37); // (189, 249)
    EXPECT_EQ(picture("chosen").at(TX + 30, TY + 168), 40);
    EXPECT_EQ(picture("chosen").at(TX + 32, TY + 170), 40);
    // Applied, the desktop is painted anew around the panel, which is drawn again in front.
    const Picture applied = picture("applied");
    EXPECT_EQ(applied.at(5, 200), 37);
    EXPECT_EQ(applied.at(5, 199), 40);
    EXPECT_EQ(applied.at(7, 200), 40);
    EXPECT_EQ(buttonsFault(applied), "");
    EXPECT_EQ(differingIn(applied, picture("chosen"), WX + 1, WY + 1, WX + WW - 1, TY + 195), 0)
        << "the panel above its status line (its open corners aside) is not drawn as it was";
    EXPECT_NE(trace.find("> 0x91 code=13 target=0x92"), std::string::npos) << "the desktop was not told";
    EXPECT_EQ(trace.find("> 0x91 code=14"), std::string::npos) << "a new look alone had the windows take their colours";
    // Ended, its place is the new look too.
    EXPECT_EQ(picture("ended").at(WX + 100, WY + 100 + (7 - (WY + 100) % 8)), 40);
}

TEST_F(GfxSetMode, ALookChosenAndCancelledChangesNothing) {
    const std::string before = registry();
    run(std::string(BOOT) + ASIDE + shot("desktop") + startFromMenu(MENU_ENTRY) + BACKGROUND_TAB + PATTERN_ROW +
        paletteCell(37) + CANCEL + ASIDE + shot("ended") + SHUT_DOWN);
    EXPECT_EQ(registry(), before);
    EXPECT_EQ(differing(picture("ended"), picture("desktop")), 0);
    EXPECT_EQ(trace.find("> 0x91 code=13 target=0x92"), std::string::npos);
    EXPECT_EQ(trace.find("> 0x91 code=56"), std::string::npos);
}

// ---- the Colors keys ------------------------------------------------------------------------

// Did You Know from the menu first, the panel over it: its title bar shows left of the panel.
constexpr int DIDYOU_ENTRY = 2, DIDYOU_TITLE_X = 139, DIDYOU_TITLE_Y = 104;
constexpr int TITLE_X = WX + 100, TITLE_Y = WY + 10, FACE_X = WX + 8, FACE_Y = WY + 100;

// The title bar's key gets ramp 12 and the frame's ramp 3, picked from the palette's rows;
// Apply stores both, and the panel and Did You Know behind it are drawn again in them at once;
// the next boot's windows come in them too.
TEST_F(GfxSetMode, ColoursAppliedAreStoredAndEveryWindowIsDrawnInThemAtOnceAndAfterTheNextBoot) {
    const std::string expected = setColour(setColour(registry(), 2, "8", "12"), 1, "9", "3");
    run(std::string(BOOT) + startFromMenu(DIDYOU_ENTRY) + startFromMenu(MENU_ENTRY) + COLORS_TAB + keyRow(1) +
        gridCell(12 * 16 + 5) + keyRow(0) + gridCell(3 * 16 + 15) + ASIDE + shot("chosen") + APPLY + ASIDE +
        shot("applied") + CANCEL + ASIDE + shot("ended") + SHUT_DOWN);
    EXPECT_EQ(registry(), expected);
    const Picture chosen = picture("chosen"), applied = picture("applied"), ended = picture("ended");
    // Chosen only: the preview is in the new colours, the windows in the old.
    EXPECT_EQ(chosen.at(PREVIEW_TITLE_X, PREVIEW_TITLE_Y), 12 * 16 + 5);
    EXPECT_EQ(chosen.at(PREVIEW_FACE_X, PREVIEW_FACE_Y), 3 * 16 + 10);
    EXPECT_EQ(chosen.at(TITLE_X, TITLE_Y), 8 * 16 + 5);
    EXPECT_EQ(chosen.at(DIDYOU_TITLE_X, DIDYOU_TITLE_Y), 8 * 16 + 5);
    // Applied: the panel, its buttons and the window behind it in the new ramps.
    EXPECT_EQ(applied.at(TITLE_X, TITLE_Y), 12 * 16 + 5);
    EXPECT_EQ(applied.at(FACE_X, FACE_Y), 3 * 16 + 10);
    EXPECT_EQ(applied.at(DIDYOU_TITLE_X, DIDYOU_TITLE_Y), 12 * 16 + 5);
    EXPECT_EQ(applied.at(TX + 100, TY + TH - 10), 3) << "the tab strip, which takes Colors,1 as an index, kept its face";
    EXPECT_EQ(differingIn(applied, chosen, APPLY_X + 1, BUTTONS_Y, APPLY_X + 59, BUTTONS_Y + 20), 0)
        << "the pointer that stood over Apply left a picture of what lay under it before the repaint";
    EXPECT_EQ(buttonsFault(applied), "");
    EXPECT_NE(trace.find("> 0x91 code=14 target=0x92"), std::string::npos) << "the desktop was not told";
    EXPECT_EQ(ended.at(DIDYOU_TITLE_X + 100, DIDYOU_TITLE_Y), 12 * 16 + 5) << "Did You Know lost its new colours";
    // Its first tip line, a label on a face of the frame's ramp, took the new ramp too.
    EXPECT_GT(countOf(ended, 3 * 16 + 10, 303, 125, 494, 135), 100);
    EXPECT_EQ(countOf(ended, 9 * 16 + 10, 303, 125, 494, 135), 0);

    run(std::string(BOOT) + startFromMenu(MENU_ENTRY) + ASIDE + shot("next") + SHUT_DOWN);
    EXPECT_EQ(picture("next").at(TITLE_X, TITLE_Y), 12 * 16 + 5);
    EXPECT_EQ(picture("next").at(FACE_X, FACE_Y), 3 * 16 + 10);
}

// A program hidden from the task bar takes the new colours too, and shows them when its
// button brings it back.
TEST_F(GfxSetMode, AHiddenProgramTakesNewColoursAndShowsThemWhenItComesBack) {
    const std::string taskButton = click(120, 466);
    run(std::string(BOOT) + startFromMenu(DIDYOU_ENTRY) + taskButton + ASIDE + shot("hidden") +
        startFromMenu(MENU_ENTRY) + COLORS_TAB + keyRow(1) + gridCell(12 * 16 + 5) + OK + taskButton + ASIDE +
        shot("back") + SHUT_DOWN);
    EXPECT_EQ(picture("hidden").at(DIDYOU_TITLE_X + 100, DIDYOU_TITLE_Y), picture("hidden").at(5, 200))
        << "Did You Know was not hidden";
    EXPECT_NE(trace.find("> 0x91 code=14 target=0x93"), std::string::npos) << "the hidden program was not told";
    EXPECT_EQ(picture("back").at(DIDYOU_TITLE_X + 100, DIDYOU_TITLE_Y), 12 * 16 + 5);
}

// The button example's gradient button takes the buttons' key as its ramp: its dark outline
// (shade 2) follows the new ramp once it is stored.
TEST_F(GfxSetMode, TheButtonExampleTakesTheButtonsNewRamp) {
    constexpr int BUTTON_ENTRY = 6, CLOSE_X = 220 + 65, CLOSE_Y = 139 + 50;
    run(std::string(BOOT) + startFromMenu(BUTTON_ENTRY) + ASIDE + shot("before") + startFromMenu(MENU_ENTRY) +
        COLORS_TAB + keyRow(3) + gridCell(12 * 16 + 5) + OK + ASIDE + shot("after") + SHUT_DOWN);
    EXPECT_EQ(picture("before").at(CLOSE_X + 1, CLOSE_Y), 1 * 16 + 2);
    EXPECT_EQ(picture("after").at(CLOSE_X + 1, CLOSE_Y), 12 * 16 + 2);
    EXPECT_NE(registry().find(",4,= 12,"), std::string::npos);
}

// Chosen and cancelled (or chosen back to what they were), the keys stay and no window is
// told anything.
TEST_F(GfxSetMode, ColoursChosenAndCancelledOrChosenBackChangeNothing) {
    const std::string before = registry();
    run(std::string(BOOT) + startFromMenu(DIDYOU_ENTRY) + ASIDE + shot("before") + startFromMenu(MENU_ENTRY) +
        COLORS_TAB + keyRow(1) + gridCell(12 * 16) + CANCEL + ASIDE + shot("ended") + SHUT_DOWN);
    EXPECT_EQ(registry(), before);
    EXPECT_EQ(differing(picture("ended"), picture("before")), 0);
    EXPECT_EQ(trace.find("> 0x91 code=14"), std::string::npos);
    EXPECT_EQ(trace.find("> 0x91 code=56"), std::string::npos);
    run(std::string(BOOT) + startFromMenu(MENU_ENTRY) + COLORS_TAB + keyRow(1) + gridCell(12 * 16) + gridCell(8 * 16 + 3) +
        OK + SHUT_DOWN);
    EXPECT_TRUE(ended());
    EXPECT_EQ(registry(), before);
    EXPECT_EQ(trace.find("> 0x91 code=14"), std::string::npos);
}

// A store that fails takes the kernel's copy of the keys back and tells no window to change.
TEST_F(GfxSetMode, ColoursThatCannotBeStoredAreTakenBackAndNoWindowChanges) {
    const std::string before = registry();
    fs::permissions(reg(), fs::perms::owner_read);
    run(std::string(BOOT) + startFromMenu(MENU_ENTRY) + COLORS_TAB + keyRow(1) + gridCell(12 * 16) + APPLY + ASIDE +
        shot("told") + CANCEL + SHUT_DOWN);
    fs::permissions(reg(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(registry(), before);
    EXPECT_NE(trace.find("Not stored"), std::string::npos);
    EXPECT_EQ(trace.find("> 0x91 code=14"), std::string::npos);
    const size_t last = trace.rfind("> 0x91 code=56");
    ASSERT_NE(last, std::string::npos);
    EXPECT_NE(trace.find("|[HKEY_LOCAL_MACHINE]|[Config]|[Display]|[Colors],2,.8.", last), std::string::npos)
        << "the kernel's copy did not get its old text back";
    EXPECT_EQ(picture("told").at(TITLE_X, TITLE_Y), 8 * 16 + 5);
}

// ---- the drivers ----------------------------------------------------------------------------

// The Driver box steps through the programs of the driver's folder (a second driver there,
// the mouse driver too, which is no choice); Apply stores the one chosen in the file for the
// next start, the kernel's copy keeping the driver that runs; the panel started again says
// which comes at the next start, and the next boot runs it.
TEST_F(GfxSetMode, TheDriverBoxOffersTheFoldersDriversAndStoresTheOneChosenForTheNextStart) {
    const fs::path folder = drive / "MORVEL" / "DATA" / "DRIVERS" / "GRAPH";
    fs::copy_file(folder / "VGA.EXE", folder / "ALT.EXE");
    fs::copy_file(drive / "MORVEL" / "DRIVERS" / "MOUSE.EXE", folder / "MOUSE.EXE");
    std::string text = registry();
    const std::string mouse = ",Mouse Driver,= Drivers\\MOUSE.EXE,";
    const size_t at = text.find(mouse);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, mouse.size(), ",Mouse Driver,= Data\\Drivers\\Graph\\MOUSE.EXE,");
    testing_support::writeFile(reg(), text);
    const std::string driverLine = click(TX + 22 + 60, TY + 50 + 6);
    run(std::string(BOOT) + startFromMenu(MENU_ENTRY) + driverLine + APPLY + CANCEL + startFromMenu(MENU_ENTRY) + CANCEL +
        SHUT_DOWN);
    const size_t shown = trace.find("VGA.EXE (2 of 2)"), stepped = trace.find("ALT.EXE (1 of 2)", shown);
    ASSERT_NE(shown, std::string::npos);
    ASSERT_NE(stepped, std::string::npos);
    EXPECT_NE(trace.find("at the next start", stepped), std::string::npos);
    EXPECT_EQ(trace.find("MOUSE.EXE ("), std::string::npos) << "the mouse driver was offered";
    EXPECT_EQ(trace.find("|[HKEY_LOCAL_MACHINE]|[Config]|[Display],Driver,.Data"), std::string::npos)
        << "the kernel's copy was changed";
    std::string expected = text;
    const std::string driver = ",Driver,= Data\\Drivers\\Graph\\VGA.EXE,";
    expected.replace(expected.find(driver), driver.size(), ",Driver,= Data\\Drivers\\Graph\\ALT.EXE,");
    EXPECT_EQ(registry(), expected);
    // Started again, the panel shows the stored driver, for the next start.
    const size_t again = trace.find("ALT.EXE (1 of 2)", trace.find("Settings stored.", stepped));
    ASSERT_NE(again, std::string::npos) << "the panel started again does not show the stored driver";
    EXPECT_NE(trace.find("at the next start", again), std::string::npos);

    run(std::string(BOOT) + startFromMenu(MENU_ENTRY) + CANCEL + SHUT_DOWN);
    const size_t next = trace.find("ALT.EXE (1 of 2)");
    ASSERT_NE(next, std::string::npos);
    EXPECT_NE(trace.find("in use", next), std::string::npos);
    EXPECT_EQ(trace.find("at the next start", next), std::string::npos);
}

// ---- the screen saver -------------------------------------------------------------------

// The Screensaver page: the switch row, "-" and "+" beside the minutes, the picture row.
const std::string SAVER_TAB = click(398, 89), SWITCH_ROW = click(TX + 41, TY + 58), LESS = click(TX + 87, TY + 76),
                  MORE = click(TX + 171, TY + 76), PICTURE_ROW = click(TX + 41, TY + 94);

class GfxSetSaver : public GfxSetMode {
protected:
    // The assembled drive's registry file with the saver's three values in place of its own.
    std::string withSaver(const std::string& on, const std::string& minutes, const std::string& picture) const {
        std::string text = readFile(fs::path(MORVEL_DRIVE) / "MORVEL" / "DATA" / "MORVEL.REG");
        for (auto [from, to] : {std::pair<std::string, std::string>{",Screen Saver,= Off,", ",Screen Saver,= " + on + ","},
                                {",Saver Minutes,= 5,", ",Saver Minutes,= " + minutes + ","},
                                {",Saver Picture,= Blank,", ",Saver Picture,= " + picture + ","}}) {
            const size_t at = text.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos) text.replace(at, from.size(), to);
        }
        return text;
    }
};

// From the minutes stored, the clicks on "-" and "+", and Ok: the file the next boot reads.
// The wait stays within 1 to 60; each row stores only what it shows.
TEST_F(GfxSetSaver, RowsChangedAndStoredWithOk) {
    struct Case {
        const char* stored;
        std::string clicks;
        const char *on, *minutes, *picture;
    };
    const Case cases[] = {
        {"5", SWITCH_ROW + MORE + MORE, "On", "7", "Blank"},
        {"5", LESS + PICTURE_ROW, "Off", "4", "Bouncing Box"},
        {"1", LESS + SWITCH_ROW + SWITCH_ROW + SWITCH_ROW, "On", "1", "Blank"},
        {"60", MORE + MORE + PICTURE_ROW + PICTURE_ROW, "Off", "60", "Blank"},
        {"59", MORE + MORE + LESS, "Off", "59", "Blank"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " -> " + c.on + " " + c.minutes + " " + c.picture);
        SetUp();
        testing_support::writeFile(reg(), withSaver("Off", c.stored, "Blank"));
        const std::string expected = withSaver(c.on, c.minutes, c.picture);
        run(std::string(BOOT) + startFromMenu(MENU_ENTRY) + SAVER_TAB + c.clicks + OK + SHUT_DOWN);
        EXPECT_TRUE(ended());
        EXPECT_EQ(registry(), expected);
        const bool changed = expected != withSaver("Off", c.stored, "Blank");
        EXPECT_EQ(trace.find("> 0x91 code=13 target=0x92") != std::string::npos, changed) << "the desktop told";
    }
}

// Apply stores and says so on the page, the desktop told at once; the page then shows what is
// stored, in the kernel's copy too.
TEST_F(GfxSetSaver, AppliedItIsStoredAndToldOnThePage) {
    run(std::string(BOOT) + startFromMenu(MENU_ENTRY) + SAVER_TAB + ASIDE + shot("page") + SWITCH_ROW + LESS +
        PICTURE_ROW + ASIDE + shot("chosen") + APPLY + ASIDE + shot("applied") + CANCEL + startFromMenu(MENU_ENTRY) +
        SAVER_TAB + ASIDE + shot("again") + CANCEL + SHUT_DOWN);
    EXPECT_EQ(registry(), withSaver("On", "4", "Bouncing Box"));
    EXPECT_NE(trace.find("Settings stored."), std::string::npos);
    EXPECT_NE(trace.find("> 0x91 code=13 target=0x92"), std::string::npos);
    EXPECT_GT(differingIn(picture("page"), picture("chosen"), TX + 15, TY + 35, TX + 305, TY + 125), 0);
    EXPECT_EQ(differingIn(picture("chosen"), picture("again"), TX + 15, TY + 35, TX + 305, TY + 125), 0)
        << "opened again, the page shows what was stored";
    EXPECT_GT(differingIn(picture("applied"), picture("chosen"), TX + 25, TY + 198, TX + 275, TY + 210), 0)
        << "the outcome on the page";
}

// What Apply stored is what the next Apply starts from: turned on and applied, then off and
// applied again, the file is as it was and the desktop was told both times.
TEST_F(GfxSetSaver, TheSecondApplyStoresTheWayBack) {
    const std::string before = registry();
    run(std::string(BOOT) + startFromMenu(MENU_ENTRY) + SAVER_TAB + SWITCH_ROW + APPLY + SWITCH_ROW + APPLY + CANCEL +
        SHUT_DOWN);
    EXPECT_EQ(registry(), before);
    const size_t on = trace.find("|[HKEY_LOCAL_MACHINE]|[Desktop],Screen Saver,.On.");
    ASSERT_NE(on, std::string::npos);
    EXPECT_NE(trace.find("|[HKEY_LOCAL_MACHINE]|[Desktop],Screen Saver,.Off.", on), std::string::npos);
    const size_t told = trace.find("> 0x91 code=13 target=0x92");
    ASSERT_NE(told, std::string::npos);
    EXPECT_NE(trace.find("> 0x91 code=13 target=0x92", told + 1), std::string::npos);
}

// Cancel and the close box: nothing is set or stored.
TEST_F(GfxSetSaver, ChosenAndCancelledChangesNothing) {
    const std::string before = registry();
    for (const std::string& end : {CANCEL, CLOSE_BOX}) {
        run(std::string(BOOT) + startFromMenu(MENU_ENTRY) + SAVER_TAB + SWITCH_ROW + MORE + PICTURE_ROW + end +
            SHUT_DOWN);
        EXPECT_TRUE(ended());
        EXPECT_EQ(registry(), before);
        EXPECT_EQ(trace.find("> 0x91 code=56"), std::string::npos) << "the kernel's copy was changed";
        EXPECT_EQ(trace.find("> 0x91 code=13 target=0x92"), std::string::npos);
    }
}

// A registry file that cannot be written: the page says why, the kernel's copy goes back to
// what the file holds and the desktop is not told, so no saver starts.
TEST_F(GfxSetSaver, AStoreThatFailsIsToldAndTheKernelsCopyGoesBack) {
    const std::string before = registry();
    fs::permissions(reg(), fs::perms::owner_read);
    run(std::string(BOOT) + startFromMenu(MENU_ENTRY) + SAVER_TAB + SWITCH_ROW + APPLY + ASIDE + "wait 65000\n" +
        shot("told") + CANCEL + SHUT_DOWN);
    fs::permissions(reg(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(registry(), before);
    EXPECT_NE(trace.find("Not stored: Permission denied"), std::string::npos);
    EXPECT_EQ(trace.find("> 0x91 code=13 target=0x92"), std::string::npos);
    const size_t set = trace.find("|[HKEY_LOCAL_MACHINE]|[Desktop],Screen Saver,.On.");
    ASSERT_NE(set, std::string::npos) << "the kernel's copy was set first";
    EXPECT_NE(trace.find("|[HKEY_LOCAL_MACHINE]|[Desktop],Screen Saver,.Off.", set), std::string::npos);
    EXPECT_GT(taskButtonPixels(picture("told")), 0) << "no saver over the panel";
}

} // namespace
