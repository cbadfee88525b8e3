/*
 * Builds the emulated PC out of its parts, connects them through callbacks and takes them down
 * again. The parts refer to one another, so construction runs from memory and vectors up to the
 * programs, and destruction must drop users before what they use. Mouse reads and key requests
 * flow into Input, which counts and paces them; mode changes flow from the video adapter to the
 * display and then to Input. A run that cannot go on ends in halt, which leaves the process
 * without running the destructor.
 */
#include "host/machine/Machine.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "host/machine/Clock.h"
#include "host/machine/Console.h"
#include "host/machine/Display.h"
#include "host/machine/Drive.h"
#include "host/machine/Input.h"
#include "host/machine/Memory.h"
#include "host/machine/MouseDriver.h"
#include "host/machine/PowerOff.h"
#include "host/machine/Programs.h"
#include "host/machine/Tracer.h"
#include "host/machine/Vectors.h"
#include "host/machine/VideoAdapter.h"
#include "host/machine/XmsManager.h"
#include "platform/Trace.h"

namespace host {

Machine* Machine::current_ = nullptr;

Machine::Machine(const MachineOptions& options, std::unique_ptr<Display> display)
    : options_(options), display_(std::move(display)) {
    // Checked before current_ is overwritten, since the file services and other parts find their
    // machine through this one pointer.
    if (current_ != nullptr) std::abort(); // one machine at a time
    current_ = this;
    memory_ = std::make_unique<Memory>();
    vectors_ = std::make_unique<Vectors>(*memory_);
    // A plain pointer to an object owned here; the destructor clears it just before the vectors
    // go.
    currentVectors = vectors_.get();
    clock_ = std::make_unique<Clock>(options_.headless);
    console_ = std::make_unique<Console>(*clock_, options_.terminal, !options_.headless);
    drive_ = std::make_unique<Drive>(options_.driveRoot, options_.startDirectory);
    tracer_ = std::make_unique<Tracer>(options_.traceFile);
    dos::traceFlag = tracer_->enabled() ? 1 : 0;
    video_ = std::make_unique<VideoAdapter>();
    mouse_ = std::make_unique<MouseDriver>(*video_, *vectors_);
    // Needs the clock, console, video and mouse to exist, as Input keeps references to all four.
    connectInput();
    if (options_.mouse) mouse_->install();
    if (options_.xms) {
        xms_ = std::make_unique<XmsManager>(options_.xmsKb, *memory_);
        xms_->install(*vectors_);
    }
    programs_ = std::make_unique<Programs>(*memory_, *vectors_, *drive_);
    // The environment variable counts only when the options name no file.
    if (options_.leftoversFile.empty())
        if (const char* file = std::getenv(LEFTOVERS_VARIABLE)) options_.leftoversFile = file;
    if (!options_.leftoversFile.empty()) {
        leftovers_ = std::make_unique<PowerOffReport>();
        std::string problem;
        if (!leftovers_->open(options_.leftoversFile, problem)) {
            // Dropped before halt, so that powerOff does not write to a report that never opened.
            // The halt itself needs the tracer and the console, which exist by now.
            leftovers_.reset();
            halt(MachineOptions::NO_REPORT_STATUS, "morvel: " + problem);
        }
    }
}

Machine::~Machine() {
    // Must come first: the report reads memory, XMS, programs and vectors, which are all released
    // further down.
    reportPowerOff();
    leftovers_.reset();
    programs_.reset(); // program images first: their code may still reach the machine
    xms_.reset();
    if (console_) {
        // Both callbacks capture this machine and reach input_, so they are cut before Input is
        // destroyed.
        console_->setKeySource(nullptr);
        console_->onNoKeyCanCome = nullptr;
    }
    if (video_) video_->onModeChange = nullptr;
    if (graphicsShown_ && display_) display_->graphicsEnded();
    display_.reset();
    // Goes before the mouse, video, console and clock it refers to.
    input_.reset();
    mouse_.reset();
    video_.reset();
    dos::traceFlag = 0;
    tracer_.reset();
    drive_.reset();
    if (console_) console_->finish();
    console_.reset();
    clock_.reset();
    currentVectors = nullptr;
    vectors_.reset();
    memory_.reset();
    current_ = nullptr;
}

void Machine::connectInput() {
    Input::Settings settings;
    settings.paced = !options_.headless;
    settings.speed = options_.speed;
    settings.pollLimit = options_.timeoutPolls;
    settings.endWhenInputOver = options_.endWhenInputOver;
    input_ = std::make_unique<Input>(*clock_, *console_, *video_, *mouse_, settings);
    // May be null here; openWindow hands over the display once there is one.
    input_->setDisplay(display_.get());
    input_->onPollLimit = [this](uint64_t limit) {
        halt(MachineOptions::POLL_LIMIT_STATUS, "morvel: no shutdown after " + std::to_string(limit) + " input polls");
    };
    input_->onCloseIgnored = [this](uint64_t polls) {
        halt(MachineOptions::POLL_LIMIT_STATUS, "morvel: the shell had not shut down " + std::to_string(polls) +
                                                    " input polls after it was asked to; the run is ended");
    };
    input_->onInputOver = [this](uint64_t polls) {
        halt(MachineOptions::POLL_LIMIT_STATUS, "morvel: the script is over and the shell has not shut down " +
                                                    std::to_string(polls) + " input polls later");
    };
    if (options_.endWhenInputOver) {
        console_->onNoKeyCanCome = [this] {
            halt(MachineOptions::POLL_LIMIT_STATUS,
                 input_->scriptOver() ? "morvel: a program waits for a key and the script is over"
                                      : "morvel: a program waits for a key and no keyboard can give one");
        };
    }
    mouse_->onRead = [this] { input_->mouseRead(); };
    console_->setKeySource([this] { return input_->keyPoll(); });
    video_->onModeChange = [this](const VideoAdapter&) { modeChanged(); };
}

// The window opens at the first graphics mode and closes when the screen returns to text.
void Machine::modeChanged() {
    // A change from one graphics mode to another comes through here again, so an open display is
    // told the new size without being closed.
    if (video_->isGraphics()) {
        if (!display_ && !options_.headless) openWindow();
        if (display_) display_->graphicsStarted(video_->width(), video_->height());
        graphicsShown_ = true;
    } else if (graphicsShown_) {
        if (display_) display_->graphicsEnded();
        graphicsShown_ = false;
    }
    // Comes last because Input may present a frame at once, and the display must know the new mode
    // by then.
    input_->modeChanged();
}

void Machine::openWindow() {
    std::string error = "this run has no window to open";
    // The callback may replace the default text in error with its own reason. Without a display
    // halt does not return, so the pointer handed to Input below is not null.
    if (options_.openWindow) display_ = options_.openWindow(error);
    if (!display_) {
        halt(MachineOptions::NO_DISPLAY_STATUS,
             "morvel: no display found (" + error +
                 "); use --demo for a tour, or --headless with --script, to run without a window");
    }
    input_->setDisplay(display_.get());
}

void Machine::reportPowerOff() {
    if (leftovers_ && programs_) leftovers_->write(*memory_, xms_.get(), *programs_, vectors_.get());
}

int Machine::powerOff(int status) {
    reportPowerOff();
    tracer_->close();
    const bool lost = tracer_->failed() || (leftovers_ && leftovers_->failed());
    // Lost trace or report output turns a success into a failure but does not hide an earlier one:
    // status 0 becomes FAULT_STATUS, while status 3 stays 3.
    return lost && status == 0 ? FAULT_STATUS : status;
}

void Machine::halt(int status, const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    status = powerOff(status);
    console_->finish();
    // _exit flushes no stdio buffers and runs no destructors or exit handlers, so output still
    // buffered is written here, after the console has finished.
    std::fflush(nullptr);
    ::_exit(status);
}

} // namespace host
