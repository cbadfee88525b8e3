// The desktop's menu and keys in the whole shell, run headless from the assembled drive: the
// menu's picture (icons, separator, own entries, the highlight) against references, the hover
// that draws only what changes, the keys that open, move and choose, the busy pointer around a
// start, the screen put back on close, and the keys the desktop leaves in the kernel's buffer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "host/machine/Screenshot.h"
#include "tests/apps/AppRun.h"

namespace {

using namespace app_run;

// The menu on 640 x 480: the frame from (3, 276) to (152, 451); the three own entries in rows
// of 18 pixels from y = 279, the separator's 8 rows from 333, the six programs from 341 (as
// startFromMenu knows them).
constexpr int MENU_X1 = 3, MENU_X2 = 152, MENU_Y1 = 276, MENU_Y2 = 451;
constexpr int FIRST_OWN = 279, ROW = 18, SEPARATOR_Y = 333, SEPARATOR = 8, FIRST_PROGRAM = 341;
int rowMiddle(int program) { return FIRST_PROGRAM + ROW * program + ROW / 2; } // from 0
int ownMiddle(int own) { return FIRST_OWN + ROW * own + ROW / 2; }
std::string at(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
std::string moveTo(int x, int y) { return "move " + at(x, y) + "\nwait 20\n"; }
const char* const OPEN = "click 35 465\nwait 20\n";
const char* const QUIT = "key esc\nwait 50\n"; // the kernel's own way out, whatever is open

// One call the desktop made itself in a slice (not the calls nested in those).
struct Call {
    int vector = 0, code = 0;
    std::vector<int> in;
};
// The desktop's slices (event 2 on vector 0x92), each with the pointer position its input
// state answer gave and its own calls.
struct Slice {
    int x = -1, y = -1;
    std::vector<Call> calls;
    bool draws() const {
        for (const Call& c : calls)
            if (c.vector == 0xa0) return true;
        return false;
    }
    bool calls91(int code) const {
        for (const Call& c : calls)
            if (c.vector == 0x91 && c.code == code) return true;
        return false;
    }
};

// The mouse driver's scaling may put the pointer a pixel beside where the script moved it.
bool near(const Slice& s, int x, int y) { return std::abs(s.x - x) <= 1 && std::abs(s.y - y) <= 1; }

std::vector<int> bytesAfter(const std::string& line, const std::string& key) {
    std::vector<int> bytes;
    size_t at = line.find(key);
    if (at == std::string::npos) return bytes;
    std::istringstream in(line.substr(at + key.size(), line.find(" |", at) - at - key.size()));
    for (std::string b; in >> b;) bytes.push_back(std::stoi(b, nullptr, 16));
    return bytes;
}

Call parseCall(const std::string& body) {
    Call c;
    c.vector = std::stoi(body.substr(2, 4), nullptr, 16);
    c.code = std::stoi(body.substr(body.find("code=") + 5));
    c.in = bytesAfter(body, " in=");
    return c;
}

std::vector<Slice> desktopSlices(const std::string& trace) {
    std::vector<Slice> slices;
    std::istringstream in(trace);
    bool inSlice = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("> 0x92 code=2 ", 0) == 0) {
            slices.emplace_back();
            inSlice = true;
        } else if (line.rfind("< ", 0) == 0 || line.rfind("> ", 0) == 0) {
            inSlice = false;
        } else if (inSlice && line.rfind("  > ", 0) == 0) {
            slices.back().calls.push_back(parseCall(line.substr(2)));
        } else if (inSlice && line.rfind("  < ", 0) == 0 && !slices.back().calls.empty() &&
                   slices.back().calls.back().code == 42 && slices.back().x < 0) {
            // The answer of the input state call; its line names the code of the last call
            // nested in it (the kernel may draw the pointer meanwhile), so it is known by place.
            std::vector<int> out = bytesAfter(line, " out=");
            if (out.size() >= 4) {
                slices.back().x = out[0] << 8 | out[1];
                slices.back().y = out[2] << 8 | out[3];
            }
        }
    }
    return slices;
}

