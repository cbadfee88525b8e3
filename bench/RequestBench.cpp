// What one request between programs costs, taken apart: the mailbox coding of a pixel
// request alone (three values in, the cursor reset for the receiver, three values read by it),
// an INT into a handler that does nothing, and a whole pixel request into such a handler. A
// store into a buffer the size of the screen is the yardstick beside them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/BenchMachine.h"
#include "lib/GraphicsClient.h"
#include "platform/Interrupts.h"
#include "platform/Memory.h"
#include "protocol/Calls.h"
#include "protocol/Mailbox.h"

namespace {

using namespace morvel;

constexpr uint8_t EMPTY_VECTOR = 0xA1;

void emptyHandler(dos::Registers&) {}

class MachineWithMailbox {
public:
    MachineWithMailbox() {
        ready_ = machine_.boot();
        if (!ready_) return;
        useMailbox(dos::farObject<Mailbox>(dos::farMalloc(sizeof(Mailbox))));
        dos::setVector(EMPTY_VECTOR, dos::codeAddress(emptyHandler));
    }
    ~MachineWithMailbox() { useMailbox(nullptr); }
    bool ready() const { return ready_; }

private:
    BenchMachine machine_;
    bool ready_ = false;
};

void BM_StoreIntoAScreenBuffer(benchmark::State& state) {
    std::vector<uint8_t> screen(640 * 480);
    int i = 0;
    for (auto _ : state) {
        screen[100 * 640 + (i++ & 511)] = 7;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_StoreIntoAScreenBuffer);

// As the graphics client and the driver code a request: from byte 2 on, the cursor stored once.
void BM_PixelRequestCodingOnly(benchmark::State& state) {
    MachineWithMailbox m;
    if (!m.ready()) {
        state.SkipWithError("no machine");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        pushFromStart({i++ & 511, 100, 7});
        benchmark::DoNotOptimize(popFromStart<3>());
        resetCursor();
    }
}
BENCHMARK(BM_PixelRequestCodingOnly);

// The same bytes value by value, each push and pop reading back the cursor the one before
// stored.
void BM_PixelRequestCodingValueByValue(benchmark::State& state) {
    MachineWithMailbox m;
    if (!m.ready()) {
        state.SkipWithError("no machine");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        resetCursor();
        pushValue(i++ & 511);
        pushValue(100);
        pushValue(7);
        resetCursor();
        benchmark::DoNotOptimize(popValue());
        benchmark::DoNotOptimize(popValue());
        benchmark::DoNotOptimize(popValue());
        resetCursor();
    }
}
BENCHMARK(BM_PixelRequestCodingValueByValue);

void BM_InterruptIntoAnEmptyHandler(benchmark::State& state) {
    MachineWithMailbox m;
    if (!m.ready()) {
        state.SkipWithError("no machine");
        return;
    }
    dos::Registers regs;
    for (auto _ : state) {
        dos::interrupt(EMPTY_VECTOR, regs);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_InterruptIntoAnEmptyHandler);

// A whole gfxPutPixel request, coded and raised on 0xA0, into a handler that does nothing: the
// least a pixel through the mailbox costs, the driver's own work aside.
void BM_PutPixelIntoAnEmptyHandler(benchmark::State& state) {
    MachineWithMailbox m;
    if (!m.ready()) {
        state.SkipWithError("no machine");
        return;
    }
    dos::setVector(VEC_GRAPHICS, dos::codeAddress(emptyHandler));
    int i = 0;
    for (auto _ : state) gfxPutPixel(i++ & 511, 100, 7);
}
BENCHMARK(BM_PutPixelIntoAnEmptyHandler);

} // namespace
