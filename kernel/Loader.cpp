#include "kernel/Loader.h"

#include <cctype>
#include <cstring>

#include "kernel/InputState.h"
#include "kernel/KernelKeys.h"
#include "kernel/KernelLog.h"
#include "kernel/KernelRecord.h"
#include "kernel/KernelText.h"
#include "kernel/MessageBox.h"
#include "kernel/Pointer.h"
#include "kernel/ProcessTable.h"
#include "kernel/Registry.h"
#include "kernel/Release.h"
#include "lib/GraphicsClient.h"
#include "lib/TextFit.h"
#include "lib/XmsLibrary.h"
#include "platform/Console.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/Video.h"
#include "protocol/Calls.h"
#include "protocol/Handover.h"
#include "protocol/Mailbox.h"

namespace morvel::kernel {

namespace {

constexpr size_t REQUIRED_VERSION_BYTES = 6; // 5 characters
constexpr const char* DRIVER_HANDOVER_FILE = "Qmptr.dat";
constexpr const char* CHANGE_MAP_PREFIX = "Could not change map: ";
constexpr const char* RUN_FAILED_PREFIX = "Could not run program: ";
constexpr const char* TABLE_FULL = "Sorry, you have already 3 programs running.";
constexpr const char* START_UNFINISHED = "Sorry, another program is still being started.";
constexpr size_t DRIVE_ROOT_CHARS = 3; // "C:\"

char home[HOME_TEXT_BYTES];

// Between choosing the vector and registering the program the row being filled is not yet
// counted, so a start made meanwhile (from the program's load or information event, or the
// desktop's notice of it) would fill the same row and count it twice.
bool startUnfinished = false;

struct UnfinishedStart {
    UnfinishedStart() { startUnfinished = true; }
    ~UnfinishedStart() { startUnfinished = false; }
    UnfinishedStart(const UnfinishedStart&) = delete;
    UnfinishedStart& operator=(const UnfinishedStart&) = delete;
};

bool hasDriveLetter(const char* path) { return path[0] != 0 && path[1] == ':'; }
bool onThisDrive(const char* path) {
    return (path[0] == 'C' || path[0] == 'c') && path[1] == ':' && path[2] == '\\';
}
bool isDriveRoot(const char* full, const char* slash) {
    return size_t(slash - full) + 1 == DRIVE_ROOT_CHARS && full[1] == ':';
}

// A path of this drive as it is; any other below the home directory, with one backslash
// between them also when the home is the root.
void fullProgramPath(const char* path, char* out, size_t size) {
    TextBuilder full(out, size);
    if (onThisDrive(path)) {
        full.text(path);
        return;
    }
    const char* homeText = homeDirectory();
    size_t length = std::strlen(homeText);
    full.text(homeText);
    if (length == 0 || homeText[length - 1] != '\\') full.text("\\");
    full.text(path);
}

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

// The message box is drawn with the pointer hidden, and the pointer is left as it was.
void refuseStart(const char* text, bool pointerDrawn) {
    if (pointerDrawn) erasePointer();
    kernelMessage(text);
    if (pointerDrawn) drawPointer();
}

// Once graphics run the text screen is hidden: a problem is shown in the message box, whose
// key wait takes the place of the text screen's. The pointer is already hidden here.
bool screenIsGraphical() { return dos::videoMode() != dos::VideoMode::Text80x25; }

// "prefix" and the place in question, cut so that the error's description behind it still
// fits: on the message box's line once graphics run, else in the box's characters.
void describePlace(char* out, size_t size, const char* prefix, const char* place, dos::DosError e) {
    const size_t used = std::strlen(prefix) + std::strlen(": ") + std::strlen(dos::errorText(e));
    const size_t room = used < MESSAGE_CHARS ? MESSAGE_CHARS - used : 0;
    char cut[MESSAGE_CHARS + 1];
    copyText(cut, room + 1, place);
    if (screenIsGraphical()) {
        // Where not even an ellipsis would be left of the place, it is kept for the box to clip.
        char tail[MESSAGE_CHARS + 1];
        TextBuilder(tail, sizeof tail).text(prefix).text(": ").text(dos::errorText(e));
        const int pixels = messageTextRoom() - int(gfxTextWidth(tail, MESSAGE_FONT, MESSAGE_SIZE));
        if (pixels > int(gfxTextWidth(TEXT_ELLIPSIS, MESSAGE_FONT, MESSAGE_SIZE)))
            fitText(cut, sizeof cut, pixels, MESSAGE_FONT, MESSAGE_SIZE);
    }
    TextBuilder(out, size).text(prefix).text(cut);
}

// Reports a failure naming the directory the start looked for, or the program's path as
// given when it named none; false then.
bool changeToProgramDirectory(const char* directory, const char* path) {
    dos::DosError e = dos::changeDirectory(directory);
    if (e == dos::DosError::None) return true;
    char prefix[MESSAGE_CHARS + 1];
    describePlace(prefix, sizeof prefix, CHANGE_MAP_PREFIX, directory[0] != 0 ? directory : path, e);
    if (screenIsGraphical()) {
        char text[MESSAGE_CHARS + 1];
        kernelMessage(TextBuilder(text, sizeof text).text(prefix).text(": ").text(dos::errorText(e)).str());
        return false;
    }
    dos::reportError(prefix, e);
    dos::readKey();
    return false;
}

// The program's directory and file name; the path as given when the start found no name.
const char* programFullPath(const char* directory, const char* file, const char* path, char* out, size_t size) {
    const size_t length = std::strlen(directory);
    if (file[0] == 0 || length == 0) return path;
    return TextBuilder(out, size).text(directory).text(directory[length - 1] == '\\' ? "" : "\\").text(file).str();
}

// Once graphics run, a program that cannot be run is named in the message box: the machine's
// own report goes to a text screen nobody sees.
void reportNotRun(const char* path, dos::DosError e) {
    if (!screenIsGraphical()) return;
    char prefix[MESSAGE_CHARS + 1];
    describePlace(prefix, sizeof prefix, RUN_FAILED_PREFIX, path, e);
    char text[MESSAGE_CHARS + 1];
    kernelMessage(TextBuilder(text, sizeof text).text(prefix).text(": ").text(dos::errorText(e)).str());
}

void reportMissingDriverDirectory(const char* directory) {
    char text[DRIVER_DIRECTORY_BYTES + 32]; // the box cuts it to its line
    TextBuilder(text, sizeof text).text("Could not locate directory '").text(directory).text("'");
    if (screenIsGraphical()) {
        kernelMessage(text);
        return;
    }
    dos::consolePrint(text);
    dos::readKey();
}

// "Could not write C:\MORVEL\PROGRAMS\SYSINFO\QMPTR.DAT: Permission denied": a program that
// cannot be handed the record cannot start, and the user learns where and why.
const char* handoverFailure(char* text, size_t size, dos::DosError e) {
    char directory[dos::MAX_PATH] = "";
    dos::getCurrentDirectory(directory, sizeof directory);
    const size_t length = std::strlen(directory);
    TextBuilder line(text, size);
    line.text("Could not write ").text(directory);
    if (length == 0 || directory[length - 1] != '\\') line.text("\\");
    return line.text(HANDOVER_FILE).text(": ").text(dos::errorText(e)).str();
}

bool sameDosPath(const char* a, const char* b) {
    for (; *a != 0 && *b != 0; ++a, ++b)
        if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b))) return false;
    return *a == *b;
}

