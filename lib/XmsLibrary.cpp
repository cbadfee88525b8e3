/*
 * Finds the XMS driver through the multiplex interrupt, keeps its entry address, and serves each
 * request by loading registers and making a far call to that entry. All functions share one state
 * record holding the entry, the version and two small heap cells. xmsInit or xmsGetEntry has to
 * run first; until then the calls report failure. Copies of every kind end in xmsMove, which
 * reuses one move record, and single bytes are reached by moving the pair of bytes around them.
 */
#include "lib/XmsLibrary.h"

#include "platform/Interrupts.h"
#include "platform/Memory.h"

using dos::FarPtr;
using dos::Registers;

namespace {

constexpr uint8_t MULTIPLEX_VECTOR = dos::XMS_MULTIPLEX_VECTOR;
constexpr uint16_t INSTALLATION_CHECK = dos::XMS_INSTALLATION_CHECK;
constexpr uint16_t GET_ENTRY = dos::XMS_GET_ENTRY;
constexpr uint8_t INSTALLED = dos::XMS_INSTALLED;
constexpr uint16_t SUCCESS = 1;
constexpr uint8_t NOT_IMPLEMENTED = uint8_t(dos::XmsError::NotImplemented); // also "no driver answered"
constexpr uint16_t PAIR = 2;              // XMS 3.0: "Length must be even"
constexpr uint8_t INVALID_HANDLE = uint8_t(dos::XmsError::InvalidHandle);
constexpr uint16_t NO_BLOCK = 0;

using Function = dos::XmsFunction;

// All zero means nothing fetched yet: a null entry, revision 0 and null cells are each tested for
// and filled on demand.
XmsLibrary xms{};

// Nothing refers to this text, so the attribute is what keeps it in the program image.
[[gnu::used]] const char identification[] = "Morvel XMS Libraby V1.1";

// A null entry would return at once with the registers unchanged, which reads as success.
bool callDriver(Function function, Registers& regs) {
    if (xms.entry.isNull()) return false;
    regs.setAh(uint8_t(function));
    dos::callFar(xms.entry, regs);
    return true;
}

// For functions that report 1 in AX. The callers leave AL at 0 and the function number goes into
// AH, so a 1 can only come from the driver.
bool succeeds(Function function, Registers& regs) {
    return callDriver(function, regs) && regs.ax == SUCCESS;
}

// Handle 0 names no block in this system (a failed allocation gives it), so it never reaches
// the driver: in a move it would mean conventional memory from 0000:0000 on.
bool withHandle(Function function, uint16_t handle, Registers& regs) {
    if (handle == NO_BLOCK) return false;
    regs.dx = handle;
    return succeeds(function, regs);
}

// The size counts only on the first call. Heap blocks are never given back, so the cell is kept
// for reuse; if the heap is full it stays null and the next call tries again.
FarPtr heapCell(FarPtr& cell, uint16_t bytes) {
    if (cell.isNull()) cell = dos::farMalloc(bytes);
    return cell;
}

// Without a driver the revision stays 0, so the version reads as 0.00 and is asked for again next
// time.
void ensureVersion() {
    if (xms.revision == 0) xmsGetVersion();
}

char digit(unsigned nibble) {
    return char('0' + (nibble & 0xF));
}

// Index 0 is the lowest digit: in 0x1203, index 3 gives 1 and index 0 gives 3.
unsigned nibble(uint16_t word, unsigned index) {
    return (word >> (4 * index)) & 0xF;
}

// Query free memory; the driver clears BL on success, so a silent entry is no success.
bool queryFree(Registers& regs) {
    regs.setBl(NOT_IMPLEMENTED);
    return callDriver(Function::QueryFree, regs) && regs.bl() == 0;
}

// Loads the even-length pair that holds a byte into the byte cell: the pair starting at the
// byte, or, where that runs past the end (the last byte of a block), the pair ending at it.
struct Pair {
    uint32_t offset;
    // 0 when the pair starts at the wanted byte, 1 when it ends there.
    unsigned index;
    uint8_t* bytes;
};

bool loadPair(uint16_t handle, uint32_t offset, Pair& pair) {
    if (handle == NO_BLOCK) return false;
    FarPtr cell = heapCell(xms.byteCell, PAIR);
    if (cell.isNull()) return false;
    pair = Pair{offset, 0, nullptr};
    if (!xmsLoad(cell, handle, offset, PAIR)) {
        // In a 1 KB block, offset 1023 fails as the pair 1023 to 1024, so 1022 to 1023 is loaded
        // instead. Offset 0 has no byte before it, and subtracting 1 would wrap around.
        if (offset == 0 || !xmsLoad(cell, handle, offset - 1, PAIR)) return false;
        pair.offset = offset - 1;
        pair.index = 1;
    }
    // Points into the shared cell itself, so a change made here is what a later store sends; the
    // next loadPair overwrites it.
    pair.bytes = dos::hostPointer(cell, PAIR);
    return pair.bytes != nullptr;
}

} // namespace

