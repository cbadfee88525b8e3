#pragma once
// Screenshots read back as palette indices, and their comparison with the reference pictures
// kept in tests/reference. MORVEL_UPDATE_REFERENCES=1 in the environment rewrites a reference
// from the picture a test got; otherwise a mismatch leaves NAME.got.png (what the test got) and
// NAME.diff.png (white where the indices differ) beside the reference.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/machine/Screenshot.h"

namespace testing_support {

struct Picture {
    int width = 0, height = 0, bitDepth = 0, colourType = 0;
    std::vector<png_color> palette;
    std::vector<uint8_t> pixels;
    uint8_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

namespace detail {

// libpng's state for one read, kept outside the function that calls setjmp.
struct PngRead {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::FILE* file = nullptr;
};

inline bool decodePng(PngRead& r, Picture& picture) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_init_io(r.png, r.file);
    png_read_info(r.png, r.info);
    picture.width = int(png_get_image_width(r.png, r.info));
    picture.height = int(png_get_image_height(r.png, r.info));
    picture.bitDepth = png_get_bit_depth(r.png, r.info);
    picture.colourType = png_get_color_type(r.png, r.info);
    if (picture.colourType != PNG_COLOR_TYPE_PALETTE || picture.bitDepth != 8) return false;
    png_colorp entries = nullptr;
    int count = 0;
    png_get_PLTE(r.png, r.info, &entries, &count);
    picture.palette.assign(entries, entries + count);
    picture.pixels.resize(size_t(picture.width) * size_t(picture.height));
    for (int y = 0; y < picture.height; ++y)
        png_read_row(r.png, picture.pixels.data() + size_t(y) * size_t(picture.width), nullptr);
    return true;
}

} // namespace detail

// An 8-bit palette PNG; false for anything else or a file that cannot be read.
inline bool readPng(const std::filesystem::path& path, Picture& picture) {
    detail::PngRead r;
    r.file = std::fopen(path.c_str(), "rb");
    if (r.file == nullptr) return false;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    r.info = r.png != nullptr ? png_create_info_struct(r.png) : nullptr;
    const bool ok = r.info != nullptr && detail::decodePng(r, picture);
    png_destroy_read_struct(&r.png, &r.info, nullptr);
    std::fclose(r.file);
    return ok;
}

inline bool samePalette(const Picture& a, const Picture& b) {
    if (a.palette.size() != b.palette.size()) return false;
    for (size_t i = 0; i < a.palette.size(); ++i)
        if (a.palette[i].red != b.palette[i].red || a.palette[i].green != b.palette[i].green ||
            a.palette[i].blue != b.palette[i].blue)
            return false;
    return true;
}

// Empty when the pictures agree in size, palette and every index; otherwise what differs.
inline std::string pictureDifference(const Picture& got, const Picture& expected) {
    if (got.width != expected.width || got.height != expected.height)
        return "size " + std::to_string(got.width) + "x" + std::to_string(got.height) + " instead of " +
               std::to_string(expected.width) + "x" + std::to_string(expected.height);
    if (!samePalette(got, expected)) return "the palettes differ";
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < got.pixels.size(); ++i)
        if (got.pixels[i] != expected.pixels[i] && differing++ == 0) first = i;
    if (differing == 0) return "";
    const int x = int(first % size_t(got.width)), y = int(first / size_t(got.width));
    return std::to_string(differing) + " pixels differ, the first at (" + std::to_string(x) + "," +
           std::to_string(y) + "): " + std::to_string(got.pixels[first]) + " instead of " +
           std::to_string(expected.pixels[first]);
}

// Compares the screenshot `got` with tests/reference/NAME.png; empty when they agree.
inline std::string compareWithReference(const std::filesystem::path& got, const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path reference = fs::path(MORVEL_SOURCE_DIR) / "tests" / "reference" / (name + ".png");
    if (std::getenv("MORVEL_UPDATE_REFERENCES") != nullptr)
        fs::copy_file(got, reference, fs::copy_options::overwrite_existing);
    Picture actual, expected;
    if (!readPng(got, actual)) return "no picture at " + got.string();
    if (!readPng(reference, expected)) return "no reference picture at " + reference.string();
    std::string difference = pictureDifference(actual, expected);
    if (difference.empty()) return "";
    const fs::path gotCopy = reference.parent_path() / (reference.stem().string() + ".got.png");
    const fs::path diff = reference.parent_path() / (reference.stem().string() + ".diff.png");
    fs::copy_file(got, gotCopy, fs::copy_options::overwrite_existing);
    if (actual.width == expected.width && actual.height == expected.height) {
        std::vector<uint8_t> marks(actual.pixels.size());
        for (size_t i = 0; i < marks.size(); ++i) marks[i] = actual.pixels[i] != expected.pixels[i] ? 1 : 0;
        const dos::DacEntry blackAndWhite[256] = {{0, 0, 0}, {63, 63, 63}};
        host::writeIndexedPng(diff.string(), marks.data(), actual.width, actual.height, blackAndWhite, 256);
    }
    return name + ": " + difference + " (see " + gotCopy.string() + " and " + diff.string() + ")";
}

} // namespace testing_support