class MenuRun : public AppRun {
protected:
    bool loaded(const std::string& program) const { return logged(program, "succesfully loaded."); }
};

// IconN keys that name no usable icon file: each entry is drawn without an icon and gets one
// log line; a good file under another name is drawn beside its entry, and the menu works.
TEST_F(MenuRun, AnIconFileThatIsMissingShortLongOrTooFarAwayGivesNoIconAndOneLogLine) {
    const fs::path reg = drive / "MORVEL" / "DATA" / "MORVEL.REG";
    std::string text = readFile(reg);
    const std::string icons[] = {"Programs\\NOWHERE.QMI", "Programs\\SHORT.QMI", "Programs\\LONG.QMI",
                                 "Programs\\" + std::string(90, 'D') + ".QMI", "Programs\\GOOD.QMI"};
    const int programs[] = {1, 2, 4, 5, 6};
    for (int i = 0; i < 5; ++i) {
        const std::string after = ",Program" + std::to_string(programs[i]) + ",= ";
        const size_t line = text.find("\r\n", text.find(after));
        ASSERT_NE(line, std::string::npos);
        text.insert(line + 2, "    ,Icon" + std::to_string(programs[i]) + ",= " + icons[i] + ",\r\n");
    }
    testing_support::writeFile(reg, text);
    const std::string good = readFile(drive / "MORVEL" / "PROGRAMS" / "SYSINFO" / "VAVUZI.QMI");
    ASSERT_EQ(good.size(), 256u);
    testing_support::writeFile(drive / "MORVEL" / "PROGRAMS" / "SHORT.QMI", good.substr(0, 255));
    testing_support::writeFile(drive / "MORVEL" / "PROGRAMS" / "LONG.QMI", good + "x");
    testing_support::writeFile(drive / "MORVEL" / "PROGRAMS" / "GOOD.QMI", good);
    run(std::string(BOOT) + OPEN + moveTo(300, 200) + shot("menu") + "click " + at(30, rowMiddle(5)) + "\nwait 100\n" +
        QUIT);
    const std::pair<int, const char*> faults[] = {{1, "could not be opened"},
                                                  {2, "is not 256 bytes long"},
                                                  {4, "is not 256 bytes long"},
                                                  {5, "has too long a path"}};
    for (const auto& [n, problem] : faults) {
        const std::string line = "of program " + std::to_string(n) + " " + problem;
        const size_t first = trace.find(line);
        EXPECT_NE(first, std::string::npos) << line;
        // Each log line shows twice in the trace: the call and its answer.
        EXPECT_EQ(trace.find(line, trace.find(line, first + 1) + 1), std::string::npos) << line << " more than once";
    }
    const Picture menu = picture("menu");
    const uint8_t face = menu.at(140, rowMiddle(0));
    for (int row : {0, 1, 3, 4})
        EXPECT_EQ(countOf(menu, face, 6, rowMiddle(row) - 8, 21, rowMiddle(row) + 7), 16 * 16)
            << "an icon at row " << row;
    EXPECT_GT(countOf(menu, 167, 6, rowMiddle(5) - 8, 22, rowMiddle(5) + 8), 20) << "the good icon at row 5";
    EXPECT_GT(countOf(menu, 167, 6, rowMiddle(2) - 8, 22, rowMiddle(2) + 8), 20) << "Information keeps its icon";
    EXPECT_TRUE(loaded("KDE Button Example")) << "the menu still starts its programs";
}

