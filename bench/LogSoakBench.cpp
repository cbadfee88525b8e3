// A soak of the kernel's log: the kernel booted with its desktop on the default 16 MB of
// extended memory, then 5,000 starts and ends of an idle test program (each writes its log
// lines: loaded, created, unloaded), then three programs started beside the desktop. Every
// one of them must start, the log's block must stay within its bound, and extended memory
// must still hold a message box's saved area. Run by hand:
//   morvel_bench --benchmark_filter=LogSoak
// The counters give extended memory free after boot and at the end, the log's lines and
// largest block, the lines it dropped, and the starts that failed.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "host/machine/Console.h"
#include "host/machine/Machine.h"
#include "host/machine/XmsManager.h"
#include "kernel/KernelLog.h"
#include "kernel/KernelMain.h"
#include "kernel/KernelRecord.h"
#include "kernel/Loader.h"
#include "kernel/ProcessTable.h"
#include "lib/XmsLibrary.h"
#include "protocol/Mailbox.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* IDLE_PROGRAM = "SCHED\\IDLE.EXE";
constexpr int SOAK_STARTS = 5000;
constexpr int PROGRAMS_AT_END = 3;
constexpr uint16_t MESSAGE_BOX_AREA_KB = 45; // what the kernel's message box keeps of the screen

void BM_LogSoakStartsAndEnds(benchmark::State& state) {
    using namespace morvel::kernel;
    std::string pattern = (fs::temp_directory_path() / "morvel-soak-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("no temporary drive");
        return;
    }
    struct Drive {
        fs::path root;
        ~Drive() { fs::remove_all(root); }
    } drive{pattern};
    const fs::path& root = drive.root;
    fs::copy(MORVEL_DRIVE, root, fs::copy_options::recursive);
    fs::copy(fs::path(MORVEL_BENCH_DRIVE) / "SCHED", root / "MORVEL" / "SCHED", fs::copy_options::recursive);
    {
        host::MachineOptions o;
        o.driveRoot = root.string();
        o.startDirectory = "C:\\MORVEL";
        o.headless = true;
        o.terminal = false;
        host::Machine machine(o);
        machine.console().pushKey('x'); // closes the welcome box
        xmsReset();
        if (!setUpKernelRecord()) {
            state.SkipWithError("no kernel record");
            return;
        }
        boot();
        const double freeAfterBoot = machine.xms()->freeKb();
        int failed = 0, startedAtEnd = 0;
        uint16_t largestLog = 0;
        auto noteLog = [&] {
            if (xmsBlockSizeKb(logBlock()) > largestLog) largestLog = xmsBlockSizeKb(logBlock());
        };
        bool boxAreaAtEnd = false;
        for (auto _ : state) {
            for (int i = 0; i < SOAK_STARTS; ++i) {
                if (startProgram(IDLE_PROGRAM) != 1 || processTable().programCount != 2) {
                    ++failed;
                    continue;
                }
                noteLog();
                endProgram(1);
                noteLog();
            }
            for (int i = 0; i < PROGRAMS_AT_END; ++i)
                startedAtEnd += startProgram(IDLE_PROGRAM) == 1 && processTable().programCount == 2 + i;
            uint16_t box = xmsAlloc(MESSAGE_BOX_AREA_KB);
            boxAreaAtEnd = box != 0;
            if (boxAreaAtEnd) xmsFree(box);
        }
        state.counters["free_kb_after_boot"] = freeAfterBoot;
        state.counters["free_kb_at_end"] = machine.xms()->freeKb();
        state.counters["log_lines"] = logLines();
        state.counters["log_block_kb_largest"] = largestLog;
        state.counters["log_lines_dropped"] = double(logLinesDropped());
        state.counters["starts_failed"] = failed;
        state.counters["started_at_end"] = startedAtEnd;
        state.counters["box_area_at_end"] = boxAreaAtEnd;
        if (failed != 0 || startedAtEnd != PROGRAMS_AT_END || largestLog > LOG_MAX_LINES || !boxAreaAtEnd)
            state.SkipWithError("a program did not start, or the log outgrew its bound and left no room");
        shutDown();
        morvel::useMailbox(nullptr);
        xmsReset();
    }
}
BENCHMARK(BM_LogSoakStartsAndEnds)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
