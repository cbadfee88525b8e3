// Test programs whose entry symbol is no plain function: a data object under the entry's name,
// or (with INDIRECT_ENTRY) an indirect function whose resolver picks another exported function.
#include "platform/Process.h"
#include "tests/programs/ProbeEvents.h"

#ifdef INDIRECT_ENTRY

extern "C" {
[[gnu::visibility("default"), gnu::used]] int otherMain() { return probe::EXIT_STATUS; }
[[gnu::used]] static int (*pickEntry())() { return otherMain; }
[[gnu::visibility("default"), gnu::ifunc("pickEntry")]] int dosProgramMain();
}

#else

// Bytes, not code: calling them would fault.
extern "C" {
[[gnu::visibility("default"), gnu::used]] unsigned char dosProgramMain[16] = {0xC3, 0xC3, 0xC3};
}

#endif