// By the mouse: the six programs with the Information icon, the separator and the three own
// entries; the entry under the pointer highlighted, nothing highlighted on the separator or
// off the entries, and a click on the separator leaves the menu open.
TEST_F(MenuRun, OpenedByTheMouseItHighlightsTheEntryUnderThePointerAndNeverTheSeparator) {
    const int separatorY = SEPARATOR_Y + SEPARATOR / 2;
    run(std::string(BOOT) + OPEN + moveTo(30, rowMiddle(1)) + shot("second") + moveTo(120, separatorY) +
        shot("separator") + "click " + at(120, separatorY) + "\nwait 20\n" + shot("clicked") + moveTo(300, 200) +
        shot("off") + QUIT);
    EXPECT_EQ(compareCut("second", "menu-hover-second", MENU_X1, MENU_Y1, MENU_X2, MENU_Y2), "");
    // The pointer stands on the separator, at the right; everything left of it is the
    // unhighlighted menu, and stays so after the click there.
    EXPECT_EQ(compareCut("separator", "menu-plain", MENU_X1, MENU_Y1, 110, MENU_Y2), "");
    EXPECT_EQ(compareCut("clicked", "menu-plain", MENU_X1, MENU_Y1, 110, MENU_Y2), "") << "the menu stays open";
    EXPECT_EQ(compareCut("off", "menu-plain", MENU_X1, MENU_Y1, 110, MENU_Y2), "");
    const Picture second = picture("second");
    const Picture off = picture("off");
    const uint8_t lit = second.at(140, rowMiddle(1)), face = off.at(140, rowMiddle(1));
    EXPECT_NE(lit, face);
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(off.at(140, rowMiddle(row)), face) << "row " << row << " lit with the pointer off the menu";
    EXPECT_EQ(second.at(140, rowMiddle(0)), face);
    EXPECT_EQ(second.at(140, rowMiddle(2)), face);
    // The Information icon: its blue disc beside the third title, nothing beside the second.
    const Picture plain = picture("separator");
    EXPECT_GT(countOf(plain, 167, 6, rowMiddle(2) - 8, 22, rowMiddle(2) + 8), 20);
    EXPECT_EQ(countOf(plain, 167, 6, rowMiddle(1) - 8, 22, rowMiddle(1) + 8), 0);
}

// The menu stands on the task bar's top edge in every mode, the same picture on 1024 x 768 as
// on 640 x 480, and on the 16-colour mode with the driver's mapped colours: the Information
// entry lit under the pointer, its icon beside it.
struct Mode {
    const char* name;
    const char* resolution;
    int maxY;
    const char* reference;
};
class MenuModeRun : public MenuRun, public ::testing::WithParamInterface<Mode> {};

TEST_P(MenuModeRun, WithInformationLitItMatchesItsReference) {
    const Mode& m = GetParam();
    useResolution(m.resolution);
    const int dy = m.maxY - 479;
    run(std::string(BOOT) + "click 35 " + std::to_string(465 + dy) + "\nwait 20\n" +
        moveTo(120, rowMiddle(2) + dy) + shot("lit") + QUIT);
    EXPECT_EQ(compareCut("lit", m.reference, MENU_X1, MENU_Y1 + dy, MENU_X2, MENU_Y2 + dy), "");
    const Picture lit = picture("lit");
    EXPECT_NE(lit.at(140, rowMiddle(2) + dy), lit.at(140, rowMiddle(1) + dy)) << "the lit row stands out";
}

INSTANTIATE_TEST_SUITE_P(Modes, MenuModeRun,
                         ::testing::Values(Mode{"Largest", "1024x768x256", 767, "menu-information-1024"},
                                           Mode{"SixteenColours", "640x480x16", 479, "menu-information-16"}),
                         [](const ::testing::TestParamInfo<Mode>& info) { return std::string(info.param.name); });

