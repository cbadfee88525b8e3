#pragma once
// The DOS machine for Linux: one instance holds the arena, the vector table, drive C:, the
// programs, the console, the clock, the XMS manager and the trace. The platform functions of
// `platform/` act on the machine that is current.
#include <cstdint>
#include <memory>
#include <string>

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

struct MachineOptions {
    std::string driveRoot;       // host directory mounted as C:
    std::string startDirectory = "C:\\"; // current directory at power-on
    bool xms = true;             // install the XMS manager
    uint32_t xmsKb = 16384;      // its memory
    bool headless = false;       // no window, no sleeping, a virtual clock
    bool terminal = true;        // mirror the text screen to the host terminal, read keys from it
    std::string traceFile;       // record every call that crosses programs
};

class Machine {
public:
    explicit Machine(const MachineOptions& options);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // The machine the platform functions act on; there is one at a time.
    static Machine& current();
    static bool exists();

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

private:
    MachineOptions options_;
    std::unique_ptr<Memory> memory_;
    std::unique_ptr<Vectors> vectors_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<Console> console_;
    std::unique_ptr<Drive> drive_;
    std::unique_ptr<Tracer> tracer_;
    std::unique_ptr<VideoAdapter> video_;
    std::unique_ptr<XmsManager> xms_;
    std::unique_ptr<Programs> programs_;
};

} // namespace host
