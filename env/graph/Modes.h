#pragma once
// The screen modes the driver offers and the registry key that chooses one.
#include "platform/Video.h"

namespace graph {

struct ModeInfo {
    const char* name; // the registry value, and the resolution text
    dos::VideoMode mode;
};

constexpr const char* MODE_KEY = "[HKEY_LOCAL_MACHINE]|[Config]|[Display],Resolution,";

// The mode of that name; the default (640x480x256) for any other text.
const ModeInfo& modeNamed(const char* name);
// Asks the kernel for the registry value (kernel function 55) and remembers the mode.
const ModeInfo& chooseMode();
// The mode chosen last, the default before that.
const ModeInfo& chosenMode();

} // namespace graph