// What of Morvel's own the path names, or null for any other program: the kernel and the drivers
// it started run once, and started again as programs they would boot a kernel inside the kernel
// or take the screen from the driver that has it.
const char* ownPartNamed(const char* path) {
    // The kernel by its own name in its home, the drivers by the registry.
    struct Part {
        const char* file;
        const char* key;
        const char* name;
    };
    const Part parts[] = {{KERNEL_FILE, nullptr, "kernel"},
                          {nullptr, KEY_DRIVER, "graphics driver"},
                          {nullptr, KEY_MOUSE_DRIVER, "mouse driver"}};
    char wanted[HOME_TEXT_BYTES + PROGRAM_PATH_CHARS + 2];
    char part[HOME_TEXT_BYTES + PROGRAM_PATH_CHARS + 2];
    fullProgramPath(path, wanted, sizeof wanted);
    for (const Part& p : parts) {
        const char* named = p.file != nullptr ? p.file : Registry::lookup(p.key);
        if (named[0] == 0) continue;
        fullProgramPath(named, part, sizeof part);
        if (sameDosPath(wanted, part)) return p.name;
    }
    return nullptr;
}

void refuseOwnPart(const char* path, const char* part, bool pointerDrawn) {
    char text[LOG_LINE_CHARS];
    writeLogLine(TextBuilder(text, sizeof text).text("#K Refused to start ").text(path).text(": it is Morvel's ").text(part).str());
    refuseStart(TextBuilder(text, sizeof text).text(path).text(" is Morvel's ").text(part).text(", which runs already").str(),
                pointerDrawn);
}

void refreshCornerAndPointer(bool pointerDrawn) {
    if (!pointerDrawn) return;
    refreshScreenCorner();
    drawPointer();
}