// Only the rows that change are drawn: a move within an entry, or within the separator, makes
// the desktop send nothing at all to the driver; a move to another entry draws in one slice.
TEST_F(MenuRun, AHoverThatChangesNothingSendsNothingToTheDriver) {
    const int separatorY = SEPARATOR_Y + SEPARATOR / 2;
    run(std::string(BOOT) + OPEN + moveTo(30, rowMiddle(1)) + moveTo(120, rowMiddle(1) - 6) + moveTo(30, rowMiddle(3)) +
        moveTo(40, separatorY) + moveTo(130, separatorY + 1) + QUIT);
    struct Expect {
        int x, y, drawingSlices;
    };
    const Expect expects[] = {{30, rowMiddle(1), 1},
                              {120, rowMiddle(1) - 6, 0},
                              {30, rowMiddle(3), 1},
                              {40, separatorY, 1}, // the highlight of row 3 goes
                              {130, separatorY + 1, 0}};
    const std::vector<Slice> slices = desktopSlices(trace);
    for (const Expect& e : expects) {
        int seen = 0, drawing = 0;
        for (const Slice& s : slices) {
            if (!near(s, e.x, e.y)) continue;
            ++seen;
            drawing += s.draws();
        }
        EXPECT_GT(seen, 3) << at(e.x, e.y);
        EXPECT_EQ(drawing, e.drawingSlices) << at(e.x, e.y);
    }
}

// F10 with no window shown opens the menu with its first program lit; Up steps over the
// separator to "Shut down...", Tab back and on; from the last program Tab wraps to the top
// entry and Shift+Tab back; Enter starts the program of the lit entry, a digit the program of
// its number; Backspace and F10 close the menu. On 800 x 600, where the menu stands 120 pixels
// lower than on 640 x 480.
TEST_F(MenuRun, F10OpensItAndTheKeysMoveTheHighlightAndChoose) {
    useResolution("800x600x256");
    const int dy = 120;
    run(std::string(BOOT) + "key f10\nwait 20\n" + shot("first") + "key up\nwait 20\n" + shot("last") +
        "key tab\nwait 5\nkey tab\nwait 5\nkey right\nwait 5\nkey left\nwait 5\nkey shift+tab\nwait 5\n"
        "key tab\nwait 5\nkey tab\nwait 20\n" + shot("third") + "key backspace\nwait 20\n" + shot("closed") +
        "key f10\nwait 20\nkey end\nwait 5\nkey tab\nwait 20\n" + shot("wrapped") + "key shift+tab\nwait 20\n" +
        shot("wrappedBack") + "key home\nwait 5\nkey pgdn\nwait 5\nkey pgup\nwait 5\nkey f10\nwait 20\n" +
        shot("closedAgain") +
        "key f10\nwait 20\nkey tab\nwait 5\nkey tab\nwait 5\nkey enter\nwait 100\n" + moveTo(300, 590) +
        "key f10\nwait 20\nkey 2\nwait 100\n" + QUIT);
    EXPECT_EQ(compareCut("first", "menu-keys-first-800", MENU_X1, MENU_Y1 + dy, MENU_X2, MENU_Y2 + dy), "");
    EXPECT_EQ(compareCut("third", "menu-keys-third-800", MENU_X1, MENU_Y1 + dy, MENU_X2, MENU_Y2 + dy), "");
    const Picture first = picture("first"), last = picture("last"), closed = picture("closed");
    const uint8_t lit = first.at(140, rowMiddle(0) + dy), face = first.at(140, rowMiddle(1) + dy);
    EXPECT_NE(lit, face);
    EXPECT_EQ(last.at(140, ownMiddle(2) + dy), lit) << "Up from the first program to \"Shut down...\"";
    EXPECT_EQ(last.at(140, rowMiddle(0) + dy), face);
    const Picture wrapped = picture("wrapped"), back = picture("wrappedBack");
    EXPECT_EQ(wrapped.at(140, ownMiddle(0) + dy), lit) << "Tab from the last program wraps to \"Log viewer\"";
    EXPECT_EQ(wrapped.at(140, rowMiddle(5) + dy), face);
    EXPECT_EQ(back.at(140, rowMiddle(5) + dy), lit) << "Shift+Tab wraps back to the last program";
    EXPECT_EQ(back.at(140, ownMiddle(0) + dy), face);
    const uint8_t background = closed.at(300, 200);
    EXPECT_EQ(countOf(closed, background, MENU_X1, MENU_Y1 + dy, MENU_X2, MENU_Y2 + dy),
              (MENU_X2 - MENU_X1 + 1) * (MENU_Y2 - MENU_Y1 + 1))
        << "Backspace closed the menu";
    const Picture again = picture("closedAgain");
    EXPECT_EQ(countOf(again, background, MENU_X1, MENU_Y1 + dy, MENU_X2, MENU_Y2 + dy),
              (MENU_X2 - MENU_X1 + 1) * (MENU_Y2 - MENU_Y1 + 1))
        << "F10 closed the menu";
    EXPECT_TRUE(loaded("Morvel Info")) << "Enter on the third entry starts the Information program";
    EXPECT_TRUE(loaded("Did You Know")) << "the digit 2 starts the second program";
    EXPECT_FALSE(loaded("Graphics Settings"));
}

