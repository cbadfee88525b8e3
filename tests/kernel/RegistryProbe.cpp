// A test program that loads the registry of its current directory as the kernel's boot does
// and prints one value, so that the tests see load's failures end a real program.
#include "kernel/Registry.h"
#include "platform/Console.h"
#include "platform/Process.h"

DOS_PROGRAM_ENTRY {
    morvel::Registry::load();
    dos::consolePrint(morvel::Registry::lookup("[Probe],Key,"));
    dos::consolePrint("\n");
    return 0;
}
