// The users' stories: each NAME.scr beside this file is run headless over the whole shell on
// a fresh copy of the assembled drive, in a folder of its own (where its shots land), with
// the trace on; then its trace, followed by what it wrote to the text screen, is held against
// NAME.trace and every shot against tests/reference/scenarios/NAME/SHOT.png. README.md beside
// this file has the format.
//
//   scenario_tests [NAME...]   runs the named stories, or all of them
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/Picture.h"
#include "tests/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testing_support::lines;
using testing_support::quoted;
using testing_support::readFile;

// A carriage return counts as blank here, so text with CRLF line ends reads the same. A line of
// nothing but blanks gives "".
std::string trimmed(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t\r");
    // Without this return, substr would be given npos as its start and throw.
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// A run of blanks is one separator, so no word that comes out is empty; readScript relies on that
// when it looks at w[1][0].
std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    size_t at = 0;
    while ((at = s.find_first_not_of(" \t\r", at)) != std::string::npos) {
        // At the last word `end` may be npos. The count end - at is then far too large, which
        // substr cuts to the rest of the string, and the next search starts from npos, finds
        // nothing and ends the loop.
        const size_t end = s.find_first_of(" \t\r", at);
        out.push_back(s.substr(at, end - at));
        at = end;
    }
    return out;
}

// One "shot" command; `line` counts from 1 in the script, for the failure messages.
struct Shot {
    int line;
    std::string file; // as the script names it: STEM.png
    // Cuts off four characters unchecked: readScript has already refused names that do not end in
    // ".png" or have nothing before it.
    std::string stem() const { return file.substr(0, file.size() - 4); }
};

// What a script sets up and what it shoots; `problem` says what is wrong with it.
struct Script {
    // An empty string means the script did not set it, and TestBody then leaves the drive as it
    // came.
    std::string resolution, autorun, background, saver;
    std::string driverCopy; // a copy of the graphics driver beside it, under this name
    // Kept in script order and applied in that order, so the later of two settings for one number
    // stands.
    std::vector<std::pair<std::string, std::string>> colours; // Colors,N and the value it holds
    int exitStatus = 0;
    std::vector<Shot> shots;
    std::string problem;
};

