// Each of the six applets as the kernel runs it, beside the desktop on the 640 x 480 screen:
// the full redraw of its window (EV_REDRAW, as the desktop asks for it after a program has
// ended), through the real kernel, runtime, controls and driver.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/BootedShell.h"
#include "host/machine/Console.h"
#include "host/machine/Machine.h"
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

// The shell booted to the desktop, and one applet started beside it.
class AppletRunning {
public:
    explicit AppletRunning(const char* path) {
        using namespace morvel::kernel;
        if (shell_.booted() && startProgram(path) == 1 && processTable().programCount == 2)
            vector_ = processTable().rows[1].vector;
    }
    uint8_t vector() const { return vector_; }

private:
    BootedShell shell_;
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
