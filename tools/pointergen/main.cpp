// morvel_pointergen SOURCE OUTPUT
// Writes the kernel's pointer shapes file from its ASCII-art source.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/pointergen/PointerShapes.h"
#include "tools/pointergen/ShapeSource.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: morvel_pointergen SOURCE OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    // Testing the stream here gives an unreadable file its own message, apart from errors in its
    // contents.
    if (!in) {
        std::fprintf(stderr, "morvel_pointergen: cannot read %s\n", argv[1]);
        return 1;
    }
    pointergen::PointerShapes shapes;
    std::string error;
    // The output is opened after this succeeds, so a rejected source does not truncate an existing
    // shapes file.
    if (!pointergen::readShapeSource(in, shapes, error)) {
        std::fprintf(stderr, "morvel_pointergen: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    std::vector<uint8_t> bytes = pointergen::pointerFileBytes(shapes);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open of the output is caught here as well, since the write then fails; both cases
    // exit with 1.
    if (!out) {
        std::fprintf(stderr, "morvel_pointergen: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
