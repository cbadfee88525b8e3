#pragma once
// A program icon as the generator holds it, its file layout, and its readable source
// (drive/icons/*.txt):
//   colour C N   the art character C stands for palette index N (199 is transparent)
//   icon         then 16 rows of 16 art characters, row 0 at the top
// Lines starting with ";" and blank lines outside the art are ignored. A source holds one icon.
#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace icongen {

constexpr int ICON_SIZE = 16;
constexpr size_t FILE_BYTES = size_t(ICON_SIZE) * ICON_SIZE;
constexpr uint8_t TRANSPARENT = 199;

struct Icon {
    std::array<std::array<uint8_t, ICON_SIZE>, ICON_SIZE> pixels{}; // [row][column]
};

// False with a message naming the line when the source is not one complete, valid icon.
bool readIconSource(std::istream& in, Icon& icon, std::string& error);

// The 256-byte icon file: pixel (column, row) at byte column * 16 + row.
std::vector<uint8_t> iconFileBytes(const Icon& icon);

} // namespace icongen
