// The Did You Know window in the whole shell: headless runs of the real `morvel`, started from
// the desktop's menu (and once as the program run at start-up), its window, controls and
// picture at their places on a 640 x 480 screen, Next and Previous showing another tip each
// time, the start-up box inert, Close and the close box ending it; and a picture file that is
// missing, too long or too short, or no extended memory for it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/Picture.h"
#include "tests/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using testing_support::Picture;
using testing_support::readFile;

constexpr int WX = 132, WY = 95, WW = 375, WH = 188; // centred on 640 x 480
constexpr int PX = 142, PY = 125, PW = 150, PH = 119; // the picture
constexpr uint8_t CLEAR = 199;
const char* const BOOT = "wait 50\nkey enter\nwait 20\n";
// The desktop's task bar and menu: "Programs" at the left end, "Did You Know" its second entry.
const char* const START_DID_YOU_KNOW = "click 35 465\nwait 20\nclick 30 367\nwait 50\n";
const char* const ASIDE = "move 600 20\nwait 20\n"; // the pointer away from the window
const char* const SHUT_DOWN = "click 600 466\nwait 20\nkey enter\n"; // and yes to the question
const std::string CLOSE_BOX = "click " + std::to_string(WX + WW - 15) + " " + std::to_string(WY + 13) + "\nwait 200\n";
const std::string NEXT = "click 400 259\nwait 50\n", PREVIOUS = "click 335 259\nwait 50\n", CLOSE = "click 465 259\nwait 200\n";
const char* const LOG_NOT_OPENED = "F Program (Did You Know) could not load his image 'dyknow.raw'";
const char* const LOG_LOAD_ERROR = "F Program (Did You Know) caused an error while loading up his image";

class DidYouRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("morvel-didyou-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        drive = dir / "drive";
        fs::copy(MORVEL_DRIVE, drive, fs::copy_options::recursive);
        const std::string raw = readFile(pictureFile());
        picture.assign(raw.begin(), raw.end());
        ASSERT_EQ(picture.size(), size_t(PW * PH));
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }
    fs::path pictureFile() const { return drive / "MORVEL" / "PROGRAMS" / "DIDYOU" / "DYKNOW.RAW"; }
    std::string shot(const std::string& name) const { return "shot " + (dir / (name + ".png")).string() + "\n"; }
    Picture screen(const std::string& name) const {
        Picture p;
        EXPECT_TRUE(testing_support::readPng(dir / (name + ".png"), p)) << name;
        return p;
    }
    int run(const std::string& script, const std::vector<std::string>& extra = {}) {
        testing_support::writeFile(dir / "run.scr", script);
        std::vector<std::string> args = {"--headless", "--timeout-polls", "500000", "--drive", drive.string(),
                                         "--script", (dir / "run.scr").string(), "--trace", (dir / "trace.txt").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return testing_support::runMorvel(args, dir);
    }
    std::string trace() const { return readFile(dir / "trace.txt"); }

    fs::path dir, drive;
    std::vector<uint8_t> picture;
};

// The window's client colour: where the picture is transparent it shows through.
uint8_t clientColour(const Picture& p) { return p.at(WX + 165, WY + 140); }

// What differs, in the picture's rectangle, from the file's rows shown over the client colour;
// `rows` rows of `file` are expected, the rest transparent.
std::string pictureFault(const Picture& p, const std::vector<uint8_t>& file, int rows) {
    const uint8_t client = clientColour(p);
    for (int r = 0; r < PH; ++r)
        for (int c = 0; c < PW; ++c) {
            const uint8_t byte = r < rows ? file[size_t(r * PW + c)] : CLEAR;
            const uint8_t want = byte == CLEAR ? client : byte;
            if (p.at(PX + c, PY + r) != want)
                return "(" + std::to_string(PX + c) + "," + std::to_string(PY + r) + ") is " +
                       std::to_string(p.at(PX + c, PY + r)) + ", not " + std::to_string(want);
        }
    return "";
}

// The tip's text: the pixels of the tip lines' rectangle (302, 124) to (495, 227).
std::vector<uint8_t> tipArea(const Picture& p) {
    std::vector<uint8_t> out;
    for (int y = WY + 29; y < WY + 29 + 13 * 8; ++y)
        for (int x = WX + 170; x <= WX + 170 + 193; ++x) out.push_back(p.at(x, y));
    return out;
}

