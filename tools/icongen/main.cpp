// morvel_icongen SOURCE OUTPUT
// Writes a program's 16 x 16 icon file from its ASCII-art source.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/icongen/IconSource.h"

int main(int argc, char** argv) {
    // Wrong usage exits with 2, and a failure to read, parse or write with 1.
    if (argc != 3) {
        std::fprintf(stderr, "usage: morvel_icongen SOURCE OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "morvel_icongen: cannot read %s\n", argv[1]);
        return 1;
    }
    icongen::Icon icon;
    std::string error;
    // The source is parsed in full before the output is opened with trunc, so a bad source leaves
    // an existing icon file as it was.
    if (!icongen::readIconSource(in, icon, error)) {
        std::fprintf(stderr, "morvel_icongen: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    const std::vector<uint8_t> bytes = icongen::iconFileBytes(icon);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // One test covers both a failed open and a failed write, as either leaves the stream in a fail
    // state.
    if (!out) {
        std::fprintf(stderr, "morvel_icongen: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