// Picks out the "#:" set-up lines and the shots and passes over every other command, which is left
// to the shell's own run of the script. It stops at the first fault, with `problem` set and the
// rest unread. A repeated set-up line replaces the earlier one, except for colours, which add up.
Script readScript(const std::string& name, const std::string& text) {
    Script s;
    std::set<std::string> shotFiles;
    int number = 0;
    for (const std::string& raw : lines(text)) {
        ++number;
        const std::string where = name + ".scr:" + std::to_string(number) + ": ";
        const std::string line = trimmed(raw);
        // This has to come before the comment is cut off below, since a set-up line also begins
        // with '#' and would vanish there.
        if (line.rfind("#:", 0) == 0) {
            const std::vector<std::string> w = words(line.substr(2));
            if (w.size() != 2) {
                s.problem = where + "a set-up line is \"#: resolution MODE\", \"#: autorun PATH\", "
                                    "\"#: background COLOUR\", \"#: saver MINUTES\" or \"#: exit N\"";
                return s;
            }
            if (w[0] == "resolution") {
                s.resolution = w[1];
            } else if (w[0] == "autorun") {
                // The path is joined to the test drive and again to the run's own MORVEL folder,
                // so it has to be relative: no "..", no leading backslash and no drive letter.
                if (w[1].find("..") != std::string::npos || w[1][0] == '\\' || w[1].find(':') != std::string::npos) {
                    s.problem = where + "an autorun program is named by its path in the test drive, PROBES\\NAME.EXE";
                    return s;
                }
                s.autorun = w[1];
            } else if (w[0] == "background" && w[1].find_first_not_of("0123456789") == std::string::npos &&
                       w[1].size() < 4 && std::stoi(w[1]) < 256) {
                // The digits and the length are tested before std::stoi, so it sees one to three
                // digits and cannot throw. A value that fails, such as 256, matches no later
                // branch either and ends as an unknown set-up line.
                s.background = w[1];
            } else if (w[0] == "driver" && w[1].size() > 4 && w[1].size() <= 12 &&
                       w[1].find_first_of("\\/:.") == w[1].size() - 4 && w[1].substr(w[1].size() - 4) == ".EXE") {
                s.driverCopy = w[1];
            } else if (const size_t eq = w[1].find('='); w[0] == "colour" && eq != std::string::npos && eq > 0 &&
                       eq + 1 < w[1].size() && w[1].find_first_not_of("0123456789=") == std::string::npos &&
                       w[1].size() < 8 && w[1].find('=', eq + 1) == std::string::npos) {
                // By here there is exactly one '=', with digits on both sides: "11=203" splits at
                // 2 into "11" and "203".
                s.colours.emplace_back(w[1].substr(0, eq), w[1].substr(eq + 1));
            } else if (w[0] == "saver" && w[1].find_first_not_of("0123456789") == std::string::npos &&
                       w[1].size() < 3 && std::stoi(w[1]) >= 1 && std::stoi(w[1]) <= 60) {
                // One or two digits from 1 to 60; TestBody also switches the saver on when this is
                // set.
                s.saver = w[1];
            } else if (w[0] == "exit" && w[1].find_first_not_of("0123456789") == std::string::npos && w[1].size() < 4) {
                // Digits alone are taken, so "-1" is refused as an unknown set-up line.
                s.exitStatus = std::stoi(w[1]);
            } else {
                s.problem = where + "unknown set-up line \"" + line + "\"";
                return s;
            }
            continue;
        }
        // Drops a comment at the end of a command: "shot b.png # the second" leaves two words.
        // With no '#' in it, find gives npos and the whole line stays.
        const std::vector<std::string> w = words(line.substr(0, line.find('#')));
        if (w.empty() || w[0] != "shot") continue;
        // The length is tested first: it keeps size() - 4 from wrapping round, and it refuses a
        // bare ".png", whose stem would be empty.
        if (w.size() != 2 || w[1].size() <= 4 || w[1].compare(w[1].size() - 4, 4, ".png") != 0 ||
            w[1].find('/') != std::string::npos) {
            s.problem = where + "a shot names a plain file NAME.png";
            return s;
        }
        // The shots are compared after the run has ended, when two of the same name would have
        // left one file between them.
        if (!shotFiles.insert(w[1]).second) {
            s.problem = where + w[1] + " is shot twice";
            return s;
        }
        s.shots.push_back({number, w[1]});
    }
    return s;
}

// A line of NAME.trace: a text to be found anywhere within a trace line, or, with `absent`, one
// that no trace line may contain.
struct Expectation {
    int line;
    std::string text;
    bool absent;
};

// On a fault it sets `problem` and returns an empty list. On success `problem` is not touched, so
// the caller has to pass it in empty to be able to test it afterwards.
std::vector<Expectation> readExpectations(const std::string& text, std::string& problem, const std::string& name) {
    std::vector<Expectation> out;
    int number = 0;
    for (const std::string& raw : lines(text)) {
        ++number;
        const std::string line = trimmed(raw);
        // The kernel's log lines begin with "#K": as a line of its own here it would be a
        // comment, and nothing would be looked for.
        if (line.rfind("#K ", 0) == 0) {
            problem = name + ".trace:" + std::to_string(number) +
                      ": a log line is looked for from the trace's text column: write |" + line;
            return {};
        }
        // Skipped lines have been counted already, so the numbers in the messages match the file.
        // A text written as "|#K ..." begins with '|' and is not taken for a comment.
        if (line.empty() || line[0] == '#') continue;
        const bool absent = line[0] == '!';
        // Blanks after the '!' do not count: "! out=01 3f" and "!out=01 3f" ask for the same
        // thing.
        const std::string wanted = absent ? trimmed(line.substr(1)) : line;
        if (wanted.empty()) {
            problem = name + ".trace:" + std::to_string(number) + ": \"!\" without a text";
            return {};
        }
        out.push_back({number, wanted, absent});
    }
    return out;
}

std::string excerpt(const std::string& line) { return line.size() > 160 ? line.substr(0, 160) + "..." : line; }