// The tip lines that show text: a line's band of 12 rows holds more than one colour.
std::string linesWithText(const Picture& p) {
    std::string out;
    for (int line = 0; line < 8; ++line) {
        const int top = WY + 29 + 13 * line;
        const uint8_t face = p.at(WX + 170 + 1, top + 1);
        bool text = false;
        for (int y = top + 1; y < top + 12 && !text; ++y)
            for (int x = WX + 171; x < WX + 170 + 193 && !text; ++x) text = p.at(x, y) != face;
        if (text) out += char('0' + line);
    }
    return out;
}

int differing(const Picture& a, const Picture& b) {
    int n = 0;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
    return n + int(a.pixels.size() != b.pixels.size()) * 1000000;
}

// The start-up box's inside (143, 256) to (153, 266): white when off, with its mark when on.
bool ticked(const Picture& p) {
    int marked = 0;
    for (int y = 257; y <= 265; ++y)
        for (int x = 144; x <= 152; ++x) marked += p.at(x, y) != 15;
    return marked > 0;
}

int differingIn(const Picture& a, const Picture& b, int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += a.at(x, y) != b.at(x, y);
    return n;
}

// The window, its sunken picture frame, the picture, the check box and the three buttons at
// their places.
void expectLayout(const Picture& p, const std::vector<uint8_t>& file, bool startupTicked = false) {
    ASSERT_EQ(p.width, 640);
    EXPECT_EQ(pictureFault(p, file, PH), "");
    const uint8_t dark = p.at(141, 124), light = p.at(292, 245);
    EXPECT_NE(dark, light);
    for (int x = 141; x <= 291; ++x) EXPECT_EQ(p.at(x, 124), dark) << "frame top at x " << x;
    for (int y = 124; y <= 244; ++y) EXPECT_EQ(p.at(141, y), dark) << "frame left at y " << y;
    for (int y = 124; y <= 245; ++y) EXPECT_EQ(p.at(292, y), light) << "frame right at y " << y;
    for (int x = 141; x <= 292; ++x) EXPECT_EQ(p.at(x, 245), light) << "frame bottom at x " << x;
    EXPECT_EQ(clientColour(p), p.at(WX + 165, WY + 40)) << "the client area beside the frame";
    // The check box at (142, 255): its sunken frame, and white inside when off.
    EXPECT_EQ(p.at(142, 255), 8);
    EXPECT_EQ(p.at(154, 267), 15);
    EXPECT_EQ(p.at(143, 256), 0);
    if (!startupTicked) {
        EXPECT_EQ(p.at(148, 261), 15);
    }
    // Previous, Next and Close, 60 x 20 each from (307, 249), 65 apart: the same dark outline
    // with open corners.
    const uint8_t outline = p.at(308, 249);
    for (int bx : {307, 372, 437}) {
        EXPECT_EQ(p.at(bx + 1, 249), outline) << bx;
        EXPECT_EQ(p.at(bx, 250), outline) << bx;
        EXPECT_EQ(p.at(bx + 60, 268), outline) << bx;
        EXPECT_EQ(p.at(bx + 59, 269), outline) << bx;
        EXPECT_NE(p.at(bx, 249), outline) << "open corner " << bx;
        EXPECT_NE(p.at(bx - 1, 255), outline) << "left of " << bx;
    }
    // The first tip line's text starts at x = 302, in the band y = 124 to 135.
    int text = 0;
    for (int x = 302; x < 312; ++x)
        for (int y = 124; y <= 135; ++y) text += p.at(x, y) != clientColour(p);
    EXPECT_GT(text, 0) << "the tip's first line";
}

TEST_F(DidYouRun, FromTheMenuItShowsATipBesideThePictureAndItsCloseBoxEndsIt) {
    const std::string script = std::string(BOOT) + ASIDE + shot("desktop") + START_DID_YOU_KNOW + ASIDE +
                               shot("shown") + "click 147 260\nwait 50\n" + ASIDE + shot("boxed") + CLOSE_BOX + ASIDE +
                               shot("ended") + SHUT_DOWN;
    ASSERT_EQ(run(script), 0) << readFile(dir / "stderr.txt");
    const Picture shown = screen("shown");
    expectLayout(shown, picture);
    EXPECT_EQ(differing(screen("boxed"), shown), differingIn(screen("boxed"), shown, 142, 255, 154, 267))
        << "a click on the start-up box changes only the box";
    EXPECT_TRUE(ticked(screen("boxed")));
    EXPECT_EQ(differing(screen("ended"), screen("desktop")), 0) << "no ghost of the window, no task button";
    const std::string t = trace();
    EXPECT_EQ(t.find("Did You Know) could not"), std::string::npos);
    EXPECT_EQ(t.find("Did You Know) caused"), std::string::npos);
    EXPECT_NE(t.find("#K Program (Did You Know) succesfully unloaded."), std::string::npos);
}

