#pragma once
// Saved screen areas: plain XMS blocks, so that either the driver's free or a direct XMS
// free releases them. A block holds this header and then the pixels, row after row.
#include <cstddef>
#include <cstdint>

namespace graph {

constexpr uint16_t SAVED_AREA_MAGIC = 0x4153; // "SA"

struct [[gnu::packed]] SavedAreaHeader {
    uint16_t magic;
    uint16_t width;  // of the part that was on the screen
    uint16_t height;
    uint16_t skipX;  // from the requested corner to that part
    uint16_t skipY;
};
static_assert(sizeof(SavedAreaHeader) == 10);
static_assert(offsetof(SavedAreaHeader, width) == 2);
static_assert(offsetof(SavedAreaHeader, skipY) == 8);

// Takes the conventional staging buffer for the XMS moves from the program's heap; without
// it (or without XMS) saving answers 0.
void prepareSavedAreas();

uint16_t saveArea(int x1, int y1, int x2, int y2); // 0 when XMS refuses
void putArea(int x, int y, uint16_t handle);       // nothing for a block that is no saved area
void freeArea(uint16_t handle);

} // namespace graph