// Empty when the trace shows every text in order and none of the absent ones; otherwise
// what is missing, and where the search for it started.
std::string traceFault(const std::string& name, const std::vector<Expectation>& expected,
                       const std::vector<std::string>& trace) {
    // Gathers the faults of both passes: at most one from the texts in order, and at most one for
    // each absent text.
    std::string faults;
    size_t from = 0; // the first trace line the next text may be in
    const Expectation* previous = nullptr;
    for (const Expectation& e : expected) {
        if (e.absent) continue;
        // Takes the earliest line that fits, which leaves the most lines for the texts still to
        // come.
        size_t i = from;
        while (i < trace.size() && trace[i].find(e.text) == std::string::npos) ++i;
        if (i == trace.size()) {
            // The texts after it are not looked for: each would only repeat this fault.
            faults += name + ".trace:" + std::to_string(e.line) + ": \"" + e.text + "\" not found " +
                      (previous == nullptr ? std::string("in the trace")
                                           : "after \"" + previous->text + "\" (" + name + ".trace:" +
                                                 std::to_string(previous->line) + ", trace line " +
                                                 std::to_string(from) + ")") +
                      "\n";
            break;
        }
        previous = &e;
        from = i + 1;
    }
    // Absent texts are held against the whole trace, wherever the '!' line stands among the
    // others, and even when the first pass has failed.
    for (const Expectation& e : expected) {
        if (!e.absent) continue;
        for (size_t i = 0; i < trace.size(); ++i)
            if (trace[i].find(e.text) != std::string::npos) {
                faults += name + ".trace:" + std::to_string(e.line) + ": \"" + e.text +
                          "\" must not occur, but trace line " + std::to_string(i + 1) + " has it: " +
                          excerpt(trace[i]) + "\n";
                // The first occurrence is enough; further ones would only lengthen the message.
                break;
            }
    }
    return faults;
}

// The registry's value `key` set to `value` in place of the one the drive came with.
std::string setRegistry(const fs::path& reg, const std::string& key, const std::string& value) {
    // Returns "" when the value was replaced, otherwise the reason as text, for ASSERT_EQ to show;
    // the file is then unchanged.
    std::string text = readFile(reg);
    // The commas on both sides hold the key to its full length: looking for key 1 does not stop at
    // ",11,= ". The first entry that matches is the one changed.
    const std::string opening = "," + key + ",= ";
    const size_t at = text.find(opening);
    if (at == std::string::npos) return "the drive's registry has no " + key;
    // The value runs up to the next comma. What follows the comma is kept, and the new value may
    // be longer or shorter than the old.
    const size_t start = at + opening.size(), end = text.find(',', start);
    if (end == std::string::npos) return "the drive's registry has no end to " + key;
    text.replace(start, end - start, value);
    testing_support::writeFile(reg, text);
    return "";
}

// It is enough that the variable exists; set to "0" or to nothing, it still turns updating on.
bool updating() { return std::getenv("MORVEL_UPDATE_REFERENCES") != nullptr; }

// One story as a googletest test. main registers an object of it for each name at run time, since
// the stories are files and not known when this is compiled.
class Scenario : public ::testing::Test {
public:
    explicit Scenario(std::string name) : name_(std::move(name)) {}

