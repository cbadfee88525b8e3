// 1 KB out to an XMS block and back through the library, beside the same bytes by memcpy.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include "bench/BenchMachine.h"
#include "lib/XmsLibrary.h"
#include "platform/Memory.h"

namespace {

// Measures copying through extended memory against plain memory copies of equal size. XmsRoundTrip
// prepares a machine, a block and two DOS buffers; each iteration stores one buffer into the block
// and loads the block into the other. The constructor does not report a failure itself, so ready()
// has to be checked before roundTrip() is used.
constexpr uint16_t BYTES = 1024;

class XmsRoundTrip {
public:
    XmsRoundTrip() {
        machine_.boot();
        xmsReset();
        ready_ = !xmsInit().isNull();
        handle_ = xmsAlloc(1);
        source_ = dos::farMalloc(BYTES);
        dest_ = dos::farMalloc(BYTES);
    }
    ~XmsRoundTrip() { xmsReset(); }
    bool ready() const { return ready_ && handle_ != 0 && !source_.isNull() && !dest_.isNull(); }
    bool roundTrip() {
        // A refused store skips the load, so the result is true only when both moves return 1.
        return xmsStore(handle_, 0, source_, BYTES) == 1 && xmsLoad(dest_, handle_, 0, BYTES) == 1;
    }

private:
    BenchMachine machine_;
    bool ready_ = false;
    uint16_t handle_ = 0;
    dos::FarPtr source_, dest_;
};

void XmsStoreLoad1K(benchmark::State& state) {
    XmsRoundTrip xms;
    if (!xms.ready()) {
        state.SkipWithError("no XMS driver");
        return;
    }
    for (auto _ : state) {
        if (!xms.roundTrip()) {
            state.SkipWithError("move refused");
            break;
        }
    }
    // Both directions count: 2 * 1024 = 2048 bytes an iteration.
    state.SetBytesProcessed(int64_t(state.iterations()) * 2 * BYTES);
}
BENCHMARK(XmsStoreLoad1K);

void Memcpy1KThereAndBack(benchmark::State& state) {
    static uint8_t source[BYTES], block[BYTES], dest[BYTES];
    for (auto _ : state) {
        std::memcpy(block, source, BYTES);
        benchmark::ClobberMemory();
        std::memcpy(dest, block, BYTES);
        benchmark::ClobberMemory();
    }
    // Nothing else reads dest; this keeps the copies into it from being dropped as dead stores.
    benchmark::DoNotOptimize(dest);
    state.SetBytesProcessed(int64_t(state.iterations()) * 2 * BYTES);
}
BENCHMARK(Memcpy1KThereAndBack);

} // namespace
