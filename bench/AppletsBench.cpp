// Each of the six applets as the kernel runs it, beside the desktop on the 640 x 480 screen:
// the full redraw of its window (EV_REDRAW, as the desktop asks for it after a program has
// ended), through the real kernel, runtime, controls and driver.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "host/Console.h"
#include "host/Machine.h"
#include "kernel/KernelMain.h"
#include "kernel/KernelRecord.h"
#include "kernel/Loader.h"
#include "kernel/ProcessTable.h"
#include "lib/XmsLibrary.h"
#include "protocol/Calls.h"
#include "protocol/Mailbox.h"

namespace fs = std::filesystem;

namespace {

const char* const APPLETS[] = {"PROGRAMS\\GFXSET\\GFXSET.EXE",     "PROGRAMS\\DIDYOU\\DIDYOU.EXE",
                               "PROGRAMS\\SYSINFO\\SYSINFO.EXE",   "PROGRAMS\\SLIDER\\SLIDER.EXE",
                               "PROGRAMS\\CHECKBOX\\CHECKBOX.EXE", "PROGRAMS\\BUTTON\\BUTTON.EXE"};

// The build's drive copied, booted to the desktop, and one applet started from it.
class AppletRunning {
public:
    explicit AppletRunning(const char* path) {
        std::string dir = (fs::temp_directory_path() / "morvel-bench-XXXXXX").string();
        if (mkdtemp(dir.data()) == nullptr) return;
        root_ = dir;
        fs::copy(MORVEL_DRIVE, root_, fs::copy_options::recursive);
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
        if (booted_ && startProgram(path) == 1 && processTable().programCount == 2)
            vector_ = processTable().rows[1].vector;
    }
    ~AppletRunning() {
        if (booted_) morvel::kernel::shutDown();
        morvel::useMailbox(nullptr);
        machine_.reset();
        if (!root_.empty()) fs::remove_all(root_);
    }
    AppletRunning(const AppletRunning&) = delete;
    AppletRunning& operator=(const AppletRunning&) = delete;

    uint8_t vector() const { return vector_; }

private:
    fs::path root_;
    std::unique_ptr<host::Machine> machine_;
    bool booted_ = false;
    uint8_t vector_ = 0;
};

// Arg: the applet, in the order of APPLETS.
void AppletFullRedraw(benchmark::State& state) {
    const char* path = APPLETS[state.range(0)];
    state.SetLabel(path);
    AppletRunning applet(path);
    if (applet.vector() == 0) return state.SkipWithError("the applet did not start beside the desktop");
    for (auto _ : state) {
        morvel::currentMailbox()->code = morvel::EV_REDRAW;
        morvel::simulateInterrupt(applet.vector());
    }
}
BENCHMARK(AppletFullRedraw)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

} // namespace
