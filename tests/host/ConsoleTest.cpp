/*
 * Checks a text screen of 80 by 25 cells, its key buffer, the terminal that mirrors it and the
 * clock it is built on. Output goes in through two calls, one in light grey and one in the set
 * text colour, and is read back as cells, rows and cursor position. The mirror tests catch what
 * the terminal sends in a string, in a plain style that writes whole rows and an ANSI style that
 * writes changed cells. Keys come from direct pushes, a key source callback or bytes on a pipe. A
 * virtual clock keeps the time free of the host's.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>
#include "host/machine/Clock.h"
#include "host/machine/Console.h"
#include "host/machine/Terminal.h"

using host::Clock;
using host::Console;
using host::ScanCode;
using host::Terminal;

namespace {

constexpr uint8_t ESC = 27;
constexpr uint8_t LIGHT_GREY = 0x07;

// A fresh console on a virtual clock for each test. The clock is declared first because the
// console is built from it, and so it is also destroyed last.
class ConsoleTest : public ::testing::Test {
protected:
    Clock clock{true};
    Console console{clock, false};

    // Cursor positions count from 1, as gotoXY takes them, while cell and rowText count from 0:
    // the cursor at (3, 2) stands on cell(2, 1).
    void expectCursor(int column, int row) {
        EXPECT_EQ(console.whereX(), column);
        EXPECT_EQ(console.whereY(), row);
    }
};

// ---- Output.

using ConsoleOutput = ConsoleTest;

// Standard output ignores the text colour set just before, and its line feed also returns to
// column 1.
TEST_F(ConsoleOutput, StandardLineEndStartsTheNextLineInLightGrey) {
    console.setTextColor(0x1E);
    console.standardOutput("ab\ncd");
    EXPECT_EQ(console.rowText(0), "ab");
    EXPECT_EQ(console.rowText(1), "cd");
    EXPECT_EQ(console.cell(0, 1).attribute, LIGHT_GREY);
    expectCursor(3, 2);
}

// Here a line feed only moves down. "ab" leaves the cursor in column 3, so "cd" fills columns 3
// and 4 of the next row and the cursor ends in column 5. Going back to column 1 takes a carriage
// return, which erases nothing: X replaces just the first cell.
TEST_F(ConsoleOutput, ColourOutputLineFeedKeepsColumn) {
    console.setTextColor(0x1E);
    console.colorOutput("ab\ncd");
    EXPECT_EQ(console.rowText(1), "  cd");
    EXPECT_EQ(console.cell(2, 1).attribute, 0x1E);
    expectCursor(5, 2);
    console.colorOutput("\rX");
    EXPECT_EQ(console.rowText(1), "X cd");
}

TEST_F(ConsoleOutput, ColourOutputTakesTheTextColourWithBlinkAndBackground) {
    // Bit 7 is blink, bits 4 to 6 hold the background (1) and the low four bits the foreground
    // (14).
    console.setTextColor(0x9E); // blink, blue background, yellow
    console.colorOutput("x");
    console.standardOutput("y");
    EXPECT_EQ(console.cell(0, 0).attribute, 0x9E);
    EXPECT_EQ(console.cell(1, 0).attribute, LIGHT_GREY);
}

TEST(ConsoleControls, StandardOutputControlCharacters) {
    struct Case {
        const char* text;
        const char* row;
        int column;
    };
    // Tab stops lie every eight columns, and a tab on a stop moves on to the next: after
    // "abcdefgh" the cursor is in column 9, the tab takes it to 17 and x leaves it in 18. A
    // backspace moves left without erasing and halts at column 1. The bell takes up no cell.
    const Case cases[] = {
        {"abc\rX", "Xbc", 2},
        {"ab\tc", "ab      c", 10},
        {"\tx", "        x", 10},
        {"abcdefgh\tx", "abcdefgh        x", 18},
        {"abc\b\bX", "aXc", 3},
        {"\b\bX", "X", 2},
        {"a\ab", "ab", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Clock clock(true);
        Console console(clock, false);
        console.standardOutput(c.text);
        EXPECT_EQ(console.rowText(0), c.row);
        EXPECT_EQ(console.whereX(), c.column);
        EXPECT_EQ(console.whereY(), 1);
    }
}

TEST_F(ConsoleOutput, WritingPastColumn80Wraps) {
    console.gotoXY(79, 1);
    console.standardOutput("abc");
    EXPECT_EQ(console.cell(78, 0).character, 'a');
    EXPECT_EQ(console.cell(79, 0).character, 'b');
    EXPECT_EQ(console.rowText(1), "c");
    expectCursor(2, 2);
}

// Scrolling drops the top row, so "second" becomes row 0 and "bottom" moves to row 23. The new row
// is blanked in light grey, not in the current colour 0x4F. The cursor stays in column 7 because a
// line feed in colour output keeps the column.
TEST_F(ConsoleOutput, WritingPastRow25ScrollsUpWithABlankLightGreyRow) {
    console.standardOutput("first\nsecond");
    console.gotoXY(1, 25);
    console.setTextColor(0x4F);
    console.colorOutput("bottom\n");
    EXPECT_EQ(console.rowText(0), "second");
    EXPECT_EQ(console.rowText(23), "bottom");
    EXPECT_EQ(console.cell(0, 23).attribute, 0x4F);
    for (int column = 0; column < Console::COLUMNS; ++column) {
        EXPECT_EQ(console.cell(column, 24).character, ' ');
        EXPECT_EQ(console.cell(column, 24).attribute, LIGHT_GREY);
    }
    expectCursor(7, 25);
}

// The scroll does not wait for a next character: x is already one row up, and the cursor in column
// 1, as soon as the last cell is filled.
TEST_F(ConsoleOutput, TheLastCellWrapsAndScrollsAtOnce) {
    console.standardOutput("top");
    console.gotoXY(80, 25);
    console.standardOutput("x");
    EXPECT_EQ(console.cell(79, 23).character, 'x');
    EXPECT_EQ(console.rowText(0), "");
    expectCursor(1, 25);
}

TEST_F(ConsoleOutput, GotoXYIgnoresPositionsOffTheScreen) {
    console.gotoXY(3, 4);
    // A position with either coordinate out of range is ignored whole, not clamped: {81, 1} moves
    // neither column nor row.
    const std::pair<int, int> offScreen[] = {{0, 1}, {81, 1}, {1, 0}, {1, 26}, {-5, -5}, {81, 26}};
    for (auto [column, row] : offScreen) {
        console.gotoXY(column, row);
        SCOPED_TRACE(std::to_string(column) + "," + std::to_string(row));
        expectCursor(3, 4);
    }
    console.gotoXY(80, 25);
    expectCursor(80, 25);
}

TEST_F(ConsoleOutput, ClearBlanksInLightGreyAndHomes) {
    console.setTextColor(0x4F);
    console.gotoXY(10, 10);
    console.colorOutput("red");
    console.clear();
    for (int row = 0; row < Console::ROWS; ++row)
        for (int column = 0; column < Console::COLUMNS; ++column) {
            ASSERT_EQ(console.cell(column, row).character, ' ');
            ASSERT_EQ(console.cell(column, row).attribute, LIGHT_GREY);
        }
    expectCursor(1, 1);
}

// Null text writes nothing, and reads off the screen give a blank cell or an empty row. screenText
// ends each of the 25 rows with a line feed, so after "ok" and its own there are 24 more.
TEST_F(ConsoleOutput, BadArgumentsChangeNothing) {
    console.standardOutput("ok");
    console.standardOutput(nullptr);
    console.colorOutput(nullptr);
    EXPECT_EQ(console.screenText(), "ok\n" + std::string(24, '\n'));
    EXPECT_EQ(console.cell(80, 0).character, ' ');
    EXPECT_EQ(console.cell(0, -1).character, ' ');
    EXPECT_EQ(console.rowText(25), "");
}

// ---- Keyboard.

using ConsoleKeys = ConsoleTest;

// An extended key takes two bytes in the buffer, a zero and then its scan code, so a reader that
// gets 0 must read once more.
TEST_F(ConsoleKeys, ExtendedKeyReadsAsZeroThenScanCode) {
    console.pushKey('a');
    console.pushExtendedKey(72);
    ASSERT_TRUE(console.keyWaiting());
    EXPECT_EQ(console.readKey(), 'a');
    EXPECT_EQ(console.readKey(), 0);
    EXPECT_EQ(console.readKey(), 72);
    EXPECT_FALSE(console.keyWaiting());
}

// When the buffer is full the newest bytes are lost and the oldest are kept: pushes 0 to 255 are
// read back in order and the 44 after them are gone.
TEST_F(ConsoleKeys, BufferKeeps256BytesAndDropsTheRest) {
    for (int i = 0; i < 300; ++i) console.pushKey(static_cast<uint8_t>(i));
    for (int i = 0; i < 256; ++i) ASSERT_EQ(console.readKey(), i);
    EXPECT_FALSE(console.keyWaiting());
}

// The loop leaves one byte free, and an extended key needs two. Storing only its zero would make
// the following 'y' read as a scan code, so both bytes are dropped and 'y' takes the free place.
TEST_F(ConsoleKeys, ExtendedKeyThatDoesNotFitIsDroppedWhole) {
    for (size_t i = 0; i + 1 < Console::KEY_BUFFER_BYTES; ++i) console.pushKey('x');
    console.pushExtendedKey(80);
    console.pushKey('y');
    for (size_t i = 0; i + 1 < Console::KEY_BUFFER_BYTES; ++i) ASSERT_EQ(console.readKey(), 'x');
    EXPECT_EQ(console.readKey(), 'y');
    EXPECT_FALSE(console.keyWaiting());
}

// A read that no key can ever answer returns Escape instead of waiting for good. That holds with
// no source at all, and with one that returns false.
TEST_F(ConsoleKeys, ReadKeyWithoutAnySourceReadsEscape) {
    EXPECT_EQ(console.readKey(), ESC);
    int polls = 0;
    console.setKeySource([&] {
        ++polls;
        return false;
    });
    EXPECT_EQ(console.readKey(), ESC);
    EXPECT_GE(polls, 1);
}

TEST_F(ConsoleKeys, ReadKeyWaitsForTheKeySource) {
    int polls = 0;
    console.setKeySource([&] {
        // Returning true without a key means that one may still come, so readKey polls again. The
        // third poll pushes both bytes of the key; the second readKey finds 59 in the buffer and
        // polls no more.
        if (++polls == 3) console.pushExtendedKey(59);
        return true;
    });
    EXPECT_EQ(console.readKey(), 0);
    EXPECT_EQ(console.readKey(), 59);
    EXPECT_EQ(polls, 3);
}

// Bytes already in the buffer are handed out before the source is asked, so 'b' is seen and read
// with no poll, and only the next check fetches 's'.
TEST_F(ConsoleKeys, KeyWaitingPollsTheSourceOnlyWhenTheBufferIsEmpty) {
    int polls = 0;
    console.setKeySource([&] {
        ++polls;
        console.pushKey('s');
        return true;
    });
    console.pushKey('b');
    EXPECT_TRUE(console.keyWaiting());
    EXPECT_EQ(polls, 0);
    EXPECT_EQ(console.readKey(), 'b');
    EXPECT_TRUE(console.keyWaiting());
    EXPECT_EQ(polls, 1);
    EXPECT_EQ(console.readKey(), 's');
}

// ---- The plain mirror.

// A console whose mirror writes into `out`, which outlives the console.
class MirrorTest : public ::testing::Test {
protected:
    // The sink holds `this` and appends to `out`, so the fixture must stay where it is while the
    // console owns the terminal. The body runs after the members are built, so both are ready by
    // then.
    explicit MirrorTest(Terminal::Style style) {
        auto capture = [this](std::string_view text) { out += text; };
        console.setTerminal(std::make_unique<Terminal>(style, capture));
    }
    // Keep this above the console: members are destroyed in reverse order, and text sent while the
    // console goes down would otherwise land in a dead string.
    std::string out;
    Clock clock{true};
    Console console{clock, false};
};

class PlainMirror : public MirrorTest {
protected:
    PlainMirror() : MirrorTest(Terminal::Style::Plain) {}
};

// "line two" is held back until the cursor leaves its row. The first line feed of the colour
// output sends it, and the second leaves an empty row, which goes out as a bare line end.
TEST_F(PlainMirror, RowIsWrittenWhenTheCursorLeavesItByALineEnd) {
    console.standardOutput("boot\nline two");
    EXPECT_EQ(out, "boot\n");
    console.setTextColor(0x1F);
    console.colorOutput("\r\n\n");
    EXPECT_EQ(out, "boot\nline two\n\n");
}

// A wrap also leaves the row: the 85 letters go out as 80 and 5, with a line end after the first
// 80.
TEST_F(PlainMirror, WrappedRowIsWrittenWhole) {
    console.standardOutput((std::string(85, 'a') + "\n").c_str());
    EXPECT_EQ(out, std::string(80, 'a') + "\n" + std::string(5, 'a') + "\n");
}

// Once a row has been sent, overwriting it sends nothing, so "ONE" never appears. Clearing the
// screen forgets which rows were sent, and the same row can then go out again.
TEST_F(PlainMirror, RowIsWrittenOnceUnlessRewrittenAfterClear) {
    console.standardOutput("one\n");
    console.gotoXY(1, 1);
    console.standardOutput("ONE\n");
    console.clear();
    EXPECT_EQ(out, "one\n");
    console.standardOutput("again\n");
    EXPECT_EQ(out, "one\nagain\n");
}

TEST_F(PlainMirror, RowsNotYetWrittenGoOutOnScrollClearAndFinish) {
    console.colorOutput("title");
    console.gotoXY(1, 25);
    console.standardOutput("x\n");
    // The line end sends "x" first. "title" was left by gotoXY, which sends nothing, and goes out
    // only as the scroll pushes it off the top.
    EXPECT_EQ(out, "x\ntitle\n");
    console.gotoXY(1, 10);
    console.colorOutput("status");
    console.clear();
    // Clearing sends "status" but not the "x" still on the screen, since that row has already gone
    // out. Rows left blank are not sent either.
    EXPECT_EQ(out, "x\ntitle\nstatus\n");
    console.standardOutput("bye");
    console.finish();
    // A second finish must add nothing, so "bye" appears once.
    console.finish();
    EXPECT_EQ(out, "x\ntitle\nstatus\nbye\n");
}

TEST_F(PlainMirror, LinesAreUtf8) {
    // The space after \xBB also ends the hex escape; a letter from a to f in its place would be
    // taken as a further digit.
    console.standardOutput("\xC9\xCD\xBB caf\x82\n");
    EXPECT_EQ(out, "\u2554\u2550\u2557 caf\u00E9\n");
}

// ---- The ANSI mirror.

class AnsiMirror : public MirrorTest {
protected:
    AnsiMirror() : MirrorTest(Terminal::Style::Ansi) {}
};

TEST_F(AnsiMirror, SendsOnlyChangedCells) {
    console.standardOutput("AB");
    console.flush();
    EXPECT_NE(out.find("AB"), std::string::npos);
    out.clear();
    console.flush();
    EXPECT_EQ(out, "");
    console.gotoXY(2, 1);
    console.standardOutput("C");
    console.flush();
    // The output is exactly one cursor position and one character. No colour sequence comes with
    // it, as the attribute is the one last sent.
    EXPECT_EQ(out, "\x1b[1;2HC");
    out.clear();
    console.gotoXY(1, 1);
    console.standardOutput("X");
    console.gotoXY(3, 1);
    console.standardOutput("Y");
    console.flush();
    EXPECT_EQ(out, "\x1b[1;1HXCY"); // the short gap is redrawn, not skipped by a position
}

// Flushing only looks at the cells when one has changed: a clear and a scroll change them too.
TEST_F(AnsiMirror, AClearAndAScrollReachTheTtyWithNothingWrittenAfterThem) {
    console.standardOutput("top");
    console.gotoXY(1, 25);
    console.standardOutput("bottom");
    console.flush();
    out.clear();
    console.clear();
    console.flush();
    EXPECT_NE(out.find("   "), std::string::npos) << "the cleared cells are drawn";
    console.gotoXY(1, 25);
    console.standardOutput("last");
    console.flush();
    out.clear();
    console.gotoXY(1, 25);
    // "last" stood in row 25, so after the scroll it must be drawn at row 24, column 1.
    console.standardOutput("\n"); // scrolls: "last" moves up a row
    console.flush();
    EXPECT_NE(out.find("\x1b[24;1Hlast"), std::string::npos) << out;
}

// Short writes are collected without reaching the terminal. The long one makes the console flush
// by itself, with no call to flush.
TEST_F(AnsiMirror, FlushesAfterAFewHundredWritesNotPerCharacter) {
    console.standardOutput("a few characters");
    EXPECT_EQ(out, "");
    console.standardOutput(std::string(600, 'x').c_str());
    EXPECT_NE(out, "");
}

// In colour output the escape byte is stored as a cell and drawn as its CP437 glyph, a left arrow.
// Text written by a program therefore cannot clear or steer the user's terminal.
TEST_F(AnsiMirror, ControlCharactersInCellsShowAsGlyphs) {
    console.setTextColor(0x07);
    console.colorOutput("\x1b[2J");
    console.flush();
    EXPECT_NE(out.find("\u2190[2J"), std::string::npos);
}

TEST_F(AnsiMirror, FinishLeavesTheCursorBelowTheLastUsedRow) {
    console.gotoXY(1, 5);
    console.standardOutput("farewell\n");
    console.finish();
    // The line feed has moved the console's cursor to row 6, but row 5 is the last with text. The
    // cursor goes there, the colours are reset, and the line end puts the shell's prompt below it.
    const std::string tail = "\x1b[5;1H\x1b[0m\r\n";
    ASSERT_GE(out.size(), tail.size());
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
}

TEST(TerminalText, AttributesMapToAnsiColours) {
    // The two colour orders differ: in the DOS attribute blue is 1 and red is 4, in ANSI red is 1
    // and blue is 4. So 0x1E, yellow on blue, becomes 93 and 44, and 0x36, brown on cyan, becomes
    // 33 and 46. Bright foregrounds use the codes from 90 up, and bit 7 adds a 5 for blink.
    const std::pair<uint8_t, const char*> cases[] = {
        {0x07, "\x1b[0;37;40m"},
        {0x1E, "\x1b[0;93;44m"},
        {0x8C, "\x1b[0;5;91;40m"},
        {0x70, "\x1b[0;30;47m"},
        {0x36, "\x1b[0;33;46m"},
    };
    for (auto [attribute, sgr] : cases) EXPECT_EQ(Terminal::sgr(attribute), sgr) << int(attribute);
}

// Codes below 32 and code 127 have glyphs of their own in CP437, a face for 1 and a house for 127.
// Code 0 has none and is shown as a space.
TEST(TerminalText, Cp437AsUtf8) {
    EXPECT_EQ(Terminal::utf8(205), "\u2550");
    EXPECT_EQ(Terminal::utf8(196), "\u2500");
    EXPECT_EQ(Terminal::utf8(219), "\u2588");
    EXPECT_EQ(Terminal::utf8(130), "\u00E9");
    EXPECT_EQ(Terminal::utf8(225), "\u00DF");
    EXPECT_EQ(Terminal::utf8('A'), "A");
    EXPECT_EQ(Terminal::utf8(1), "\u263A");
    EXPECT_EQ(Terminal::utf8(127), "\u2302");
    EXPECT_EQ(Terminal::utf8(0), " ");
}

TEST(TerminalText, NoCharacterReachesTheTerminalAsAControlByte) {
    for (int character = 0; character < 256; ++character) {
        const std::string text = Terminal::utf8(static_cast<uint8_t>(character));
        ASSERT_FALSE(text.empty());
        for (char byte : text) {
            // Where char is signed, the bytes of a multi-byte character are negative and would
            // fail the comparison without this cast.
            const auto value = static_cast<uint8_t>(byte);
            ASSERT_TRUE(value >= 0x20 && value != 0x7F) << character;
        }
    }
}

// ---- Keys from the terminal.

TEST(TerminalKeys, EscapeSequences) {
    using Kind = Terminal::EscapeDecode::Kind;
    // The scan code is compared only for Kind::Key, and the length only for Key and Unknown. In
    // the other rows F1 and 0 merely fill the fields.
    struct Case {
        const char* bytes;
        Kind kind;
        ScanCode scanCode;
        size_t length;
    };
    // The length tells how many bytes to consume: "\x1b[Aq" uses 3 and leaves q. Modifiers as in
    // "1;5A" are dropped and the plain key is reported. Incomplete asks for more bytes, but a long
    // run of digits is given up as Unknown. A control byte inside a sequence ends it and is not
    // counted, hence 3 for "\x1b[1\x01".
    const Case cases[] = {
        {"\x1b[A", Kind::Key, ScanCode::Up, 3},
        {"\x1b[B", Kind::Key, ScanCode::Down, 3},
        {"\x1b[C", Kind::Key, ScanCode::Right, 3},
        {"\x1b[D", Kind::Key, ScanCode::Left, 3},
        {"\x1bOA", Kind::Key, ScanCode::Up, 3},
        {"\x1b[H", Kind::Key, ScanCode::Home, 3},
        {"\x1b[F", Kind::Key, ScanCode::End, 3},
        {"\x1b[1~", Kind::Key, ScanCode::Home, 4},
        {"\x1b[7~", Kind::Key, ScanCode::Home, 4},
        {"\x1b[4~", Kind::Key, ScanCode::End, 4},
        {"\x1b[2~", Kind::Key, ScanCode::Insert, 4},
        {"\x1b[3~", Kind::Key, ScanCode::Delete, 4},
        {"\x1b[5~", Kind::Key, ScanCode::PageUp, 4},
        {"\x1b[6~", Kind::Key, ScanCode::PageDown, 4},
        {"\x1bOP", Kind::Key, ScanCode::F1, 3},
        {"\x1bOS", Kind::Key, ScanCode::F4, 3},
        {"\x1b[[A", Kind::Key, ScanCode::F1, 4},
        {"\x1b[[E", Kind::Key, ScanCode::F5, 4},
        {"\x1b[11~", Kind::Key, ScanCode::F1, 5},
        {"\x1b[15~", Kind::Key, ScanCode::F5, 5},
        {"\x1b[17~", Kind::Key, ScanCode::F6, 5},
        {"\x1b[21~", Kind::Key, ScanCode::F10, 5},
        {"\x1b[1;5A", Kind::Key, ScanCode::Up, 6},
        {"\x1b[3;2~", Kind::Key, ScanCode::Delete, 6},
        {"\x1b[Aq", Kind::Key, ScanCode::Up, 3},
        {"\x1b", Kind::Incomplete, ScanCode::F1, 0},
        {"\x1b[", Kind::Incomplete, ScanCode::F1, 0},
        {"\x1b[1;5", Kind::Incomplete, ScanCode::F1, 0},
        {"\x1bO", Kind::Incomplete, ScanCode::F1, 0},
        {"\x1b[[", Kind::Incomplete, ScanCode::F1, 0},
        {"\x1b[99~", Kind::Unknown, ScanCode::F1, 5},
        {"\x1b[Z", Kind::Unknown, ScanCode::F1, 3},
        {"\x1bOx", Kind::Unknown, ScanCode::F1, 3},
        {"\x1b[1\x01", Kind::Unknown, ScanCode::F1, 3},
        {"\x1b[111111111111111111", Kind::Unknown, ScanCode::F1, 20},
        {"\x1bx", Kind::NotASequence, ScanCode::F1, 0},
    };
    for (const Case& c : cases) {
        // Skipping the first byte keeps a raw escape out of the failure message, where it could
        // act on the terminal showing it. Each case begins with one.
        SCOPED_TRACE(c.bytes + 1);
        const auto decode = Terminal::decodeEscape(c.bytes);
        EXPECT_EQ(decode.kind, c.kind);
        if (c.kind == Kind::Key) {
            EXPECT_EQ(decode.scanCode, c.scanCode);
        }
        if (c.kind == Kind::Key || c.kind == Kind::Unknown) {
            EXPECT_EQ(decode.length, c.length);
        }
    }
}

TEST(TerminalKeys, TypedBytesBecomeKeysAndEndOfInputReadsAsEscape) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const std::string typed = "\x1b[Aq\x7f\r\x1bx\xC3\xA9\xE2\x82\xAC\x1b[Z\x1b";
    ASSERT_EQ(write(pipeEnds[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    // Closing the write end lets the reader meet the end of input after the last byte. That
    // settles the final lone escape, which could otherwise be the start of a sequence.
    close(pipeEnds[1]);
    {
        // The inner block destroys the console and its terminal before the read end they use is
        // closed. The sink is null because this test compares no output.
        Clock clock(true);
        Console console(clock, false);
        console.setTerminal(std::make_unique<Terminal>(Terminal::Style::Plain, nullptr, pipeEnds[0]));
        std::vector<int> keys;
        while (console.keyWaiting()) keys.push_back(console.readKey());
        // Up, q, Backspace, Enter, Alt+x, e acute (the euro sign has no CP437 form), Esc;
        // the unknown sequence is dropped.
        EXPECT_EQ(keys, (std::vector<int>{0, 72, 'q', 8, 13, ESC, 'x', 130, ESC}));
        // With the input at its end the read must still return, and it gives Escape as it does
        // without a key source.
        EXPECT_EQ(console.readKey(), ESC);
    }
    close(pipeEnds[0]);
}

// ---- The clock.

constexpr uint32_t VIRTUAL_START = 1'767'268'800; // 2026-01-01 12:00:00
constexpr uint64_t MICROS_PER_SECOND = 1'000'000;

void expectTime(const Clock& clock, int hour, int minute, int second, int hundredths) {
    const dos::TimeOfDay time = clock.timeOfDay();
    EXPECT_EQ(time.hour, hour);
    EXPECT_EQ(time.minute, minute);
    EXPECT_EQ(time.second, second);
    EXPECT_EQ(time.hundredths, hundredths);
}

TEST(VirtualClock, StartsAtNoonOnNewYearsDay2026) {
    const Clock clock(true);
    EXPECT_TRUE(clock.isVirtual());
    EXPECT_EQ(clock.calendarSeconds(), VIRTUAL_START);
    EXPECT_EQ(clock.milliseconds(), 0u);
    expectTime(clock, 12, 0, 0, 0);
}

// delay takes milliseconds and advance microseconds: 1500 ms and 2500 us make 1502.5 ms, cut to
// 1502. In the time of day that is one second and 50 hundredths.
TEST(VirtualClock, MovesOnlyByDelayAndAdvance) {
    Clock clock(true);
    clock.delay(1500);
    clock.advance(2'500);
    EXPECT_EQ(clock.milliseconds(), 1502u);
    EXPECT_EQ(clock.calendarSeconds(), VIRTUAL_START + 1);
    expectTime(clock, 12, 0, 1, 50);
}

TEST(VirtualClock, TimeOfDayWrapsAtMidnight) {
    Clock clock(true);
    // From noon, 43199.99 seconds lead to 23:59:59.99, so the next 10 ms cross midnight exactly.
    clock.advance(43'199 * MICROS_PER_SECOND + 990'000);
    expectTime(clock, 23, 59, 59, 99);
    clock.advance(10'000);
    expectTime(clock, 0, 0, 0, 0);
    EXPECT_EQ(clock.calendarSeconds(), VIRTUAL_START + 43'200);
    // One full day and 3:25:07.42 more: the time of day drops the day, while the calendar keeps it
    // and counts 12307 seconds for the rest.
    clock.advance((86'400 + 3 * 3600 + 25 * 60 + 7) * MICROS_PER_SECOND + 420'000);
    expectTime(clock, 3, 25, 7, 42);
    EXPECT_EQ(clock.calendarSeconds(), VIRTUAL_START + 43'200 + 86'400 + 12'307);
}

TEST(HostClock, IgnoresAdvanceAndGivesATimeOfDayInRange) {
    Clock clock(false);
    clock.advance(3'600 * MICROS_PER_SECOND);
    // The clock has only just been made, so a count under an hour shows that the hour passed to
    // advance was not added.
    EXPECT_LT(clock.milliseconds(), 3'600'000u);
    const dos::TimeOfDay time = clock.timeOfDay();
    EXPECT_LT(time.hour, 24);
    EXPECT_LT(time.minute, 60);
    // A host may report second 60 in a leap second.
    EXPECT_LT(time.second, 61);
    EXPECT_LT(time.hundredths, 100);
    constexpr int64_t WIDEST_ZONE_OFFSET = 14 * 3'600 + 60; // UTC+14, a minute's slack
    // The calendar count is in local time and std::time counts in UTC, so the difference is the
    // zone's offset. Both are widened to signed 64 bits first, since zones west of UTC make it
    // negative.
    const int64_t localLessUniversal = int64_t{clock.calendarSeconds()} - int64_t{std::time(nullptr)};
    EXPECT_LE(std::abs(localLessUniversal), WIDEST_ZONE_OFFSET);
}

} // namespace
