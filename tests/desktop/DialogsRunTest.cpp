// The desktop in the whole shell, run headless from the assembled drive: its own windows, the
// question before shutting down, the log viewer and the about box.
#include <gtest/gtest.h>

#include "tests/apps/AppRun.h"

namespace {

using namespace app_run;
using testing_support::compareWithReference;

// Where the windows stand on 640 x 480, centred in the work area above the task bar.
constexpr int QX = 180, QY = 167, QW = 280, QH = 118; // the question
const std::string YES = click(265, 245), NO = click(375, 245), QUESTION_CLOSE_BOX = click(445, 180);
constexpr int LX = 40, LY = 65, LW = 560, LH = 322; // the log viewer
constexpr int TEXT_LEFT = 48, TEXT_RIGHT = 568, TEXT_TOP = 91, PITCH = 12, ROWS = 22;
constexpr int THUMB_X = 576, TRACK_TOP = 91, TRACK_BOTTOM = 354; // beside the groove
const std::string LOG_CLOSE_BOX = click(585, 78);
constexpr int AX = 120, AY = 100, AW = 400, AH = 252; // the about box
constexpr int ABOUT_ROW_TOP = 126, ABOUT_PITCH = 17, ABOUT_ROW_HEIGHT = 16;
const std::string ABOUT_OK = click(320, 322);

// The desktop reads its keys while the pointer is on the task bar.
const char* const ON_TASK_BAR = "move 450 466\nwait 10\n";
const std::string OPEN_LOG = std::string(ON_TASK_BAR) + "key f2\nwait 20\n";
const std::string OPEN_ABOUT = std::string(ON_TASK_BAR) + "key f1\nwait 20\n";
const std::string ASK = "click 600 466\nwait 20\n";
const char* const AWAY = "move 620 420\nwait 20\n";      // beside every window, above the task bar
const char* const OVER_LOG = "move 300 380\nwait 20\n";  // on the log viewer, below its text
// The log writer's spots: one more line, and the log's block given back.
const char* const ONE_MORE_LINE = "move 5 5\nwait 20\n";
const char* const FREE_THE_LOG = "move 9 5\nwait 20\n";

class DialogsRun : public AppRun {
protected:
    // Menu entry 6 starts the log writer: thirty lines at its start, more on request.
    void useLogWriter() {
        fs::create_directories(drive / "MORVEL" / "PROBES");
        fs::copy_file(fs::path(MORVEL_TEST_DRIVE) / "PROBES" / "LOGWRITE.EXE", drive / "MORVEL" / "PROBES" / "LOGWRITE.EXE");
        const fs::path reg = drive / "MORVEL" / "DATA" / "MORVEL.REG";
        std::string text = readFile(reg);
        const std::string from = "Programs\\BUTTON\\BUTTON.EXE";
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, from.size(), "PROBES\\LOGWRITE.EXE");
        testing_support::writeFile(reg, text);
    }
    void expectReference(const std::string& shotName, const std::string& reference) {
        EXPECT_EQ(compareWithReference(dir / (shotName + ".png"), reference), "") << reference;
    }
    int kernelCalls(int fn) const {
        const std::string call = "> 0x91 code=" + std::to_string(fn) + " target";
        int n = 0;
        for (size_t at = trace.find(call); at != std::string::npos; at = trace.find(call, at + 1)) ++n;
        return n;
    }
};

// Pixel row r of the log viewer's text in a and row s in b are alike.
bool sameTextRow(const Picture& a, int r, const Picture& b, int s) {
    for (int dy = 0; dy < PITCH; ++dy)
        for (int x = TEXT_LEFT; x <= TEXT_RIGHT; ++x)
            if (a.at(x, TEXT_TOP + r * PITCH + dy) != b.at(x, TEXT_TOP + s * PITCH + dy)) return false;
    return true;
}

int differingText(const Picture& a, const Picture& b) {
    return differingIn(a, b, TEXT_LEFT, TEXT_TOP, TEXT_RIGHT, TEXT_TOP + ROWS * PITCH - 1);
}

