// The graphics driver's lines and bars beside memset of the same bytes, and the kernel's
// pointer drawn and erased through the real driver (VGA.EXE on 0xA0) for each shape of the
// drive's shapes file, beside the same requests answered by a handler that only stores and
// reads: the difference between the two is the driver's part.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "bench/BenchMachine.h"
#include "kernel/KernelRecord.h"
#include "kernel/Pointer.h"
#include "lib/GraphicsClient.h"
#include "lib/XmsLibrary.h"
#include "platform/Interrupts.h"
#include "platform/Memory.h"
#include "platform/Video.h"
#include "protocol/Mailbox.h"
#include "protocol/SharedRecord.h"

namespace {

// The started driver, drawing into a frame buffer the benchmarks can also reach directly.
class Driver {
public:
    bool ready() const { return driver_.ready() && dos::frameBuffer() != nullptr; }
    dos::FarPtr record() const { return driver_.record(); }

private:
    StartedDriver driver_;
};

constexpr int WIDTH = 640, HEIGHT = 480;

// Arg: the line's length in pixels; the colour alternates so that no store is skipped.
void HorizontalLineThroughTheDriver(benchmark::State& state) {
    Driver d;
    if (!d.ready()) return state.SkipWithError("the driver did not start");
    const int n = int(state.range(0));
    int i = 0;
    for (auto _ : state) {
        morvel::gfxLine(0, 100 + (i & 7), n - 1, 100 + (i & 7), 1 + (i & 1));
        ++i;
    }
    state.SetBytesProcessed(state.iterations() * n);
}
BENCHMARK(HorizontalLineThroughTheDriver)->Arg(1)->Arg(100)->Arg(WIDTH);

void HorizontalLineByMemset(benchmark::State& state) {
    Driver d;
    if (!d.ready()) return state.SkipWithError("the driver did not start");
    const int n = int(state.range(0));
    uint8_t* fb = dos::frameBuffer();
    int i = 0;
    for (auto _ : state) {
        std::memset(fb + (100 + (i & 7)) * WIDTH, 1 + (i & 1), size_t(n));
        ++i;
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * n);
}
BENCHMARK(HorizontalLineByMemset)->Arg(1)->Arg(100)->Arg(WIDTH);

// Drawn bottom to top, as a window's right edge often is.
void VerticalLineThroughTheDriver(benchmark::State& state) {
    Driver d;
    if (!d.ready()) return state.SkipWithError("the driver did not start");
    const int n = int(state.range(0));
    int i = 0;
    for (auto _ : state) {
        morvel::gfxLine(100 + (i & 7), n - 1, 100 + (i & 7), 0, 1 + (i & 1));
        ++i;
    }
    state.SetBytesProcessed(state.iterations() * n);
}
BENCHMARK(VerticalLineThroughTheDriver)->Arg(100)->Arg(HEIGHT);

// The same column bytes, one one-byte memset per row.
void VerticalLineByMemset(benchmark::State& state) {
    Driver d;
    if (!d.ready()) return state.SkipWithError("the driver did not start");
    const int n = int(state.range(0));
    uint8_t* fb = dos::frameBuffer();
    int i = 0;
    for (auto _ : state) {
        uint8_t* p = fb + 100 + (i & 7);
        for (int y = 0; y < n; ++y) std::memset(p + y * WIDTH, 1 + (i & 1), 1);
        ++i;
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * n);
}
BENCHMARK(VerticalLineByMemset)->Arg(100)->Arg(HEIGHT);

// Args: width and height; 640 x 480 is the full-screen repaint.
void BarThroughTheDriver(benchmark::State& state) {
    Driver d;
    if (!d.ready()) return state.SkipWithError("the driver did not start");
    const int w = int(state.range(0)), h = int(state.range(1));
    int i = 0;
    for (auto _ : state) morvel::gfxBar(w - 1, h - 1, 0, 0, 1, 1 + (i++ & 1));
    state.SetBytesProcessed(state.iterations() * w * h);
}
BENCHMARK(BarThroughTheDriver)->Args({200, 100})->Args({WIDTH, HEIGHT});

void BarByMemset(benchmark::State& state) {
    Driver d;
    if (!d.ready()) return state.SkipWithError("the driver did not start");
    const int w = int(state.range(0)), h = int(state.range(1));
    uint8_t* fb = dos::frameBuffer();
    int i = 0;
    for (auto _ : state) {
        for (int y = 0; y < h; ++y) std::memset(fb + y * WIDTH, 1 + (i & 1), size_t(w));
        ++i;
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * w * h);
}
BENCHMARK(BarByMemset)->Args({200, 100})->Args({WIDTH, HEIGHT});

// The whole 1024 x 768 screen (the desktop's, DesktopBench.cpp) in one bar and in one memset.
void FullScreen1024ThroughTheDriver(benchmark::State& state) {
    Driver d;
    if (!d.ready() || !dos::setVideoMode(dos::VideoMode::Svga1024x768x256))
        return state.SkipWithError("the driver did not start");
    int i = 0;
    for (auto _ : state) morvel::gfxBar(0, 0, 1023, 767, 1, 1 + (i++ & 1));
    state.SetBytesProcessed(state.iterations() * 1024 * 768);
}
BENCHMARK(FullScreen1024ThroughTheDriver);

void FullScreen1024ByMemset(benchmark::State& state) {
    Driver d;
    if (!d.ready() || !dos::setVideoMode(dos::VideoMode::Svga1024x768x256))
        return state.SkipWithError("the driver did not start");
    int i = 0;
    for (auto _ : state) {
        std::memset(dos::frameBuffer(), 1 + (i++ & 1), 1024 * 768);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 1024 * 768);
}
BENCHMARK(FullScreen1024ByMemset);

// A rectangle's outline: two spans and two columns.
void RectangleThroughTheDriver(benchmark::State& state) {
    Driver d;
    if (!d.ready()) return state.SkipWithError("the driver did not start");
    int i = 0;
    for (auto _ : state) morvel::gfxRectangle(10, 10, 409, 309, 1 + (i++ & 1));
}
BENCHMARK(RectangleThroughTheDriver);

// The kernel's pointer module with the drive's shapes file in its system block, talking to
// the driver started in `d` through the mailbox that driver was handed.
bool setUpPointer(const Driver& d, int shape) {
    using namespace morvel::kernel;
    if (!setUpKernelRecord() || xmsInit().isNull()) return false;
    auto* handed = dos::farObject<morvel::SharedRecord>(d.record());
    sharedRecord().mailbox = handed->mailbox;
    morvel::useMailbox(dos::farObject<morvel::Mailbox>(handed->mailbox));
    sharedRecord().systemBlock = xmsAlloc(morvel::SYSTEM_BLOCK_KB);
    std::ifstream in(std::filesystem::path(MORVEL_DRIVE) / "MORVEL/DATA/MOUSE.PTR", std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.empty() || sharedRecord().systemBlock == 0) return false;
    file.resize(morvel::POINTER_FILE_BYTES, 199);
    dos::FarPtr buffer = dos::farMalloc(uint16_t(file.size()));
    std::copy(file.begin(), file.end(), dos::hostPointer(buffer, uint32_t(file.size())));
    xmsStore(sharedRecord().systemBlock, morvel::POINTER_SHAPES_OFFSET, buffer, uint32_t(file.size()));
    PointerState& p = pointer();
    p = PointerState{};
    p.screen = p.bounds = p.workArea = {0, 0, WIDTH - 1, HEIGHT - 1};
    p.hotSpotX[0] = 7, p.hotSpotY[0] = 3, p.hotSpotX[1] = 12, p.hotSpotY[1] = 9;
    p.shape = int8_t(shape);
    p.x = 320, p.y = 240;
    return true;
}

void drawAndErase(benchmark::State& state) {
    for (auto _ : state) {
        morvel::kernel::drawPointer();
        morvel::kernel::erasePointer();
    }
    morvel::kernel::pointer().visible = 0;
}

// Arg: the shape (0 the arrow, 375 requests; 1 the hourglass, 627).
void PointerThroughTheDriver(benchmark::State& state) {
    Driver d;
    if (!d.ready() || !setUpPointer(d, int(state.range(0)))) return state.SkipWithError("no driver or pointer");
    drawAndErase(state);
}
BENCHMARK(PointerThroughTheDriver)->Arg(0)->Arg(1);

// The same requests answered by a handler that only stores and reads the frame buffer (looked
// up once, as the driver reads the adapter's record): the cost of the requests themselves,
// without the driver's.
uint8_t* storingFrameBuffer = nullptr;

void storingDriver(dos::Registers&) {
    using namespace morvel;
    uint8_t op = currentMailbox()->code;
    if (op == uint8_t(GfxOp::PutPixel)) {
        auto [x, y, colour] = popFromStart<3>();
        storingFrameBuffer[y * WIDTH + x] = uint8_t(colour);
    }
    if (op == uint8_t(GfxOp::GetPixel)) {
        auto [x, y] = popFromStart<2>();
        pushFromStart({storingFrameBuffer[y * WIDTH + x]});
    }
}

// Puts the storing handler on the driver's vector for its life.
class StoringDriver {
public:
    StoringDriver() : driver_(dos::getVector(morvel::VEC_GRAPHICS)) {
        storingFrameBuffer = dos::frameBuffer();
        dos::setVector(morvel::VEC_GRAPHICS, dos::codeAddress(storingDriver));
    }
    ~StoringDriver() { dos::setVector(morvel::VEC_GRAPHICS, driver_); }
    StoringDriver(const StoringDriver&) = delete;
    StoringDriver& operator=(const StoringDriver&) = delete;

private:
    dos::FarPtr driver_;
};

void PointerThroughAStoringDriver(benchmark::State& state) {
    Driver d;
    if (!d.ready() || !setUpPointer(d, int(state.range(0)))) return state.SkipWithError("no driver or pointer");
    StoringDriver storing;
    drawAndErase(state);
}
BENCHMARK(PointerThroughAStoringDriver)->Arg(0)->Arg(1);

// One pixel written and one read through the storing handler, beside PutPixelThroughTheDriver
// and GetPixelThroughTheDriver (GraphicsBench.cpp): what the driver adds to one request.
void PutAndGetPixelThroughAStoringDriver(benchmark::State& state) {
    Driver d;
    if (!d.ready()) return state.SkipWithError("the driver did not start");
    StoringDriver storing;
    int i = 0;
    for (auto _ : state) {
        morvel::gfxPutPixel(i & 511, 100, 7);
        benchmark::DoNotOptimize(morvel::gfxGetPixel(i++ & 511, 101));
    }
}
BENCHMARK(PutAndGetPixelThroughAStoringDriver);

void PutAndGetPixelThroughTheDriver(benchmark::State& state) {
    Driver d;
    if (!d.ready()) return state.SkipWithError("the driver did not start");
    int i = 0;
    for (auto _ : state) {
        morvel::gfxPutPixel(i & 511, 100, 7);
        benchmark::DoNotOptimize(morvel::gfxGetPixel(i++ & 511, 101));
    }
}
BENCHMARK(PutAndGetPixelThroughTheDriver);

} // namespace