TEST_F(DidYouRun, NextAndPreviousEachShowAnotherTipAndCloseEndsIt) {
    std::string script = std::string(BOOT) + ASIDE + shot("desktop") + START_DID_YOU_KNOW + ASIDE + shot("tip0");
    constexpr int CLICKS = 8;
    for (int i = 1; i <= CLICKS; ++i) script += (i % 3 == 0 ? PREVIOUS : NEXT) + ASIDE + shot("tip" + std::to_string(i));
    script += CLOSE + ASIDE + shot("ended") + SHUT_DOWN;
    ASSERT_EQ(run(script), 0) << readFile(dir / "stderr.txt");
    std::vector<std::vector<uint8_t>> tips;
    for (int i = 0; i <= CLICKS; ++i) {
        const Picture p = screen("tip" + std::to_string(i));
        ASSERT_EQ(p.width, 640);
        EXPECT_EQ(pictureFault(p, picture, PH), "") << "tip " << i;
        tips.push_back(tipArea(p));
    }
    for (int i = 1; i <= CLICKS; ++i) EXPECT_NE(tips[i], tips[i - 1]) << "click " << i << " showed the same tip";
    // Each shot shows the lines of one tip and nothing left of the one before: tips 0, 1 and 3
    // use lines 0 to 2, tip 2 lines 0 to 3, tip 4 lines 0, 1, 3 and 4, tip 5 lines 0, 1 and 3.
    std::set<std::string> shapes;
    for (int i = 0; i <= CLICKS; ++i) {
        const std::string lines = linesWithText(screen("tip" + std::to_string(i)));
        EXPECT_TRUE(lines == "012" || lines == "0123" || lines == "0134" || lines == "013") << i << ": " << lines;
        shapes.insert(lines);
    }
    EXPECT_GT(shapes.size(), 1u) << "tips of more than one shape came up";
    EXPECT_EQ(differing(screen("ended"), screen("desktop")), 0) << "Close ends the program";
    EXPECT_NE(trace().find("#K Program (Did You Know) succesfully unloaded."), std::string::npos);
}

// Run at start-up (AutoRun names it), its start-up box is ticked.
TEST_F(DidYouRun, RunAtStartUpItStandsAtTheSamePlace) {
    const fs::path reg = drive / "MORVEL" / "DATA" / "MORVEL.REG";
    std::string text = readFile(reg);
    const size_t at = text.find(",AutoRun,= ");
    ASSERT_NE(at, std::string::npos);
    text.insert(at + 11, "Programs\\DIDYOU\\DIDYOU.EXE");
    testing_support::writeFile(reg, text);
    ASSERT_EQ(run(std::string(BOOT) + "wait 100\n" + ASIDE + shot("auto") + CLOSE_BOX + SHUT_DOWN), 0)
        << readFile(dir / "stderr.txt");
    expectLayout(screen("auto"), picture, true);
    EXPECT_NE(trace().find("#K Program (Did You Know) succesfully unloaded."), std::string::npos);
}