// A hand-over file nobody read would hand a later program the address of a record that may
// no longer be there.
void removeUnreadHandover() { dos::deleteFile(HANDOVER_FILE); }

void takeAnswer() {
    Mailbox* m = currentMailbox();
    switch (m->code) {
    case ANSWER_TOO_OLD: resetCursor(); break;
    case ANSWER_RESIDENT: registerProgram(processTable().nextVector, m->target); break;
    default: removeUnreadHandover(); break; // ended without registering
    }
}

} // namespace

bool splitProgramPath(const char* path, char* directory, size_t directorySize, char* file, size_t fileSize) {
    if (hasDriveLetter(path) && !onThisDrive(path)) return false;
    if (strnlen(path, PROGRAM_PATH_CHARS + 1) > PROGRAM_PATH_CHARS) return false;
    char full[HOME_TEXT_BYTES + PROGRAM_PATH_CHARS + 2];
    fullProgramPath(path, full, sizeof full);
    char* slash = std::strrchr(full, '\\');
    if (slash == nullptr) return false;
    // The root keeps its backslash: "C:" alone would be the current directory.
    size_t directoryLength = size_t(slash - full) + (isDriveRoot(full, slash) ? 1 : 0);
    if (directoryLength + 1 > directorySize) return false;
    const bool nameFits = std::strlen(slash + 1) + 1 <= fileSize;
    if (nameFits) copyText(file, fileSize, slash + 1);
    full[directoryLength] = 0;
    copyText(directory, directorySize, full);
    return nameFits;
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
    if (dos::changeDirectory(directory) != dos::DosError::None) reportMissingDriverDirectory(directory);
    offerVector(VEC_GRAPHICS);
    if (dos::DosError e = writeHandover(sharedRecordAddress()); e != dos::DosError::None) {
        char text[MESSAGE_CHARS + dos::MAX_PATH];
        dos::textColor(RED);
        dos::colorPuts(handoverFailure(text, sizeof text, e));
        dos::consolePrint("\nThe graphics driver cannot be started. Morvel aborted.\n");
        releaseKernelBlocks();
        dos::exitProgram(1);
    }
    dos::ExecResult result;
    if (file[0] == 0 || dos::exec(file, result) != dos::DosError::None) {
        dos::deleteFile(DRIVER_HANDOVER_FILE);
        return 0;
    }
    if (currentMailbox()->code == ANSWER_TOO_OLD) reportDriverTooOld();
    dos::changeDirectory(homeDirectory());
    return 1;
}

int startProgram(const char* path, StartAsker asker) {
    const bool pointerDrawn = pointer().visible == 1;
    if (processTableFull()) {
        refuseStart(TABLE_FULL, pointerDrawn);
        return 0;
    }
    if (startUnfinished) {
        refuseStart(START_UNFINISHED, pointerDrawn);
        return 0;
    }
    if (const char* part = ownPartNamed(path)) {
        refuseOwnPart(path, part, pointerDrawn);
        return 0;
    }
    if (pointerDrawn) erasePointer();
    UnfinishedStart unfinished;
    ProcessTable& table = processTable();
    table.nextVector = findFreeVector();
    char directory[PROGRAM_DIRECTORY_BYTES] = "";
    char file[PROGRAM_FILE_BYTES] = "";
    splitProgramPath(path, directory, sizeof directory, file, sizeof file);
    const bool inDirectory = changeToProgramDirectory(directory, path);
    offerVector(table.nextVector);
    if (dos::DosError e = writeHandover(sharedRecordAddress()); e != dos::DosError::None) {
        char text[MESSAGE_CHARS + 1];
        kernelMessage(handoverFailure(text, sizeof text, e));
        dos::changeDirectory(homeDirectory());
        pollInput();
        if (pointerDrawn) drawPointer();
        return 0;
    }
    dos::ExecResult result;
    const dos::DosError run = file[0] == 0 ? dos::DosError::FileNotFound : dos::exec(file, result);
    if (run != dos::DosError::None) {
        removeUnreadHandover();
        char full[PROGRAM_DIRECTORY_BYTES + PROGRAM_FILE_BYTES + 1];
        // Where the directory was missing, its box has told the user already.
        if (inDirectory && asker == StartAsker::Program) reportNotRun(programFullPath(directory, file, path, full, sizeof full), run);
        refreshCornerAndPointer(pointerDrawn);
        return 0;
    }
    takeAnswer();
    refreshCornerAndPointer(pointerDrawn);
    dos::changeDirectory(homeDirectory());
    return 1;
}

void refreshScreenCorner() { gfxLine(0, 0, 0, 0, gfxGetPixel(0, 0)); }

} // namespace morvel::kernel
