#pragma once
// Program images in the browser machine: wasm side modules, loaded by the runtime's dlopen from
// the in-memory file system.
//
// That loader hands out one instance per file name and never gives an instance back (closing
// it frees nothing), so a start that needs a new instance loads a copy of the file under a name
// of its own, and an instance whose program has ended is kept and used again for the next start
// of the same file: its memory is set back to the module's data segments, and its static
// constructors run again, as in a freshly loaded copy. So the instances alive at once bound what
// the page ever holds, however often programs are started.
#include <cstddef>
#include <cstdint>

namespace host::web {

// The most instances the page keeps; a start beyond them is refused for want of memory.
inline constexpr size_t MAX_INSTANCES = 48;

// Instances loaded since power-on, and of them those waiting for a start (for the power-off
// report and the tests).
size_t instancesLoaded();
size_t instancesIdle();

} // namespace host::web