    // Both files are read and checked before the drive is made, so a badly written story fails
    // without a run. The ASSERT macros leave this function at once, while the EXPECTs after the
    // run let its status, trace and shots all be reported together.
    void TestBody() override {
        const fs::path source = fs::path(MORVEL_SCENARIOS);
        const fs::path scriptFile = source / (name_ + ".scr"), traceFile = source / (name_ + ".trace");
        ASSERT_TRUE(fs::is_regular_file(scriptFile)) << "no scenario " << scriptFile;
        ASSERT_TRUE(fs::is_regular_file(traceFile)) << "the scenario " << name_ << " has no " << traceFile;
        const std::string scriptText = readFile(scriptFile);
        const Script script = readScript(name_, scriptText);
        ASSERT_EQ(script.problem, "");
        std::string problem;
        const std::vector<Expectation> expected = readExpectations(readFile(traceFile), problem, name_);
        ASSERT_EQ(problem, "");

        // Everything below changes this copy, so one story's settings do not reach another's.
        dir_ = testing_support::folderWithDrive("scenario-" + name_);
        const fs::path drive = dir_ / "drive";
        const fs::path reg = drive / "MORVEL" / "DATA" / "MORVEL.REG";
        if (!script.resolution.empty()) {
            ASSERT_EQ(setRegistry(reg, "Resolution", script.resolution), "");
        }
        if (!script.background.empty()) {
            ASSERT_EQ(setRegistry(reg, "Background Colour", script.background), "");
        }
        for (const auto& [key, value] : script.colours) ASSERT_EQ(setRegistry(reg, key, value), "");
        if (!script.driverCopy.empty()) {
            const fs::path folder = drive / "MORVEL" / "DATA" / "DRIVERS" / "GRAPH";
            // The copy stands beside the original. copy_file throws if the name is already there,
            // so a script cannot replace one of the drive's own drivers.
            fs::copy_file(folder / "VGA.EXE", folder / script.driverCopy);
        }
        if (!script.saver.empty()) {
            ASSERT_EQ(setRegistry(reg, "Screen Saver", "On"), "");
            ASSERT_EQ(setRegistry(reg, "Saver Minutes", script.saver), "");
        }
        if (!script.autorun.empty()) {
            std::string path = script.autorun;
            // The script writes the path with backslashes, and the registry gets it in that form;
            // only the host's paths need slashes. PROBES\X.EXE is copied from PROBES/X.EXE in the
            // test drive to MORVEL/PROBES/X.EXE in the run's drive.
            std::replace(path.begin(), path.end(), '\\', '/');
            const fs::path program = fs::path(MORVEL_TEST_DRIVE) / path;
            ASSERT_TRUE(fs::is_regular_file(program)) << name_ << ".scr: no test program " << program;
            fs::create_directories((drive / "MORVEL" / path).parent_path());
            fs::copy_file(program, drive / "MORVEL" / path);
            ASSERT_EQ(setRegistry(reg, "AutoRun", script.autorun), "");
        }
        testing_support::writeFile(dir_ / (name_ + ".scr"), scriptText);

        // The command moves into the run's folder first, so the relative names in it (drive,
        // script, trace) are found there. Input comes from /dev/null, so the run cannot wait for
        // someone to type.
        const std::string command = "cd " + quoted(dir_.string()) + " && " + quoted(MORVEL_BINARY) +
                                    " --headless --timeout-polls 500000 --drive drive --script " +
                                    quoted(name_ + ".scr") +
                                    " --trace trace.txt </dev/null >stdout.txt 2>stderr.txt";
        const int raw = std::system(command.c_str());
        // std::system gives a wait status, not an exit code. Anything but a normal exit becomes
        // -1, which no script can ask for, so it fails whatever the script expects.
        const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        EXPECT_EQ(status, script.exitStatus) << name_ << ": morvel's exit status; its standard error:\n"
                                             << readFile(dir_ / "stderr.txt");

        // What the shell wrote to the text screen (the boot log, the farewell) follows the
        // trace's lines: the farewell comes after the last call between programs.
        std::vector<std::string> record = lines(readFile(dir_ / "trace.txt"));
        for (const std::string& l : lines(readFile(dir_ / "stdout.txt"))) record.push_back(l);
        EXPECT_EQ(traceFault(name_, expected, record), "") << "the trace and the text screen are in " << dir_;
        checkShots(script);
    }

    // After a failure the folder stays, because the messages point into it. `dir_` is still empty
    // if the test ended before the folder was made.
    void TearDown() override {
        if (!HasFailure() && !dir_.empty()) fs::remove_all(dir_);
    }

private:
    // Checks both ways: every shot of the script against its reference, then every reference
    // against the script's shots.
    void checkShots(const Script& script) {
        const fs::path references = fs::path(MORVEL_SOURCE_DIR) / "tests" / "reference" / "scenarios" / name_;
        if (updating()) fs::create_directories(references);
        std::set<std::string> shot;
        for (const Shot& s : script.shots) {
            // Noted before the file is looked for: otherwise a shot that was not made would have
            // its reference reported as left over too, or deleted when updating.
            shot.insert(s.file);
            if (!fs::is_regular_file(dir_ / s.file)) {
                ADD_FAILURE() << name_ << ".scr:" << s.line << ": shot " << s.file
                              << " was not made (did the run end before it?)";
                continue;
            }
            EXPECT_EQ(testing_support::compareWithReference(dir_ / s.file, "scenarios/" + name_ + "/" + s.stem()), "")
                << name_ << ".scr:" << s.line << ": shot " << s.file;
        }
        // A reference no shot makes any more would be kept and trusted for nothing.
        if (!fs::is_directory(references)) return;
        for (const fs::directory_entry& e : fs::directory_iterator(references)) {
            const std::string file = e.path().filename().string();
            // Pictures such as 01-a.got.png or 01-a.diff.png are not references and are left
            // alone.
            if (e.path().extension() != ".png" || shot.count(file) != 0 ||
                file.find(".got.") != std::string::npos || file.find(".diff.") != std::string::npos)
                continue;
            if (updating())
                fs::remove(e.path());
            else
                ADD_FAILURE() << e.path() << " is no shot of " << name_ << ".scr";
        }
    }

