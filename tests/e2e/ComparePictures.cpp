// Compares two indexed screenshots pixel for pixel, apart from the rectangles it is told to
// leave out, and says where they differ:
//   morvel_compare_pictures GOT.png EXPECTED.png [--mask X1 Y1 X2 Y2]... [--diff FILE.png]
// Exit status 0 when they agree, 1 when they differ (with a line naming how many pixels, the
// rectangle they lie in and the first of them; FILE.png then shows them white), 2 when a
// picture cannot be read or the arguments are wrong.
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/Picture.h"

namespace {

struct Rect {
    int x1, y1, x2, y2;
    bool holds(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

bool number(const char* text, int& value) {
    const std::string s(text);
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && end == s.data() + s.size();
}

int usage() {
    std::fputs("usage: morvel_compare_pictures GOT.png EXPECTED.png [--mask X1 Y1 X2 Y2]... [--diff FILE.png]\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string gotPath = argv[1], expectedPath = argv[2];
    std::vector<Rect> masks;
    std::string diffPath;
    for (int i = 3; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--mask" && i + 4 < argc) {
            Rect r{};
            if (!number(argv[i + 1], r.x1) || !number(argv[i + 2], r.y1) || !number(argv[i + 3], r.x2) ||
                !number(argv[i + 4], r.y2))
                return usage();
            masks.push_back(r);
            i += 4;
        } else if (a == "--diff" && i + 1 < argc) {
            diffPath = argv[++i];
        } else {
            return usage();
        }
    }
    testing_support::Picture got, expected;
    for (auto [path, picture] : {std::pair{&gotPath, &got}, std::pair{&expectedPath, &expected}}) {
        if (!testing_support::readPng(*path, *picture)) {
            std::fprintf(stderr, "%s: not an indexed PNG that can be read\n", path->c_str());
            return 2;
        }
    }
    if (got.width != expected.width || got.height != expected.height) {
        std::printf("%s is %dx%d, %s is %dx%d\n", gotPath.c_str(), got.width, got.height, expectedPath.c_str(),
                    expected.width, expected.height);
        return 1;
    }
    if (!testing_support::samePalette(got, expected)) {
        std::printf("%s and %s have different palettes\n", gotPath.c_str(), expectedPath.c_str());
        return 1;
    }
    std::vector<uint8_t> marks(got.pixels.size(), 0);
    int differing = 0;
    Rect box{got.width, got.height, -1, -1};
    int firstX = 0, firstY = 0;
    for (int y = 0; y < got.height; ++y) {
        for (int x = 0; x < got.width; ++x) {
            bool masked = false;
            for (const Rect& m : masks) masked = masked || m.holds(x, y);
            if (masked || got.at(x, y) == expected.at(x, y)) continue;
            if (differing++ == 0) firstX = x, firstY = y;
            marks[size_t(y) * size_t(got.width) + size_t(x)] = 1;
            box = {std::min(box.x1, x), std::min(box.y1, y), std::max(box.x2, x), std::max(box.y2, y)};
        }
    }
    if (differing == 0) return 0;
    std::printf("%d pixels differ within (%d,%d)-(%d,%d), the first at (%d,%d): %d in %s, %d in %s\n", differing,
                box.x1, box.y1, box.x2, box.y2, firstX, firstY, got.at(firstX, firstY), gotPath.c_str(),
                expected.at(firstX, firstY), expectedPath.c_str());
    if (!diffPath.empty()) {
        const dos::DacEntry blackAndWhite[256] = {{0, 0, 0}, {63, 63, 63}};
        host::writeIndexedPng(diffPath, marks.data(), got.width, got.height, blackAndWhite, 256);
    }
    return 1;
}
