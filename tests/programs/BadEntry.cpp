// Test programs whose entry symbol is no plain function: a data object under the entry's name,
// or (with INDIRECT_ENTRY) an indirect function whose resolver picks another exported function,
// or (with NO_ENTRY) no entry at all but start code that would leave a mark outside the drive
// (at the host path MORVEL_CONSTRUCTOR_MARK names) if it ever ran.
#include "platform/Process.h"
#include "tests/programs/ProbeEvents.h"

#if defined(NO_ENTRY)

#include <cstdio>
#include <cstdlib>

namespace {
[[gnu::constructor]] void leaveMark() {
    if (const char* mark = std::getenv("MORVEL_CONSTRUCTOR_MARK"))
        if (std::FILE* file = std::fopen(mark, "w")) std::fclose(file);
}
} // namespace

#elif defined(INDIRECT_ENTRY)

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