int differingAboutRow(const Picture& a, const Picture& b, int row) {
    const int y = ABOUT_ROW_TOP + row * ABOUT_PITCH;
    return differingIn(a, b, AX + 10, y, AX + AW - 10, y + ABOUT_ROW_HEIGHT);
}

TEST_F(DialogsRun, TheQuestionIsModalMovesByItsTitleAndEveryNoLeavesTheScreenAsItWasUntilYesShutsDown) {
    struct No {
        const char* name;
        std::string answer;
    };
    const No noes[] = {{"cancel", NO},
                       {"closebox", QUESTION_CLOSE_BOX},
                       {"backspace", "key backspace\nwait 20\n"},
                       {"small_n", "key n\nwait 20\n"},
                       {"capital_n", "key N\nwait 20\n"}};
    std::string script = std::string(BOOT) + AWAY + shot("before") + ASK + AWAY + shot("question") +
                         // Programs and the keys of the menu do nothing while it asks.
                         "click 35 465\nwait 20\n" + ON_TASK_BAR + "key f10\nwait 20\nkey f2\nwait 20\n" + AWAY +
                         shot("modal");
    script += "move 250 177\nwait 5\ndown\nwait 5\nmove 270 182\nwait 5\nmove 290 187\nwait 5\nup\nwait 20\n" +
              std::string(AWAY) + shot("moved") + NO + AWAY + shot("after_move");
    for (const No& n : noes) script += ASK + n.answer + AWAY + shot(n.name);
    run(script + ASK + YES + "wait 100\n");

    expectReference("question", "desktop-question");
    EXPECT_EQ(differing(picture("modal"), picture("question")), 0) << "the question let something else react";
    const Picture moved = picture("moved");
    EXPECT_EQ(windowEdgesFault(moved, QX + 40, QY + 10, QW, QH), "");
    EXPECT_EQ(moved.at(QX - 1 + 20, QY + 5), picture("before").at(QX - 1 + 20, QY + 5)) << "its old place is put back";
    EXPECT_EQ(differing(picture("after_move"), picture("before")), 0);
    for (const No& n : noes) EXPECT_EQ(differing(picture(n.name), picture("before")), 0) << n.name;
    EXPECT_EQ(kernelCalls(255), 1) << "only the last answer is yes";
    EXPECT_NE(readFile(dir / "stdout.txt").find("Thank you for using Morvel"), std::string::npos);
}

TEST_F(DialogsRun, WithoutABlockForWhatItCoversTheQuestionStillAsksAndTheRepaintCleansUp) {
    run(std::string(BOOT) + AWAY + shot("plain") + SHUT_DOWN);
    // So little extended memory that neither the welcome box nor the question can keep what
    // they cover: the kernel tells the window stack that the welcome box is left on the screen,
    // and the desktop paints its place again at its next slice.
    const std::string script = std::string(BOOT) + AWAY + shot("booted") + ASK + AWAY + shot("question") + NO + AWAY +
                               shot("after") + ASK + "key enter\nwait 100\n";
    testing_support::writeFile(dir / "run.scr", script);
    ASSERT_EQ(testing_support::runMorvel({"--headless", "--timeout-polls", "500000", "--xms-kb", "24", "--drive",
                                          drive.string(), "--script", (dir / "run.scr").string()},
                                         dir),
              0)
        << readFile(dir / "stderr.txt");
    Picture reference;
    ASSERT_TRUE(testing_support::readPng(fs::path(MORVEL_SOURCE_DIR) / "tests" / "reference" / "desktop-question.png", reference));
    // Inside its frame (the title bitmap's corners show what lies under them).
    EXPECT_EQ(differingIn(picture("question"), reference, QX + 2, QY + 2, QX + QW - 2, QY + QH - 2), 0);
    EXPECT_EQ(differingIn(picture("booted"), picture("plain"), 0, 0, 639, 451), 0) << "the welcome box's place painted";
    EXPECT_EQ(differingIn(picture("after"), picture("plain"), 0, 0, 639, 451), 0) << "the question's place painted";
    EXPECT_NE(readFile(dir / "stdout.txt").find("Thank you for using Morvel"), std::string::npos);
}

