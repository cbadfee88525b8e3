// Programs started, scheduled and ended by the real `morvel --headless` on a private copy of
// the assembled drive, with the scheduler's test applets (tests/programs/SchedApplet.cpp) in
// MORVEL\SCHED and the registry naming which of them boots as the desktop. The call trace is
// read back: every event on a program's vector, round by round, and exact lines of it.
#include <gtest/gtest.h>

#include "tests/TestSupport.h"
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Round = std::vector<std::string>;

// The trace prints the answer as hex bytes and again as text: the name, its closing zero, 00 93
// for the vector, then 00 00. Tests compare whole lines, so a change to the trace format or to the
// applet's name breaks them.
constexpr const char* GS_INFO_ANSWER =
    "< 0x93 code=9 out=47 72 61 70 68 69 63 73 20 53 65 74 74 69 6e 67 73 00 00 93 00 00 |Graphics Settings.....";
constexpr const char* GS_ANNOUNCED =
    "> 0x92 code=11 target=0x91 in=47 72 61 70 68 69 63 73 20 53 65 74 74 69 6e 67 73 00 00 93 00 00 |Graphics Settings.....";
constexpr const char* SORRY = "Sorry, you have already 3 programs running.";

using testing_support::lines;
using testing_support::readFile;

// The trace indents nested calls by two spaces a level: four leading spaces give depth 2, and a
// call raised straight from the main loop has depth 0.
size_t depthOf(const std::string& line) { return line.find_first_not_of(' ') / 2; }
// Needs a character other than a space in the line: otherwise find_first_not_of gives npos and
// substr throws.
std::string trimmed(const std::string& line) { return line.substr(line.find_first_not_of(' ')); }

class SchedulerRun : public ::testing::Test {
protected:
    // Every test works on its own folder, because the helpers below rewrite the drive's registry
    // and a run leaves its trace and output beside the drive.
    void SetUp() override {
        dir = testing_support::folderWithDrive("sched-run");
        drive = dir / "drive";
        fs::copy(fs::path(MORVEL_TEST_DRIVE) / "SCHED", drive / "MORVEL" / "SCHED", fs::copy_options::recursive);
        setKey("WelcomeText", "0");
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path registry() const { return drive / "MORVEL" / "DATA" / "MORVEL.REG"; }
    // An entry reads ",Name,= value," and a line end. The value starts name.size() + 4 characters
    // after the first comma (that comma plus ",= ") and runs to the next comma that ends a line.
    // Binary mode keeps the \r\n pairs intact. An unknown name fails the test and leaves the file
    // untouched.
    void setKey(const std::string& name, const std::string& value) {
        std::string text = readFile(registry());
        size_t at = text.find("," + name + ",= ");
        ASSERT_NE(at, std::string::npos) << name;
        at += name.size() + 4;
        text.replace(at, text.find(",\r\n", at) - at, value);
        std::ofstream(registry(), std::ios::binary | std::ios::trunc) << text;
    }
    // Cuts the registry off at [Desktop] and writes the section anew, so whatever followed that
    // heading is gone as well.
    void setMenu(const std::string& entries) {
        std::string text = readFile(registry());
        size_t at = text.find("  [Desktop]");
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string::npos, "  [Desktop]\r\n" + entries);
        std::ofstream(registry(), std::ios::binary | std::ios::trunc) << text;
    }

    // Fills `trace`, which rounds(), count() and firstIndex() read; they see nothing before a run.
    int run(const std::string& script) {
        int status = testing_support::runHeadless(drive, script, dir);
        trace = lines(readFile(dir / "trace.txt"));
        return status;
    }

