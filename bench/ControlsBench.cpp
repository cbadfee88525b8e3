// Label::draw and Box::draw of the library generation this binary is linked with
// (controls_bench for 3.11, controls_bench_info for the information applet's label), through
// a started graphics driver and a small stand-in kernel, with the driver requests and the
// registry lookups each draw makes. The label is the information applet's panel: 340 x 215,
// sunken, with a text of its own here so that the text path is measured too.
#include <cstring>

#include "bench/UiBench.h"
#include "runtime/Applet.h"
#include "ui/Box.h"
#include "ui/Label.h"

namespace {

using namespace morvel;
using uibench::UiOnDriver;

// The pointer is shown (so each draw hides and shows it), and every colour key answers "9".
class ControlsOnDriver {
public:
    ControlsOnDriver() {
        uibench::standIn.pointerVisible = 1;
        uibench::standIn.registryValue = [](const char*) { return "9"; };
    }
    bool ready() const { return driver_.ready(); }

private:
    UiOnDriver driver_;
};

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
    UiOnDriver::resetCounts();
    for (auto _ : state) label.draw();
    UiOnDriver::report(state);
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
    UiOnDriver::resetCounts();
    for (auto _ : state) box.draw();
    UiOnDriver::report(state);
}
BENCHMARK(BoxDraw);

} // namespace

// The runtime of the generation needs an applet.
const morvel::Applet morvel::theApplet = {"Controls Bench", "3.11", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