bool xmsPresent() {
    Registers regs;
    regs.ax = INSTALLATION_CHECK;
    dos::interrupt(MULTIPLEX_VECTOR, regs);
    return regs.al() == INSTALLED;
}

FarPtr xmsGetEntry() {
    Registers regs;
    regs.ax = GET_ENTRY;
    dos::interrupt(MULTIPLEX_VECTOR, regs);
    // BX and ES start at zero, so an unanswered request leaves a null entry.
    xms.entry = FarPtr{regs.bx, regs.es};
    return xms.entry;
}

uint16_t xmsGetVersion() {
    Registers regs;
    // This function returns a version in AX, not a success code, so succeeds would misjudge it.
    if (!callDriver(Function::GetVersion, regs)) return 0;
    xms.revision = regs.bx;
    xms.hma = regs.dx;
    return xms.revision;
}

unsigned xmsVersionMajor() {
    ensureVersion();
    return nibble(xms.revision, 3) * 10 + nibble(xms.revision, 2);
}

unsigned xmsVersionMinor() {
    ensureVersion();
    return nibble(xms.revision, 1) * 10 + nibble(xms.revision, 0);
}

const char* xmsVersionText() {
    ensureVersion();
    char* out = xms.versionText;
    // Only a leading zero of the major number is dropped: 0x0301 gives 3.01 and 0x1203 gives
    // 12.03. The minor number keeps both digits.
    if (digit(nibble(xms.revision, 3)) != '0') *out++ = digit(nibble(xms.revision, 3));
    *out++ = digit(nibble(xms.revision, 2));
    *out++ = '.';
    *out++ = digit(nibble(xms.revision, 1));
    *out++ = digit(nibble(xms.revision, 0));
    *out = '\0';
    return xms.versionText;
}

FarPtr xmsInit() {
    // The order matters: the entry is asked for only once a driver has answered, and the version
    // call needs the stored entry.
    if (!xmsPresent() || xmsGetEntry().isNull() || xmsGetVersion() == 0) return FarPtr{};
    return xms.entry;
}

uint16_t xmsFreeTotalKb() {
    Registers regs;
    return queryFree(regs) ? regs.dx : 0;
}

uint16_t xmsLargestFreeKb() {
    Registers regs;
    return queryFree(regs) ? regs.ax : 0;
}

uint16_t xmsAlloc(uint16_t kb) {
    Registers regs;
    regs.dx = kb;
    // DX carries the size in and the handle out, so it is a handle only after success.
    return succeeds(Function::Allocate, regs) ? regs.dx : 0;
}

uint8_t xmsFree(uint16_t handle) {
    if (handle == NO_BLOCK) return INVALID_HANDLE;
    Registers regs;
    regs.bx = NOT_IMPLEMENTED;
    if (withHandle(Function::Free, handle, regs)) return 0;
    // A failure that leaves BL at 0 must not be returned as 0, which means freed. Without a
    // driver, BL still holds the value set before the call.
    return regs.bl() != 0 ? regs.bl() : NOT_IMPLEMENTED;
}

