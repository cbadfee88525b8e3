#pragma once
// Conventional memory: the 640 KB arena and its DOS memory blocks. The vector table fills the
// first kilobyte, the DOS system area runs up to FIRST_SEGMENT, and programs get the rest.
// Every block is preceded by a one-paragraph control block, as DOS lays them out.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>
#include "platform/Errors.h"
#include "platform/FarPtr.h"

namespace host {

class Memory {
public:
    static constexpr uint16_t FIRST_SEGMENT = 0x0800; // first control block
    static constexpr uint16_t END_SEGMENT = 0xA000;   // 640 KB
    static constexpr uint16_t SYSTEM_OWNER = 0x0008;  // owner of blocks the machine allocates

    Memory();

    uint8_t* arena() { return arena_.data(); }
    // Null unless [address, address + length) lies in the arena.
    uint8_t* at(dos::FarPtr address, uint32_t length);
    uint8_t* atLinear(uint32_t linear, uint32_t length);

    dos::DosError allocate(uint16_t paragraphs, uint16_t owner, uint16_t& segment, uint16_t* largest);
    dos::DosError free(uint16_t segment);
    dos::DosError resize(uint16_t segment, uint16_t paragraphs, uint16_t* largest);

    uint16_t sizeOf(uint16_t segment) const;  // paragraphs; 0 when no block starts there
    uint16_t ownerOf(uint16_t segment) const; // 0 when no block starts there
    void setOwner(uint16_t segment, uint16_t owner);
    void freeOwnedBy(uint16_t owner);

    uint32_t freeBytes() const;
    uint32_t largestFreeBytes() const;
    uint16_t largestFreeParagraphs() const;
    size_t blockCount() const { return blocks_.size(); }
    struct BlockRecord {
        uint16_t segment, paragraphs, owner;
    };
    std::vector<BlockRecord> blockList() const; // by segment

    // Told about every block freed, before it goes (the program loader watches prefixes).
    std::function<void(uint16_t segment)> onFree;

private:
    struct Block {
        uint16_t paragraphs;
        uint16_t owner;
    };
    struct Gap {
        uint16_t start;      // first free paragraph
        uint32_t paragraphs; // free paragraphs, room for the control block included
    };
    std::vector<Gap> gaps() const;

    std::vector<uint8_t> arena_;
    std::map<uint16_t, Block> blocks_; // by segment (the control block sits one below)
};

} // namespace host