TEST_F(DialogsRun, TheLogViewerShowsTheNewestLinesFollowsANewOneAndScrollsByKeyAndBySlider) {
    useLogWriter();
    // Thirty-one lines of the writer, then the slider example's two: thirty-four with the desktop's.
    const std::string startAndEndSlider = startFromMenu(4) + AWAY + click(404, 77) + "wait 200\n";
    run(std::string(BOOT) + startFromMenu(6) + startAndEndSlider + AWAY + shot("plain") + OPEN_LOG + AWAY + shot("newest") + ONE_MORE_LINE +
        AWAY + shot("followed") + OVER_LOG + "key home\nwait 20\n" + shot("top") + "key up\nwait 20\n" +
        shot("still_top") + "key tab\nwait 20\n" + shot("second") + "key pgdn\nwait 20\n" + shot("page") +
        "key end\nwait 20\n" + shot("end") + "key pgup\nkey pgup\nwait 20\n" + shot("paged_up") +
        // The thumb from the bottom of the track to its top, then half-way down.
        "move 583 349\nwait 10\ndown\nwait 10\nmove 583 250\nwait 10\nmove 583 91\nwait 10\nup\nwait 20\n" + shot("dragged") +
        "move 583 96\nwait 10\ndown\nwait 10\nmove 583 222\nwait 10\nup\nwait 20\n" + shot("middle") + LOG_CLOSE_BOX + AWAY +
        shot("closed") + SHUT_DOWN);
    EXPECT_TRUE(logged("Log Writer", "succesfully loaded."));
    EXPECT_TRUE(logged("Slider Test Program", "succesfully unloaded."));

    expectReference("newest", "desktop-log-viewer");
    const Picture newest = picture("newest"), followed = picture("followed"), top = picture("top");
    // At the bottom a new line comes in as the last row, the others one row up.
    for (int r = 0; r + 1 < ROWS; ++r) EXPECT_TRUE(sameTextRow(followed, r, newest, r + 1)) << "row " << r;
    EXPECT_FALSE(sameTextRow(followed, ROWS - 1, newest, ROWS - 1));
    EXPECT_GT(differingText(top, followed), 0);
    EXPECT_EQ(differingText(picture("still_top"), top), 0) << "up at the first line stays";
    const Picture second = picture("second");
    for (int r = 0; r + 1 < ROWS; ++r) EXPECT_TRUE(sameTextRow(second, r, top, r + 1)) << "tab: row " << r;
    // Thirty-five lines: a page down from line 2 reaches the last page, as End does.
    EXPECT_EQ(differingText(picture("page"), followed), 0);
    EXPECT_EQ(differingText(picture("end"), followed), 0);
    EXPECT_EQ(differingText(picture("paged_up"), top), 0);
    EXPECT_EQ(differingText(picture("dragged"), top), 0) << "the thumb at the top shows the first line";
    // The thumb's lit top edge and black bottom edge, ten rows apart.
    EXPECT_EQ(top.at(THUMB_X, TRACK_TOP), 15) << "the thumb stands at the top";
    EXPECT_EQ(top.at(THUMB_X, TRACK_TOP + 10), 0);
    EXPECT_EQ(followed.at(THUMB_X, TRACK_BOTTOM - 10), 15) << "the thumb stands at the bottom";
    EXPECT_EQ(followed.at(THUMB_X, TRACK_BOTTOM), 0);
    const Picture middle = picture("middle");
    EXPECT_GT(differingText(middle, top), 0);
    EXPECT_GT(differingText(middle, followed), 0);
    EXPECT_EQ(windowEdgesFault(newest, LX, LY, LW, LH), "");
    EXPECT_EQ(differingIn(picture("closed"), picture("plain"), 0, 0, 639, 451), 0) << "closed, nothing of it is left";
}

