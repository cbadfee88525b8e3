// The Did You Know window's full redraw (window, buttons, check box, tip lines and the picture
// row by row from extended memory) through a started graphics driver and a small stand-in
// kernel, with the driver requests and registry lookups a redraw makes; and the picture alone.
// The picture is the one the build puts in the drive.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "apps/didyou/DidYouScreen.h"
#include "bench/UiBench.h"
#include "runtime/Applet.h"

namespace {

using namespace morvel;
using uibench::UiOnDriver;

constexpr const char* BENCH_PICTURE = "C:\\DYKNOW.RAW";

// The colours of the shipped registry, by the number the key path ends with.
const char* shippedColour(const char* keyPath) {
    static const char* const colours[] = {"0", "9", "8", "15", "1", "7", "0", "126", "0", "0", "0", "126"};
    const char* bracket = std::strrchr(keyPath, ']');
    const int n = bracket != nullptr ? std::atoi(bracket + 2) : 0;
    return n >= 0 && n < 12 ? colours[n] : "0";
}

bool copyPicture() {
    std::ifstream in(std::string(MORVEL_DRIVE) + "/MORVEL/PROGRAMS/DIDYOU/DYKNOW.RAW", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    dos::FileHandle file = 0;
    uint16_t done = 0;
    if (bytes.size() != didyou::PICTURE_BYTES || dos::createFile(BENCH_PICTURE, file) != dos::DosError::None) return false;
    const bool written = dos::writeFile(file, bytes.data(), uint16_t(bytes.size()), done) == dos::DosError::None &&
                         done == bytes.size();
    dos::closeFile(file);
    return written;
}

// The window set up as the loaded event leaves it, on a screen whose pointer is hidden.
class DidYouOnDriver {
public:
    DidYouOnDriver() {
        uibench::standIn.pointerVisible = 0;
        uibench::standIn.registryValue = shippedColour;
        ready_ = driver_.ready() && copyPicture();
        if (!ready_) return;
        screen.setUp(1766293200u, BENCH_PICTURE);
        screen.layout();
        ready_ = screen.pictureBlock != 0;
        screen.redraw(); // the first draw saves the background; the measured ones keep it
    }
    ~DidYouOnDriver() {
        if (!driver_.ready()) return;
        screen.window.close();
        screen.freePicture();
    }
    bool ready() const { return ready_; }

    UiOnDriver driver_;
    didyou::Screen screen;

private:
    bool ready_ = false;
};

void DidYouFullRedraw(benchmark::State& state) {
    DidYouOnDriver d;
    if (!d.ready()) {
        state.SkipWithError("the driver did not start or the picture was not loaded");
        return;
    }
    UiOnDriver::resetCounts();
    for (auto _ : state) d.screen.redraw();
    UiOnDriver::report(state);
}
BENCHMARK(DidYouFullRedraw);

void DidYouPicture(benchmark::State& state) {
    DidYouOnDriver d;
    if (!d.ready()) {
        state.SkipWithError("the driver did not start or the picture was not loaded");
        return;
    }
    UiOnDriver::resetCounts();
    for (auto _ : state) d.screen.drawPicture();
    UiOnDriver::report(state);
}
BENCHMARK(DidYouPicture);

} // namespace

const morvel::Applet morvel::theApplet = {"Did You Know", "3.11", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
void morvel::layoutAndRedraw() {}
