// A kernel call with three values in and one out, through INT 0x91 and the mailbox, beside a
// plain function call that does the same work.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchMachine.h"
#include "platform/Interrupts.h"
#include "platform/Memory.h"
#include "protocol/Calls.h"
#include "protocol/Mailbox.h"

namespace {

using namespace morvel;

// Sets the cost of adding three numbers through the kernel's vector against a direct call. The
// caller pushes the operands and raises the call, sumHandler pops them and leaves the sum in their
// place, and the caller pops it. KernelStandIn must live through the loop, since it supplies both
// mailbox and vector.
void sumHandler(dos::Registers&) {
    resetCursor();
    uint16_t a = popValue(), b = popValue(), c = popValue();
    resetCursor();
    pushValue(a + b + c);
}

[[gnu::noinline]] int sumDirect(int a, int b, int c) {
    benchmark::DoNotOptimize(a);
    return a + b + c;
}

class KernelStandIn {
public:
    KernelStandIn() {
        machine_.boot();
        useMailbox(dos::farObject<Mailbox>(dos::farMalloc(sizeof(Mailbox))));
        dos::setVector(VEC_KERNEL, dos::codeAddress(sumHandler));
    }
    // The body runs before machine_ is destroyed, so the mailbox is detached while its memory
    // still exists.
    ~KernelStandIn() { useMailbox(nullptr); }

private:
    BenchMachine machine_;
};

void BM_KernelCallThreeInOneOut(benchmark::State& state) {
    KernelStandIn kernel;
    int n = 0;
    for (auto _ : state) {
        resetCursor();
        // Cycles through 0 to 255, so the sums run from 320 to 575.
        pushValue(n & 255);
        pushValue(20);
        pushValue(300);
        kernelCall(77);
        benchmark::DoNotOptimize(popValue());
        ++n;
    }
}
BENCHMARK(BM_KernelCallThreeInOneOut);

void BM_PlainFunctionCall(benchmark::State& state) {
    int n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sumDirect(n & 255, 20, 300));
        ++n;
    }
}
BENCHMARK(BM_PlainFunctionCall);

} // namespace
