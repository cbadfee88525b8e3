#pragma once
// The text console: an 80x25 screen of (character, attribute) cells with a cursor, the
// keyboard buffer, and the mirror to the host terminal.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace host {

class Clock;
class Terminal;

struct TextCell {
    uint8_t character = ' ';
    uint8_t attribute = 0x07;
};

class Console {
public:
    static constexpr int COLUMNS = 80;
    static constexpr int ROWS = 25;

    Console(Clock& clock, bool useTerminal, bool terminalKeys = true);
    ~Console();

    // Output. `standardOutput` is the text-mode stream: a line end moves to the start of the
    // next line. `colorOutput` writes with the text colour and takes "\n" and "\r" as the
    // bare line feed and carriage return.
    void standardOutput(const char* text);
    void colorOutput(const char* text);
    void setTextColor(uint8_t color) { color_ = color; }
    uint8_t textColor() const { return color_; }
    void gotoXY(int column, int row); // from 1; out-of-range positions are ignored
    int whereX() const { return cursorX_ + 1; }
    int whereY() const { return cursorY_ + 1; }
    void clear();

    // Keyboard.
    bool keyWaiting();
    size_t keysBuffered() const { return keys_.size(); }
    uint8_t readKey(); // waits for a key; see onNoKeyCanCome
    // Called by readKey when no key can ever come (it may end the run); if it returns, or is
    // not set, the waiting program reads Esc instead of hanging.
    std::function<void()> onNoKeyCanCome;
    void pushKey(uint8_t byte);   // the BIOS keyboard buffer: one byte
    void pushExtendedKey(uint8_t scanCode); // 0, then the scan code
    // Where keys come from while the buffer is empty (a script, the window); returns false
    // when no key will ever come.
    using KeySource = std::function<bool()>;
    void setKeySource(KeySource source) { keySource_ = std::move(source); }

    // The screen, for tests and the `text` script command.
    const TextCell& cell(int column, int row) const; // from 0; off the screen: a blank cell
    std::string rowText(int row) const;  // trailing blanks removed
    std::string screenText() const;      // 25 rows, each with a line end
    // Counts every change of the cells: a mirror that saw this number has seen the screen.
    uint64_t revision() const { return revision_; }

    // Ends the mirror: rows not yet shown are written and the terminal is given back.
    void finish();
    // Brings the mirror up to date (before the machine waits).
    void flush();
    // Replaces the mirror and the terminal keyboard (null: none); for tests.
    void setTerminal(std::unique_ptr<Terminal> terminal);

    static constexpr size_t KEY_BUFFER_BYTES = 256; // keys typed ahead beyond this are dropped

private:
    enum class Stream { Standard, Color };
    void write(const char* text, Stream stream);
    void putCell(uint8_t character, uint8_t attribute);
    void tab();
    void lineFeed();
    void scrollUp();
    bool pollSources();
    void idle();

    Clock& clock_;
    std::array<std::array<TextCell, COLUMNS>, ROWS> cells_{};
    uint64_t revision_ = 0;
    int cursorX_ = 0, cursorY_ = 0;
    uint8_t color_ = 0x07;
    std::deque<uint8_t> keys_;
    KeySource keySource_;
    std::unique_ptr<Terminal> terminal_;
};

} // namespace host
