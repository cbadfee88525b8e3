#pragma once
// The XMS manager: installation check and entry through the multiplex interrupt 2Fh
// (4300h, 4310h), and functions 00h and 08h to 0Fh of XMS 3.0.
// Blocks live in one storage area above the HMA, handed out first-fit in kilobytes.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>
#include "platform/FarPtr.h"
#include "platform/Interrupts.h"
#include "platform/Xms.h"

namespace host {

class Memory;
class Vectors;

using XmsError = dos::XmsError;
using XmsFunction = dos::XmsFunction;
using XmsMove = dos::XmsMove;

class XmsManager {
public:
    static constexpr uint16_t VERSION = 0x0300;        // XMS version, BCD
    static constexpr uint16_t REVISION = 0x0110;       // this driver's revision, BCD
    static constexpr uint32_t STORAGE_BASE = 0x110000; // linear address of the storage, above the HMA
    static constexpr uint32_t MAX_KB = 0xFFFF;         // sizes travel in 16-bit registers
    static constexpr unsigned MAX_HANDLES = 128;
    // Numbers 1..LAST_HANDLE. Handles cross the mailbox as values, whose encoding carries 0 to
    // 32767 exactly but not every number above.
    static constexpr uint16_t LAST_HANDLE = 0x7FFF;
    static constexpr unsigned MAX_LOCKS = 255;
    static constexpr uint32_t KB = 1024;

    XmsManager(uint32_t kilobytes, Memory& memory);

    // Hooks the multiplex interrupt (keeping the previous handler for other functions).
    void install(Vectors& vectors);
    dos::FarPtr entry() const { return entry_; }

    // The XMS entry point: AH is the function, results in AX, BX, DX as the standard says.
    void call(dos::Registers& regs);
    void multiplex(dos::Registers& regs);

    // For tests and the machine's own checks.
    uint32_t totalKb() const { return totalKb_; }
    uint32_t freeKb() const;
    uint32_t largestFreeKb() const;
    unsigned liveHandles() const;
    struct HandleRecord {
        uint16_t handle;
        uint32_t sizeKb;
        unsigned locks;
    };
    std::vector<HandleRecord> handleList() const; // by number
    // Null for a handle that names no block; a 0-KB block gives a pointer to no bytes.
    const uint8_t* blockBytes(uint16_t handle) const;
    uint64_t moveCount() const { return moves_; }     // successful calls of function 0Bh
    uint64_t callCount() const { return calls_; }     // calls of the entry, any function
    void setRevision(uint16_t revision) { revision_ = revision; }

private:
    struct Block {
        uint32_t startKb = 0; // in the storage; meaningless while sizeKb is 0
        uint32_t sizeKb = 0;
        unsigned locks = 0;
    };
    // What a function hands back besides AX; written to the registers in one place.
    struct Reply {
        uint16_t ax = 1;
        std::optional<uint16_t> bx, dx;
        std::optional<uint8_t> bl;
    };
    // One side of a move: where its bytes are once checked.
    struct Side {
        uint16_t handle;
        uint32_t offset;
        XmsError badHandle, badOffset;
    };

    static XmsError getVersion(XmsManager& xms, const dos::Registers& in, Reply& out);
    static XmsError queryFree(XmsManager& xms, const dos::Registers& in, Reply& out);
    static XmsError allocate(XmsManager& xms, const dos::Registers& in, Reply& out);
    static XmsError freeBlock(XmsManager& xms, const dos::Registers& in, Reply& out);
    static XmsError move(XmsManager& xms, const dos::Registers& in, Reply& out);
    static XmsError lock(XmsManager& xms, const dos::Registers& in, Reply& out);
    static XmsError unlock(XmsManager& xms, const dos::Registers& in, Reply& out);
    static XmsError handleInfo(XmsManager& xms, const dos::Registers& in, Reply& out);
    static XmsError resize(XmsManager& xms, const dos::Registers& in, Reply& out);
    static void write(XmsError error, const Reply& reply, dos::Registers& regs);

    static void multiplexHandler(dos::Registers& regs);
    static void entryHandler(dos::Registers& regs);

    Block* find(uint16_t handle);
    const Block* find(uint16_t handle) const;
    std::optional<uint16_t> takeHandle();
    void releaseHandle(uint16_t handle);
    // First fit among the blocks other than `ignore`.
    std::optional<uint32_t> firstFit(uint32_t sizeKb, const Block* ignore = nullptr) const;
    uint32_t gapAfter(const Block& block) const;
    std::vector<const Block*> placedBlocks(const Block* ignore) const; // by start
    uint8_t* storageAt(uint32_t startKb); // null when the storage cannot be had
    // Makes [startKb, startKb + sizeKb), a new or grown part of a block, read as zeros; false
    // when the storage cannot be had.
    bool clear(uint32_t startKb, uint32_t sizeKb);
    XmsError resolve(const Side& side, uint32_t length, uint8_t*& bytes);

    uint32_t totalKb_;
    Memory& memory_;
    Vectors* vectors_ = nullptr;
    dos::FarPtr entry_{};
    dos::FarPtr previousMultiplex_{};
    // The storage is address space reserved from the host on the first block that needs bytes;
    // the host supplies its pages as zeros when they are first touched, so a boot pays only for
    // what blocks use. Storage from untouchedKb_ on has never been part of a block and still
    // reads as zeros.
    struct Unmap {
        size_t bytes;
        void operator()(uint8_t* storage) const;
    };
    std::unique_ptr<uint8_t, Unmap> storage_;
    uint32_t untouchedKb_ = 0;
    std::map<uint16_t, Block> blocks_;
    uint32_t nextFresh_ = 1;           // the next number never handed out
    std::deque<uint16_t> freed_;       // freed numbers, oldest first
    uint16_t revision_ = REVISION;
    uint64_t moves_ = 0;
    uint64_t calls_ = 0;
};

} // namespace host
