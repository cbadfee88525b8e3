// Label::draw and Box::draw of the library generation this binary is linked with
// (controls_bench for 3.11, controls_bench_info for the information applet's label), through
// a started graphics driver and a small stand-in kernel, with the driver requests and the
// registry lookups each draw makes. The label is the information applet's panel: 340 x 215,
// sunken, with a text of its own here so that the text path is measured too.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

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
#include "ui/Box.h"
#include "ui/Label.h"

namespace {

namespace fs = std::filesystem;
using namespace morvel;

dos::FarPtr driverEntry;
long driverRequests = 0, registryLookups = 0;

void countingDriver(dos::Registers& regs) {
    ++driverRequests;
    dos::callFar(driverEntry, regs);
}

// The pointer is shown (so each draw hides and shows it), every colour key answers "9", and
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
        pushValue(1);
        break;
    case KF_REGISTRY_GET:
        ++registryLookups;
        resetCursor();
        pushString("9");
        break;
    default: break;
    }
}

class ControlsOnDriver {
public:
    ControlsOnDriver() {
        if (!install() || !machine_.boot()) return;
        xmsReset();
        ready_ = start() && gfxInit() == 1 && !xmsInit().isNull();
        if (!ready_) return;
        driverEntry = dos::getVector(VEC_GRAPHICS);
        dos::setVector(VEC_GRAPHICS, dos::codeAddress(countingDriver));
        dos::setVector(VEC_KERNEL, dos::codeAddress(standInKernel));
        useTextRule(MORVEL_LIBRARY == MORVEL_LIBRARY_309 ? TextRule::OnZero : TextRule::PastZero);
        useGraphicsRoute(MORVEL_LIBRARY == MORVEL_LIBRARY_CURRENT ? GraphicsRoute::Direct : GraphicsRoute::ViaKernel);
    }
    ~ControlsOnDriver() {
        useGraphicsRoute(GraphicsRoute::Direct);
        useTextRule(TextRule::PastZero);
        useMailbox(nullptr);
        runtime() = RuntimeState{};
        xmsReset();
        machine_.halt();
    }
    ControlsOnDriver(const ControlsOnDriver&) = delete;
    ControlsOnDriver& operator=(const ControlsOnDriver&) = delete;
    bool ready() const { return ready_; }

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

    BenchMachine machine_;
    bool ready_ = false;
};

void report(benchmark::State& state) {
    const double draws = double(state.iterations());
    state.counters["driver requests per draw"] = benchmark::Counter(double(driverRequests) / draws);
    state.counters["registry lookups per draw"] = benchmark::Counter(double(registryLookups) / draws);
}

void LabelDraw(benchmark::State& state) {
    ControlsOnDriver c;
    if (!c.ready()) {
        state.SkipWithError("the driver did not start");
        return;
    }
    Label label;
    label.init();
    label.setBounds(149, 94, 340, 215);
    label.background = 0;
    label.fontSize = uint8_t(state.range(0));
    std::strcpy(label.text, "Morvel is ...");
    driverRequests = registryLookups = 0;
    for (auto _ : state) label.draw();
    report(state);
}
BENCHMARK(LabelDraw)->Arg(1)->Arg(2);

void BoxDraw(benchmark::State& state) {
    ControlsOnDriver c;
    if (!c.ready()) {
        state.SkipWithError("the driver did not start");
        return;
    }
    Box box;
    box.init();
    box.setBounds(174, 169, 290, 70);
    box.setCaption("Driver Information");
    driverRequests = registryLookups = 0;
    for (auto _ : state) box.draw();
    report(state);
}
BENCHMARK(BoxDraw);

} // namespace

// The runtime of the generation needs an applet.
const morvel::Applet morvel::theApplet = {"Controls Bench", "3.11", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
