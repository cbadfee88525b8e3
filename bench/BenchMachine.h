#pragma once
// A headless machine on a temporary drive of its own, for the benchmarks. Files a benchmark
// needs go into root() before boot(); bootWithDriver() also starts the graphics driver.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "env/graph/FontFile.h"
#include "host/machine/Machine.h"
#include "lib/GraphicsClient.h"
#include "lib/XmsLibrary.h"
#include "platform/Files.h"
#include "platform/Memory.h"
#include "platform/Process.h"
#include "protocol/Calls.h"
#include "protocol/Handover.h"
#include "protocol/Mailbox.h"
#include "protocol/SharedRecord.h"

class BenchMachine {
public:
    BenchMachine() {
        std::string pattern = (std::filesystem::temp_directory_path() / "morvel-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) root_ = pattern;
    }
    ~BenchMachine() {
        machine_.reset();
        if (!root_.empty()) std::filesystem::remove_all(root_);
    }
    BenchMachine(const BenchMachine&) = delete;
    BenchMachine& operator=(const BenchMachine&) = delete;

    const std::filesystem::path& root() const { return root_; }
    bool boot() {
        if (root_.empty()) return false;
        host::MachineOptions o;
        o.driveRoot = root_.string();
        o.headless = true;
        o.terminal = false;
        machine_ = std::make_unique<host::Machine>(o);
        return true;
    }
    void halt() { machine_.reset(); }

    // Boots with the build's graphics driver in C:\GRAPH and starts it on 0xA0 through the
    // hand-over, as the kernel does, with a shared record, mailbox and scratch of its own (the
    // mailbox in use from now on). The record's address; a null one when a step fails.
    dos::FarPtr bootWithDriver() {
        namespace fs = std::filesystem;
        const fs::path from = fs::path(MORVEL_DRIVE) / "MORVEL/DATA/DRIVERS/GRAPH", to = root_ / "GRAPH";
        std::error_code e;
        fs::create_directories(to, e);
        for (const char* name : {"VGA.EXE", graph::FONT_FILE_SMALL, graph::FONT_FILE_LARGE})
            fs::copy_file(from / name, to / name, e);
        if (e || !boot()) return {};
        xmsReset();
        dos::FarPtr record = dos::farMalloc(sizeof(morvel::SharedRecord));
        auto* shared = dos::farObject<morvel::SharedRecord>(record);
        if (shared == nullptr) return {};
        shared->mailbox = dos::farMalloc(sizeof(morvel::Mailbox));
        shared->scratch = dos::farMalloc(morvel::SCRATCH_BYTES);
        morvel::useMailbox(dos::farObject<morvel::Mailbox>(shared->mailbox));
        morvel::currentMailbox()->code = morvel::VEC_GRAPHICS;
        morvel::resetCursor();
        morvel::pushString("3.11");
        dos::ExecResult result;
        const bool started = dos::changeDirectory("C:\\GRAPH") == dos::DosError::None &&
                             morvel::writeHandover(record) == dos::DosError::None &&
                             dos::exec("VGA.EXE", result) == dos::DosError::None &&
                             result.kind == dos::ExitKind::Resident;
        return started ? record : dos::FarPtr{};
    }

private:
    std::filesystem::path root_;
    std::unique_ptr<host::Machine> machine_;
};

// A machine with the graphics driver started and graphics initialised (640 x 480 x 256), as the
// kernel leaves them.
class StartedDriver {
public:
    StartedDriver() : record_(machine_.bootWithDriver()) { ready_ = !record_.isNull() && morvel::gfxInit() == 1; }
    ~StartedDriver() {
        morvel::useMailbox(nullptr);
        xmsReset();
        machine_.halt();
    }
    StartedDriver(const StartedDriver&) = delete;
    StartedDriver& operator=(const StartedDriver&) = delete;

    bool ready() const { return ready_; }
    dos::FarPtr record() const { return record_; }

private:
    BenchMachine machine_; // before record_: the record is the machine's
    dos::FarPtr record_;
    bool ready_ = false;
};
