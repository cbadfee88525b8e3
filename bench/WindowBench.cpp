// Window::draw of the library generation this binary is linked with (window_bench for 3.11,
// window_bench_info, window_bench_309), through a started graphics driver and a small
// stand-in kernel: a redraw in place (the held background is kept) and a draw at another
// place (the old background given back, a new one saved), with the driver requests and the
// registry lookups each draw makes. The window has a 16 x 16 icon with 64 transparent pixels.
#include <cstdlib>
#include <cstring>

#include "bench/UiBench.h"
#include "runtime/Applet.h"
#include "ui/Window.h"

namespace {

using namespace morvel;
using uibench::UiOnDriver;

// The colours of the shipped registry, by the number the key path ends with.
const char* shippedColour(const char* keyPath) {
    static const char* const colours[] = {"0", "9", "8", "15", "1", "7", "0", "126", "0", "0", "0", "126"};
    const char* bracket = std::strrchr(keyPath, ']');
    const int n = bracket != nullptr ? std::atoi(bracket + 2) : 0;
    return n >= 0 && n < 12 ? colours[n] : "0";
}

// A window of 350 x 250, centred, with a 16 x 16 icon (64 transparent pixels), on a screen
// whose pointer is hidden.
class WindowOnDriver {
public:
    WindowOnDriver() {
        uibench::standIn.pointerVisible = 0;
        uibench::standIn.registryValue = shippedColour;
        if (!driver_.ready()) return;
        window.init();
        window.setBounds(-1, -1, 350, 250);
        window.icon = iconBlock();
        runtime().iconBlock = window.icon; // as setIcon leaves it, so that close gives it back
    }
    ~WindowOnDriver() {
        if (driver_.ready()) window.close();
    }
    bool ready() const { return driver_.ready(); }

    UiOnDriver driver_;
    Window window;

private:
    static uint16_t iconBlock() {
        uint8_t* bytes = reinterpret_cast<uint8_t*>(scratch());
        for (int i = 0; i < 256; ++i) bytes[i] = i % 4 == 0 ? TRANSPARENT_COLOUR : uint8_t(32 + i % 16);
        const uint16_t handle = xmsAlloc(1);
        if (handle != 0) xmsStore(handle, 0, scratchAddress(), 256);
        return handle;
    }
};

void WindowDrawInPlace(benchmark::State& state) {
    WindowOnDriver w;
    if (!w.ready()) {
        state.SkipWithError("the driver did not start");
        return;
    }
    w.window.draw();
    UiOnDriver::resetCounts();
    for (auto _ : state) w.window.draw();
    UiOnDriver::report(state);
}
BENCHMARK(WindowDrawInPlace);

void WindowDrawElsewhere(benchmark::State& state) {
    WindowOnDriver w;
    if (!w.ready()) {
        state.SkipWithError("the driver did not start");
        return;
    }
    UiOnDriver::resetCounts();
    for (auto _ : state) {
        w.window.x = int16_t(w.window.x == 144 ? 150 : 144);
        w.window.draw();
    }
    UiOnDriver::report(state);
}
BENCHMARK(WindowDrawElsewhere);

} // namespace

// The runtime of the generation needs an applet and the window its layout hook.
const morvel::Applet morvel::theApplet = {"Window Bench", "3.11", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
void morvel::layoutAndRedraw() {}