    std::string name_;
    // Empty until TestBody has made the run's folder.
    fs::path dir_;
};

// The runner's own reading of scripts and traces, on small texts.
struct TraceCase {
    const char* expected;
    std::vector<std::string> trace;
    // Held against the fault as a substring, so a case can give just the telling part of the
    // message.
    const char* fault; // a part of the fault, or "" for none
};

TEST(ScenarioRunner, TraceTextsAreFoundInOrderEachInALaterLineAndAbsentOnesNowhere) {
    const std::vector<std::string> trace = {"> 0x91 code=15 |#K Program (Alpha) succesfully loaded.",
                                            "< 0xa0 code=21 out=01 3f |.?", "> 0x91 code=15 |#K Program (Beta) loaded.",
                                            "Thank you"};
    const TraceCase cases[] = {
        {"|#K Program (Alpha)\n\n# a comment\n  (Beta)  \nThank you\n", trace, ""},
        {"(Beta)\n(Alpha)\n", trace, "t.trace:2: \"(Alpha)\" not found after \"(Beta)\" (t.trace:1, trace line 3)"},
        {"Program\nProgram\nProgram\n", trace, "t.trace:3: \"Program\" not found after"},
        {"code=15 |#K\n|#K Program (Alpha)\n", trace, "t.trace:2: \"|#K Program (Alpha)\" not found after"},
        {"Gamma\nThank you\n", trace, "t.trace:1: \"Gamma\" not found in the trace"},
        {"(Alpha)\n! out=01 3f\n", trace, "t.trace:2: \"out=01 3f\" must not occur, but trace line 2 has it"},
        {"!Gamma\n(Beta)\n", trace, ""},
        {"(Alpha)\n", {}, "not found in the trace"},
    };
    for (const TraceCase& c : cases) {
        std::string problem;
        const std::vector<Expectation> expected = readExpectations(c.expected, problem, "t");
        ASSERT_EQ(problem, "") << c.expected;
        const std::string fault = traceFault("t", expected, c.trace);
        // No fault needs a test of its own: an empty string is found in any text, so the find
        // below would pass whatever the fault was.
        if (*c.fault == '\0')
            EXPECT_EQ(fault, "") << c.expected;
        else
            EXPECT_NE(fault.find(c.fault), std::string::npos) << c.expected << " gave: " << fault;
    }
    std::string problem;
    // The returned lists are not needed here. `problem` can be used again because each of these
    // calls overwrites it.
    readExpectations("(Alpha)\n!\n", problem, "t");
    EXPECT_EQ(problem, "t.trace:2: \"!\" without a text");
    readExpectations("# a comment\n#K Program (Alpha) succesfully loaded.\n", problem, "t");
    EXPECT_EQ(problem, "t.trace:2: a log line is looked for from the trace's text column: write |#K Program (Alpha) "
                       "succesfully loaded.");
}

