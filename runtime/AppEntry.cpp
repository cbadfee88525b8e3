// The entry of every applet: the runtime's appMain. Compiled into each applet's image.
#include "platform/Process.h"
#include "runtime/AppRuntime.h"

DOS_PROGRAM_ENTRY { return morvel::appMain(); }
