/*
 * Builds the parts of the machine so that each comes after the parts it is given, and takes them
 * down in exactly the reverse order. The machine is registered as the current one for that whole
 * span, and a second machine may be built only once the first is gone.
 */
#include "host/Machine.h"

#include <cstdlib>

#include "host/Clock.h"
#include "host/Console.h"
#include "host/Drive.h"
#include "host/Memory.h"
#include "host/Programs.h"
#include "host/Tracer.h"
#include "host/Vectors.h"
#include "host/VideoAdapter.h"
#include "host/XmsManager.h"

namespace host {

namespace {
Machine* currentMachine = nullptr;
}

Machine::Machine(const MachineOptions& options) : options_(options) {
    if (currentMachine != nullptr) std::abort(); // one machine at a time
    // Set before the parts exist, so their constructors can already reach current(), but only the
    // parts built so far.
    currentMachine = this;
    memory_ = std::make_unique<Memory>();
    vectors_ = std::make_unique<Vectors>(*memory_);
    clock_ = std::make_unique<Clock>(options_.headless);
    console_ = std::make_unique<Console>(*clock_, options_.terminal);
    drive_ = std::make_unique<Drive>(options_.driveRoot, options_.startDirectory);
    tracer_ = std::make_unique<Tracer>(options_.traceFile);
    video_ = std::make_unique<VideoAdapter>();
    if (options_.xms) {
        xms_ = std::make_unique<XmsManager>(options_.xmsKb, *memory_);
        xms_->install(*vectors_);
    }
    programs_ = std::make_unique<Programs>(*memory_, *vectors_, *drive_);
}

Machine::~Machine() {
    programs_.reset(); // program images first: their code may still reach the machine
    xms_.reset();
    video_.reset();
    tracer_.reset();
    drive_.reset();
    if (console_) console_->finish();
    console_.reset();
    clock_.reset();
    vectors_.reset();
    memory_.reset();
    // Cleared last, because code run by the resets above may still call current().
    currentMachine = nullptr;
}

Machine& Machine::current() {
    if (currentMachine == nullptr) std::abort();
    return *currentMachine;
}

bool Machine::exists() { return currentMachine != nullptr; }

} // namespace host
