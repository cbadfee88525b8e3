#include "kernel/Loader.h"

#include <cstring>

#include "kernel/KernelKeys.h"
#include "kernel/KernelRecord.h"
#include "kernel/KernelText.h"
#include "lib/GraphicsClient.h"
#include "lib/XmsLibrary.h"
#include "platform/Console.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "protocol/Calls.h"
#include "protocol/Handover.h"
#include "protocol/Mailbox.h"

namespace morvel::kernel {

namespace {

constexpr size_t REQUIRED_VERSION_BYTES = 6; // 5 characters
constexpr const char* DRIVER_HANDOVER_FILE = "Qmptr.dat";

char home[HOME_TEXT_BYTES];

void offerVector(uint8_t vector) {
    currentMailbox()->code = vector;
    resetCursor();
    pushString(KERNEL_VERSION);
}

void reportDriverTooOld() {
    char required[REQUIRED_VERSION_BYTES];
    resetCursor();
    popString(required, sizeof required);
    dos::consolePrintf("This program requires at least kernel version %s\n", required);
    dos::consolePrint("You can download the newest kernel at:\n");
    dos::consolePrint("https://morvel.invalid/download\nor\nftp://ftp.morvel.invalid/pub/morvel\n\n");
    dos::readKey();
}

} // namespace

bool splitProgramPath(const char* path, char* directory, size_t directorySize, char* file, size_t fileSize) {
    if (path[0] != 0 && path[1] == ':') return false;
    char copy[PROGRAM_PATH_CHARS + 1];
    if (strnlen(path, sizeof copy) > PROGRAM_PATH_CHARS) return false;
    copyText(copy, sizeof copy, path);
    char joined[HOME_TEXT_BYTES + PROGRAM_PATH_CHARS + 2];
    TextBuilder(joined, sizeof joined).text(homeDirectory()).text("\\").text(copy);
    char* slash = std::strrchr(joined, '\\');
    size_t directoryLength = size_t(slash - joined);
    if (directoryLength + 1 > directorySize || std::strlen(slash + 1) + 1 > fileSize) return false;
    copyText(file, fileSize, slash + 1);
    *slash = 0;
    copyText(directory, directorySize, joined);
    return true;
}

const char* homeDirectory() {
    uint16_t block = sharedRecord().systemBlock;
    size_t i = 0;
    for (; i < HOME_DIRECTORY_BYTES && i + 1 < sizeof home; ++i) {
        home[i] = char(xmsGetByte(block, HOME_DIRECTORY_OFFSET + uint32_t(i)));
        if (home[i] == 0) return home;
    }
    home[i] = 0;
    return home;
}

int loadGraphicsDriver(const char* path) {
    char directory[DRIVER_DIRECTORY_BYTES] = "";
    char file[DRIVER_FILE_BYTES] = "";
    splitProgramPath(path, directory, sizeof directory, file, sizeof file);
    if (dos::changeDirectory(directory) != dos::DosError::None) {
        dos::consolePrintf("Could not locate directory '%s'", directory);
        dos::readKey();
    }
    offerVector(VEC_GRAPHICS);
    if (writeHandover(sharedRecordAddress()) != dos::DosError::None) return 0;
    dos::ExecResult result;
    if (file[0] == 0 || dos::exec(file, result) != dos::DosError::None) {
        dos::deleteFile(DRIVER_HANDOVER_FILE);
        return 0;
    }
    if (currentMailbox()->code == ANSWER_TOO_OLD) reportDriverTooOld();
    dos::changeDirectory(homeDirectory());
    return 1;
}

int startProgram(const char*) { return 0; }

void refreshScreenCorner() { gfxLine(0, 0, 0, 0, gfxGetPixel(0, 0)); }

} // namespace morvel::kernel