    // The events raised on programs' vectors ("0x93:1"), cut into rounds at every desktop
    // slice the main loop gives; a round like the one before it is left out.
    std::vector<Round> rounds() const {
        // Starts with one empty round, which collects the boot events raised before the desktop's
        // first slice.
        std::vector<Round> all(1);
        for (const std::string& l : trace) {
            unsigned vector = 0, code = 0;
            // Answers start with "<" and do not match, so only raised events pass.
            if (std::sscanf(trimmed(l).c_str(), "> 0x%x code=%u", &vector, &code) != 2) continue;
            // Leaves out the kernel on 0x91 and the graphics driver on 0xa0.
            if (vector < 0x92 || vector >= 0xA0) continue;
            char event[16];
            std::snprintf(event, sizeof event, "0x%02x:%u", vector, code);
            // The depth test keeps a slice event raised inside another call from cutting the round
            // in two.
            if (depthOf(l) == 0 && vector == 0x92 && code == 2) all.emplace_back();
            all.back().emplace_back(event);
        }
        std::vector<Round> out;
        for (const Round& r : all)
            if (out.empty() || out.back() != r) out.push_back(r);
        // Only neighbours are merged, so the number of idle rounds, which depends on the waits,
        // does not matter, while a pattern that comes back later still shows.
        return out;
    }
    size_t count(const std::string& line) const {
        size_t n = 0;
        for (const std::string& l : trace) n += trimmed(l) == line;
        return n;
    }
    // Starting from npos finds nothing, so a search chained on a failed one fails too.
    size_t firstIndex(const std::string& part, size_t from = 0) const {
        for (size_t i = from; i < trace.size(); ++i)
            if (trace[i].find(part) != std::string::npos) return i;
        return std::string::npos;
    }
    std::string out() { return readFile(dir / "stdout.txt"); }

    fs::path dir, drive;
    std::vector<std::string> trace;
};

// Moving away to 300 300 lets the next visit count as a new arrival; the expected rounds hold one
// start for each visit.
std::string arriveAndLeave(int x, int y) {
    return "move " + std::to_string(x) + " " + std::to_string(y) + "\nwait 20\nmove 300 300\nwait 20\n";
}

// The desktop takes the first of four rows and three visits fill the rest. The fourth visit is
// written out because its start meets a full table: Enter has to close the box before the pointer
// leaves. Its y of 146 is 0x92 in decimal, as arriveAndLeave would write it. Then 0x93 is ended,
// one more program is started and Esc shuts down.
TEST_F(SchedulerRun, DesktopFillsTheTableEndsARowInTheMiddleReusesItsVectorAndShutsDownInOrder) {
    setKey("Desktop Executable", "SCHED\\DESK.EXE");
    const std::string startOne = arriveAndLeave(88, 0x92); // the test desktop starts SCHED\GS.EXE
    ASSERT_EQ(run("wait 20\n" + startOne + startOne + startOne + "move 88 146\nwait 40\nkey enter\nwait 20\n" +
                  "move 300 300\nwait 20\n" + arriveAndLeave(77, 0x93) + startOne + "key esc\nwait 20\n"),
              0)
        << readFile(dir / "stderr.txt");

    const std::vector<Round> expected = {
        {"0x92:1", "0x92:9"},                                                  // boot: no announcement
        {"0x92:2"},
        {"0x92:2", "0x93:1", "0x93:9", "0x92:11", "0x93:9", "0x93:2"},        // started in the slice
        {"0x92:2", "0x93:2"},
        {"0x92:2", "0x94:1", "0x94:9", "0x92:11", "0x94:9", "0x93:2", "0x94:2"},
        {"0x92:2", "0x93:2", "0x94:2"},
        {"0x92:2", "0x95:1", "0x95:9", "0x92:11", "0x95:9", "0x93:2", "0x94:2", "0x95:2"},
        {"0x92:2", "0x93:2", "0x94:2", "0x95:2"},                              // the fifth start changes nothing
        {"0x92:2", "0x93:2", "0x92:12", "0x93:3", "0x95:2"},                   // row 1 ends; 0x94 moved up, waits
        {"0x92:2", "0x94:2", "0x95:2"},
        {"0x92:2", "0x93:1", "0x93:9", "0x92:11", "0x93:9", "0x94:2", "0x95:2", "0x93:2"}, // row 3, vector 0x93
        {"0x92:2", "0x94:2", "0x95:2", "0x93:2"},
        {"0x92:2", "0x94:2", "0x95:2", "0x93:2", "0x92:12", "0x93:3", "0x92:12", "0x95:3", "0x92:12", "0x94:3",
         "0x92:12", "0x92:3"}, // Esc: the last row first, the desktop last
    };
    EXPECT_EQ(rounds(), expected);

    // 0x93 is given out twice, first to row 1 and later to row 3, and each start asks twice. The
    // programs on 0x94 and 0x95 answer with their own vector and are not counted.
    EXPECT_EQ(count(GS_INFO_ANSWER), 4u) << "two information answers for each start on 0x93";
    EXPECT_EQ(count(GS_ANNOUNCED), 2u);
    // 0x93 ends once in its slice and once at shutdown.
    EXPECT_EQ(count("> 0x92 code=12 target=0x91 in=00 93 |.."), 2u);
    EXPECT_EQ(count("> 0x92 code=12 target=0x91 in=00 92 |.."), 1u) << "the desktop hears of its own end";

    // Looks for the box only after the program on 0x95 has loaded, which fills the table, and
    // before the first end is announced. That pins it to the start that found no row.
    size_t third = firstIndex("> 0x95 code=1 "), sorry = firstIndex(SORRY, third), ended = firstIndex("> 0x92 code=12 ");
    ASSERT_NE(sorry, std::string::npos);
    EXPECT_LT(sorry, ended) << "the box comes with the fifth start";
    EXPECT_NE(trace[sorry].find("> 0xa0 code="), std::string::npos);
    EXPECT_NE(out().find("Thank you for using Morvel."), std::string::npos);
}