// The digits choose the menu's programs by their place: each starts its own and no other, and
// a digit past the last program starts nothing.
TEST_F(MenuRun, EachDigitStartsTheProgramOfItsPlaceAndOnePastTheLastNothing) {
    const char* const names[] = {"Graphics Settings",   "Did You Know",            "Morvel Info",
                                 "Slider Test Program", "CheckBox Dizo20 Example", "KDE Button Example"};
    for (char digit = '1'; digit <= '9'; ++digit) {
        SCOPED_TRACE(std::string("digit ") + digit);
        run(std::string(BOOT) + moveTo(300, 470) + "key f10\nwait 20\nkey " + digit + "\nwait 100\n" + QUIT);
        for (int n = 0; n < 6; ++n) EXPECT_EQ(loaded(names[n]), digit - '1' == n) << names[n];
    }
}

// Cursor down reaches the desktop as a lone prefix (the kernel takes its second byte, 80):
// typed just before another key, in the same slice, it is dropped and that key still counts.
TEST_F(MenuRun, ACursorDownJustBeforeAnotherKeyLeavesThatKeyWhole) {
    run(std::string(BOOT) + "key down\nkey f10\nwait 20\n" + shot("open") +
        "key down\nkey tab\nkey down\nkey enter\nwait 100\n" + QUIT);
    const Picture open = picture("open");
    EXPECT_NE(open.at(140, rowMiddle(0)), open.at(140, rowMiddle(1)))
        << "F10 after cursor down opened the menu, its first entry lit";
    EXPECT_TRUE(loaded("Did You Know")) << "Tab and Enter after cursor down chose the second entry";
}

