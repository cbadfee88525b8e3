#pragma once
// The control library's benchmarks, in the library generation of the binary: a started
// graphics driver behind a hook on 0xA0 that counts its requests, and a small stand-in kernel
// on 0x91 that answers the pointer's visibility and the registry's colours (counting the
// lookups) and forwards every call meant for another vector, as the kernel does.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <system_error>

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
#include "protocol/KernelFunctions.h"
#include "protocol/Mailbox.h"
#include "protocol/SharedRecord.h"
#include "runtime/AppRuntime.h"
#include "runtime/Generation.h"

namespace uibench {

struct StandIn {
    int pointerVisible = 0;
    const char* (*registryValue)(const char* keyPath) = nullptr; // null: "0"
    long driverRequests = 0, registryLookups = 0;
    dos::FarPtr driverEntry;
};
inline StandIn standIn;

inline void countingDriver(dos::Registers& regs) {
    ++standIn.driverRequests;
    dos::callFar(standIn.driverEntry, regs);
}

inline void standInKernel(dos::Registers&) {
    using namespace morvel;
    Mailbox* m = currentMailbox();
    if (m->target != VEC_KERNEL) {
        simulateInterrupt(m->target);
        return;
    }
    switch (m->code) {
    case KF_POINTER_VISIBLE:
        resetCursor();
        pushValue(standIn.pointerVisible);
        break;
    case KF_REGISTRY_GET: {
        ++standIn.registryLookups;
        resetCursor();
        const MailText key = popString();
        resetCursor();
        pushString(standIn.registryValue != nullptr ? standIn.registryValue(key.text) : "0");
        break;
    }
    default: break;
    }
}

// The machine with the driver started from the build's drive and both stand-ins hooked.
class UiOnDriver {
public:
    UiOnDriver() {
        using namespace morvel;
        const dos::FarPtr record = machine_.bootWithDriver();
        if (record.isNull()) return;
        runtime() = RuntimeState{};
        runtime().sharedRecord = record;
        runtime().ownVector = 0x93;
        ready_ = gfxInit() == 1 && !xmsInit().isNull();
        if (!ready_) return;
        standIn.driverEntry = dos::getVector(VEC_GRAPHICS);
        dos::setVector(VEC_GRAPHICS, dos::codeAddress(countingDriver));
        dos::setVector(VEC_KERNEL, dos::codeAddress(standInKernel));
        useTextRule(MORVEL_LIBRARY == MORVEL_LIBRARY_309 ? TextRule::OnZero : TextRule::PastZero);
        useGraphicsRoute(MORVEL_LIBRARY == MORVEL_LIBRARY_CURRENT ? GraphicsRoute::Direct : GraphicsRoute::ViaKernel);
    }
    ~UiOnDriver() {
        using namespace morvel;
        useGraphicsRoute(GraphicsRoute::Direct);
        useTextRule(TextRule::PastZero);
        useMailbox(nullptr);
        runtime() = RuntimeState{};
        xmsReset();
        machine_.halt();
    }
    UiOnDriver(const UiOnDriver&) = delete;
    UiOnDriver& operator=(const UiOnDriver&) = delete;
    bool ready() const { return ready_; }

    static void resetCounts() { standIn.driverRequests = standIn.registryLookups = 0; }
    // The counts per iteration, as counters of the benchmark.
    static void report(benchmark::State& state) {
        const double draws = double(state.iterations());
        state.counters["driver requests per draw"] = benchmark::Counter(double(standIn.driverRequests) / draws);
        state.counters["registry lookups per draw"] = benchmark::Counter(double(standIn.registryLookups) / draws);
    }

private:
    BenchMachine machine_;
    bool ready_ = false;
};

} // namespace uibench
