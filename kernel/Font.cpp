#include "kernel/Font.h"

#include "kernel/KernelKeys.h"
#include "kernel/KernelRecord.h"
#include "kernel/KernelText.h"
#include "kernel/Registry.h"
#include "kernel/Release.h"
#include "lib/XmsLibrary.h"
#include "platform/Console.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Memory.h"
#include "protocol/SharedRecord.h"

namespace morvel::kernel {

namespace {

// Registry values have at most 79 characters; the name is held whole so that the open and
// the messages see what the registry holds.
constexpr size_t FONT_NAME_BYTES = 80;
constexpr uint32_t READ_LIMIT = FONT_BLOCK_BYTES + 2; // enough for the store to refuse
constexpr unsigned HOME_DIRECTORY_CHARS = 79;

FontRow fonts[FONT_TABLE_ROWS] = {};

void fontFileMissing(const char* name, dos::DosError error) {
    char line[FONT_NAME_BYTES + 32];
    dos::textColor(RED);
    dos::colorPuts(TextBuilder(line, sizeof line).text("Could not find font file: ").text(name).str());
    dos::consolePrint("\n");
    dos::reportError("Error", error);
    dos::consolePrint("\n");
    releaseKernelBlocks();
}

uint16_t evenLength(uint32_t length) { return uint16_t(length + (length & 1)); }

// Reads the file into a conventional buffer and stores it in the font block; false when the
// block cannot take it.
bool storeFont(dos::FileHandle file, const char* name) {
    uint32_t length = 0;
    dos::fileLength(file, length);
    if (length > READ_LIMIT) length = READ_LIMIT;
    uint16_t n = evenLength(length);
    uint16_t segment = 0;
    bool haveBuffer = dos::allocateMemory(uint16_t((n + dos::PARAGRAPH) / dos::PARAGRAPH), segment) == dos::DosError::None;
    fonts[0].handle = xmsAlloc(FONT_BLOCK_KB);
    fonts[0].bytes = n;
    uint16_t done = 0;
    dos::FarPtr buffer{0, segment};
    if (haveBuffer) {
        uint8_t* bytes = dos::hostPointer(buffer, n + 1u);
        dos::readFile(file, bytes, uint16_t(length), done);
        bytes[length] = 0; // the pad byte of an odd length
    }
    dos::consolePrintf("Fontfile %s loaded\n", name);
    // Without a block there is nowhere to store: handle 0 in a move is conventional memory.
    bool stored = haveBuffer && fonts[0].handle != 0 && n <= FONT_BLOCK_BYTES &&
                  xmsStore(fonts[0].handle, 0, buffer, n) != 0;
    if (haveBuffer) dos::freeMemory(segment);
    return stored;
}

void storeHomeDirectory() {
    if (sharedRecord().systemBlock == 0) return;
    char* text = scratch();
    char directory[HOME_DIRECTORY_CHARS + 1];
    dos::getCurrentDirectory(directory, sizeof directory);
    for (uint32_t i = 0; i < HOME_DIRECTORY_BYTES; ++i) text[i] = 0;
    copyText(text, HOME_DIRECTORY_BYTES, directory);
    xmsStore(sharedRecord().systemBlock, HOME_DIRECTORY_OFFSET, scratchAddress(), HOME_DIRECTORY_BYTES);
}

} // namespace

int loadFont() {
    sharedRecord().systemBlock = xmsAlloc(SYSTEM_BLOCK_KB);
    dos::consolePrint("Loading standard font\n");
    char name[FONT_NAME_BYTES];
    copyText(name, sizeof name, Registry::lookup(KEY_FONT));
    dos::FileHandle file = 0;
    if (dos::DosError e = dos::openFile(name, dos::OpenMode::Read, file); e != dos::DosError::None) {
        fontFileMissing(name, e);
        return 0;
    }
    if (!storeFont(file, name)) {
        dos::consolePrint("Not enough high memory for reading font file\n");
        dos::closeFile(file);
        fatalError(1);
    }
    dos::closeFile(file);
    storeHomeDirectory();
    return 1;
}

FontRow fontRow(int number) { return number >= 0 && number < FONT_TABLE_ROWS ? fonts[number] : FontRow{0, 0}; }
uint16_t& fontBlock() { return fonts[0].handle; }

} // namespace morvel::kernel
