// The platform function of the mouse driver, on the current machine.
#include "host/machine/Machine.h"
#include "host/machine/MouseDriver.h"
#include "platform/Mouse.h"

namespace dos {

bool installMouseDriver() { return host::Machine::current().mouse().install(); }

} // namespace dos
