// The kernel's program-path splitter: a home directory and a program path from the input,
// split into output buffers of the sizes the kernel uses (or others). Outputs are written
// whole and within their size, or left as they were, and a split gives back the full path.
// The machine's drive reads the same path: as a full path of drive C: that reads as itself
// again, or as an error; and as a directory search, whose names are DOS names in ascending
// order, ending once.
// Input: the home directory up to the first zero byte, one byte choosing the buffer sizes,
// then the path (up to the next zero byte).
#include <cstring>
#include <memory>
#include <string>

#include "host/machine/Drive.h"
#include "host/machine/Machine.h"
#include "kernel/KernelRecord.h"
#include "kernel/Loader.h"
#include "lib/XmsLibrary.h"
#include "platform/Memory.h"
#include "protocol/SharedRecord.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/MachineSetup.h"

namespace kernel = morvel::kernel;

namespace {

constexpr char UNTOUCHED = '\x7f';
dos::FarPtr homeCell;

void storeHome(const std::string& home) {
    uint8_t* cell = dos::hostPointer(homeCell, morvel::HOME_DIRECTORY_BYTES);
    std::memset(cell, 0, morvel::HOME_DIRECTORY_BYTES);
    std::memcpy(cell, home.data(), std::min<size_t>(home.size(), morvel::HOME_DIRECTORY_BYTES));
    FUZZ_CHECK(xmsStore(kernel::sharedRecord().systemBlock, morvel::HOME_DIRECTORY_OFFSET, homeCell,
                        morvel::HOME_DIRECTORY_BYTES) == 1);
}

// A buffer of exactly `size` bytes, so that a write past it is an overflow.
struct Buffer {
    explicit Buffer(size_t n) : size(n), bytes(new char[n == 0 ? 1 : n]) { std::memset(bytes.get(), UNTOUCHED, n == 0 ? 1 : n); }
    bool untouched() const {
        for (size_t i = 0; i < (size == 0 ? 1 : size); ++i)
            if (bytes[i] != UNTOUCHED) return false;
        return true;
    }
    bool holdsText() const { return size > 0 && std::memchr(bytes.get(), 0, size) != nullptr; }
    size_t size;
    std::unique_ptr<char[]> bytes;
};

bool otherDrive(const std::string& path) {
    return path.size() >= 2 && path[1] == ':' && !((path[0] == 'C' || path[0] == 'c') && path.size() >= 3 && path[2] == '\\');
}
bool ownDrive(const std::string& path) { return path.size() >= 3 && (path[0] | 0x20) == 'c' && path[1] == ':' && path[2] == '\\'; }

// Lexical only: the drive reads no disk for it.
void checkFullPath(const std::string& path) {
    const host::Drive& drive = host::Machine::current().drive();
    std::string full;
    if (drive.fullPath(path.c_str(), full) != dos::DosError::None) return;
    FUZZ_CHECK(full.rfind("C:\\", 0) == 0);
    FUZZ_CHECK(full.size() < dos::MAX_PATH);
    FUZZ_CHECK(full.find("\\\\") == std::string::npos);
    for (const char* dots : {"\\.\\", "\\..\\"}) FUZZ_CHECK((full + "\\").find(dots) == std::string::npos);
    std::string again;
    FUZZ_CHECK(drive.fullPath(full.c_str(), again) == dos::DosError::None && again == full);
}

// NAME or NAME.EXT, at most 8 and 3 characters, as DOS spells it.
bool dosName(const std::string& name) {
    const size_t dot = name.find('.');
    const std::string base = name.substr(0, dot), extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || extension.size() > 3 || (dot != std::string::npos && extension.empty()))
        return false;
    for (char c : base + extension)
        if (c <= ' ' || c == '.' || (c >= 'a' && c <= 'z')) return false;
    return true;
}

void checkSearch(const std::string& pattern, uint8_t attributes) {
    host::Drive& drive = host::Machine::current().drive();
    dos::FindRecord record{};
    std::string last;
    dos::DosError e = drive.findFirst(pattern.c_str(), attributes, record);
    for (int found = 0; e == dos::DosError::None; ++found) {
        FUZZ_CHECK(found < 4096);
        FUZZ_CHECK(std::memchr(record.name, 0, sizeof record.name) != nullptr);
        const std::string name = record.name;
        FUZZ_CHECK(dosName(name));
        FUZZ_CHECK(last.empty() || last < name);
        last = name;
        e = drive.findNext(record);
    }
    FUZZ_CHECK(drive.findNext(record) != dos::DosError::None);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::powerOn(MORVEL_FUZZ_DRIVE);
    FUZZ_CHECK(kernel::setUpKernelRecord());
    FUZZ_CHECK(!xmsInit().isNull());
    kernel::sharedRecord().systemBlock = xmsAlloc(morvel::SYSTEM_BLOCK_KB);
    FUZZ_CHECK(kernel::sharedRecord().systemBlock != 0);
    homeCell = dos::farMalloc(morvel::HOME_DIRECTORY_BYTES);
    FUZZ_CHECK(!homeCell.isNull());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const std::string home = in.until(0).substr(0, morvel::HOME_DIRECTORY_BYTES);
    const uint8_t sizes = in.byte();
    const std::string path = in.until(0);
    checkFullPath(path);
    checkSearch(path, sizes);
    storeHome(home);
    FUZZ_CHECK(home == kernel::homeDirectory());

    size_t directorySize = kernel::PROGRAM_DIRECTORY_BYTES, fileSize = kernel::PROGRAM_FILE_BYTES;
    if (sizes % 4 == 1) directorySize = kernel::DRIVER_DIRECTORY_BYTES, fileSize = kernel::DRIVER_FILE_BYTES;
    if (sizes % 4 >= 2) directorySize = sizes / 4 * 5, fileSize = sizes / 4 % 17;
    Buffer directory(directorySize), file(fileSize);
    const bool split = kernel::splitProgramPath(path.c_str(), directory.bytes.get(), directorySize, file.bytes.get(), fileSize);

    if (otherDrive(path) || path.size() > kernel::PROGRAM_PATH_CHARS) {
        FUZZ_CHECK(!split && directory.untouched() && file.untouched());
        return 0;
    }
    FUZZ_CHECK(directory.untouched() || directory.holdsText());
    FUZZ_CHECK(file.untouched() || file.holdsText());
    if (!split) {
        FUZZ_CHECK(file.untouched());
        return 0;
    }
    FUZZ_CHECK(directory.holdsText() && file.holdsText());
    const std::string d = directory.bytes.get(), f = file.bytes.get();
    FUZZ_CHECK(f.find('\\') == std::string::npos);
    std::string full = path;
    if (!ownDrive(path)) full = home + (home.empty() || home.back() != '\\' ? "\\" : "") + path;
    // Only the root of a drive keeps its backslash.
    const bool root = d.size() == 3 && d[1] == ':' && d[2] == '\\';
    FUZZ_CHECK(d + "\\" + f == full || (root && d + f == full));
    return 0;
}
