// The real `morvel --headless` at every size of extended memory from none up to a little more
// than a boot with the welcome box, the desktop and three programs takes (77 KB at the peak: the
// kernel's 31 KB of blocks, the welcome box's 45 KB saved area and the first log line). Each run
// ends in one of two ways: with too little for the font the boot stops with its message and the
// fatal error screen (exit 1 after the screen's key); otherwise the shell works, starts three
// programs from the desktop's menu and shuts down on Esc (exit 0). Whatever runs short, no store
// lands on the interrupt vector table: the machine checks the table against what was set
// through the set-vector service when it is taken down, and says so on stderr.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "kernel/Font.h"
#include "protocol/SharedRecord.h"
#include "tests/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using testing_support::lines;
using testing_support::readFile;
using testing_support::writeFile;

constexpr unsigned FONT_NEEDS_KB = morvel::SYSTEM_BLOCK_KB + morvel::kernel::FONT_BLOCK_KB;
constexpr unsigned SWEEP_END_KB = 96; // the boot below needs 77 at its peak
constexpr const char* OVERWRITTEN = "interrupt vector table was overwritten";

// The welcome box, then the menu button and each of its three entries, then Esc.
constexpr const char* SCRIPT = "wait 50\nkey enter\nwait 50\n"
                               "click 30 465\nwait 20\nclick 40 400\nwait 40\n"
                               "click 30 465\nwait 20\nclick 40 420\nwait 40\n"
                               "click 30 465\nwait 20\nclick 40 440\nwait 40\n"
                               "key esc\nwait 20\n";

class ShortageRun : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir = fs::temp_directory_path() / ("morvel-" + std::to_string(getpid()) + "-" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        drive = dir / "drive";
        fs::copy(MORVEL_DRIVE, drive, fs::copy_options::recursive);
        const fs::path home = drive / "MORVEL", tests = MORVEL_TEST_DRIVE;
        fs::create_directories(home / "SCHED");
        fs::create_directories(home / "PROBES");
        fs::copy_file(tests / "SCHED" / "GS.EXE", home / "SCHED" / "GS.EXE");
        fs::copy_file(tests / "SCHED" / "TOOL.EXE", home / "SCHED" / "TOOL.EXE");
        fs::copy_file(tests / "PROBES" / "APP_current.EXE", home / "PROBES" / "APP.EXE");
        std::string icon(256, '\0');
        for (size_t i = 0; i < icon.size(); ++i) icon[i] = char(i * 5 + 3);
        writeFile(home / "PROBES" / "NOICON.ICO", icon); // the test applet's icon: one more block
        const fs::path registry = home / "DATA" / "MORVEL.REG";
        std::string text = readFile(registry);
        size_t at = text.find("  [Desktop]");
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string::npos,
                     "  [Desktop]\r\n"
                     "    ,Title1,= Graphics Settings,\r\n    ,Program1,= SCHED\\GS.EXE,\r\n"
                     "    ,Title2,= Sched Tool,\r\n    ,Program2,= SCHED\\TOOL.EXE,\r\n"
                     "    ,Title3,= Runtime Test,\r\n    ,Program3,= PROBES\\APP.EXE,\r\n");
        writeFile(registry, text);
        writeFile(dir / "run.scr", SCRIPT);
    }
    void TearDown() override { fs::remove_all(dir); }

    int run(unsigned kb) {
        int status = testing_support::runMorvel({"--headless", "--timeout-polls", "500000", "--xms-kb",
                                                 std::to_string(kb), "--drive", drive.string(), "--script",
                                                 (dir / "run.scr").string(), "--trace", (dir / "trace.txt").string()},
                                                dir);
        out = readFile(dir / "stdout.txt");
        err = readFile(dir / "stderr.txt");
        trace = lines(readFile(dir / "trace.txt"));
        return status;
    }
    // Trace lines that begin (after the nesting) with `start`.
    std::vector<std::string> calls(const std::string& start) const {
        std::vector<std::string> found;
        for (const std::string& l : trace) {
            size_t text = l.find_first_not_of(' ');
            if (text != std::string::npos && l.compare(text, start.size(), start) == 0) found.push_back(l.substr(text));
        }
        return found;
    }
    bool endsWithZeroValue(const std::string& line) const {
        size_t bar = line.rfind(" |");
        return bar != std::string::npos && bar >= 6 && line.compare(bar - 6, 6, " 00 00") == 0;
    }

    fs::path dir, drive;
    std::string out, err;
    std::vector<std::string> trace;
};

struct Range {
    unsigned firstKb, endKb;
};

void PrintTo(const Range& r, std::ostream* os) { *os << r.firstKb << ".." << r.endKb - 1 << " KB"; }

class XmsShortage : public ShortageRun, public ::testing::WithParamInterface<Range> {};

TEST_P(XmsShortage, EveryRunEndsAsTheKernelSaysAndLeavesTheVectorTableAlone) {
    for (unsigned kb = GetParam().firstKb; kb < GetParam().endKb; ++kb) {
        SCOPED_TRACE("--xms-kb " + std::to_string(kb));
        const int status = run(kb);
        EXPECT_EQ(err.find(OVERWRITTEN), std::string::npos) << err;
        if (kb < FONT_NEEDS_KB) {
            EXPECT_EQ(status, 1) << err;
            size_t message = out.find("Not enough high memory for reading font file\n");
            ASSERT_NE(message, std::string::npos) << out;
            EXPECT_NE(out.find(" Fatal Error Occuired ", message), std::string::npos) << out;
            EXPECT_EQ(out.find("Loading mouse pointer"), std::string::npos) << "the boot goes no further";
            continue;
        }
        ASSERT_EQ(status, 0) << err << out;
        EXPECT_NE(out.find("Thank you for using Morvel."), std::string::npos) << out;
        for (const char* vector : {"0x93", "0x94", "0x95"}) {
            EXPECT_EQ(calls(std::string("> ") + vector + " code=1 ").size(), 1u) << vector << " loaded";
            EXPECT_EQ(calls(std::string("> ") + vector + " code=3 ").size(), 1u) << vector << " unloaded";
        }
    }
}

// The sweep reaches past what the boot needs: at its top nothing ran short.
TEST_F(ShortageRun, TopOfTheSweepLacksNothing) {
    ASSERT_EQ(run(SWEEP_END_KB - 1), 0) << err;
    std::vector<std::string> saved = calls("< 0xa0 code=11 ");
    ASSERT_EQ(saved.size(), 4u) << "the welcome box and the menu three times";
    for (const std::string& answer : saved) EXPECT_FALSE(endsWithZeroValue(answer)) << answer;
    std::vector<std::string> info = calls("< 0x95 code=9 out=52 75 6e 74 69 6d 65 20 54 65 73 74 00 ");
    ASSERT_FALSE(info.empty());
    for (const std::string& answer : info) EXPECT_FALSE(endsWithZeroValue(answer)) << "the icon has its block";
}

INSTANTIATE_TEST_SUITE_P(Kilobytes, XmsShortage,
                         ::testing::Values(Range{0, 12}, Range{12, 24}, Range{24, 36}, Range{36, 48}, Range{48, 60},
                                           Range{60, 72}, Range{72, 84}, Range{84, SWEEP_END_KB}),
                         [](const ::testing::TestParamInfo<Range>& info) {
                             return "From" + std::to_string(info.param.firstKb) + "To" +
                                    std::to_string(info.param.endKb - 1);
                         });

} // namespace
