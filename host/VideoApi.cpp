// The platform functions of the video adapter, on the current machine.
#include "host/Machine.h"
#include "host/VideoAdapter.h"
#include "platform/Video.h"

namespace dos {

using host::Machine;

// False for an unknown mode, which changes nothing; success clears the pixels and reloads the
// default palette, so program the DAC afterwards.
bool setVideoMode(VideoMode mode) { return Machine::current().video().setMode(mode); }
VideoMode videoMode() { return Machine::current().video().mode(); }
int screenWidth() { return Machine::current().video().width(); }
int screenHeight() { return Machine::current().video().height(); }
uint8_t* frameBuffer() { return Machine::current().video().frameBuffer(); }
const ModeInformation& modeInformation() { return Machine::current().video().modeInformation(); }
// Keeps the low six bits of each component: 63 stays 63, but 64 becomes 0.
void setDacEntry(uint8_t index, DacEntry entry) { Machine::current().video().setDac(index, entry); }
DacEntry dacEntry(uint8_t index) { return Machine::current().video().dac(index); }

} // namespace dos