// A picture file that cannot be the picture is never read past the staging buffer: a missing
// or too long one leaves the frame empty, a short one shows the rows it has; each is logged.
TEST_F(DidYouRun, ABadPictureFileIsLoggedAndShowsOnlyWhatItHas) {
    struct Case {
        const char* name;
        size_t length; // of a file of palette index 40 (red); 0: no file at all
        int rows;      // rows of it shown
        const char* log;
    } cases[] = {
        {"missing", 0, 0, LOG_NOT_OPENED},
        {"longer than the buffer", 22481, 0, LOG_LOAD_ERROR},
        {"short", 150 * 10, 10, LOG_LOAD_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(pictureFile());
        if (c.length > 0) testing_support::writeFile(pictureFile(), std::string(c.length, char(40)));
        ASSERT_EQ(run(std::string(BOOT) + START_DID_YOU_KNOW + ASIDE + shot("bad") + CLOSE_BOX + SHUT_DOWN), 0)
            << readFile(dir / "stderr.txt");
        const Picture p = screen("bad");
        ASSERT_EQ(p.width, 640);
        EXPECT_EQ(pictureFault(p, std::vector<uint8_t>(size_t(PW * PH), 40), c.rows), "");
        const std::string t = trace();
        EXPECT_NE(t.find(c.log), std::string::npos);
        EXPECT_NE(t.find("#K Program (Did You Know) succesfully unloaded."), std::string::npos);
    }
}

// Another window opened over it and closed again: the desktop repaints and asks for a redraw,
// which brings back the window, the picture and the same tip.
TEST_F(DidYouRun, ARedrawAfterAnotherWindowKeepsTheTip) {
    const std::string startInformation = "click 35 465\nwait 20\nclick 30 385\nwait 200\n";
    const std::string closeInformation = "click 479 77\nwait 300\n"; // its close box: 350 x 250 at (144, 64)
    const std::string script = std::string(BOOT) + START_DID_YOU_KNOW + ASIDE + shot("before") + startInformation +
                               ASIDE + shot("covered") + closeInformation + ASIDE + shot("after") + SHUT_DOWN;
    ASSERT_EQ(run(script), 0) << readFile(dir / "stderr.txt");
    const Picture before = screen("before"), covered = screen("covered"), after = screen("after");
    ASSERT_EQ(before.width, 640);
    EXPECT_NE(tipArea(covered), tipArea(before)) << "the other window lay over the tip";
    expectLayout(after, picture);
    EXPECT_EQ(tipArea(after), tipArea(before)) << "the same tip after the redraw";
}

// Hidden (as the task bar hides the window in front), the window puts back what it covered, and
// clicks where its buttons were neither draw them nor show a tip over the desktop.
TEST_F(DidYouRun, HiddenItPutsBackWhatItCoveredAndItsButtonsDoNotReact) {
    fs::create_directories(drive / "MORVEL" / "PROBES");
    fs::copy_file(fs::path(MORVEL_TEST_DRIVE) / "PROBES" / "HIDER.EXE", drive / "MORVEL" / "PROBES" / "HIDER.EXE");
    const fs::path reg = drive / "MORVEL" / "DATA" / "MORVEL.REG";
    std::string text = readFile(reg);
    const size_t at = text.find(",AutoRun,= ");
    ASSERT_NE(at, std::string::npos);
    text.insert(at + 11, "PROBES\\HIDER.EXE");
    testing_support::writeFile(reg, text);
    const std::string script = std::string(BOOT) + ASIDE + shot("desktop") + START_DID_YOU_KNOW + "move 3 3\nwait 20\n" +
                               ASIDE + shot("hidden") + "move 400 259\ndown\nwait 20\n" + ASIDE + shot("held") + "up\n" +
                               NEXT + PREVIOUS + ASIDE + shot("later") + SHUT_DOWN;
    ASSERT_EQ(run(script), 0) << readFile(dir / "stderr.txt");
    const Picture desktop = screen("desktop"), hidden = screen("hidden");
    ASSERT_EQ(desktop.width, 640);
    for (int y = WY; y <= WY + WH; ++y)
        for (int x = WX; x <= WX + WW; ++x) ASSERT_EQ(hidden.at(x, y), desktop.at(x, y)) << x << "," << y;
    EXPECT_EQ(differing(screen("held"), hidden), 0) << "no pressed face where Next was";
    EXPECT_EQ(differing(screen("later"), hidden), 0) << "no tip drawn over the desktop";
}

// With 24 KB of extended memory the kernel's own blocks leave less than the picture's 20 KB: the
// window is shown with its frame empty, and nothing is logged.
TEST_F(DidYouRun, WithoutABlockForThePictureTheFrameIsEmpty) {
    ASSERT_EQ(run(std::string(BOOT) + START_DID_YOU_KNOW + ASIDE + shot("noxms") + CLOSE_BOX + SHUT_DOWN, {"--xms-kb", "24"}),
              0)
        << readFile(dir / "stderr.txt");
    const Picture p = screen("noxms");
    ASSERT_EQ(p.width, 640);
    EXPECT_EQ(pictureFault(p, picture, 0), "");
    EXPECT_NE(p.at(141, 124), p.at(292, 245)) << "the sunken frame is drawn";
    const std::string t = trace();
    EXPECT_NE(t.find("#K Program (Did You Know) succesfully loaded."), std::string::npos);
    EXPECT_EQ(t.find("Did You Know) could not"), std::string::npos);
    EXPECT_EQ(t.find("Did You Know) caused"), std::string::npos);
    EXPECT_NE(t.find("#K Program (Did You Know) succesfully unloaded."), std::string::npos);
}

// ---- "Run on startup" -------------------------------------------------------------------

const std::string STARTUP_BOX = "click 148 261\nwait 20\n";
const char* const AUTORUN_THIS = ",AutoRun,= Programs\\DIDYOU\\DIDYOU.EXE,";
const char* const AUTORUN_NONE = ",AutoRun,= ,";


class DidYouStartup : public DidYouRun {
protected:
    fs::path reg() const { return drive / "MORVEL" / "DATA" / "MORVEL.REG"; }
    std::string registry() const { return readFile(reg()); }
    void setAutoRun(const std::string& program) {
        std::string text = registry();
        const size_t at = text.find(AUTORUN_NONE);
        ASSERT_NE(at, std::string::npos);
        text.insert(at + 11, program);
        testing_support::writeFile(reg(), text);
    }
    bool startedAlone() const { return trace().find("#K Program (Did You Know) succesfully loaded.") != std::string::npos; }
};

// Ticked, the next boot starts the program by itself with the box ticked; unticked there, the
// boot after starts nothing. Each time only AutoRun's value changes in the file.
TEST_F(DidYouStartup, TickedTheNextBootStartsItAndUntickedTheOneAfterDoesNot) {
    const std::string before = registry();
    ASSERT_NE(before.find(AUTORUN_NONE), std::string::npos);
    ASSERT_EQ(run(std::string(BOOT) + START_DID_YOU_KNOW + ASIDE + shot("off") + STARTUP_BOX + ASIDE + shot("on") + CLOSE +
                  SHUT_DOWN),
              0)
        << readFile(dir / "stderr.txt");
    EXPECT_FALSE(ticked(screen("off")));
    EXPECT_TRUE(ticked(screen("on")));
    std::string expected = before;
    expected.replace(expected.find(AUTORUN_NONE), std::strlen(AUTORUN_NONE), AUTORUN_THIS);
    EXPECT_EQ(registry(), expected);
    EXPECT_FALSE(fs::exists(drive / "MORVEL" / "DATA" / "MORVEL.NEW"));

    ASSERT_EQ(run(std::string(BOOT) + "wait 100\n" + ASIDE + shot("auto") + STARTUP_BOX + CLOSE_BOX + SHUT_DOWN), 0)
        << readFile(dir / "stderr.txt");
    EXPECT_TRUE(startedAlone());
    EXPECT_TRUE(ticked(screen("auto")));
    EXPECT_EQ(registry(), before);

    ASSERT_EQ(run(std::string(BOOT) + "wait 100\n" + SHUT_DOWN), 0) << readFile(dir / "stderr.txt");
    EXPECT_FALSE(startedAlone());
}

// AutoRun naming another program: the box is off, and ticking it puts this program in the
// other's place, which the log tells.
TEST_F(DidYouStartup, TickingReplacesAnotherProgramAndLogsIt) {
    setAutoRun("Programs\\SLIDER\\SLIDER.EXE");
    ASSERT_EQ(run(std::string(BOOT) + "wait 50\n" + START_DID_YOU_KNOW + ASIDE + shot("off") + STARTUP_BOX + CLOSE +
                  SHUT_DOWN),
              0)
        << readFile(dir / "stderr.txt");
    EXPECT_FALSE(ticked(screen("off")));
    EXPECT_NE(registry().find(AUTORUN_THIS), std::string::npos);
    EXPECT_NE(trace().find("|Program (Did You Know) runs on startup in place of Programs\\SLIDER\\SLIDER.EXE"),
              std::string::npos);
}

// A registry file that cannot be written: the kernel's box says so, the box goes back off,
// and the file and the kernel's copy keep what they held.
TEST_F(DidYouStartup, ARegistryFileThatCannotBeWrittenIsToldAndKept) {
    const std::string before = registry();
    fs::permissions(reg(), fs::perms::owner_read);
    const int status = run(std::string(BOOT) + START_DID_YOU_KNOW + STARTUP_BOX + "wait 20\n" + shot("told") +
                           "key enter\nwait 20\n" + ASIDE + shot("after") + CLOSE + SHUT_DOWN);
    fs::permissions(reg(), fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(status, 0) << readFile(dir / "stderr.txt");
    EXPECT_EQ(registry(), before);
    EXPECT_FALSE(ticked(screen("after")));
    const std::string t = trace();
    EXPECT_NE(t.find("Run on startup: Not stored: Permission denied"), std::string::npos);
    // The kernel's copy went back: the last AutoRun update is the empty value.
    const size_t last = t.rfind("> 0x91 code=56");
    ASSERT_NE(last, std::string::npos);
    EXPECT_NE(t.find("|[HKEY_LOCAL_MACHINE]|[Config]|[Startup],AutoRun,..", last), std::string::npos);
}

} // namespace
