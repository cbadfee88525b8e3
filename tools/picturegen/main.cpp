// morvel_picturegen OUT: writes the Did You Know picture (DYKNOW.RAW) to OUT.
#include <cstdio>
#include <fstream>

#include "tools/picturegen/PictureScene.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.RAW\n", argv[0]);
        return 2;
    }
    const std::vector<uint8_t> pixels = picturegen::lightBulb();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    // Binary mode keeps bytes from being translated as line endings, so the picture stays at 150 *
    // 119 = 17,850 bytes.
    out.write(reinterpret_cast<const char*>(pixels.data()), std::streamsize(pixels.size()));
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