// A page is the viewer's 22 rows, both ways: with some fifty lines no end of the log is reached
// from line 2 or line 24, so a page a row short or long shows.
TEST_F(DialogsRun, PgDnAndPgUpMoveTheLogViewerByItsRowsExactly) {
    useLogWriter();
    std::string moreLines;
    for (int i = 0; i < 20; ++i) moreLines += std::string(ONE_MORE_LINE) + AWAY;
    std::string tabs;
    for (int i = 0; i < 22; ++i) tabs += "key tab\nwait 5\n";
    run(std::string(BOOT) + startFromMenu(6) + AWAY + OPEN_LOG + AWAY + moreLines + OVER_LOG + "key home\nwait 20\n" +
        "key tab\nwait 20\n" + shot("second") + "key home\nwait 20\nkey pgdn\nwait 20\n" + shot("paged") +
        "key home\nwait 20\n" + tabs + "wait 20\n" + shot("tabbed") + "key tab\nwait 20\nkey pgup\nwait 20\n" +
        shot("paged_back") + LOG_CLOSE_BOX + AWAY + SHUT_DOWN);
    const Picture paged = picture("paged"), tabbed = picture("tabbed");
    EXPECT_GT(differingText(paged, picture("second")), 0);
    EXPECT_EQ(differingText(paged, tabbed), 0) << "a page down is 22 lines";
    EXPECT_EQ(differingText(picture("paged_back"), picture("second")), 0) << "a page up from line 24 is line 2";
}

// Only the first row has ink: a text and no line read.
::testing::AssertionResult onlyTheFirstRowWritten(const Picture& p) {
    if (countOf(p, 0, TEXT_LEFT, TEXT_TOP, TEXT_RIGHT, TEXT_TOP + PITCH - 1) == 0)
        return ::testing::AssertionFailure() << "the first row is empty";
    if (int n = countOf(p, 0, TEXT_LEFT, TEXT_TOP + PITCH, TEXT_RIGHT, TEXT_TOP + ROWS * PITCH - 1); n != 0)
        return ::testing::AssertionFailure() << n << " pixels of ink below it";
    return ::testing::AssertionSuccess();
}

TEST_F(DialogsRun, ABlockCutOrFreedBehindTheKernelsBackAnEmptyLogAndAFreshOneAreEachToldInTheWindow) {
    useLogWriter();
    run(std::string(BOOT) + startFromMenu(6) + OPEN_LOG + "move 17 5\nwait 20\n" + AWAY + shot("cut") + "move 13 5\nwait 20\n" +
        AWAY + shot("gone") + FREE_THE_LOG + AWAY + shot("empty") + ONE_MORE_LINE + AWAY + shot("fresh") + SHUT_DOWN);
    expectReference("gone", "desktop-log-viewer-gone");
    const Picture cut = picture("cut"), gone = picture("gone"), empty = picture("empty"), fresh = picture("fresh");
    // A block of 2 KB holds two lines of the thirty-two the kernel counts: those two, the rest told.
    EXPECT_GT(countOf(cut, 0, TEXT_LEFT, TEXT_TOP + PITCH, TEXT_RIGHT, TEXT_TOP + 2 * PITCH - 1), 0);
    EXPECT_EQ(countOf(cut, 0, TEXT_LEFT, TEXT_TOP + 2 * PITCH, TEXT_RIGHT, TEXT_TOP + ROWS * PITCH - 1), 0);
    EXPECT_EQ(compareWithReference(dir / "cut.png", "desktop-log-viewer-cut"), "");
    EXPECT_TRUE(onlyTheFirstRowWritten(gone));
    EXPECT_TRUE(onlyTheFirstRowWritten(empty));
    EXPECT_TRUE(onlyTheFirstRowWritten(fresh));
    EXPECT_GT(differingText(gone, empty), 0);
    EXPECT_GT(differingText(empty, fresh), 0);
}

