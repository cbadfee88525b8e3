// morvel_fontgen SOURCE ASCENT HEIGHT OUTPUT [FALLBACK [RAISE]]
// Writes the graphics driver's font file for one text size from a PCF bitmap font, taking the
// characters it lacks from the fallback font, with the letters RAISE rows above the baseline.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tools/fontgen/FontBuilder.h"
#include "tools/fontgen/PcfFont.h"

namespace {

// Accepts a whole decimal string from 0 to 255 and leaves value untouched on failure. "12" stores
// 12, while "", "12px" and "256" return false. A number too big for long is clamped by strtol to
// its largest value, which the range test then rejects.
bool number(const char* text, int& value) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < 0 || v > 255) return false;
    value = int(v);
    return true;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open ends up here too, because writing to an unopened stream sets its fail state.
    return bool(out);
}

} // namespace

int main(int argc, char** argv) {
    fontgen::CellShape shape;
    if (argc < 5 || argc > 7 || !number(argv[2], shape.ascent) || !number(argv[3], shape.height) ||
        (argc == 7 && !number(argv[6], shape.raise))) {
        std::fprintf(stderr, "usage: morvel_fontgen SOURCE.pcf[.gz] ASCENT HEIGHT OUTPUT [FALLBACK.pcf[.gz] [RAISE]]\n");
        return 2;
    }
    fontgen::PcfFont font, fallback;
    std::string error;
    std::vector<uint8_t> file;
    const bool withFallback = argc >= 6;
    if (!fontgen::readPcf(argv[1], font, error) || (withFallback && !fontgen::readPcf(argv[5], fallback, error)) ||
        !fontgen::buildFontFile(font, withFallback ? &fallback : nullptr, shape, file, error)) {
        std::fprintf(stderr, "morvel_fontgen: %s\n", error.c_str());
        return 1;
    }
    if (!writeFile(argv[4], file)) {
        std::fprintf(stderr, "morvel_fontgen: cannot write %s\n", argv[4]);
        return 1;
    }
    return 0;
}
