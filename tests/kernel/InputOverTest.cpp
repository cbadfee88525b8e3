// Runs of the whole shell whose input ends before the shell does, and problems the kernel
// meets while graphics run: what the user (or the script's author) is shown.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using testing_support::readFile;
using testing_support::writeFile;

constexpr int INPUT_OVER_STATUS = 3;

class InputOver : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / ("morvel-input-over-" + std::to_string(getpid()) + "-" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        drive = dir / "drive";
        fs::copy(MORVEL_DRIVE, drive, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Replaces the value of `key` (",Name,") in the drive's registry.
    void setRegistry(const std::string& key, const std::string& value) {
        const fs::path reg = drive / "MORVEL" / "DATA" / "MORVEL.REG";
        std::string text = readFile(reg);
        const size_t at = text.find(key + "= ");
        ASSERT_NE(at, std::string::npos) << key;
        const size_t from = at + key.size() + 2;
        text.replace(from, text.find(',', from) - from, value);
        writeFile(reg, text);
    }
    int run(const std::string& script, const std::vector<std::string>& more = {}) {
        writeFile(dir / "run.scr", script);
        std::vector<std::string> args = {"--headless", "--drive", drive.string(), "--script", (dir / "run.scr").string(),
                                         "--trace", (dir / "trace.txt").string()};
        args.insert(args.end(), more.begin(), more.end());
        return testing_support::runMorvel(args, dir);
    }
    std::string errors() { return readFile(dir / "stderr.txt"); }
    std::string output() { return readFile(dir / "stdout.txt"); }

    fs::path dir, drive;
};

struct OverCase {
    const char* name;
    const char* script;
    const char* message; // on standard error
};

// Whatever the shell waits in when the script ends, the run ends by itself, soon, and says why.
TEST_F(InputOver, RunWhoseScriptEndsFirstEndsWithStatusThreeAndSaysWhy) {
    const OverCase cases[] = {
        {"in the welcome box", "wait 50\n", "the script is over and the shell has not shut down"},
        {"in the main loop", "wait 50\nkey enter\nwait 50\nmove 100 100\n",
         "the script is over and the shell has not shut down"},
    };
    for (const OverCase& c : cases) {
        EXPECT_EQ(run(c.script), INPUT_OVER_STATUS) << c.name << ": " << errors();
        EXPECT_NE(errors().find(c.message), std::string::npos) << c.name << ": " << errors();
        EXPECT_EQ(errors().find("input polls\n"), std::string::npos) << "not the poll limit: " << errors();
    }
}

TEST_F(InputOver, MouseDriverQuestionWithNoKeyLeftEndsAtOnce) {
    setRegistry(",Auto Load MDriver,", "2");
    EXPECT_EQ(run("wait 1\n", {"--no-mouse"}), INPUT_OVER_STATUS) << errors();
    EXPECT_NE(errors().find("a program waits for a key and the script is over"), std::string::npos) << errors();
    const std::string out = output();
    EXPECT_NE(out.find("Should I run the selected mouse driver? [Y/N] (y):"), std::string::npos) << out;
    EXPECT_LT(out.size(), 4096u) << "no flood of line ends";
}

TEST_F(InputOver, MouseDriverQuestionStillTakesItsAnswerFromTheScript) {
    setRegistry(",Auto Load MDriver,", "2");
    EXPECT_EQ(run("key x\nkey n\nwait 50\nkey enter\nwait 50\nkey esc\n", {"--no-mouse"}), 0) << errors();
    EXPECT_NE(output().find("Primary controller set to keyboard"), std::string::npos) << output();
}

// A program whose directory is missing, started while graphics run: the report is drawn in the
// kernel's box (the text screen is hidden), and the box's key wait replaces the text screen's.
TEST_F(InputOver, MissingProgramDirectoryIsShownInTheMessageBoxOnceGraphicsRun) {
    setRegistry(",AutoRun,", "Nowhere\\PROG.EXE");
    const fs::path screen = dir / "screen.txt";
    ASSERT_EQ(run("wait 50\ntext " + screen.string() + "\nkey enter\nwait 50\nkey enter\nwait 50\nkey esc\n"), 0)
        << errors();
    const std::string trace = readFile(dir / "trace.txt");
    const size_t report = trace.find("Could not change map: C:\\MORVEL\\Nowhere: Path not found");
    ASSERT_NE(report, std::string::npos) << "the report is drawn through the driver";
    const size_t welcome = trace.find("Welcome to Morvel 3.11. Press a key to continue");
    ASSERT_NE(welcome, std::string::npos);
    EXPECT_LT(report, welcome) << "the start comes before the welcome box";
    EXPECT_EQ(readFile(screen).find("Could not change map"), std::string::npos) << "not on the hidden text screen";
}

// A directory too long for the box's line is cut with an ellipsis, so that the reason behind it
// is still seen; the box draws it whole, centred (no clip).
TEST_F(InputOver, ALongMissingDirectoryIsCutSoThatTheReasonStillShows) {
    setRegistry(",AutoRun,", "Nowhere" + std::string(50, 'X') + "\\PROG.EXE");
    ASSERT_EQ(run("wait 50\nkey enter\nwait 50\nkey enter\nwait 50\nkey esc\n"), 0) << errors();
    const std::string trace = readFile(dir / "trace.txt");
    const size_t measured = trace.find("|Could not change map: C:\\MORVEL\\Now");
    ASSERT_NE(measured, std::string::npos) << "the report names the directory";
    const size_t drawn = trace.find("> 0xa0 code=20", measured);
    ASSERT_NE(drawn, std::string::npos);
    const std::string request = trace.substr(drawn, trace.find('\n', drawn) - drawn);
    EXPECT_NE(request.find("...: Path not found"), std::string::npos) << "the path is cut, the reason kept: " << request;
    EXPECT_EQ(trace.substr(measured, drawn - measured).find("code=13"), std::string::npos)
        << "drawn whole, without the clip of a text wider than the box";
}

} // namespace
