#pragma once
// The whole shell as the kernel runs it, for the benchmarks: a private copy of the assembled
// drive, booted headless to the desktop with the welcome box closed. A benchmark may change
// the copy before the boot (its registry, programs of its own) and start programs after it.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "host/machine/Console.h"
#include "host/machine/Machine.h"
#include "kernel/KernelMain.h"
#include "kernel/KernelRecord.h"
#include "kernel/ProcessTable.h"
#include "lib/XmsLibrary.h"
#include "protocol/Mailbox.h"

class BootedShell {
public:
    using Prepare = std::function<bool(const std::filesystem::path& root)>;

    explicit BootedShell(const Prepare& prepare = {}) {
        namespace fs = std::filesystem;
        std::string dir = (fs::temp_directory_path() / "morvel-bench-XXXXXX").string();
        if (mkdtemp(dir.data()) == nullptr) return;
        root_ = dir;
        fs::copy(MORVEL_DRIVE, root_, fs::copy_options::recursive);
        if (prepare && !prepare(root_)) return;
        host::MachineOptions o;
        o.driveRoot = root_.string();
        o.startDirectory = "C:\\MORVEL";
        o.headless = true;
        o.terminal = false;
        machine_ = std::make_unique<host::Machine>(o);
        machine_->console().pushKey('x'); // closes the welcome box
        xmsReset();
        using namespace morvel::kernel;
        if (!setUpKernelRecord()) return;
        boot();
        booted_ = processTable().programCount == 1;
    }
    ~BootedShell() {
        if (booted_) morvel::kernel::shutDown();
        morvel::useMailbox(nullptr);
        machine_.reset();
        if (!root_.empty()) std::filesystem::remove_all(root_);
    }
    BootedShell(const BootedShell&) = delete;
    BootedShell& operator=(const BootedShell&) = delete;

    bool booted() const { return booted_; }
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
    std::unique_ptr<host::Machine> machine_;
    bool booted_ = false;
};
