// The kernel as it runs: booted on a private copy of the assembled drive (graphics driver,
// desktop) with three idle test programs started beside the desktop. One main-loop round
// (input step, the desktop's slice and three more), and one KF_INPUT_STATE call as a program
// makes it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/BootedShell.h"
#include "host/machine/Console.h"
#include "host/machine/Machine.h"
#include "kernel/KernelFunctions.h"
#include "kernel/KernelMain.h"
#include "kernel/KernelRecord.h"
#include "kernel/Loader.h"
#include "kernel/ProcessTable.h"
#include "lib/XmsLibrary.h"
#include "protocol/Calls.h"
#include "protocol/Mailbox.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* IDLE_PROGRAM = "SCHED\\IDLE.EXE";
constexpr int IDLE_PROGRAMS = 3;

// The shell booted with the idle programs beside the desktop.
class RunningKernel {
public:
    RunningKernel()
        : shell_([](const fs::path& root) {
              std::error_code e;
              fs::copy(fs::path(MORVEL_BENCH_DRIVE) / "SCHED", root / "MORVEL" / "SCHED", fs::copy_options::recursive, e);
              return !e;
          }) {
        if (!shell_.booted()) return;
        using namespace morvel::kernel;
        for (int i = 0; i < IDLE_PROGRAMS; ++i) startProgram(IDLE_PROGRAM);
        running_ = processTable().programCount == 1 + IDLE_PROGRAMS;
    }
    bool running() const { return running_; }

private:
    BootedShell shell_;
    bool running_ = false;
};

void BM_IdleMainLoopRoundDesktopAndThreePrograms(benchmark::State& state) {
    RunningKernel kernel;
    if (!kernel.running()) {
        state.SkipWithError("the kernel did not boot with its programs");
        return;
    }
    for (auto _ : state) morvel::kernel::runMainLoopRound();
}
BENCHMARK(BM_IdleMainLoopRoundDesktopAndThreePrograms);

void BM_InputStateCall(benchmark::State& state) {
    RunningKernel kernel;
    if (!kernel.running()) {
        state.SkipWithError("the kernel did not boot with its programs");
        return;
    }
    using namespace morvel;
    for (auto _ : state) {
        kernelCall(KF_INPUT_STATE);
        for (int i = 0; i < 5; ++i) benchmark::DoNotOptimize(popValue());
    }
}
BENCHMARK(BM_InputStateCall);

} // namespace
