// The platform functions of the video adapter, on the current machine.
#include "host/machine/Machine.h"
#include "host/machine/Programs.h"
#include "host/machine/VideoAdapter.h"
#include "platform/Video.h"

namespace dos {

using host::Machine;

bool setVideoMode(VideoMode mode) { return Machine::current().video().setMode(mode); }
VideoMode videoMode() { return Machine::current().video().mode(); }
int screenWidth() { return Machine::current().video().width(); }
int screenHeight() { return Machine::current().video().height(); }
// The caller is told apart by where it called from: see ModeInformation.
[[gnu::noinline]] uint8_t* frameBuffer() {
    Machine& machine = Machine::current();
    const void* caller = __builtin_return_address(0);
    return machine.video().frameBufferFor(machine.programs().imageOf(caller), caller);
}
const ModeInformation& modeInformation() { return Machine::current().video().modeInformation(); }
void setDacEntry(uint8_t index, DacEntry entry) { Machine::current().video().setDac(index, entry); }
DacEntry dacEntry(uint8_t index) { return Machine::current().video().dac(index); }

} // namespace dos
