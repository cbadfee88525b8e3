// Window::draw of the library generation this binary is linked with (window_bench for 3.11,
// window_bench_info, window_bench_309), through a started graphics driver and a small
// stand-in kernel: a redraw in place (the held background is kept) and a draw at another
// place (the old background given back, a new one saved), with the driver requests and the
// registry lookups each draw makes. The window has a 16 x 16 icon with 64 transparent pixels.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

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
#include "runtime/Applet.h"
#include "ui/Window.h"

namespace {

namespace fs = std::filesystem;
using namespace morvel;

dos::FarPtr driverEntry;
long driverRequests = 0, registryLookups = 0;

void countingDriver(dos::Registers& regs) {
    ++driverRequests;
    dos::callFar(driverEntry, regs);
}

// The kernel's part: the pointer is hidden, the colours are those of the shipped registry,
// calls for the driver are forwarded.
void standInKernel(dos::Registers&) {
    Mailbox* m = currentMailbox();
    if (m->target != VEC_KERNEL) {
        simulateInterrupt(m->target);
        return;
    }
    switch (m->code) {
    case KF_POINTER_VISIBLE:
        resetCursor();
        pushValue(0);
        break;
    case KF_REGISTRY_GET: {
        ++registryLookups;
        resetCursor();
        const MailText key = popString();
        const char* comma = std::strrchr(key.text, ']');
        const int n = comma != nullptr ? std::atoi(comma + 2) : 0;
        static const char* const colours[] = {"0", "9", "8", "15", "1", "7", "0", "126", "0", "0", "0", "126"};
        resetCursor();
        pushString(n >= 0 && n < 12 ? colours[n] : "0");
        break;
    }
    default: break;
    }
}

class WindowOnDriver {
public:
    WindowOnDriver() {
        if (!install() || !machine_.boot()) return;
        xmsReset();
        ready_ = start() && gfxInit() == 1 && !xmsInit().isNull();
        if (!ready_) return;
        driverEntry = dos::getVector(VEC_GRAPHICS);
        dos::setVector(VEC_GRAPHICS, dos::codeAddress(countingDriver));
        dos::setVector(VEC_KERNEL, dos::codeAddress(standInKernel));
        useTextRule(MORVEL_LIBRARY == MORVEL_LIBRARY_309 ? TextRule::OnZero : TextRule::PastZero);
        useGraphicsRoute(MORVEL_LIBRARY == MORVEL_LIBRARY_CURRENT ? GraphicsRoute::Direct : GraphicsRoute::ViaKernel);
        window.init();
        window.setBounds(-1, -1, 350, 250);
        window.icon = iconBlock();
        runtime().iconBlock = window.icon; // as setIcon leaves it, so that close gives it back
    }
    ~WindowOnDriver() {
        window.close();
        useGraphicsRoute(GraphicsRoute::Direct);
        useTextRule(TextRule::PastZero);
        useMailbox(nullptr);
        runtime() = RuntimeState{};
        xmsReset();
        machine_.halt();
    }
    bool ready() const { return ready_; }

    Window window;

private:
    bool install() {
        const fs::path from = fs::path(MORVEL_DRIVE) / "MORVEL/DATA/DRIVERS/GRAPH", to = machine_.root() / "GRAPH";
        std::error_code e;
        fs::create_directories(to, e);
        for (const char* name : {"VGA.EXE", graph::FONT_FILE_SMALL, graph::FONT_FILE_LARGE})
            fs::copy_file(from / name, to / name, e);
        return !e;
    }
    bool start() {
        dos::FarPtr record = dos::farMalloc(sizeof(SharedRecord));
        auto* shared = dos::farObject<SharedRecord>(record);
        if (shared == nullptr) return false;
        shared->mailbox = dos::farMalloc(sizeof(Mailbox));
        shared->scratch = dos::farMalloc(SCRATCH_BYTES);
        useMailbox(dos::farObject<Mailbox>(shared->mailbox));
        runtime() = RuntimeState{};
        runtime().sharedRecord = record;
        runtime().ownVector = 0x93;
        currentMailbox()->code = VEC_GRAPHICS;
        resetCursor();
        pushString("3.11");
        dos::ExecResult result;
        return dos::changeDirectory("C:\\GRAPH") == dos::DosError::None && writeHandover(record) == dos::DosError::None &&
               dos::exec("VGA.EXE", result) == dos::DosError::None && result.kind == dos::ExitKind::Resident;
    }
    static uint16_t iconBlock() {
        uint8_t* bytes = reinterpret_cast<uint8_t*>(scratch());
        for (int i = 0; i < 256; ++i) bytes[i] = i % 4 == 0 ? TRANSPARENT_COLOUR : uint8_t(32 + i % 16);
        const uint16_t handle = xmsAlloc(1);
        if (handle != 0) xmsStore(handle, 0, scratchAddress(), 256);
        return handle;
    }

    BenchMachine machine_;
    bool ready_ = false;
};

void report(benchmark::State& state) {
    const double draws = double(state.iterations());
    state.counters["driver requests per draw"] = benchmark::Counter(double(driverRequests) / draws);
    state.counters["registry lookups per draw"] = benchmark::Counter(double(registryLookups) / draws);
}

void WindowDrawInPlace(benchmark::State& state) {
    WindowOnDriver w;
    if (!w.ready()) {
        state.SkipWithError("the driver did not start");
        return;
    }
    w.window.draw();
    driverRequests = registryLookups = 0;
    for (auto _ : state) w.window.draw();
    report(state);
}
BENCHMARK(WindowDrawInPlace);

void WindowDrawElsewhere(benchmark::State& state) {
    WindowOnDriver w;
    if (!w.ready()) {
        state.SkipWithError("the driver did not start");
        return;
    }
    driverRequests = registryLookups = 0;
    for (auto _ : state) {
        w.window.x = int16_t(w.window.x == 144 ? 150 : 144);
        w.window.draw();
    }
    report(state);
}
BENCHMARK(WindowDrawElsewhere);

} // namespace

// The runtime of the generation needs an applet and the window its layout hook.
const morvel::Applet morvel::theApplet = {"Window Bench", "3.11", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
void morvel::layoutAndRedraw() {}
