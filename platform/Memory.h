#pragma once
// Conventional memory: the 640 KB arena, DOS memory blocks (INT 21h 48h, 49h, 4Ah) and the
// running program's own heap, which lives inside its memory block.
#include <cstdint>
#include "platform/Errors.h"
#include "platform/FarPtr.h"

#pragma GCC visibility push(default)
namespace dos {

constexpr uint32_t CONVENTIONAL_BYTES = 640u * 1024u;
constexpr uint16_t PARAGRAPH = 16;

// The bytes at a far address, or nullptr unless [address, address + length) lies in the arena.
uint8_t* hostPointer(FarPtr address, uint32_t length);

template <class T>
T* farObject(FarPtr address) {
    return reinterpret_cast<T*>(hostPointer(address, sizeof(T)));
}

// INT 21h 48h: allocate a block; on failure `largest` receives the largest free block.
DosError allocateMemory(uint16_t paragraphs, uint16_t& segment, uint16_t* largest = nullptr);
// INT 21h 49h: free the block that starts at `segment`.
DosError freeMemory(uint16_t segment);
// INT 21h 4Ah: resize the block that starts at `segment`.
DosError resizeMemory(uint16_t segment, uint16_t paragraphs, uint16_t* largest = nullptr);

// Free conventional memory in bytes: all free blocks, and the largest one.
uint32_t freeConventionalBytes();
uint32_t largestFreeBlockBytes();

// The running program's heap (inside its own memory block, as a small-model runtime keeps
// it). Returns a null pointer when the heap has no room left. Blocks are never given back.
FarPtr farMalloc(uint16_t bytes);
// Bytes still free in the running program's heap.
uint32_t heapFreeBytes();

} // namespace dos
#pragma GCC visibility pop
