#pragma once
// The kernel's pointer shapes as the generator holds them, and their file layout: ten shapes
// of 627 bytes (25 x 25 pixels column by column, hot-spot x, hot-spot y), zeros to 7,168.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "protocol/SharedRecord.h"

namespace pointergen {

constexpr int SHAPE_SIZE = 25;
constexpr int SHAPE_COUNT = 10;
constexpr uint8_t TRANSPARENT = 199;
constexpr size_t HOT_X_BYTE = size_t(SHAPE_SIZE) * SHAPE_SIZE;
constexpr size_t HOT_Y_BYTE = HOT_X_BYTE + 1;
constexpr size_t SHAPE_BYTES = morvel::POINTER_SHAPE_BYTES;
constexpr size_t FILE_BYTES = morvel::POINTER_FILE_BYTES;
static_assert(HOT_Y_BYTE + 1 == SHAPE_BYTES);
static_assert(SHAPE_BYTES * SHAPE_COUNT <= FILE_BYTES);

struct PointerShape {
    std::array<std::array<uint8_t, SHAPE_SIZE>, SHAPE_SIZE> pixels{}; // [row][column]
    uint8_t hotX = 0;
    uint8_t hotY = 0;
};

struct PointerShapes {
    std::array<PointerShape, SHAPE_COUNT> shapes{};
};

// The shapes file: shape n from byte SHAPE_BYTES * n, pixel (dx, dy) at byte dx * 25 + dy.
std::vector<uint8_t> pointerFileBytes(const PointerShapes& set);

} // namespace pointergen
