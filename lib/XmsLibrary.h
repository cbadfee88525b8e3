#pragma once
// The system's XMS library: finds the XMS driver through the multiplex interrupt 2Fh and
// calls its entry for blocks of extended memory. Each program carries its own copy and state.
// Sizes are in KB; move lengths must be even (the driver refuses odd ones).
// Handle 0 is "no block" (what a failed xmsAlloc gives): every operation on a block fails on
// it without asking the driver. Only xmsMove and xmsCopyConventional take 0 as the XMS
// standard does, for conventional memory addressed by a far pointer.
#include <cstddef>
#include <cstdint>
#include "platform/FarPtr.h"
#include "platform/Xms.h"

using XmsMoveRecord = dos::XmsMove;

// The library's state in the program's data. The driver reads the move record and the
// byte cell through far pointers, so their live copies sit in the program's heap.
struct XmsLibrary {
    dos::FarPtr entry;     // null until xmsGetEntry ran
    uint16_t revision;     // the driver's internal revision (function 00h BX), BCD
    uint16_t hma;          // function 00h DX
    char versionText[6];   // "12.03" and a zero at most
    XmsMoveRecord move;    // copied to moveCell for every move
    dos::FarPtr moveCell;  // 16 bytes of heap, taken on the first move
    dos::FarPtr byteCell;  // 2 bytes of heap for xmsPutByte and xmsGetByte
};

bool xmsPresent();
dos::FarPtr xmsGetEntry();
uint16_t xmsGetVersion();
unsigned xmsVersionMajor();
unsigned xmsVersionMinor();
const char* xmsVersionText();
dos::FarPtr xmsInit(); // the driver entry, or null without a usable driver

uint16_t xmsFreeTotalKb();
uint16_t xmsLargestFreeKb();
uint16_t xmsAlloc(uint16_t kb);     // a handle, 0 on failure
uint8_t xmsFree(uint16_t handle);   // 0, or the driver's error code
int xmsMove(uint32_t length, uint16_t srcHandle, uint32_t srcOffset, uint16_t dstHandle, uint32_t dstOffset);
uint32_t xmsLock(uint16_t handle);  // the block's linear address, 0 on failure
int xmsUnlock(uint16_t handle);
int xmsLockCount(uint16_t handle);  // -1 on failure
int xmsFreeHandles(uint16_t handle); // -1 on failure
uint16_t xmsBlockSizeKb(uint16_t handle); // 0 on failure
int xmsResize(uint16_t handle, uint16_t kb);

int xmsCopy(uint16_t dstHandle, uint32_t dstOffset, uint16_t srcHandle, uint32_t srcOffset, uint32_t length);
int xmsStore(uint16_t handle, uint32_t offsetInBlock, dos::FarPtr conventionalSource, uint32_t length);
int xmsLoad(dos::FarPtr conventionalDest, uint16_t handle, uint32_t offsetInBlock, uint32_t length);
int xmsCopyConventional(dos::FarPtr dst, dos::FarPtr src, uint32_t length);

// One byte of a block, through a 2-byte move. xmsPutByte returns 1 when the byte holds the
// value after it (nothing is stored when it already did), 0 when the byte cannot be reached;
// xmsGetByte returns 0 for a byte it cannot reach.
int xmsPutByte(uint16_t handle, uint32_t offset, uint8_t value);
uint8_t xmsGetByte(uint16_t handle, uint32_t offset);

// Forgets the driver and the heap cells. A program never needs it; code that outlives the
// machine it ran on (the tests) does.
void xmsReset();
