/*
 * Takes the kernel from start to end: boot brings up memory, registry, font, input, driver and
 * programs in a fixed order, the main loop polls input and gives the programs their slices until a
 * stop is requested, and shutDown undoes the work. The steps of boot lean on earlier ones, so
 * moving one means checking what it reads. Short texts are built in one shared scratch buffer,
 * which the next text overwrites.
 */
#include "kernel/KernelMain.h"

#include "kernel/BootProgress.h"
#include "kernel/Font.h"
#include "kernel/InputState.h"
#include "kernel/KernelDispatch.h"
#include "kernel/KernelKeys.h"
#include "kernel/KernelLog.h"
#include "kernel/KernelRecord.h"
#include "kernel/KernelText.h"
#include "kernel/Loader.h"
#include "kernel/MessageBox.h"
#include "kernel/MouseDriver.h"
#include "kernel/Palette.h"
#include "kernel/Pointer.h"
#include "kernel/ProcessTable.h"
#include "kernel/Registry.h"
#include "kernel/Release.h"
#include "lib/GraphicsClient.h"
#include "lib/XmsLibrary.h"
#include "platform/Console.h"
#include "platform/Files.h"
#include "platform/Interrupts.h"
#include "platform/Process.h"
#include "protocol/Calls.h"
#include "protocol/Handover.h"

