/*
 * Writes a frame of palette indices to disk as an 8-bit indexed PNG. writeIndexedPng checks its
 * arguments, opens the file and gathers the handle, the pixels, the converted palette and a
 * one-row buffer in a PngWrite. encode then runs libpng over that record and reports failure as
 * false. writeIndexedPng closes the file in either case, and removes a regular file when encoding
 * or closing failed.
 */
#include "host/machine/Screenshot.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "host/machine/ArgbPalette.h"

namespace host {

namespace {

constexpr int FULL_PALETTE = 256;
constexpr int SIXTEEN_COLOURS = 16;
constexpr uint8_t LOW_NIBBLE = 0x0F;
constexpr int BIT_DEPTH = 8;

std::vector<png_color> paletteOf(const dos::DacEntry* dac, int colours) {
    std::vector<png_color> palette(static_cast<size_t>(colours));
    for (int i = 0; i < colours; ++i)
        palette[size_t(i)] = {ArgbPalette::widen(dac[i].red), ArgbPalette::widen(dac[i].green),
                              ArgbPalette::widen(dac[i].blue)};
    return palette;
}

// Everything libpng touches after setjmp lives outside the function that calls it.
struct PngWrite {
    std::FILE* file;
    const uint8_t* pixels;
    int width, height, colours;
    std::vector<png_color> palette;
    std::vector<png_byte> row;
};

// libpng reports an error by jumping back to the setjmp below, which then returns nonzero, so a
// failure in a later call ends in the same cleanup and a false result.
bool encode(PngWrite& w) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, w.file);
    png_set_IHDR(png, info, png_uint_32(w.width), png_uint_32(w.height), BIT_DEPTH, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, w.palette.data(), w.colours);
    png_write_info(png, info);
    // With 16 colours the PNG palette holds entries 0 to 15, so an index must stay below 16: a
    // pixel of 0x1F is written as 0x0F. With 256 colours the mask 0xFF changes nothing.
    const uint8_t mask = w.colours == SIXTEEN_COLOURS ? LOW_NIBBLE : 0xFF;
    for (int y = 0; y < w.height; ++y) {
        const uint8_t* source = w.pixels + size_t(y) * size_t(w.width);
        for (int x = 0; x < w.width; ++x) w.row[size_t(x)] = png_byte(source[x] & mask);
        png_write_row(png, w.row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool writeIndexedPng(const std::string& path, const uint8_t* pixels, int width, int height,
                     const dos::DacEntry* dac, int colours) {
    if (pixels == nullptr || dac == nullptr || width <= 0 || height <= 0) return false;
    if (colours != FULL_PALETTE && colours != SIXTEEN_COLOURS) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    PngWrite w{file, pixels, width, height, colours, paletteOf(dac, colours), std::vector<png_byte>(size_t(width))};
    bool ok = encode(w);
    // fclose stands first in the expression so that the file is closed even when encoding failed;
    // buffered bytes that cannot be written out then count as a failure too.
    ok = std::fclose(file) == 0 && ok;
    // A half-written picture goes; a device or a pipe named as the file stays.
    std::error_code ec;
    if (!ok && std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::regular)
        std::filesystem::remove(path, ec);
    return ok;
}

} // namespace host
