// The input script: what its parser refuses (with the line), the DOS bytes of its keys, and
// how its commands fall on the mouse reads.
#include "host/machine/Script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using host::Script;
using Bytes = std::vector<uint8_t>;

// One faulty script and the complaint it must bring. The message starts with the line number,
// since the test puts only "t.scr:" before it, so each row pins the line as well as the wording.
struct ErrorCase {
    const char* text;
    const char* message; // what the error says after "t.scr:"
};

class ScriptErrors : public ::testing::TestWithParam<ErrorCase> {};

// The whole error is compared, not a part of it, so a reworded message in the parser needs its row
// here changed too.
TEST_P(ScriptErrors, NameTheFileTheLineAndTheProblem) {
    Script script;
    std::string error;
    EXPECT_FALSE(Script::parse(GetParam().text, "t.scr", script, error));
    EXPECT_EQ(error, std::string("t.scr:") + GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScriptErrors,
    ::testing::Values(
        ErrorCase{"jump 1 2", "1: unknown command 'jump'"},
        ErrorCase{"wait 1\n\n# note\nMove 1 2", "4: unknown command 'Move'"},
        ErrorCase{"wait", "1: missing argument: wait N"},
        ErrorCase{"wait 1 2", "1: too many arguments: wait N"},
        ErrorCase{"wait ten", "1: wait takes a number of mouse reads from 0 to 1000000000"},
        ErrorCase{"wait -3", "1: wait takes a number of mouse reads from 0 to 1000000000"},
        ErrorCase{"wait 1000000001", "1: wait takes a number of mouse reads from 0 to 1000000000"},
        ErrorCase{"move 10", "1: missing argument: move X Y"},
        ErrorCase{"move 10 20 30", "1: too many arguments: move X Y"},
        ErrorCase{"move 10 2x", "1: coordinates must be numbers from 0 to 32767: move X Y"},
        ErrorCase{"move -1 5", "1: coordinates must be numbers from 0 to 32767: move X Y"},
        ErrorCase{"click 1", "1: missing argument: click X Y"},
        ErrorCase{"down middle", "1: unknown button 'middle': down [left|right]"},
        ErrorCase{"up right now", "1: too many arguments: up [left|right]"},
        ErrorCase{"key", "1: missing argument: key K"},
        ErrorCase{"key a b", "1: too many arguments: key K"},
        ErrorCase{"key escape", "1: unknown key 'escape'"},
        ErrorCase{"key f11", "1: unknown key 'f11'"},
        ErrorCase{"key f0", "1: unknown key 'f0'"},
        ErrorCase{"key meta+a", "1: unknown modifier 'meta+' in 'meta+a'"},
        ErrorCase{"key alt+", "1: 'alt+' needs a key after the modifier"},
        ErrorCase{"key alt+ctrl+a", "1: 'alt+ctrl+a': only one of alt+, ctrl+ and shift+ may come before a key"},
        ErrorCase{"key ctrl+esc", "1: 'ctrl+esc' has no DOS key code"},
        ErrorCase{"key shift+up", "1: 'shift+up' has no DOS key code"},
        ErrorCase{"key alt+wobble", "1: unknown key 'wobble' in 'alt+wobble'"},
        ErrorCase{"type", "1: missing argument: type TEXT"},
        ErrorCase{"type   # only a comment", "1: missing argument: type TEXT"},
        ErrorCase{"type gr\xc3\xbc\xc3\x9f", "1: type takes printable ASCII text only"},
        ErrorCase{"shot", "1: missing argument: shot FILE"},
        ErrorCase{"text a.txt b.txt", "1: too many arguments: text FILE"},
        ErrorCase{"move 1 1\r\nwait 5\r\nwait x\r\n", "3: wait takes a number of mouse reads from 0 to 1000000000"}));

// A key as the script writes it, and the bytes a DOS program reads for it: one byte for a
// character, or 0 and then a second byte for a key that has no character.
struct KeyCase {
    const char* key;
    Bytes bytes;
};

class ScriptKeys : public ::testing::TestWithParam<KeyCase> {};

// The assertion stops the test when the key is refused, so that the problem is shown instead of a
// pointless comparison of bytes.
TEST_P(ScriptKeys, MapToTheBytesDosDelivers) {
    Bytes bytes;
    std::string problem;
    ASSERT_TRUE(Script::keyBytes(GetParam().key, bytes, problem)) << problem;
    EXPECT_EQ(bytes, GetParam().bytes);
}

// Case matters for a single letter ("Z" is not "z") but not for a key's name ("ESC", "F10") nor
// after alt+ or ctrl+. A lone "+" is a key, not an unfinished modifier. With ctrl+ a letter gives
// its place in the alphabet, 1 for a and 26 for Z. Function keys run in blocks of ten: plain from
// 59, shift+ from 84, ctrl+ from 94 and alt+ from 104, so alt+f4 is 104 + 3 = 107.
INSTANTIATE_TEST_SUITE_P(
    Table, ScriptKeys,
    ::testing::Values(KeyCase{"a", {'a'}}, KeyCase{"Z", {'Z'}}, KeyCase{"+", {'+'}}, KeyCase{"7", {'7'}},
                      KeyCase{"esc", {27}}, KeyCase{"ESC", {27}}, KeyCase{"enter", {13}}, KeyCase{"backspace", {8}},
                      KeyCase{"tab", {9}}, KeyCase{"up", {0, 72}}, KeyCase{"down", {0, 80}}, KeyCase{"left", {0, 75}},
                      KeyCase{"right", {0, 77}}, KeyCase{"home", {0, 71}}, KeyCase{"end", {0, 79}},
                      KeyCase{"pgup", {0, 73}}, KeyCase{"pgdn", {0, 81}}, KeyCase{"del", {0, 83}},
                      KeyCase{"ins", {0, 82}}, KeyCase{"f1", {0, 59}}, KeyCase{"F10", {0, 68}},
                      KeyCase{"alt+x", {0, 45}}, KeyCase{"alt+Q", {0, 16}}, KeyCase{"alt+m", {0, 50}},
                      KeyCase{"alt+1", {0, 120}}, KeyCase{"alt+0", {0, 129}}, KeyCase{"ctrl+a", {1}},
                      KeyCase{"ctrl+Z", {26}}, KeyCase{"shift+q", {'Q'}}, KeyCase{"shift+tab", {0, 15}},
                      KeyCase{"shift+f1", {0, 84}}, KeyCase{"ctrl+f1", {0, 94}}, KeyCase{"alt+f4", {0, 107}},
                      KeyCase{"alt+f10", {0, 113}}, KeyCase{"ctrl+f10", {0, 103}}, KeyCase{"shift+f10", {0, 93}}));

// ---- Running.

// Records what the script does, with the mouse read it happened at.
class Recorder : public Script::Target {
public:
    // Set by runReads before each read. It stays 0 when a test calls runDue by itself, which is
    // why those entries begin with "0:".
    int read = 0;
    std::vector<std::string> log;

    void scriptMove(int x, int y) override { note("move " + std::to_string(x) + " " + std::to_string(y)); }
    // Only the right button is named in the log; a bare "down" or "up" stands for the left one.
    void scriptButton(host::MouseButton b, bool down) override {
        note(std::string(down ? "down" : "up") + (b == host::MouseButton::Right ? " right" : ""));
    }
    // Each byte is written in decimal with a comma after it, so "key q" is logged as "keys 113,".
    // One call makes one entry, however many bytes it brings.
    void scriptKeys(const Bytes& bytes) override {
        std::string text;
        for (uint8_t b : bytes) text += std::to_string(b) + ",";
        note("keys " + text);
    }
    // Only the file name is noted; nothing is drawn or written to disk, so a test may name a
    // folder that does not exist.
    void scriptShot(const Script&, const Script::Command& c) override { note("shot " + c.file); }
    void scriptText(const Script&, const Script::Command& c) override { note("text " + c.file); }

private:
    void note(const std::string& what) { log.push_back(std::to_string(read) + ": " + what); }
};

// EXPECT_TRUE is used because the ASSERT macros return without a value and do not compile in a
// function that returns one. After a failed parse the script is still handed back, and the test
// goes on with its failure recorded.
Script parsed(const std::string& text) {
    Script script;
    std::string error;
    EXPECT_TRUE(Script::parse(text, "t.scr", script, error)) << error;
    return script;
}

// The loop counts in the recorder's own field, so each entry carries the read it happened in.
// Reads are counted from 1, and a second call on the same recorder starts again at 1.
void runReads(Script& script, Recorder& recorder, int reads) {
    for (recorder.read = 1; recorder.read <= reads; ++recorder.read) script.mouseRead(recorder);
}

// The read that reaches a wait is the first one it counts: the move falls on read 1, wait 3 uses
// up reads 1 to 3, and the next move falls on read 4. A wait of 0 uses none, so the button goes
// down in that same read.
TEST(ScriptRun, WaitLetsExactlyThatManyMouseReadsPass) {
    Script script = parsed("move 1 2\nwait 3\nmove 5 6\nwait 0\ndown right\n");
    Recorder r;
    runReads(script, r, 6);
    EXPECT_EQ(r.log, (std::vector<std::string>{"1: move 1 2", "4: move 5 6", "4: down right"}));
    EXPECT_TRUE(script.finished());
}

// The pointer moves and the button goes down in one read; then the hold passes once before the
// release and once more before the next command. With a hold of 3 these would be reads 1, 4 and 7.
// The run ends on the very read that must bring the key.
TEST(ScriptRun, ClickHoldsTheButtonForItsReadsOnBothSides) {
    Script script = parsed("click 7 8\nkey q\n");
    Recorder r;
    runReads(script, r, 2 * Script::CLICK_HOLD_READS + 1);
    const std::string hold = std::to_string(Script::CLICK_HOLD_READS + 1);
    const std::string after = std::to_string(2 * Script::CLICK_HOLD_READS + 1);
    EXPECT_EQ(r.log, (std::vector<std::string>{"1: move 7 8", "1: down", hold + ": up", after + ": keys 113,"}));
}

// A # opens a comment only at the start of a line or after a blank, so the one in "C#" stays in
// the text. Blanks around the text are dropped.
TEST(ScriptRun, CommentsAndBlankLinesAreSkippedAndTypeKeepsItsText) {
    Script script = parsed("# a comment\n\n   \ntype  Hello, C# world  # greeting\nshot out/a.png # picture\n");
    Recorder r;
    script.runDue(r);
    ASSERT_EQ(r.log.size(), 2u);
    std::string expected = "0: keys ";
    for (char c : std::string("Hello, C# world")) expected += std::to_string(int(c)) + ",";
    EXPECT_EQ(r.log[0], expected);
    EXPECT_EQ(r.log[1], "0: shot out/a.png");
}

// However an editor saved it: a byte-order mark first, lines ended by LF, CR LF or CR alone. The
// line numbers of a fault count the same lines.
TEST(ScriptRun, ByteOrderMarkAndEveryLineEndReadAlike) {
    const std::string forms[] = {"key a\nwait 2\nmove 7 8\n", "\xEF\xBB\xBFkey a\nwait 2\nmove 7 8\n",
                                 "key a\r\nwait 2\r\nmove 7 8\r\n", "key a\rwait 2\rmove 7 8\r",
                                 "\xEF\xBB\xBFkey a\rwait 2\r\nmove 7 8"};
    // PrintToString writes the line ends and the mark as escapes, so a failure shows which form it
    // was.
    for (const std::string& text : forms) {
        Script script = parsed(text);
        Recorder r;
        runReads(script, r, 5);
        EXPECT_EQ(r.log, (std::vector<std::string>{"1: keys 97,", "3: move 7 8"})) << testing::PrintToString(text);
    }
    Script script;
    std::string error;
    EXPECT_FALSE(Script::parse("\xEF\xBB\xBFwait 1\rwait 1\rbogus\r", "s.scr", script, error));
    EXPECT_EQ(error, "s.scr:3: unknown command 'bogus'");
}

// Calling runDue again at the wait changes nothing: the full two reads must still pass, and "key
// b" falls on read 3.
TEST(ScriptRun, RunDueStopsAtAWaitWithoutCountingIt) {
    Script script = parsed("key a\nwait 2\nkey b\n");
    Recorder r;
    script.runDue(r);
    script.runDue(r);
    EXPECT_EQ(r.log.size(), 1u);
    EXPECT_FALSE(script.finished());
    runReads(script, r, 3);
    EXPECT_EQ(r.log.back(), "3: keys 98,");
}

// There is no line number in this error, because no line was read. The root folder exists but is
// no script, and loading it must fail as well.
TEST(ScriptLoad, MissingFileIsReportedByName) {
    Script script;
    std::string error;
    EXPECT_FALSE(Script::load("/nonexistent/x.scr", script, error));
    EXPECT_EQ(error, "/nonexistent/x.scr: cannot read the script");
    EXPECT_FALSE(Script::load("/", script, error));
}

} // namespace
