// A test program that ends at once with a known status, through the DOS exit call.
#include "platform/Process.h"
#include "tests/programs/ProbeEvents.h"

DOS_PROGRAM_ENTRY { dos::exitProgram(probe::EXIT_STATUS); }