namespace morvel::kernel {

namespace {

constexpr uint16_t SPARE_BLOCK_KB = 1;
constexpr uint16_t DATA_BLOCK_KB = 10;
constexpr const char* DRIVER_DIRECTORY = "\\Data\\Drivers\\Graph";

// Filled by takeKernelVector and put back by shutDown, so shutDown must not run without a boot
// that got that far.
dos::FarPtr savedKernelVector;

// The result lies in the shared scratch buffer, so it has to be used before the next call here or
// any other text built there.
const char* registryValue(const char* key) {
    return TextBuilder(scratch(), SCRATCH_BYTES).text(Registry::lookup(key)).str();
}

void announce() {
    dos::textColor(LIGHT_GREY);
    dos::consolePrint("Loading Morvel version <");
    dos::textColor(WHITE);
    dos::colorPuts(KERNEL_VERSION);
    dos::consolePrint("> loaded\n");
}

void checkXms() {
    dos::consolePrint("Checking and initializing XMS memory\n");
    if (!xmsPresent()) {
        dos::textColor(RED);
        dos::colorPuts("No memory manager found. Morvel aborted.");
        dos::consolePrint("\n");
        // No vector has been taken at this point, so leaving needs no restoring.
        dos::exitProgram(1);
    }
    xmsInit();
}

void loadRegistry() {
    dos::consolePrint("Loading Registryfile Morvel.reg\n");
    // The registry works in the same scratch buffer as registryValue, so text left there should
    // not be expected to outlast a registry call.
    Registry::useScratch(reinterpret_cast<uint8_t*>(scratch()));
    Registry::load();
}

void loadInput() {
    dos::consolePrint("Loading mouse pointer\n");
    loadPointerShapes();
    setUpMouseDriver();
}

void setUpRegister() {
    dos::consolePrint("Setting up register\n");
    showBootProgress(6);
    loadInputSettings();
    showBootProgress(8);
}

void takeKernelVector() {
    dos::consolePrint("Updating Kernel vectors\n");
    // The old vector has to be read before the new one is set, or shutDown would restore the
    // kernel's own handler.
    savedKernelVector = dos::getVector(VEC_KERNEL);
    dos::setVector(VEC_KERNEL, dos::codeAddress(kernelDispatch));
}

void allocateDataBlocks() {
    dos::consolePrint("Allocating Data Blocks\n");
    showBootProgress(10);
    spareBlock() = xmsAlloc(SPARE_BLOCK_KB);
    sharedRecord().dataBlock = xmsAlloc(DATA_BLOCK_KB);
}

// The wait before graphics lets a user read the boot log; a value of days would leave the
// machine waiting with nothing to show, so it is cut, and the log says so.
void waitBeforeGraphics() {
    const char* value = Registry::lookup(KEY_GRAPH_DELAY);
    long delay = decimalValue(value);
    // A value of 60000 is logged and becomes 10000, while exactly 10000 passes without a log line.
    if (delay > MAX_GRAPH_DELAY_MS) {
        char line[LOG_LINE_CHARS];
        writeLogLine(TextBuilder(line, sizeof line)
                         .text("#K GraphDelay cut to ")
                         .decimal(MAX_GRAPH_DELAY_MS)
                         .text(" ms: ")
                         .text(value)
                         .str());
        delay = MAX_GRAPH_DELAY_MS;
    }
    // Zero and negative values skip the wait; the test also keeps a negative number from turning
    // into a huge one in the unsigned cast.
    if (delay > 0) dos::delayMs(unsigned(delay));
}

void startGraphics() {
    waitBeforeGraphics();
    // The driver directory is current just while graphics start; afterwards the home directory is
    // current again for the programs started next.
    dos::changeDirectory(TextBuilder(scratch(), SCRATCH_BYTES).text(homeDirectory()).text(DRIVER_DIRECTORY).str());
    gfxInit();
    dos::changeDirectory(homeDirectory());
}

void startPrograms() {
    // The desktop goes first because kfWindowInput takes the first row of the process table to be
    // the desktop. Its path is also used before the next line reuses the scratch buffer.
    startProgram(registryValue(KEY_DESKTOP));
    const char* autoRun = registryValue(KEY_AUTORUN);
    if (autoRun[0] != 0) startProgram(autoRun);
}

void welcome() {
    // The greeting appears just for the value 1; other numbers skip it.
    if (decimalValue(Registry::lookup(KEY_WELCOME)) != 1) return;
    kernelMessage(TextBuilder(scratch(), SCRATCH_BYTES)
                      .text("Welcome to Morvel ")
                      .text(KERNEL_VERSION)
                      .text(". Press a key to continue")
                      .str());
}

void farewell() {
    dos::consolePrint("Unloading Morvel\n");
    dos::consolePrint("\nThank you for using Morvel. Please send any bugs or comment to\n<");
    dos::textColor(WHITE);
    dos::colorPuts(BUG_ADDRESS);
    dos::consolePrint(">\n\n");
}

} // namespace

// The log and process table are emptied before anything can write to them. The registry must be
// loaded before the driver name, delay and program paths are read from it, and the kernel vector
// must be in place before programs start, since they call the kernel through it.
void boot() {
    resetLog();
    resetProcessTable();
    announce();
    checkXms();
    loadRegistry();
    if (!loadFont()) dos::exitProgram(1);
    loadInput();
    dos::consolePrint("Loading graphics driver...\n");
    loadGraphicsDriver(registryValue(KEY_DRIVER));
    setUpRegister();
    takeKernelVector();
    allocateDataBlocks();
    startGraphics();
    initPointer();
    keepGraphicsMode(gfxGetMode());
    buildPalette();
    startPrograms();
    // The pointer is off the screen while the welcome box may be drawn, and a click made meanwhile
    // is cleared before the first round can hand it to a program.
    erasePointer();
    welcome();
    clearClickFlags();
    drawPointer();
}

void runMainLoopRound() {
    // Clearing before the poll gives a click found in this round to the programs' slices that
    // follow, and ends it when the next round begins.
    clearClickFlags();
    pollInput();
    runSliceRound();
}

void runMainLoop() {
    while (!stopRequested()) runMainLoopRound();
}

void shutDown() {
    // Programs end first, while graphics, driver and kernel vector are still there for them.
    // Graphics close before the text screen is used, and the driver is unloaded after that.
    endAllPrograms();
    gfxClose();
    dos::textColor(LIGHT_GREY);
    dos::clearScreen();
    dos::consolePrint("Shutting down kernel...\n");
    dos::deleteFile(HANDOVER_FILE);
    dos::consolePrint("Closing grahics\n");
    dos::consolePrint("Unloading all driver\n");
    unloadDriver(VEC_GRAPHICS);
    dos::consolePrint("Removing registers from memory\n");
    releaseKernelBlocks();
    // Put back after the programs and the driver are gone, so they can reach the kernel handler up
    // to their end.
    dos::setVector(VEC_KERNEL, savedKernelVector);
    farewell();
}

void kernelMain() {
    boot();
    runMainLoop();
    shutDown();
}

} // namespace morvel::kernel
