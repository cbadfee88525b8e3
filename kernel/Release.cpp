/*
 * Gives back what the kernel holds when it stops: drivers are asked to unload, and the extended
 * memory blocks are freed. fatalError prints a register and memory report, frees the blocks, waits
 * for a key and exits, while other failure paths call releaseKernelBlocks themselves before
 * exiting. The block handles live in several places, and each is set to 0 as its block is
 * released.
 */
#include "kernel/Release.h"

#include "kernel/Font.h"
#include "kernel/KernelKeys.h"
#include "kernel/KernelLog.h"
#include "kernel/KernelRecord.h"
#include "kernel/KernelText.h"
#include "lib/XmsLibrary.h"
#include "platform/Console.h"
#include "platform/Interrupts.h"
#include "platform/Memory.h"
#include "platform/Process.h"
#include "protocol/Calls.h"
#include "protocol/Mailbox.h"

namespace morvel::kernel {

namespace {

uint16_t spare = 0;

constexpr char DOUBLE_LINE = char(205); // code page 437
constexpr char SINGLE_LINE = char(196);
constexpr int TITLE_TAIL = 42;
constexpr int CLOSING_LINE = 69;

void repeat(char c, int count) {
    char line[CLOSING_LINE + 1];
    // Cut to 69 so that the characters and their zero fit the 70-byte buffer.
    int n = count < CLOSING_LINE ? count : CLOSING_LINE;
    for (int i = 0; i < n; ++i) line[i] = c;
    line[n] = 0;
    dos::consolePrint(line);
}

void titleLine() {
    dos::consolePrint("\n");
    repeat(DOUBLE_LINE, 2);
    repeat(SINGLE_LINE, 1);
    dos::consolePrint(" Fatal Error Occuired ");
    repeat(SINGLE_LINE, 1);
    repeat(DOUBLE_LINE, TITLE_TAIL);
    dos::consolePrint("\n");
}

// The machine keeps no general registers between calls, so AX to DI read 0; the segment
// registers and the stack are the kernel's own as the machine places them.
void registerLines() {
    dos::FarPtr stack = dos::stackPointer();
    // The unary plus turns the lambda into a plain function pointer; the segment of its address is
    // what the report shows as CS.
    uint16_t code = dos::codeAddress(+[](dos::Registers&) {}).segment;
    uint16_t data = sharedRecordAddress().segment;
    uint16_t psp = dos::currentPsp();
    dos::consolePrintf(" AX= %.4X    DX= %.4X\n", 0u, 0u);
    dos::consolePrintf(" BX= %.4X    CX= %.4X \n", 0u, 0u);
    dos::consolePrintf(" CS= %.4X           \n", unsigned(code));
    dos::consolePrintf(" DS= %.4X    SI= %.4X\n", unsigned(data), 0u);
    dos::consolePrintf(" ES= %.4X    DI= %.4X\n", unsigned(psp), 0u);
    dos::consolePrintf(" SS= %.4X    SP= %.4X\n", unsigned(stack.segment), unsigned(stack.offset));
    dos::consolePrintf(" BP= %.4X  \n", unsigned(stack.offset));
}

} // namespace

// The mailbox code carries both the request and the reply: the driver has to overwrite it with
// ANSWER_UNLOADED, and anything else left there is reported as a failure.
void unloadDriver(uint8_t vector) {
    currentMailbox()->code = EV_DRIVER_UNLOAD;
    simulateInterrupt(vector);
    if (currentMailbox()->code == ANSWER_UNLOADED) {
        dos::consolePrintf(" Driver at 0x%X correctly unloaded\n", unsigned(vector));
        return;
    }
    char line[48];
    dos::textColor(RED);
    dos::colorPuts(TextBuilder(line, sizeof line).text(" Unable to unload driver at 0x").hex(vector).str());
    dos::consolePrint("\n");
}

// Returns 0 so that the caller can free a block and clear its handle in one assignment. Handle 0
// and a handle whose block reports size 0 are not freed.
uint16_t released(uint16_t handle) {
    if (handle != 0 && xmsBlockSizeKb(handle) != 0) xmsFree(handle);
    return 0;
}

// DOS does not free extended memory when a program ends, so this must run before each exit. A
// second call finds only zero handles and frees nothing.
void releaseKernelBlocks() {
    logBlock() = released(logBlock());
    sharedRecord().dataBlock = released(sharedRecord().dataBlock);
    spare = released(spare);
    fontBlock() = released(fontBlock());
    sharedRecord().systemBlock = released(sharedRecord().systemBlock);
}

// The argument is ignored, so every call prints the same kind of report. It does not return.
[[noreturn]] void fatalError(uint16_t) {
    titleLine();
    registerLines();
    dos::consolePrintf(" Coreleft    = %lu bytes   \n", static_cast<unsigned long>(dos::heapFreeBytes()));
    dos::consolePrintf(" Farcoreleft = %lu bytes   \n", static_cast<unsigned long>(dos::largestFreeBlockBytes()));
    repeat(DOUBLE_LINE, CLOSING_LINE);
    dos::consolePrint("\n");
    releaseKernelBlocks();
    dos::readKey();
    dos::exitProgram(1);
}

// Returned by reference so that a handle stored through it is freed by releaseKernelBlocks.
uint16_t& spareBlock() { return spare; }

} // namespace morvel::kernel
