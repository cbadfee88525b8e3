/*
 * Interprets text into a grid of cells and hands out typed bytes from a queue, telling an optional
 * terminal of each change to the grid. Both output streams run through write, which moves the
 * cursor itself or goes through putCell and lineFeed, and these scroll at the bottom row. The
 * terminal is told before rows are scrolled away or cleared, while the old cells can still be
 * read. Keys are fetched only when the queue is empty, first from the terminal and then from the
 * key source.
 */
#include "host/machine/Console.h"

#include <algorithm>

#include "host/machine/BiosKeys.h"
#include "host/machine/Clock.h"
#include "host/machine/Terminal.h"

namespace host {

namespace {

constexpr uint8_t BLANK = ' ';
constexpr uint8_t DEFAULT_ATTRIBUTE = 0x07;
constexpr uint8_t ESCAPE_KEY = 27;
constexpr int TAB_WIDTH = 8;
constexpr unsigned IDLE_MILLISECONDS = 10;     // between polls while a program waits for a key
constexpr uint64_t KEY_POLL_MICROSECONDS = 1000; // virtual time an unanswered key poll takes
constexpr uint64_t MICROSECONDS_PER_MILLISECOND = 1000;

enum Control : uint8_t { BELL = 7, BACKSPACE = 8, TAB = 9, LINE_FEED = 10, CARRIAGE_RETURN = 13 };

const TextCell BLANK_CELL{};

bool onScreen(int column, int row) {
    return column >= 0 && column < Console::COLUMNS && row >= 0 && row < Console::ROWS;
}

} // namespace

Console::Console(Clock& clock, bool useTerminal, bool terminalKeys) : clock_(clock) {
    if (useTerminal) terminal_ = Terminal::openHost(terminalKeys);
}

Console::~Console() {
    try {
        finish();
    } catch (...) {
        // A mirror that fails while the machine shuts down must not end the process.
    }
}

// ---- Output.

void Console::standardOutput(const char* text) { write(text, Stream::Standard); }

void Console::colorOutput(const char* text) { write(text, Stream::Color); }

void Console::write(const char* text, Stream stream) {
    if (text == nullptr) return;
    const bool standard = stream == Stream::Standard;
    // Standard output ignores the colour set with setTextColor.
    const uint8_t attribute = standard ? DEFAULT_ATTRIBUTE : color_;
    for (const char* next = text; *next != '\0'; ++next) {
        const auto character = static_cast<uint8_t>(*next);
        switch (character) {
        case BELL:
            break;
        case BACKSPACE:
            // Only the cursor moves: the character stays, and column 0 does not step back to the
            // row above.
            if (cursorX_ > 0) --cursorX_;
            break;
        case CARRIAGE_RETURN:
            cursorX_ = 0;
            break;
        case LINE_FEED:
            if (standard) cursorX_ = 0;
            lineFeed();
            break;
        case TAB:
            if (standard) {
                tab();
                break;
            }
            [[fallthrough]]; // the colour output shows a tab as its glyph
        default:
            putCell(character, attribute);
            break;
        }
    }
}

// The cursor stays inside the grid between calls, so the write needs no bounds check. Filling the
// last column wraps at once, so a character in the bottom right cell scrolls the screen.
void Console::putCell(uint8_t character, uint8_t attribute) {
    cells_[cursorY_][cursorX_] = TextCell{character, attribute};
    ++revision_;
    if (terminal_) terminal_->cellWritten(*this);
    if (++cursorX_ == COLUMNS) {
        cursorX_ = 0;
        lineFeed();
    }
}

void Console::tab() {
    // Writes at least one blank, so a tab at column 8 runs to 16. From column 79 the wrap leaves
    // the cursor at 0, which ends the loop on the next row.
    do {
        putCell(BLANK, DEFAULT_ATTRIBUTE);
    } while (cursorX_ % TAB_WIDTH != 0);
}

void Console::lineFeed() {
    // Must come before the cursor moves or the rows shift, since cursorY_ still names the row
    // being left.
    if (terminal_) terminal_->rowLeft(*this, cursorY_);
    if (cursorY_ == ROWS - 1)
        scrollUp();
    else
        ++cursorY_;
}

void Console::scrollUp() {
    if (terminal_) terminal_->beforeScroll(*this);
    std::move(cells_.begin() + 1, cells_.end(), cells_.begin());
    cells_.back().fill(TextCell{});
    ++revision_;
}

void Console::gotoXY(int column, int row) {
    // Positions count from 1 here and from 0 in the cursor fields, so 80, 25 is the last one
    // accepted.
    if (!onScreen(column - 1, row - 1)) return;
    cursorX_ = column - 1;
    cursorY_ = row - 1;
}

void Console::clear() {
    if (terminal_) terminal_->beforeClear(*this);
    for (auto& row : cells_) row.fill(TextCell{});
    ++revision_;
    cursorX_ = 0;
    cursorY_ = 0;
}

// ---- The screen.

const TextCell& Console::cell(int column, int row) const {
    return onScreen(column, row) ? cells_[row][column] : BLANK_CELL;
}

std::string Console::rowText(int row) const {
    if (!onScreen(0, row)) return {};
    std::string text;
    for (const TextCell& cell : cells_[row]) text += static_cast<char>(cell.character);
    // In a row of blanks nothing is found, and npos + 1 wraps to 0, so the whole text is erased.
    text.erase(text.find_last_not_of(static_cast<char>(BLANK)) + 1);
    return text;
}

std::string Console::screenText() const {
    std::string text;
    for (int row = 0; row < ROWS; ++row) text += rowText(row) + '\n';
    return text;
}

// ---- The mirror.

void Console::flush() {
    if (terminal_) terminal_->flush(*this);
}

void Console::finish() {
    if (!terminal_) return;
    // Taking the terminal out first makes a second finish, such as the destructor's, do nothing
    // even if this one throws. The terminal is destroyed on return.
    const std::unique_ptr<Terminal> terminal = std::move(terminal_);
    terminal->finish(*this);
}

void Console::setTerminal(std::unique_ptr<Terminal> terminal) {
    finish();
    terminal_ = std::move(terminal);
}

// ---- Keyboard.

void Console::pushKey(uint8_t byte) {
    if (keys_.size() < KEY_BUFFER_BYTES) keys_.push_back(byte);
}

void Console::pushExtendedKey(uint8_t scanCode) {
    // Both bytes or neither: a lone prefix would turn the next key into a scan code.
    if (keys_.size() + 2 > KEY_BUFFER_BYTES) return;
    keys_.push_back(bios::EXTENDED_PREFIX);
    keys_.push_back(scanCode);
}

bool Console::keyWaiting() {
    flush();
    if (keys_.empty()) {
        pollSources();
        // A virtual clock moves only when told to, so a program polling for a key until a time
        // limit would otherwise loop forever. In host time the call has no effect.
        if (keys_.empty()) clock_.advance(KEY_POLL_MICROSECONDS);
    }
    return !keys_.empty();
}

// Blocks until a byte is queued or no source can give one. An extended key takes two calls, the
// first returning 0.
uint8_t Console::readKey() {
    flush();
    while (keys_.empty()) {
        const bool moreMayCome = pollSources();
        if (!keys_.empty()) break;
        if (!moreMayCome) {
            if (onNoKeyCanCome) onNoKeyCanCome();
            return ESCAPE_KEY;
        }
        idle();
    }
    const uint8_t key = keys_.front();
    keys_.pop_front();
    return key;
}

bool Console::pollSources() {
    bool moreMayCome = false;
    if (terminal_ && terminal_->hasKeyboard()) {
        terminal_->pollKeys(*this);
        // Asked again because polling may have ended the terminal's keyboard.
        moreMayCome = terminal_->hasKeyboard();
    }
    if (keys_.empty() && keySource_) {
        const KeySource source = keySource_; // the source may replace itself while it runs
        // The source stands first so that it runs even when the terminal may still give keys.
        moreMayCome = source() || moreMayCome;
    }
    return moreMayCome || !keys_.empty();
}

void Console::idle() {
    if (terminal_ && terminal_->hasKeyboard()) {
        terminal_->waitForKeys(static_cast<int>(IDLE_MILLISECONDS));
        // The wait above passes in host time, so a virtual clock has to be advanced by the same 10
        // ms; in the other branch delay serves both kinds of clock.
        clock_.advance(IDLE_MILLISECONDS * MICROSECONDS_PER_MILLISECOND);
    } else {
        clock_.delay(IDLE_MILLISECONDS);
    }
}

} // namespace host