TEST_F(DialogsRun, TheAboutBoxsFiguresChangeWhenAProgramStarts) {
    useLogWriter();
    run(std::string(BOOT) + AWAY + shot("plain") + OPEN_ABOUT + AWAY + shot("about") + startFromMenu(6) + AWAY +
        shot("started") + ABOUT_OK + AWAY + shot("closed") + SHUT_DOWN);
    expectReference("about", "desktop-about");
    const Picture about = picture("about"), started = picture("started");
    EXPECT_EQ(windowEdgesFault(about, AX, AY, AW, AH), "");
    for (int row : {0, 1, 2}) EXPECT_EQ(differingAboutRow(about, started, row), 0) << "row " << row;
    for (int row : {3, 4, 6, 7}) EXPECT_GT(differingAboutRow(about, started, row), 0) << "row " << row;
    EXPECT_EQ(differingIn(picture("closed"), picture("plain"), 0, 0, 639, 451), 0) << "closed, nothing of it is left";
}

TEST_F(DialogsRun, OpeningAndClosingEachWindowFiftyTimesLeavesNoBlockBehind) {
    const std::string dragLog = "move 200 75\nwait 5\ndown\nwait 5\nmove 215 85\nwait 5\nmove 230 95\nwait 5\nup\nwait 20\n";
    const std::string once = OPEN_LOG + LOG_CLOSE_BOX + OPEN_LOG + dragLog + click(615, 98) + OPEN_ABOUT + ABOUT_OK +
                             OPEN_ABOUT + "move 320 200\nwait 10\nkey enter\nwait 20\n" + ASK + NO + ASK + QUESTION_CLOSE_BOX +
                             // The question closed by a key while its button is held down.
                             ASK + "move 375 245\nwait 10\ndown\nwait 10\nkey backspace\nwait 20\nup\nwait 20\n";
    std::string script = std::string(BOOT) + AWAY + shot("plain") + once + OPEN_ABOUT + AWAY + shot("before") + ABOUT_OK;
    for (int i = 0; i < 50; ++i) script += once;
    run(script + OPEN_ABOUT + AWAY + shot("after") + ABOUT_OK + AWAY + shot("desktop") + SHUT_DOWN);
    const Picture before = picture("before"), after = picture("after");
    const int xmsRow = ABOUT_ROW_TOP + 4 * ABOUT_PITCH;
    EXPECT_LT(countOf(before, before.at(AX + 12, xmsRow + 1), AX + 10, xmsRow, AX + AW - 10, xmsRow + ABOUT_ROW_HEIGHT),
              (AW - 19) * (ABOUT_ROW_HEIGHT + 1))
        << "the extended memory row is written";
    EXPECT_EQ(differingIn(before, after, AX, AY, AX + AW, AY + AH), 0) << "the figures are as before";
    // The work area only: the clock has moved on.
    EXPECT_EQ(differingIn(picture("desktop"), picture("plain"), 0, 0, 639, 451), 0) << "nothing is left on the desktop";
}

} // namespace

// A repaint of the whole screen (here: the window in front hidden from the task bar) draws the
// desktop's open windows again over everything, exactly as they stood.
TEST_F(DialogsRun, AnOpenWindowOfTheDesktopOutlastsARepaintOfTheScreen) {
    run(std::string(BOOT) + startFromMenu(3) + "wait 30\n" + OPEN_ABOUT + AWAY + shot("over") + click(124, 466) + AWAY +
        shot("repainted") + ABOUT_OK + SHUT_DOWN);
    EXPECT_TRUE(logged("Morvel Info", "succesfully loaded."));
    EXPECT_NE(trace.find("> 0x91 code=5 target=0x93"), std::string::npos) << "the Information window was hidden";
    const Picture over = picture("over"), repainted = picture("repainted");
    EXPECT_EQ(windowEdgesFault(repainted, AX, AY, AW, AH), "");
    // Its title, its first figures and its button as they were (the free extended memory moves
    // with the blocks the windows hold); the list of programs now says the window is hidden.
    EXPECT_EQ(differingIn(over, repainted, AX, AY, AX + AW, ABOUT_ROW_TOP + 4 * ABOUT_PITCH), 0);
    EXPECT_EQ(differingIn(over, repainted, AX, AY + AH - 50, AX + AW, AY + AH), 0);
    EXPECT_GT(differingIn(over, repainted, AX, ABOUT_ROW_TOP + 7 * ABOUT_PITCH, AX + AW, ABOUT_ROW_TOP + 8 * ABOUT_PITCH), 0);
}
