#pragma once
// The input script of a run: one command a line, counted in mouse reads.
//   wait N          N mouse reads pass with nothing changing
//   move X Y        the pointer to screen pixel (X, Y)
//   down, up        the left button; `down right`, `up right` the right one
//   click X Y       move, down, wait, up, wait (CLICK_HOLD_READS each)
//   key K           one key: a character, or a key name, optionally after alt+, ctrl+ or shift+
//   type TEXT       the rest of the line, each character as typed
//   shot FILE       the screen as an indexed PNG
//   text FILE       the 80x25 text screen as text
// A `#` that starts a word starts a comment; blank lines are ignored. Commands other than
// `wait` take no time: they happen at the mouse read that reaches them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/machine/Display.h"

namespace host {

class Script {
public:
    // Long enough for every program of a round to see the button down and then up.
    static constexpr uint32_t CLICK_HOLD_READS = 40;
    static constexpr int MAX_COORDINATE = 32767;
    static constexpr uint32_t MAX_WAIT = 1'000'000'000;

    struct Command {
        enum class Kind { Wait, Move, Button, Keys, Shot, Text };
        Kind kind = Kind::Wait;
        int line = 0;
        uint32_t count = 0;             // Wait
        int x = 0, y = 0;               // Move
        MouseButton button = MouseButton::Left;
        bool down = false;              // Button
        std::vector<uint8_t> bytes;     // Keys: keyboard buffer bytes
        std::string file;               // Shot, Text

        bool writesFile() const { return kind == Kind::Shot || kind == Kind::Text; }
    };

    // What the commands act on.
    class Target {
    public:
        virtual ~Target() = default;
        virtual void scriptMove(int x, int y) = 0;
        virtual void scriptButton(MouseButton button, bool down) = 0;
        virtual void scriptKeys(const std::vector<uint8_t>& bytes) = 0;
        virtual void scriptShot(const Script& script, const Command& command) = 0;
        virtual void scriptText(const Script& script, const Command& command) = 0;
    };

    // Reads a script; on a fault `error` names the file, the line and the problem.
    static bool load(const std::string& path, Script& script, std::string& error);
    static bool parse(const std::string& text, const std::string& name, Script& script, std::string& error);
    // The keyboard buffer bytes of a `key` argument; false for a key without a DOS code.
    static bool keyBytes(const std::string& key, std::vector<uint8_t>& bytes, std::string& problem);

    const std::string& name() const { return name_; }
    const std::vector<Command>& commands() const { return commands_; }

    // Carries out the commands that are due now (up to the next wait that has reads left).
    void runDue(Target& target);
    // One mouse read passes.
    void mouseRead(Target& target);
    bool finished() const { return waitLeft_ == 0 && next_ == commands_.size(); }

private:
    static bool parseLine(const std::string& line, int number, std::vector<Command>& out, std::string& problem);
    void perform(const Command& command, Target& target);

    std::string name_;
    std::vector<Command> commands_;
    size_t next_ = 0;
    uint32_t waitLeft_ = 0;
};

} // namespace host
