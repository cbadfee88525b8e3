#pragma once
// The input hub: what the display and the script report goes to the mouse driver and the
// keyboard buffer, and every input poll of a program (a mouse read, INT 33h function 3, or a
// key test or key wait of the console) passes through here.
//
// Headless the machine never sleeps: each mouse read advances the virtual clock by
// MOUSE_READ_MICROSECONDS and the script by one read. With a window the polls pump the
// display and present the frame at the start of each 1/60 s of host time, and pace the
// program: when more than speed/60 polls (rounded up) come within the current frame, the
// program is idle, so what it drew is presented and the poll waits for the end of the frame or
// for input from the window, whichever comes first; input is pumped at once and gives the
// program a fresh share of polls to answer it. So an idle program polls about `speed` times a
// second, a pointer move is answered when it comes, and the screen shows the answer at once or,
// when it changed less than a frame before, one frame after that change. Once the screen has
// not changed for QUIET_FRAMES frames, an idle poll waits IDLE_FRAMES frames at a time (input
// still ends the wait at once) and the program then has the polls of all of them: it polls
// `speed` times a second still, and the machine wakes a quarter as often.
//
// A key poll that follows another key poll with no mouse read between them means a program
// that waits on the keyboard alone (a key wait spins on key polls): it counts as a mouse read
// of the script, so the script runs forward until it produces a key.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "host/machine/Display.h"
#include "host/machine/Script.h"

namespace host {

class Clock;
class Console;
class MouseDriver;
class VideoAdapter;

class Input : public InputSink, private Script::Target {
public:
    static constexpr uint64_t MOUSE_READ_MICROSECONDS = 1000; // virtual time of one mouse read
    static constexpr int FRAMES_PER_SECOND = 60;
    static constexpr uint32_t MIN_PRESS_READS = 12; // mouse reads a press is seen before its release
    static constexpr int QUIET_FRAMES = 6; // frames of a still screen before the waits grow
    static constexpr int IDLE_FRAMES = 4;  // frames one wait spans then

    struct Settings {
        bool paced = false;        // a window run: real time, pacing, presenting
        uint32_t speed = 0;        // input polls per second (paced runs; at least one a frame)
        uint64_t pollLimit = 0;    // 0: none
        bool endWhenInputOver = false; // see onInputOver
    };
    // Polls allowed once the script is over and no window can give input, before the run is
    // ended: time enough for the shell to finish what the last command started.
    static constexpr uint64_t INPUT_OVER_GRACE_POLLS = 20'000;

    Input(Clock& clock, Console& console, VideoAdapter& video, MouseDriver& mouse, Settings settings);

    void setDisplay(Display* display) { display_ = display; } // not owned
    void setScript(Script script) { script_ = std::move(script); }
    const Script* script() const { return script_ ? &*script_ : nullptr; }
    // Called once the polls exceed the limit.
    std::function<void(uint64_t polls)> onPollLimit;
    // Called (with endWhenInputOver) once INPUT_OVER_GRACE_POLLS polls have come after the
    // script ended while no window was open: nothing can give the programs input any more.
    std::function<void(uint64_t polls)> onInputOver;
    bool scriptOver() const; // a script was given and every command of it has run

    // The polls.
    void mouseRead();
    bool keyPoll(); // the console's key source: false once no key can come any more
    // The display has been told about a new mode: show it now.
    void modeChanged();
    // A program waits: what it drew so far is shown first, as a screen would show it.
    void beforeDelay();

    uint64_t polls() const { return polls_; }

    // InputSink: what the display reports.
    void pointerMoved(int x, int y) override;
    void buttonChanged(MouseButton button, bool down) override;
    void keyByte(uint8_t byte) override;
    void extendedKey(uint8_t scanCode) override;
    // From now on every poll lets go of the buttons and types Esc whenever no key waits, so that
    // the kernel shuts down even while a box waits for a key or a drag holds the pointer; a
    // shell still running CLOSE_GRACE_POLLS polls later is ended (onCloseIgnored).
    void closeRequested() override;

    // The same, asked by a signal: only sets a flag, which the next poll reads.
    static void closeFromSignal();
    static bool closeSignalled();
    bool closing() const { return closing_ || closeSignalled(); }
    static constexpr uint64_t CLOSE_GRACE_POLLS = 20'000;
    static constexpr uint64_t CLOSE_ESCAPE_POLLS = 500; // between two Escs of a close
    std::function<void(uint64_t polls)> onCloseIgnored;

private:
    using HostClock = std::chrono::steady_clock;

    void scriptMove(int x, int y) override;
    void scriptButton(MouseButton button, bool down) override;
    void scriptKeys(const std::vector<uint8_t>& bytes) override;
    void scriptShot(const Script& script, const Script::Command& command) override;
    void scriptText(const Script& script, const Script::Command& command) override;

    void countPoll();
    void closeStep();
    void pace();
    void startFrame(HostClock::time_point now, bool showNow);
    bool present(HostClock::time_point now, bool showNow);
    void applyButtons();
    bool windowOpen() const;

    struct ButtonEvent {
        MouseButton button;
        bool down;
    };

    Clock& clock_;
    Console& console_;
    VideoAdapter& video_;
    MouseDriver& mouse_;
    Settings settings_;
    uint32_t pollsPerFrame_;
    Display* display_ = nullptr;
    std::optional<Script> script_;
    uint64_t polls_ = 0;
    uint64_t pollsAfterScript_ = 0;
    bool closing_ = false;
    uint64_t pollsSinceClose_ = 0;
    bool mouseReadSinceKeyPoll_ = true;
    // Display button changes wait here, so that a press and its release that arrive in one
    // pump are both seen by the program: one change of each button per mouse read.
    std::deque<ButtonEvent> buttonEvents_;
    static constexpr size_t MAX_BUTTON_EVENTS = 64; // beyond this the oldest take effect at once
    uint32_t readsSincePress_[2] = {MIN_PRESS_READS, MIN_PRESS_READS};
    HostClock::time_point frameEnd_{};
    uint32_t pollsInFrame_ = 0;
    uint32_t pollShare_;      // polls the program has before it waits: a frame's, or several frames'
    int quietFrames_ = 0;     // waits in a row that began with nothing new to show
    HostClock::time_point nextPresent_{}; // the screen changed last one frame before this
    bool presentOwed_ = false;            // a frame waits for nextPresent_
    std::vector<uint8_t> sixteenColourFrame_; // the presented frame of the 16-colour mode
};

} // namespace host
