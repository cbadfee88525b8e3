#pragma once
// The DOS machine for Linux: one instance holds the arena, the vector table, drive C:, the
// programs, the console, the clock, the XMS manager, the trace, the video adapter, the mouse
// driver, the input hub and the display. The platform functions of `platform/` act on the
// machine that is current.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "host/machine/Display.h"

namespace host {

class Memory;
class Vectors;
class Programs;
class Drive;
class Console;
class Clock;
class XmsManager;
class Tracer;
class VideoAdapter;
class MouseDriver;
class Input;
class PowerOffReport;

// The exit status of a run that cannot start or cannot do what it is asked: a wrong option, no
// drive or a drive in use, an unreadable script, a trace, picture or text screen that cannot be
// written.
constexpr int FAULT_STATUS = 2;

struct MachineOptions {
    std::string driveRoot;       // host directory mounted as C:
    std::string startDirectory = "C:\\"; // current directory at power-on
    bool xms = true;             // install the XMS manager
    uint32_t xmsKb = 16384;      // its memory
    bool headless = false;       // no window, no sleeping, a virtual clock
    bool terminal = true;        // mirror the text screen to the host terminal, read keys from it
    std::string traceFile;       // record every call that crosses programs
    std::string leftoversFile;   // the power-off report (host/machine/PowerOff.h); empty: MORVEL_LEFTOVERS or none
    bool mouse = true;           // install the mouse driver at power-on
    uint32_t speed = DEFAULT_SPEED; // input polls per second with a window
    uint64_t timeoutPolls = 0;   // end the run after this many input polls (0: never)
    // End the run (status POLL_LIMIT_STATUS) when no input can come any more: a key read with
    // no key source left, or the polls after a script has ended with no window open.
    bool endWhenInputOver = false;
    // Opens the window at the first graphics mode of a run that was given no display: null, and
    // `error` set, when none can be shown. The command line gives the real window's
    // (host/display/WindowDisplay.h); without one such a run cannot show its screen.
    std::function<std::unique_ptr<Display>(std::string& error)> openWindow;

    static constexpr uint32_t DEFAULT_SPEED = 6000;
    static constexpr uint32_t MIN_SPEED = 60; // one poll a frame
    static constexpr uint32_t MAX_SPEED = 10'000'000;
    static constexpr int POLL_LIMIT_STATUS = 3;  // exit status of a run ended by timeoutPolls
    static constexpr int NO_DISPLAY_STATUS = 2;  // exit status when no window can be opened
    static constexpr int NO_REPORT_STATUS = 2;   // when the power-off report cannot be written
};

class Machine {
public:
    // Without a display a headless machine shows nothing, and any other machine opens a
    // window at the first graphics mode (MachineOptions::openWindow).
    explicit Machine(const MachineOptions& options, std::unique_ptr<Display> display = nullptr);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // The machine the platform functions act on; there is one at a time.
    static Machine& current() {
        if (current_ == nullptr) std::abort();
        return *current_;
    }
    static bool exists() { return current_ != nullptr; }

    const MachineOptions& options() const { return options_; }
    Memory& memory() { return *memory_; }
    Vectors& vectors() { return *vectors_; }
    Programs& programs() { return *programs_; }
    Drive& drive() { return *drive_; }
    Console& console() { return *console_; }
    Clock& clock() { return *clock_; }
    XmsManager* xms() { return xms_.get(); } // null without an XMS manager
    Tracer& tracer() { return *tracer_; }
    VideoAdapter& video() { return *video_; }
    MouseDriver& mouse() { return *mouse_; }
    Input& input() { return *input_; }
    Display* display() { return display_.get(); } // null until a window display is opened, and headless without one given

    // Ends the whole process from any depth: the message on stderr, the console mirror and
    // every open file (the trace) flushed first.
    [[noreturn]] void halt(int status, const std::string& message);
    // The run is over with the program's `status`: the power-off report is written and the
    // trace closed. FAULT_STATUS in place of 0 when any of them could not be written.
    int powerOff(int status);

private:
    static Machine* current_;

    void connectInput();
    void modeChanged();
    void openWindow();
    void reportPowerOff(); // host/machine/PowerOff.h

    MachineOptions options_;
    std::unique_ptr<Memory> memory_;
    std::unique_ptr<Vectors> vectors_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<Console> console_;
    std::unique_ptr<Drive> drive_;
    std::unique_ptr<Tracer> tracer_;
    std::unique_ptr<VideoAdapter> video_;
    std::unique_ptr<MouseDriver> mouse_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<Display> display_;
    bool graphicsShown_ = false;
    std::unique_ptr<XmsManager> xms_;
    std::unique_ptr<Programs> programs_;
    std::unique_ptr<PowerOffReport> leftovers_;
};

} // namespace host
