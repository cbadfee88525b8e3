// The Information window's reveal: one step of the light column (15 pixel reads, and a write
// for each pixel of hidden text)
// through a started graphics driver, with the number of driver requests a step makes. The
// program itself reaches the driver through the kernel's forwarding, which adds one kernel
// call per request on top of what is measured here.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "apps/sysinfo/Reveal.h"
#include "bench/BenchMachine.h"
#include "env/graph/FontFile.h"
#include "lib/GraphicsClient.h"
#include "lib/XmsLibrary.h"
#include "platform/Files.h"
#include "platform/Interrupts.h"
#include "platform/Memory.h"
#include "platform/Process.h"
#include "protocol/Calls.h"
#include "protocol/Handover.h"
#include "protocol/Mailbox.h"
#include "protocol/SharedRecord.h"

namespace {

namespace fs = std::filesystem;

// Requests that reach the driver's vector, counted on the way.
dos::FarPtr driverEntry;
long driverRequests = 0;

void countingHandler(dos::Registers& regs) {
    ++driverRequests;
    dos::callFar(driverEntry, regs);
}

// The driver started on 0xA0 with graphics initialised, and the count in front of it.
class CountedDriver {
public:
    CountedDriver() {
        if (!driver_.ready()) return;
        driverEntry = dos::getVector(morvel::VEC_GRAPHICS);
        dos::setVector(morvel::VEC_GRAPHICS, dos::codeAddress(countingHandler));
    }
    bool ready() const { return driver_.ready(); }

private:
    StartedDriver driver_;
};

// The panel's first text row as the window at (144, 64) on 640 x 480 draws it: a line of
// hidden text at baseline 129, its band from 119 to 133, the column between x 164 and 484.
void RevealStep(benchmark::State& state) {
    CountedDriver driver;
    if (!driver.ready()) {
        state.SkipWithError("the driver did not start");
        return;
    }
    constexpr int FIRST_X = 164, LAST_X = 484, BAND_TOP = 119, BASELINE = 129;
    morvel::gfxBar(149, 94, 489, 309, morvel::FILL_SOLID, 0);
    morvel::gfxText(FIRST_X, BASELINE, "- An Opensource project, written in C++", morvel::sysinfo::HIDDEN_TEXT, 6, 2);
    int x = FIRST_X;
    driverRequests = 0;
    for (auto _ : state) {
        morvel::sysinfo::revealBand(x, BAND_TOP);
        if (++x > LAST_X) x = FIRST_X;
    }
    state.counters["driver requests per step"] =
        benchmark::Counter(double(driverRequests) / double(state.iterations()));
}
BENCHMARK(RevealStep);

} // namespace