TEST(ScenarioRunner, ScriptsSetUpTheRunAndNameTheirShotsByLine) {
    const Script s = readScript("s", "#: resolution 800x600x256\n#: autorun PROBES\\X.EXE\nwait 5\n#: exit 3\n"
                                     "shot 01-a.png\n  shot b.png # the second\n# shot c.png\n#: background 0\n#: saver 7\n"
                                     "#: driver ALT.EXE\n#: colour 2=12\n#: colour 11=203\n");
    EXPECT_EQ(s.problem, "");
    EXPECT_EQ(s.driverCopy, "ALT.EXE");
    EXPECT_EQ(s.colours, (std::vector<std::pair<std::string, std::string>>{{"2", "12"}, {"11", "203"}}));
    EXPECT_EQ(s.resolution, "800x600x256");
    EXPECT_EQ(s.autorun, "PROBES\\X.EXE");
    EXPECT_EQ(s.exitStatus, 3);
    EXPECT_EQ(s.background, "0");
    EXPECT_EQ(s.saver, "7");
    ASSERT_EQ(s.shots.size(), 2u);
    EXPECT_EQ(s.shots[0].line, 5);
    EXPECT_EQ(s.shots[0].stem(), "01-a");
    EXPECT_EQ(s.shots[1].line, 6);
    EXPECT_EQ(s.shots[1].file, "b.png");
    // Each script here must be refused, with a problem that begins with the given text, line
    // number included.
    const struct {
        const char* script;
        const char* problem;
    } refused[] = {
        {"wait 1\n#: colours 16\n", "s.scr:2: unknown set-up line"},
        {"#: exit\n", "s.scr:1: a set-up line is"},
        {"#: exit -1\n", "s.scr:1: unknown set-up line"},
        {"#: background 256\n", "s.scr:1: unknown set-up line"},
        {"#: background black\n", "s.scr:1: unknown set-up line"},
        {"#: driver ..\\X.EXE\n", "s.scr:1: unknown set-up line"},
        {"#: colour 2\n", "s.scr:1: unknown set-up line"},
        {"#: colour =12\n", "s.scr:1: unknown set-up line"},
        {"#: colour 2=\n", "s.scr:1: unknown set-up line"},
        {"#: colour 2=1=2\n", "s.scr:1: unknown set-up line"},
        {"#: colour A=12\n", "s.scr:1: unknown set-up line"},
        {"#: driver ALT.TXT\n", "s.scr:1: unknown set-up line"},
        {"#: driver TOOLONGNAME.EXE\n", "s.scr:1: unknown set-up line"},
        {"#: saver 0\n", "s.scr:1: unknown set-up line"},
        {"#: saver 61\n", "s.scr:1: unknown set-up line"},
        {"#: autorun PROBES\\..\\..\\X.EXE\n", "s.scr:1: an autorun program is named by its path in the test drive"},
        {"#: autorun C:\\X.EXE\n", "s.scr:1: an autorun program is named by its path in the test drive"},
        {"shot a.bmp\n", "s.scr:1: a shot names a plain file NAME.png"},
        {"shot dir/a.png\n", "s.scr:1: a shot names a plain file"},
        {"shot .png\n", "s.scr:1: a shot names a plain file"},
        {"shot a.png\nwait 1\nshot a.png\n", "s.scr:3: a.png is shot twice"},
    };
    for (const auto& r : refused) EXPECT_EQ(readScript("s", r.script).problem.rfind(r.problem, 0), 0u) << r.script;
}

} // namespace

// InitGoogleTest takes its own flags out of argv first, so what is left is read as story names.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::vector<std::string> names(argv + 1, argv + argc);
    // Named stories run alone; the runner's own tests run with all of them.
    if (!names.empty() && ::testing::GTEST_FLAG(filter) == "*") ::testing::GTEST_FLAG(filter) = "Scenario.*";
    // The filter set above applies only when none was given on the command line. "Scenario.*" does
    // not match the ScenarioRunner tests, because of the dot.
    if (names.empty()) {
        for (const fs::directory_entry& e : fs::directory_iterator(MORVEL_SCENARIOS))
            if (e.path().extension() == ".scr") names.push_back(e.path().stem().string());
        // A directory is listed in no particular order; sorting gives the same order of stories on
        // each run.
        std::sort(names.begin(), names.end());
    }
    // The tests have to be registered before RUN_ALL_TESTS. The lambda holds its own copy of the
    // name, as googletest calls it later, and googletest deletes the object it returns. A name
    // without a script is registered too and fails when it runs.
    for (const std::string& name : names)
        ::testing::RegisterTest("Scenario", name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                                [name]() -> ::testing::Test* { return new Scenario(name); });
    return RUN_ALL_TESTS();
}
