/*
 * Mirrors the emulated text screen on the host's stdout and turns the bytes typed at the host into
 * DOS key codes. In Ansi style, flush compares the console with a shadow copy and sends the
 * changed cells; in Plain style, each row is written as a line of text when it is left, scrolled
 * away or cleared, or at the end. Keyboard bytes collect in pending_, from which decodePending
 * pushes keys into the Console. While the tty is in raw mode, a process-wide record keeps its old
 * settings, so that exit, terminate and signal handlers can put them back. After finish the mirror
 * writes nothing more.
 */
#include "host/machine/Terminal.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "host/machine/CodePage437.h"

namespace host {

namespace {

constexpr uint8_t ESCAPE = 27;
constexpr uint8_t DELETE = 127;
constexpr uint8_t BACKSPACE = 8;
constexpr uint8_t BLANK = ' ';
constexpr uint8_t NUL = 0;
constexpr uint8_t CTRL_2_SCAN_CODE = 3; // the BIOS reads Ctrl+2 (NUL) as this extended key
constexpr uint8_t ATTRIBUTE_BACKGROUND = 0x70;
constexpr uint8_t ATTRIBUTE_BLINK = 0x80;
constexpr uint8_t ATTRIBUTE_BRIGHT = 0x08;
constexpr int FLUSH_EVERY_WRITES = 256;
constexpr int LONE_ESCAPE_MS = 30;
constexpr size_t READ_CHUNK = 256;
constexpr size_t LONGEST_SEQUENCE = 16; // longer "sequences" are noise and are dropped

// CP437 0x00-0x1F and 0x7F as the glyphs the text mode shows for them.
constexpr std::array<char16_t, 32> CONTROL_GLYPHS = {
    u' ',    u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u2022',
    u'\u25D8', u'\u25CB', u'\u25D9', u'\u2642', u'\u2640', u'\u266A', u'\u266B', u'\u263C',
    u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6', u'\u00A7', u'\u25AC', u'\u21A8',
    u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC',
};
constexpr char16_t DELETE_GLYPH = u'\u2302';

// The ANSI colour number (ECMA-48 SGR 30-37) of each of the eight CGA colours.
constexpr std::array<int, 8> ANSI_COLOR = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int SGR_FOREGROUND = 30, SGR_BRIGHT_FOREGROUND = 90, SGR_BACKGROUND = 40;
constexpr int SGR_BLINK = 5;

// Maps a CP437 byte to the character the host should show. Bytes below 32 and 127 would act as
// control characters on the host, so they are replaced by their glyphs; the other bytes of the
// lower half are plain ASCII.
char16_t unicodeOf(uint8_t character) {
    if (character < CONTROL_GLYPHS.size()) return CONTROL_GLYPHS[character];
    if (character == DELETE) return DELETE_GLYPH;
    if (character >= CP437_UPPER_HALF_START) return CP437_UPPER_HALF[character - CP437_UPPER_HALF_START];
    return character;
}

// Takes positions counted from 0, while the escape sequence counts from 1 and puts the row first:
// column 0, row 4 gives "ESC[5;1H".
std::string cursorTo(int column, int row) {
    return "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H';
}

bool sameCell(const TextCell& a, const TextCell& b) {
    return a.character == b.character && a.attribute == b.attribute;
}

// ---- Giving the tty back however the process ends.

struct RawModeRecord {
    // Says whether `fd` and `saved` are valid and still to be restored. Signal handlers read it,
    // hence the volatile sig_atomic_t.
    volatile sig_atomic_t active = 0;
    volatile sig_atomic_t ansiOutput = 0; // stdout carries the ANSI mirror
    int fd = -1;
    termios saved{};
};
RawModeRecord rawMode; // one terminal at a time is raw
std::terminate_handler previousTerminate = nullptr;
// The signals that end the process: the tty is given back first, and then whatever handled the
// signal before (the default action, or a sanitizer's report) has it. INT, TERM and HUP are
// taken here only when nobody else handles them (the morvel command shuts the shell down on
// them).
constexpr std::array<int, 6> FATAL_SIGNALS = {SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr std::array<int, 3> ENDING_SIGNALS = {SIGINT, SIGTERM, SIGHUP};
// Bounds the signal numbers that previousAction can be indexed with: 0 to 64.
constexpr int SIGNALS = 65;
struct sigaction previousAction[SIGNALS];

// Clearing `active` makes further calls do nothing, so the destructor, the exit handler and a
// signal handler may each call this without caring who came first.
void restoreRawMode() {
    if (rawMode.active == 0) return;
    tcsetattr(rawMode.fd, TCSANOW, &rawMode.saved);
    rawMode.active = 0;
}

extern "C" void restoreOnSignal(int signalNumber) {
    restoreHostTerminal();
    if (signalNumber > 0 && signalNumber < SIGNALS)
        sigaction(signalNumber, &previousAction[signalNumber], nullptr);
    else
        std::signal(signalNumber, SIG_DFL);
    // The signal is blocked while its handler runs, so this one stays pending and is delivered on
    // return, when the previous action is back in place.
    std::raise(signalNumber);
}

// Puts restoreOnSignal in front of a signal's present action, which is saved first because the
// handler needs it. An ignored signal stays ignored. With overHandlers false, a signal that
// already has a handler is left to that handler.
void restoreOn(int signalNumber, bool overHandlers) {
    struct sigaction current {};
    if (sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) return;
    if (current.sa_handler != SIG_DFL && !overHandlers) return;
    previousAction[signalNumber] = current;
    struct sigaction restoring {};
    restoring.sa_handler = restoreOnSignal;
    sigemptyset(&restoring.sa_mask);
    sigaction(signalNumber, &restoring, nullptr);
}

extern "C" void restoreAtExit() { restoreRawMode(); }

// Terminate handlers must not return, so abort follows in case there is no previous one or it
// comes back.
void restoreOnTerminate() {
    restoreRawMode();
    if (previousTerminate != nullptr) previousTerminate();
    std::abort();
}

// Runs once per process. A second pass would save restoreOnTerminate as its own predecessor, and
// it would then call itself without end.
void installRestoreHandlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    std::atexit(restoreAtExit);
    previousTerminate = std::set_terminate(restoreOnTerminate);
    for (int signalNumber : FATAL_SIGNALS) restoreOn(signalNumber, true);
    for (int signalNumber : ENDING_SIGNALS) restoreOn(signalNumber, false);
}

// The flush sends the bytes out at once; otherwise a partly drawn screen could sit in stdout's
// buffer.
void writeStdout(std::string_view bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

} // namespace

void restoreHostTerminal() {
    const bool ansiOutput = rawMode.ansiOutput != 0;
    restoreRawMode();
    static constexpr char reset[] = "\x1b[0m\r\n";
    if (ansiOutput) {
        // Uses write, not stdio, because this also runs inside a signal handler, where stdio calls
        // are not allowed. The size less one leaves out the terminating zero.
        const ssize_t ignored = write(STDOUT_FILENO, reset, sizeof reset - 1);
        static_cast<void>(ignored);
    }
}

// ---- Construction.

std::unique_ptr<Terminal> Terminal::openHost(bool keys) {
    // Output and keyboard are judged separately: with stdout sent to a file and stdin a tty, the
    // mirror is plain text but keys are still read.
    const Style style = isatty(STDOUT_FILENO) ? Style::Ansi : Style::Plain;
    const int keyboard = keys && isatty(STDIN_FILENO) ? STDIN_FILENO : NO_KEYBOARD;
    rawMode.ansiOutput = style == Style::Ansi ? 1 : 0;
    return std::make_unique<Terminal>(style, writeStdout, keyboard);
}

Terminal::Terminal(Style style, Sink sink, int keyboard)
    : style_(style), sink_(std::move(sink)), keyboard_(keyboard) {
    // An empty sink is replaced by one that drops its input, so the rest of the class can call
    // sink_ without a test.
    if (!sink_) sink_ = [](std::string_view) {};
    if (keyboard_ != NO_KEYBOARD && isatty(keyboard_)) enterRawMode();
}

Terminal::~Terminal() { leaveRawMode(); }

void Terminal::enterRawMode() {
    // The record holds a single terminal's settings. A second Terminal leaves them alone, and
    // since its raw_ stays false, its destructor does not restore them either.
    if (rawMode.active != 0) return;
    termios settings{};
    if (tcgetattr(keyboard_, &settings) != 0) return;
    // The handlers and the saved settings come before the mode changes, so that everything needed
    // to undo the change exists by the time `active` is set.
    installRestoreHandlers();
    rawMode.fd = keyboard_;
    rawMode.saved = settings;
    // Signals stay on, so that Ctrl+C still ends a machine that hangs.
    settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    // Without these, the tty would turn Enter's CR into LF or swallow Ctrl+S and Ctrl+Q as flow
    // control, and the program would not see the keys as typed.
    settings.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON);
    // A read returns as soon as one byte is there, with no timer; the waiting is done by poll in
    // readAvailable.
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    if (tcsetattr(keyboard_, TCSANOW, &settings) != 0) return;
    rawMode.active = 1;
    raw_ = true;
}

void Terminal::leaveRawMode() {
    if (!raw_) return;
    restoreRawMode();
    raw_ = false;
}

// ---- The mirror.

void Terminal::appendUtf8(std::string& out, uint8_t character) {
    const char16_t code = unicodeOf(character);
    constexpr char16_t ONE_BYTE_LIMIT = 0x80, TWO_BYTE_LIMIT = 0x800;
    // The glyph for 0x7F, U+2302, takes the three-byte branch and gives E2 8C 82. Code units from
    // 0x80 to 0x7FF take two bytes.
    if (code < ONE_BYTE_LIMIT) {
        out += static_cast<char>(code);
    } else if (code < TWO_BYTE_LIMIT) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string Terminal::utf8(uint8_t character) {
    std::string out;
    appendUtf8(out, character);
    return out;
}

// Starts with a reset, so the result does not depend on the attribute before it. Attribute 0x1F
// has foreground 7 with the bright bit and background 1, and gives "ESC[0;97;44m".
std::string Terminal::sgr(uint8_t attribute) {
    const int foreground = attribute & 0x07;
    const int background = (attribute & ATTRIBUTE_BACKGROUND) >> 4;
    const int foregroundBase = (attribute & ATTRIBUTE_BRIGHT) ? SGR_BRIGHT_FOREGROUND : SGR_FOREGROUND;
    std::string out = "\x1b[0;";
    if (attribute & ATTRIBUTE_BLINK) out += std::to_string(SGR_BLINK) + ';';
    out += std::to_string(foregroundBase + ANSI_COLOR[foreground]) + ';';
    out += std::to_string(SGR_BACKGROUND + ANSI_COLOR[background]) + 'm';
    return out;
}

// A blank on a coloured background counts as used, since it can be seen on the screen.
bool Terminal::rowUsed(const Console& console, int row) {
    for (int column = 0; column < Console::COLUMNS; ++column) {
        const TextCell& cell = console.cell(column, row);
        if (cell.character != BLANK || (cell.attribute & ATTRIBUTE_BACKGROUND) != 0) return true;
    }
    return false;
}

void Terminal::writeRow(const Console& console, int row) {
    std::string line;
    for (char character : console.rowText(row)) appendUtf8(line, static_cast<uint8_t>(character));
    line += '\n';
    sink_(line);
    shown_[row] = true;
}

// Empty rows are passed over here, so the unused part of the screen does not come out as a run of
// blank lines.
void Terminal::writePendingRows(const Console& console) {
    for (int row = 0; row < Console::ROWS; ++row)
        if (!shown_[row] && !console.rowText(row).empty()) writeRow(console, row);
}

void Terminal::cellWritten(const Console& console) {
    if (style_ != Style::Ansi || finished_) return;
    // Lets output appear from a program that writes a lot without ever polling the keyboard.
    if (++writesSinceFlush_ >= FLUSH_EVERY_WRITES) flush(console);
}

// Unlike writePendingRows this also writes an empty row, so a line the program left blank stays in
// the text. A row already shown is not repeated.
void Terminal::rowLeft(const Console& console, int row) {
    if (style_ != Style::Plain || finished_ || row < 0 || row >= Console::ROWS) return;
    if (!shown_[row]) writeRow(console, row);
}

// Has to be called while row 0 still holds its text, since the scroll discards it. The shown_
// flags move up with the rows, and the new bottom row starts as not shown.
void Terminal::beforeScroll(const Console& console) {
    if (style_ != Style::Plain || finished_) return;
    if (!shown_[0] && !console.rowText(0).empty()) writeRow(console, 0);
    std::copy(shown_.begin() + 1, shown_.end(), shown_.begin());
    shown_.back() = false;
}

void Terminal::beforeClear(const Console& console) {
    if (style_ != Style::Plain || finished_) return;
    // The rows are written before the flags are reset, as their text is about to be lost.
    writePendingRows(console);
    shown_.fill(false);
}

void Terminal::flush(const Console& console) {
    if (style_ != Style::Ansi || finished_) return;
    std::string out;
    // The first flush clears the host screen; since drawn_ is still false, every cell is then sent
    // whatever the shadow holds.
    if (!drawn_) out += "\x1b[0m\x1b[H\x1b[2J";
    // A program polling the keyboard flushes on every poll: the cells are looked at only when
    // one of them has changed since.
    const bool cellsShown = drawn_ && console.revision() == drawnRevision_;
    for (int row = 0; row < Console::ROWS && !cellsShown; ++row) {
        for (int column = 0; column < Console::COLUMNS; ++column) {
            const TextCell& cell = console.cell(column, row);
            if (drawn_ && sameCell(cell, shadow_[row][column])) continue;
            moveTo(out, console, column, row);
            drawCell(out, cell);
            shadow_[row][column] = cell;
        }
    }
    drawn_ = true;
    drawnRevision_ = console.revision();
    // The console counts its cursor from 1, the host position kept here from 0. Drawing moves the
    // host's cursor, so it is put back where the program has it.
    const int cursorX = console.whereX() - 1, cursorY = console.whereY() - 1;
    if (cursorX != hostCursorX_ || cursorY != hostCursorY_) {
        out += cursorTo(cursorX, cursorY);
        hostCursorX_ = cursorX;
        hostCursorY_ = cursorY;
    }
    writesSinceFlush_ = 0;
    if (!out.empty()) sink_(out);
}

void Terminal::moveTo(std::string& out, const Console& console, int column, int row) {
    // Redrawing a few unchanged cells is shorter than a cursor position sequence.
    constexpr int SHORT_GAP = 4;
    const int gap = column - hostCursorX_;
    // With the host cursor at column 10 and a changed cell at 14, cells 10 to 13 are drawn again;
    // for a cell at 15 a position sequence is sent. A cell to the left always needs the sequence.
    if (row == hostCursorY_ && gap >= 0 && gap <= SHORT_GAP) {
        for (int between = hostCursorX_; between < column; ++between)
            drawCell(out, console.cell(between, row));
        return;
    }
    out += cursorTo(column, row);
    hostCursorX_ = column;
    hostCursorY_ = row;
}

// The colour sequence is sent only when the attribute differs from the last one drawn.
// hostCursorX_ follows the host's cursor, which moves one column with each character.
void Terminal::drawCell(std::string& out, const TextCell& cell) {
    if (cell.attribute != hostAttribute_) out += sgr(cell.attribute);
    appendUtf8(out, cell.character);
    hostAttribute_ = cell.attribute;
    ++hostCursorX_;
}

void Terminal::finish(const Console& console) {
    if (finished_) return;
    if (style_ == Style::Plain) {
        writePendingRows(console);
    } else {
        // This must come before finished_ is set, or flush would return without drawing.
        flush(console);
        // The cursor's row counts as used once something stands left of the cursor.
        int lastRow = console.whereX() > 1 ? console.whereY() - 1 : -1;
        for (int row = Console::ROWS - 1; row > lastRow; --row)
            if (rowUsed(console, row)) lastRow = row;
        // Leaves the host's prompt below the output. If rows 0 to 3 are used and the cursor stands
        // at the start of row 4, lastRow is 3 and the line end moves to row 4. An unused screen
        // leaves the cursor at the top.
        sink_(lastRow < 0 ? cursorTo(0, 0) + "\x1b[0m" : cursorTo(0, lastRow) + "\x1b[0m\r\n");
    }
    finished_ = true;
    leaveRawMode();
}

// ---- The keyboard.

bool Terminal::readAvailable(int timeoutMilliseconds) {
    // Returns true only when new bytes were added to pending_; a timeout, an interruption and the
    // end of input all give false.
    if (keyboard_ == NO_KEYBOARD) return false;
    pollfd request{keyboard_, POLLIN, 0};
    if (poll(&request, 1, timeoutMilliseconds) <= 0) return false;
    std::array<char, READ_CHUNK> chunk{};
    const ssize_t count = read(keyboard_, chunk.data(), chunk.size());
    if (count > 0) {
        pending_.append(chunk.data(), static_cast<size_t>(count));
        return true;
    }
    // EINTR and EAGAIN are passing conditions and keep the keyboard open; any other error is
    // treated like the end of input.
    if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
        keyboard_ = NO_KEYBOARD; // end of input: no key will come from here again
        leaveRawMode();
    }
    return false;
}

void Terminal::pollKeys(Console& console) {
    readAvailable(0); // one chunk a poll: what is typed beyond it waits in the tty's queue
    decodePending(console);
}

void Terminal::waitForKeys(int milliseconds) {
    // Only collects bytes; the next pollKeys decodes them. Bytes still undecoded make the call
    // return at once.
    if (pending_.empty()) readAvailable(milliseconds);
}

void Terminal::decodePending(Console& console) {
    while (!pending_.empty()) {
        const auto first = static_cast<uint8_t>(pending_.front());
        // A decoder that returns false has consumed nothing and needs more bytes. Otherwise each
        // pass removes at least one byte, so the loop comes to an end.
        bool decoded = true;
        if (first == ESCAPE) {
            decoded = decodeEscapeAt(console);
        } else if (first >= CP437_UPPER_HALF_START) {
            decoded = decodeUtf8At(console);
        } else if (first == NUL) {
            console.pushExtendedKey(CTRL_2_SCAN_CODE);
            pending_.erase(0, 1);
        } else {
            // The Backspace key of many terminals sends 127, which is passed on as 8.
            console.pushKey(first == DELETE ? BACKSPACE : first);
            pending_.erase(0, 1);
        }
        // The rest of the sequence may still be on its way; a lone Esc is Esc.
        if (!decoded && !readAvailable(LONE_ESCAPE_MS)) {
            // No more bytes came in time, so only the first is given up and the rest are decoded
            // afresh: "ESC [" left hanging becomes Esc and then "[".
            if (first == ESCAPE) console.pushKey(ESCAPE);
            pending_.erase(0, 1);
        }
    }
}

bool Terminal::decodeEscapeAt(Console& console) {
    const EscapeDecode decode = decodeEscape(pending_);
    switch (decode.kind) {
    case EscapeDecode::Kind::Incomplete:
        return false;
    case EscapeDecode::Kind::Key:
        console.pushExtendedKey(static_cast<uint8_t>(decode.scanCode));
        pending_.erase(0, decode.length);
        return true;
    // A complete sequence without a DOS key is removed whole, or its characters would arrive as
    // typed text.
    case EscapeDecode::Kind::Unknown:
        pending_.erase(0, decode.length);
        return true;
    case EscapeDecode::Kind::NotASequence:
        console.pushKey(ESCAPE); // Esc, then a key of its own (Alt+key on most terminals)
        pending_.erase(0, 1);
        return true;
    }
    return true;
}

bool Terminal::decodeUtf8At(Console& console) {
    const auto lead = static_cast<uint8_t>(pending_.front());
    size_t length = 0;
    char32_t codePoint = 0;
    // Bytes that can't begin a valid sequence, such as a stray continuation byte or 0xC0, leave
    // length at 0 and are dropped one at a time.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
    }
    size_t taken = 1;
    for (; taken < length && taken < pending_.size(); ++taken) {
        const auto next = static_cast<uint8_t>(pending_[taken]);
        if ((next & 0xC0) != 0x80) break;
        // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 0xE9.
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // Every byte so far fits but the character is not complete, so nothing is removed and
    // decodePending waits for the rest.
    if (length != 0 && taken == pending_.size() && taken < length) return false;
    if (length != 0 && taken == length) {
        // An overlong form of an ASCII character is no character and gives no byte.
        if (const auto character = cp437UpperHalfByte(codePoint)) console.pushKey(*character);
    }
    pending_.erase(0, taken); // a malformed byte is dropped, the bytes after it stay
    return true;
}

namespace {

using Kind = Terminal::EscapeDecode::Kind;

// The scan code of a cursor key's final byte (CSI or SS3), ECMA-48 and the xterm keys.
bool finalKey(char final, ScanCode& scanCode) {
    switch (final) {
    case 'A': scanCode = ScanCode::Up; return true;
    case 'B': scanCode = ScanCode::Down; return true;
    case 'C': scanCode = ScanCode::Right; return true;
    case 'D': scanCode = ScanCode::Left; return true;
    case 'H': scanCode = ScanCode::Home; return true;
    case 'F': scanCode = ScanCode::End; return true;
    case 'P': scanCode = ScanCode::F1; return true;
    case 'Q': scanCode = ScanCode::F2; return true;
    case 'R': scanCode = ScanCode::F3; return true;
    case 'S': scanCode = ScanCode::F4; return true;
    default: return false;
    }
}

// The scan code of "CSI n ~" (the VT220 editing and function keys).
bool tildeKey(int number, ScanCode& scanCode) {
    // The numbering skips 16, hence two ranges: 15 is F1 + 4, so F5, and 17 is F6. 16 itself is
    // unknown.
    constexpr int F1_CODE = 11, F5_CODE = 15, F6_CODE = 17, F10_CODE = 21;
    switch (number) {
    case 1: case 7: scanCode = ScanCode::Home; return true;
    case 2: scanCode = ScanCode::Insert; return true;
    case 3: scanCode = ScanCode::Delete; return true;
    case 4: case 8: scanCode = ScanCode::End; return true;
    case 5: scanCode = ScanCode::PageUp; return true;
    case 6: scanCode = ScanCode::PageDown; return true;
    default: break;
    }
    if (number >= F1_CODE && number <= F5_CODE) {
        scanCode = static_cast<ScanCode>(static_cast<int>(ScanCode::F1) + number - F1_CODE);
        return true;
    }
    if (number >= F6_CODE && number <= F10_CODE) {
        scanCode = static_cast<ScanCode>(static_cast<int>(ScanCode::F6) + number - F6_CODE);
        return true;
    }
    return false;
}

Terminal::EscapeDecode keyOrUnknown(bool known, ScanCode scanCode, size_t length) {
    return {known ? Kind::Key : Kind::Unknown, scanCode, length};
}

// "Esc [ [ A" to "Esc [ [ E": F1 to F5 of the Linux console.
Terminal::EscapeDecode decodeLinuxFunctionKey(std::string_view bytes) {
    constexpr size_t LENGTH = 4;
    // The fourth byte decides the key, so with only three the answer has to wait.
    if (bytes.size() < LENGTH) return {Kind::Incomplete};
    const char letter = bytes[3];
    const bool known = letter >= 'A' && letter <= 'E';
    const auto scanCode = static_cast<ScanCode>(static_cast<int>(ScanCode::F1) + (known ? letter - 'A' : 0));
    return keyOrUnknown(known, scanCode, LENGTH);
}

// Splits "ESC [" sequences into parameters and a final byte that names the key. "ESC[1;5C" is
// Right, its modifier ignored; "ESC[5~" is PageUp, chosen by the number.
Terminal::EscapeDecode decodeControlSequence(std::string_view bytes) {
    constexpr size_t PARAMETERS_START = 2;
    if (bytes.size() > PARAMETERS_START && bytes[PARAMETERS_START] == '[')
        return decodeLinuxFunctionKey(bytes);
    size_t index = PARAMETERS_START;
    // ECMA-48: parameter bytes 0x30-0x3F, intermediate bytes 0x20-0x2F, a final byte 0x40-0x7E.
    while (index < bytes.size() && bytes[index] >= 0x30 && bytes[index] <= 0x3F) ++index;
    const std::string_view parameters = bytes.substr(PARAMETERS_START, index - PARAMETERS_START);
    while (index < bytes.size() && bytes[index] >= 0x20 && bytes[index] <= 0x2F) ++index;
    // No final byte yet: more may come, but from 16 bytes on the whole run is dropped, so a stream
    // without an end can't pile up.
    if (index == bytes.size())
        return index >= LONGEST_SEQUENCE ? Terminal::EscapeDecode{Kind::Unknown, ScanCode::F1, index}
                                         : Terminal::EscapeDecode{Kind::Incomplete};
    const char final = bytes[index];
    // The length stops short of the offending byte, which stays in the buffer and is decoded by
    // itself.
    if (final < 0x40 || final > 0x7E) return {Kind::Unknown, ScanCode::F1, index};
    const size_t length = index + 1;
    ScanCode scanCode = ScanCode::F1;
    if (final != '~') {
        const bool known = finalKey(final, scanCode);
        return keyOrUnknown(known, scanCode, length);
    }
    int number = 0;
    for (char digit : parameters) {
        // Stopping once the number is above 99 also keeps a long run of digits from overflowing;
        // it never exceeds 999.
        if (digit < '0' || digit > '9' || number > 99) break; // ";modifier" is ignored
        number = number * 10 + (digit - '0');
    }
    const bool known = tildeKey(number, scanCode);
    return keyOrUnknown(known, scanCode, length);
}

} // namespace

// Looks at the start of the buffer without changing it; the caller removes `length` bytes for a
// key or an unknown sequence. A lone Esc is incomplete, because only time can tell it from the
// start of a sequence.
Terminal::EscapeDecode Terminal::decodeEscape(std::string_view bytes) {
    if (bytes.empty() || static_cast<uint8_t>(bytes[0]) != ESCAPE) return {Kind::NotASequence};
    if (bytes.size() < 2) return {Kind::Incomplete};
    if (bytes[1] == '[') return decodeControlSequence(bytes);
    if (bytes[1] != 'O') return {Kind::NotASequence};
    constexpr size_t SS3_LENGTH = 3;
    if (bytes.size() < SS3_LENGTH) return {Kind::Incomplete};
    ScanCode scanCode = ScanCode::F1;
    const bool known = finalKey(bytes[2], scanCode);
    return keyOrUnknown(known, scanCode, SS3_LENGTH);
}

} // namespace host
