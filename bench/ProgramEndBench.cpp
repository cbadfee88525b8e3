// Ending a resident program (its unload event, its blocks given back, the machine unloading its
// image once the handler returns) after many earlier starts and ends of programs: the cost must
// not grow with the machine's history. The argument is the number of earlier starts; each
// timed iteration starts the probe program (untimed) and ends it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <system_error>

#include "bench/BenchMachine.h"
#include "platform/Interrupts.h"
#include "protocol/Calls.h"

namespace fs = std::filesystem;

namespace {

constexpr uint8_t PROBE_VECTOR = 0x93;
constexpr int TIMED_ENDS = 2000;

class ProbeMachine {
public:
    ProbeMachine() {
        std::error_code e;
        fs::create_directories(machine_.root() / "PROBE", e);
        fs::copy_file(fs::path(MORVEL_BENCH_DRIVE) / "PROBE" / "PROBE.EXE", machine_.root() / "PROBE" / "PROBE.EXE", e);
        if (e || !machine_.boot() || dos::changeDirectory("C:\\PROBE") != dos::DosError::None) return;
        record_ = dos::farMalloc(sizeof(morvel::SharedRecord));
        auto* shared = dos::farObject<morvel::SharedRecord>(record_);
        shared->mailbox = dos::farMalloc(sizeof(morvel::Mailbox));
        morvel::useMailbox(dos::farObject<morvel::Mailbox>(shared->mailbox));
        ready_ = true;
    }
    ~ProbeMachine() {
        morvel::useMailbox(nullptr);
        machine_.halt();
    }
    ProbeMachine(const ProbeMachine&) = delete;
    ProbeMachine& operator=(const ProbeMachine&) = delete;

    bool ready() const { return ready_; }
    // The probe goes resident on its vector, as a program the kernel starts.
    bool start() {
        morvel::currentMailbox()->code = PROBE_VECTOR;
        morvel::resetCursor();
        morvel::pushString("3.11");
        dos::ExecResult r;
        return morvel::writeHandover(record_) == dos::DosError::None && dos::exec("PROBE.EXE", r) == dos::DosError::None &&
               r.kind == dos::ExitKind::Resident;
    }
    // Its unload event: it puts its vector back and frees its blocks.
    void end() {
        morvel::currentMailbox()->code = morvel::EV_UNLOAD;
        dos::interrupt(PROBE_VECTOR);
    }

private:
    BenchMachine machine_;
    dos::FarPtr record_;
    bool ready_ = false;
};

void BM_EndAProgramAfterEarlierStarts(benchmark::State& state) {
    ProbeMachine m;
    if (!m.ready()) {
        state.SkipWithError("the probe's machine did not boot");
        return;
    }
    for (int64_t i = 0; i < state.range(0); ++i) {
        if (!m.start()) {
            state.SkipWithError("the probe did not go resident");
            return;
        }
        m.end();
    }
    for (auto _ : state) {
        state.PauseTiming();
        const bool started = m.start();
        state.ResumeTiming();
        if (!started) {
            state.SkipWithError("the probe did not go resident");
            return;
        }
        m.end();
    }
}
BENCHMARK(BM_EndAProgramAfterEarlierStarts)->Arg(0)->Arg(2500)->Arg(5000)->Arg(10000)->Iterations(TIMED_ENDS)
    ->Unit(benchmark::kMicrosecond);

} // namespace