// With no desktop to load, the AutoRun program gets vector 0x92. The script first asks it to end,
// then has it start a program, which shows that it still runs and is told of the start.
TEST_F(SchedulerRun, AutoRunProgramTakesRowZeroWhenTheDesktopIsMissing) {
    setKey("Desktop Executable", "SCHED\\NONE.EXE");
    setKey("AutoRun", "SCHED\\GS.EXE");
    ASSERT_EQ(run("wait 20\n" + arriveAndLeave(77, 0x92) + arriveAndLeave(88, 0x92) + "key esc\nwait 20\n"), 0)
        << readFile(dir / "stderr.txt");
    const std::vector<Round> expected = {
        {"0x92:1", "0x92:9"},
        {"0x92:2"}, // asking to end changes nothing for row 0
        {"0x92:2", "0x93:1", "0x93:9", "0x92:11", "0x93:9", "0x93:2"}, // it hears of the start
        {"0x92:2", "0x93:2"},
        {"0x92:2", "0x93:2", "0x92:12", "0x93:3", "0x92:12", "0x92:3"},
    };
    EXPECT_EQ(rounds(), expected);
    EXPECT_EQ(count("< 0x92 code=9 out=47 72 61 70 68 69 63 73 20 53 65 74 74 69 6e 67 73 00 00 92 00 00 |Graphics Settings....."),
              1u)
        << "asked once, as the desktop is";
}

// Only the first and last rounds are compared, as the real desktop's rounds in between are not
// fixed here. The size check keeps r[0] and r.back() valid and apart.
TEST_F(SchedulerRun, RealDesktopStartsAProgramFromItsMenu) {
    setMenu("    ,Title1,= Graphics Settings,\r\n    ,Program1,= SCHED\\GS.EXE,\r\n");
    // The menu button, then the menu's only entry above it.
    ASSERT_EQ(run("wait 30\nclick 30 465\nwait 20\nclick 40 440\nwait 40\nkey esc\nwait 20\n"), 0)
        << readFile(dir / "stderr.txt");
    std::vector<Round> r = rounds();
    ASSERT_GE(r.size(), 3u);
    EXPECT_EQ(r[0], (Round{"0x92:1", "0x92:9"}));
    EXPECT_EQ(count(GS_INFO_ANSWER), 2u);
    EXPECT_EQ(count(GS_ANNOUNCED), 1u);
    EXPECT_EQ(r.back(), (Round{"0x92:2", "0x93:2", "0x92:12", "0x93:3", "0x92:12", "0x92:3"}));
}

} // namespace
