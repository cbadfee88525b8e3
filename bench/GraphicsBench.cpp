// The graphics driver through the mailbox (a started VGA.EXE on 0xA0) beside direct stores
// into the frame buffer: one pixel written, one read, and a 25 x 25 area saved and put back.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "env/graph/FontFile.h"
#include "bench/BenchMachine.h"
#include "lib/GraphicsClient.h"
#include "lib/XmsLibrary.h"
#include "platform/Files.h"
#include "platform/Memory.h"
#include "platform/Process.h"
#include "platform/Video.h"
#include "protocol/Calls.h"
#include "protocol/Handover.h"
#include "protocol/Mailbox.h"
#include "protocol/SharedRecord.h"

namespace {

namespace fs = std::filesystem;
// Times each driver request and a direct frame buffer counterpart under the same conditions, so
// the gap between a pair is the cost of going through the driver. Each benchmark passes its timed
// loop as a lambda to withDriver, which starts a driver for that run and stops it when the lambda
// returns. Start-up stays outside the timed loops.
constexpr int AREA = 25;

template <class Body>
void withDriver(benchmark::State& state, Body body) {
    // Must outlive body: its destructor drops the mailbox and halts the machine that the loop
    // draws on.
    StartedDriver driver;
    if (!driver.ready()) {
        state.SkipWithError("the driver did not start");
        return;
    }
    body(state);
}

void PutPixelThroughTheDriver(benchmark::State& state) {
    withDriver(state, [](benchmark::State& s) {
        int i = 0;
        // The mask keeps x in 0 to 511, inside the 640-pixel row: pass 511 writes x = 511, pass
        // 512 is back at 0.
        for (auto _ : s) morvel::gfxPutPixel(i++ & 511, 100, 7);
    });
}
BENCHMARK(PutPixelThroughTheDriver);

void PutPixelIntoTheFrameBuffer(benchmark::State& state) {
    withDriver(state, [](benchmark::State& s) {
        uint8_t* fb = dos::frameBuffer();
        int w = dos::screenWidth(), i = 0;
        for (auto _ : s) {
            fb[100 * w + (i++ & 511)] = 7;
            // Makes the compiler carry out each store instead of merging or dropping repeated
            // ones.
            benchmark::ClobberMemory();
        }
    });
}
BENCHMARK(PutPixelIntoTheFrameBuffer);

void GetPixelThroughTheDriver(benchmark::State& state) {
    withDriver(state, [](benchmark::State& s) {
        int i = 0;
        for (auto _ : s) benchmark::DoNotOptimize(morvel::gfxGetPixel(i++ & 511, 100));
    });
}
BENCHMARK(GetPixelThroughTheDriver);

void GetPixelFromTheFrameBuffer(benchmark::State& state) {
    withDriver(state, [](benchmark::State& s) {
        const uint8_t* fb = dos::frameBuffer();
        int w = dos::screenWidth(), i = 0;
        for (auto _ : s) {
            benchmark::DoNotOptimize(fb[100 * w + (i++ & 511)]);
            // Forces the byte to be loaded again on each pass.
            benchmark::ClobberMemory();
        }
    });
}
BENCHMARK(GetPixelFromTheFrameBuffer);

void SaveAndPutArea25ThroughTheDriver(benchmark::State& state) {
    withDriver(state, [](benchmark::State& s) {
        for (auto _ : s) {
            // Both corners are inclusive, so 100 to 124 gives 25 pixels a side.
            uint16_t handle = morvel::gfxSaveArea(100, 100, 100 + AREA - 1, 100 + AREA - 1);
            if (handle == 0) {
                s.SkipWithError("the driver saved nothing");
                // SkipWithError does not leave the loop by itself.
                break;
            }
            morvel::gfxPutArea(300, 200, handle);
            // Each pass saves a new area, so its handle is released here, and that cost is part of
            // the measured time.
            morvel::gfxFreeArea(handle);
        }
    });
}
BENCHMARK(SaveAndPutArea25ThroughTheDriver);

void SaveAndPutArea25InTheFrameBuffer(benchmark::State& state) {
    withDriver(state, [](benchmark::State& s) {
        uint8_t* fb = dos::frameBuffer();
        int w = dos::screenWidth();
        static uint8_t saved[AREA * AREA];
        for (auto _ : s) {
            for (int y = 0; y < AREA; ++y) std::memcpy(saved + y * AREA, fb + (100 + y) * w + 100, AREA);
            benchmark::ClobberMemory();
            // The target, x 300 to 324 and y 200 to 224, does not overlap the source, so each pass
            // copies the same pixels.
            for (int y = 0; y < AREA; ++y) std::memcpy(fb + (200 + y) * w + 300, saved + y * AREA, AREA);
            benchmark::ClobberMemory();
        }
    });
}
BENCHMARK(SaveAndPutArea25InTheFrameBuffer);

} // namespace
