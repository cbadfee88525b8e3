#pragma once
// The host terminal: the mirror of the text screen and the keyboard in raw mode.
// On a tty the screen is drawn with ANSI escapes, changed cells only; otherwise each screen
// row is written once as a plain line, so a run reads as a log. Keys are read from a tty
// only, and ANSI key sequences become the extended keys of the BIOS.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include "host/machine/Console.h"

namespace host {

// Gives the host's tty back as it was before a terminal made it raw, from anywhere, a signal
// handler included (it only calls async-signal-safe functions).
void restoreHostTerminal();

// BIOS scan codes of the extended keys the terminal delivers.
enum class ScanCode : uint8_t {
    F1 = 59, F2, F3, F4, F5, F6, F7, F8, F9, F10,
    Home = 71, Up = 72, PageUp = 73, Left = 75, Right = 77, End = 79, Down = 80, PageDown = 81,
    Insert = 82, Delete = 83,
};

class Terminal {
public:
    enum class Style { Ansi, Plain };
    // Where the mirror's bytes go; the host terminal's sink writes and flushes stdout.
    using Sink = std::function<void(std::string_view)>;
    static constexpr int NO_KEYBOARD = -1;

    // The process's own terminal: ANSI on a tty stdout, plain lines otherwise; keys from stdin
    // only when it is a tty and `keys` holds (headless runs take keys from the script).
    static std::unique_ptr<Terminal> openHost(bool keys = true);

    // `keyboard` is a file descriptor to read keys from (not owned); a tty is put into raw mode.
    Terminal(Style style, Sink sink, int keyboard = NO_KEYBOARD);
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Screen events from the console.
    void cellWritten(const Console& console);          // flushes now and then
    void rowLeft(const Console& console, int row);     // by a line end or a wrap
    void beforeScroll(const Console& console);         // row 1 is about to scroll away
    void beforeClear(const Console& console);
    void flush(const Console& console);                 // brings the tty up to date
    // Shows what is left, leaves the cursor below the screen and gives the tty back.
    void finish(const Console& console);

    // Keyboard.
    bool hasKeyboard() const { return keyboard_ != NO_KEYBOARD; } // false after end of input
    void pollKeys(Console& console);                    // pushes what has been typed
    void waitForKeys(int milliseconds);                 // until a byte comes or time is up

    // Code page 437 as UTF-8; the control characters show as their CP437 glyphs.
    static void appendUtf8(std::string& out, uint8_t character);
    static std::string utf8(uint8_t character);
    // The SGR sequence of a text attribute.
    static std::string sgr(uint8_t attribute);

    // Decodes the escape sequence at the start of `bytes` (which starts with Esc).
    struct EscapeDecode {
        enum class Kind { Incomplete, Key, Unknown, NotASequence } kind;
        ScanCode scanCode = ScanCode::F1; // for Key
        size_t length = 0;                // bytes taken, for Key and Unknown
    };
    static EscapeDecode decodeEscape(std::string_view bytes);

private:
    using Screen = std::array<std::array<TextCell, Console::COLUMNS>, Console::ROWS>;

    void writeRow(const Console& console, int row);
    void writePendingRows(const Console& console);
    static bool rowUsed(const Console& console, int row);
    void moveTo(std::string& out, const Console& console, int column, int row);
    void drawCell(std::string& out, const TextCell& cell);
    bool readAvailable(int timeoutMilliseconds);
    void decodePending(Console& console);
    bool decodeEscapeAt(Console& console);
    bool decodeUtf8At(Console& console);
    void enterRawMode();
    void leaveRawMode();

    Style style_;
    Sink sink_;
    int keyboard_;
    bool raw_ = false;
    bool finished_ = false;
    std::string pending_;                   // bytes typed, not yet decoded
    std::array<bool, Console::ROWS> shown_{}; // plain: rows already written
    Screen shadow_{};                        // ansi: what the tty shows
    bool drawn_ = false;
    uint64_t drawnRevision_ = 0; // the console's revision the tty shows
    int hostAttribute_ = -1;                 // ansi: the tty's current attribute
    int hostCursorX_ = -1, hostCursorY_ = -1;
    int writesSinceFlush_ = 0;
};

} // namespace host
