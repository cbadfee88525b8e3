#pragma once
// The standard font, held (not read) in an extended-memory block of the kernel, and the
// system block that the same boot step creates with the home directory in it.
#include <cstdint>

namespace morvel::kernel {

constexpr uint32_t FONT_BLOCK_BYTES = 10240;
constexpr uint16_t FONT_BLOCK_KB = 10;
constexpr int FONT_TABLE_ROWS = 2;

struct FontRow {
    uint16_t handle;
    uint16_t bytes; // the file's length rounded up to even
};

// 1 on success, 0 when the font file cannot be opened (the blocks taken so far are freed).
int loadFont();
// Row 0 holds the standard font, row 1 stays empty; other numbers read as an empty row.
FontRow fontRow(int number);
uint16_t& fontBlock();

} // namespace morvel::kernel
