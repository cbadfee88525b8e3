// MORVEL.EXE: the kernel program.
#include "kernel/KernelMain.h"
#include "kernel/KernelRecord.h"
#include "platform/Console.h"
#include "platform/Process.h"

// Sets up the kernel record first; if that fails, kernelMain is not run and the exit code is 1.
DOS_PROGRAM_ENTRY {
    if (!morvel::kernel::setUpKernelRecord()) {
        dos::consolePrint("Not enough memory for the kernel's mailbox\n");
        return 1;
    }
    morvel::kernel::kernelMain();
    return 0;
}