int xmsMove(uint32_t length, uint16_t srcHandle, uint32_t srcOffset, uint16_t dstHandle, uint32_t dstOffset) {
    xms.move = XmsMoveRecord{length, srcHandle, srcOffset, dstHandle, dstOffset};
    // Tested before the cell is taken, so no heap is spent while there is no driver.
    if (xms.entry.isNull()) return 0;
    FarPtr cell = heapCell(xms.moveCell, sizeof(XmsMoveRecord));
    auto* record = dos::farObject<XmsMoveRecord>(cell);
    if (cell.isNull() || record == nullptr) return 0;
    *record = xms.move;
    Registers regs;
    regs.ds = cell.segment;
    regs.si = cell.offset;
    return succeeds(Function::Move, regs) ? 1 : 0;
}

uint32_t xmsLock(uint16_t handle) {
    Registers regs;
    if (!withHandle(Function::Lock, handle, regs)) return 0;
    // DX is the high half: DX 0x0011 and BX 0x0040 give 0x00110040.
    return uint32_t(regs.dx) << 16 | regs.bx;
}

int xmsUnlock(uint16_t handle) {
    Registers regs;
    return withHandle(Function::Unlock, handle, regs) ? 1 : 0;
}

int xmsLockCount(uint16_t handle) {
    Registers regs;
    // Failure is -1 because 0 is a valid count for an unlocked block.
    return withHandle(Function::HandleInfo, handle, regs) ? regs.bh() : -1;
}

// The count concerns the driver as a whole, yet the query still needs a valid handle.
int xmsFreeHandles(uint16_t handle) {
    Registers regs;
    return withHandle(Function::HandleInfo, handle, regs) ? regs.bl() : -1;
}

uint16_t xmsBlockSizeKb(uint16_t handle) {
    Registers regs;
    return withHandle(Function::HandleInfo, handle, regs) ? regs.dx : 0;
}

int xmsResize(uint16_t handle, uint16_t kb) {
    Registers regs;
    regs.bx = kb;
    return withHandle(Function::Resize, handle, regs) ? 1 : 0;
}

int xmsCopy(uint16_t dstHandle, uint32_t dstOffset, uint16_t srcHandle, uint32_t srcOffset, uint32_t length) {
    // xmsMove would take handle 0 as conventional memory, so it is refused here. Note that the
    // destination comes first in this function and second in xmsMove.
    if (dstHandle == NO_BLOCK || srcHandle == NO_BLOCK) return 0;
    return xmsMove(length, srcHandle, srcOffset, dstHandle, dstOffset);
}

int xmsStore(uint16_t handle, uint32_t offsetInBlock, FarPtr conventionalSource, uint32_t length) {
    if (handle == NO_BLOCK) return 0;
    // With handle 0 the offset field holds a far pointer, segment in the high word: 1234:0010
    // becomes 0x12340010.
    return xmsMove(length, 0, conventionalSource.raw(), handle, offsetInBlock);
}

int xmsLoad(FarPtr conventionalDest, uint16_t handle, uint32_t offsetInBlock, uint32_t length) {
    if (handle == NO_BLOCK) return 0;
    return xmsMove(length, handle, offsetInBlock, 0, conventionalDest.raw());
}

int xmsCopyConventional(FarPtr dst, FarPtr src, uint32_t length) {
    return xmsMove(length, 0, src.raw(), 0, dst.raw());
}

int xmsPutByte(uint16_t handle, uint32_t offset, uint8_t value) {
    Pair pair;
    if (!loadPair(handle, offset, pair)) return 0;
    if (pair.bytes[pair.index] == value) return 1;
    pair.bytes[pair.index] = value;
    // The neighbouring byte goes back with the value just loaded, and the store starts at the
    // pair's offset, which may be one below the byte's.
    return xmsStore(handle, pair.offset, xms.byteCell, PAIR);
}

uint8_t xmsGetByte(uint16_t handle, uint32_t offset) {
    Pair pair;
    return loadPair(handle, offset, pair) ? pair.bytes[pair.index] : 0;
}

void xmsReset() {
    // The heap cells are forgotten, not freed; the entry must be fetched again before further
    // calls.
    xms = XmsLibrary{};
}