// The own entries, chosen by a click: the log viewer asks the kernel for its log (function
// 17), the about box asks the driver its name (operation 230), and "Shut down..." asks first:
// Enter on its question shuts the shell down (function 255) with no Esc needed. The desktop
// makes none of these calls before the choice.
TEST_F(MenuRun, TheOwnEntriesOpenTheLogViewerTheAboutBoxAndTheShutdownQuestion) {
    struct Case {
        const char* name;
        int own, vector, code;
        const char* after;
    };
    const Case cases[] = {{"log viewer", 0, 0x91, 17, QUIT},
                          {"about box", 1, 0xa0, 230, QUIT},
                          {"shutdown question", 2, 0x91, 255, "key enter\nwait 50\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run(std::string(BOOT) + OPEN + "click " + at(30, ownMiddle(c.own)) + "\nwait 30\n" + c.after);
        int before = 0, after = 0;
        bool chosen = false;
        for (const Slice& s : desktopSlices(trace)) {
            bool calls = false;
            for (const Call& call : s.calls) calls = calls || (call.vector == c.vector && call.code == c.code);
            (chosen ? after : before) += calls;
            chosen = chosen || near(s, 30, ownMiddle(c.own));
        }
        EXPECT_EQ(before, 0);
        EXPECT_GE(after, 1);
    }
}

// The busy pointer (shape 1) is set just before the kernel's start of the program, and the
// arrow again just after it, in the same slice of the desktop.
TEST_F(MenuRun, StartingAProgramShowsTheBusyPointerUntilTheKernelHasLoadedIt) {
    run(std::string(BOOT) + startFromMenu(4) + QUIT);
    ASSERT_TRUE(loaded("Slider Test Program"));
    int starts = 0;
    for (const Slice& s : desktopSlices(trace)) {
        for (size_t i = 0; i < s.calls.size(); ++i) {
            if (s.calls[i].vector != 0x91 || s.calls[i].code != 48) continue;
            ++starts;
            std::vector<int> before, after; // the shapes set around the start
            for (size_t j = 0; j < i; ++j)
                if (s.calls[j].code == 7 && s.calls[j].vector == 0x91) before = s.calls[j].in;
            for (size_t j = s.calls.size(); j > i + 1; --j)
                if (s.calls[j - 1].code == 7 && s.calls[j - 1].vector == 0x91) after = s.calls[j - 1].in;
            EXPECT_EQ(before, (std::vector<int>{0, 1})) << "the hourglass before function 48";
            EXPECT_EQ(after, (std::vector<int>{0, 0})) << "the arrow after it";
        }
    }
    EXPECT_EQ(starts, 1);
}

// A menu closed by a click outside it puts back exactly the screen it covered: the shot after
// is the shot before, pixel for pixel, with a program's window under the menu.
TEST_F(MenuRun, ClosedByAClickOutsideItPutsBackExactlyTheScreenItCovered) {
    setAutoRun("PROGRAMS\\SLIDER\\SLIDER.EXE");
    run(std::string(BOOT) + moveTo(500, 200) + shot("before") + OPEN + shot("open") + "click " + at(500, 200) +
        "\nwait 20\n" + shot("after") + QUIT);
    const Picture before = picture("before"), open = picture("open"), after = picture("after");
    EXPECT_GT(differingIn(before, open, MENU_X1, MENU_Y1, MENU_X2, MENU_Y2), 5000) << "the menu was open";
    EXPECT_EQ(differing(before, after), 0);
}

// The desktop reads keys only while no program could want them: with the pointer over the
// slider example's window it asks for none, and an F10 typed there, which the slider does not
// read, is dropped when the pointer leaves the window: no menu opens at the task bar either.
TEST_F(MenuRun, LeavesTheKeysToTheWindowUnderThePointerAndDropsThemWhenItLeaves) {
    run(std::string(BOOT) + startFromMenu(4) + moveTo(300, 150) + "key f10\nwait 20\ntype ab\nwait 20\n" +
        shot("over") + moveTo(300, 466) + shot("bar") + QUIT);
    ASSERT_TRUE(loaded("Slider Test Program"));
    int over = 0;
    for (const Slice& s : desktopSlices(trace)) {
        if (!near(s, 300, 150)) continue;
        ++over;
        EXPECT_FALSE(s.calls91(51)) << "the desktop asked for a key with the pointer over the window";
    }
    EXPECT_GT(over, 10);
    const Picture overShot = picture("over"), bar = picture("bar");
    const uint8_t background = overShot.at(100, 300);
    EXPECT_EQ(countOf(overShot, background, 10, 300, 140, 440), 131 * 141) << "no menu while over the window";
    EXPECT_EQ(differingIn(overShot, bar, MENU_X1, MENU_Y1, MENU_X2, MENU_Y2), 0) << "the F10 was not kept for later";
}

// Keys typed together: the desktop takes F10 and the 4 that starts the Slider demo, and stops
// there, since the program's window may now want the rest.
TEST_F(MenuRun, KeysTypedAfterTheOneThatStartsAProgramAreLeftForIt) {
    run(std::string(BOOT) + moveTo(300, 150) + "key f10\nkey 4\ntype ab\nwait 40\n" + QUIT);
    ASSERT_TRUE(loaded("Slider Test Program"));
    int reads = 0;
    for (const Slice& s : desktopSlices(trace))
        for (const Call& c : s.calls) reads += c.vector == 0x91 && c.code == 52;
    EXPECT_EQ(reads, 3) << "F10 (two bytes) and 4, not a or b";
}

} // namespace
