// Every text the shell's programs draw, in the places they draw it, at every screen mode: each
// program is started after the desktop and led through what it shows (every tip, every page
// of the information window, every tab), and every text the graphics driver is asked to draw
// is laid out with the driver's own font files. A glyph whose ink is cut by the clip rectangle
// it is drawn in (a label, a panel, a button) or by the screen's edge fails the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "apps/didyou/Tips.h"
#include "apps/sysinfo/InfoPages.h"
#include "env/graph/FontFile.h"
#include "tests/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using testing_support::readFile;

struct Mode {
    const char* name;
    int width, height;
};
const Mode MODES[] = {{"640x480x256", 640, 480}, {"800x600x256", 800, 600}, {"1024x768x256", 1024, 768},
                      {"640x480x16", 640, 480}};

// One face of the driver: advances and the ink box of every character.
struct Face {
    int ascent = 0;
    int width[256] = {};
    int inkLeft[256], inkRight[256], inkTop[256], inkBottom[256]; // inkLeft > inkRight: no ink
};

bool loadFace(const fs::path& file, Face& face) {
    const std::string bytes = readFile(file);
    graph::FontFileHeader h;
    if (bytes.size() < sizeof h) return false;
    std::memcpy(&h, bytes.data(), sizeof h);
    if (bytes.size() < graph::fontFileBytes(h)) return false;
    face.ascent = h.ascent;
    for (int c = 0; c < 256; ++c) {
        face.width[c] = h.widths[c];
        face.inkLeft[c] = face.inkTop[c] = 1000;
        face.inkRight[c] = face.inkBottom[c] = -1000;
        const auto* glyph = reinterpret_cast<const uint8_t*>(bytes.data()) + sizeof h + size_t(c) * graph::fontGlyphBytes(h);
        for (int row = 0; row < h.height; ++row)
            for (int col = 0; col < h.widths[c]; ++col) {
                if (!(glyph[row * h.bytesPerRow + col / 8] & (0x80 >> (col % 8)))) continue;
                face.inkLeft[c] = std::min(face.inkLeft[c], col);
                face.inkRight[c] = std::max(face.inkRight[c], col);
                face.inkTop[c] = std::min(face.inkTop[c], row - h.ascent);
                face.inkBottom[c] = std::max(face.inkBottom[c], row - h.ascent);
            }
    }
    return true;
}

int textWidth(const Face& f, const std::string& text) {
    int w = 0;
    for (unsigned char c : text) w += f.width[c];
    return w;
}

// The values of a driver request as the trace shows its bytes: pairs read as first * 255 +
// second, modulo 65536, signed.
int value(const std::vector<uint8_t>& b, size_t at) { return int(int16_t(uint16_t((b[at] * 255 + b[at + 1]) % 65536))); }

struct Request {
    int op = 0;
    std::vector<uint8_t> bytes;
};

// The requests the driver received, in order: the trace's "> 0xa0 code=N target=0xa0 in=..." lines.
std::vector<Request> driverRequests(const std::string& trace) {
    std::vector<Request> out;
    std::istringstream lines(trace);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t at = line.find("> 0xa0 code=");
        if (at == std::string::npos || line.find("target=0xa0 in=") == std::string::npos) continue;
        Request r;
        r.op = std::stoi(line.substr(at + 12));
        std::istringstream hex(line.substr(line.find(" in=") + 4, line.find(" |") - line.find(" in=") - 4));
        std::string byte;
        while (hex >> byte) r.bytes.push_back(uint8_t(std::stoi(byte, nullptr, 16)));
        out.push_back(r);
    }
    return out;
}

struct Rect {
    int left, top, right, bottom;
};

// What the texts of a run did: the texts drawn, and one line for each cut glyph.
struct Fit {
    std::set<std::string> texts;
    std::vector<std::string> cuts;
};

Fit checkTexts(const std::vector<Request>& requests, const Face faces[2], const Mode& mode) {
    Fit fit;
    const Rect screen{0, 0, mode.width - 1, mode.height - 1};
    Rect clip = screen;
    int originX = 0, originY = 0;
    for (const Request& r : requests) {
        if (r.op == 13 && r.bytes.size() >= 10) { // viewport: corners, clip flag
            originX = value(r.bytes, 0);
            originY = value(r.bytes, 2);
            clip = value(r.bytes, 8) == 1 ? Rect{originX, originY, value(r.bytes, 4), value(r.bytes, 6)} : screen;
        } else if (r.op == 15) {
            originX = originY = 0;
            clip = screen;
        } else if (r.op == 20 && r.bytes.size() >= 8) {
            const size_t end = std::find(r.bytes.begin() + 4, r.bytes.end(), 0) - r.bytes.begin();
            const std::string text(r.bytes.begin() + 4, r.bytes.begin() + long(end));
            const Face& f = faces[value(r.bytes, r.bytes.size() - 2) <= 1 ? 0 : 1];
            fit.texts.insert(text);
            int x = originX + value(r.bytes, 0);
            const int y = originY + value(r.bytes, 2);
            for (unsigned char c : text) {
                const bool ink = f.inkLeft[c] <= f.inkRight[c];
                if (ink && (x + f.inkLeft[c] < clip.left || x + f.inkRight[c] > clip.right ||
                            y + f.inkTop[c] < clip.top || y + f.inkBottom[c] > clip.bottom))
                    fit.cuts.push_back("'" + std::string(1, char(c)) + "' of \"" + text + "\" at (" + std::to_string(x) +
                                       ", " + std::to_string(y) + ") in (" + std::to_string(clip.left) + ", " +
                                       std::to_string(clip.top) + ")-(" + std::to_string(clip.right) + ", " +
                                       std::to_string(clip.bottom) + ")");
                x += f.width[c];
            }
        }
    }
    return fit;
}

std::string clickAt(int x, int y) { return "click " + std::to_string(x) + " " + std::to_string(y) + "\nwait 40\n"; }

// A window of the given size is centred as the window library centres it.
int centredX(const Mode& m, int w) { return (m.width - 1) / 2 - w / 2; }
int centredY(const Mode& m, int h) { return (m.height - 1) / 2 - h / 2 - 50; }

struct Program {
    const char* name; // its folder and file under PROGRAMS
    std::string (*visit)(const Mode&, const Face&);
};

std::string noVisit(const Mode&, const Face&) { return "wait 200\n"; }

std::string didYouVisit(const Mode& m, const Face&) {
    const int x = centredX(m, 375), y = centredY(m, 188);
    std::string s = "wait 100\n";
    for (int i = 0; i < 16; ++i) s += clickAt(x + 240 + 30, y + 154 + 10); // Next
    return s;
}

std::string sysInfoVisit(const Mode&, const Face&) {
    // A page is five rows of 321 steps, one step every 50 slices: all eight pages and the first again.
    return "wait 1700000\n";
}

std::string gfxSetVisit(const Mode& m, const Face& small) {
    const int stripX = centredX(m, 350) + 15, stripY = centredY(m, 300) + 40;
    std::string s = "wait 100\n";
    int left = 5; // the tabs' row, as the strip lays it out
    for (const char* caption : {"Global", "Background", "Colors", "Screensaver"}) {
        const int w = textWidth(small, caption);
        s += clickAt(stripX + left + w / 2, stripY + 8);
        left += w + 27;
    }
    return s;
}

const Program PROGRAMS[] = {
    {"DIDYOU", didYouVisit}, {"SYSINFO", sysInfoVisit}, {"GFXSET", gfxSetVisit},
    {"CHECKBOX", noVisit},   {"BUTTON", noVisit},       {"SLIDER", noVisit},
};

class TextFit : public ::testing::TestWithParam<std::tuple<Mode, Program>> {
protected:
    void SetUp() override {
        const auto& [mode, program] = GetParam();
        dir = testing_support::folderWithDrive(std::string("text-fit-") + program.name + "-" + mode.name);
        drive = dir / "drive";
        const fs::path graph = drive / "MORVEL" / "DATA" / "DRIVERS" / "GRAPH";
        ASSERT_TRUE(loadFace(graph / graph::FONT_FILE_SMALL, faces[0]));
        ASSERT_TRUE(loadFace(graph / graph::FONT_FILE_LARGE, faces[1]));
        const fs::path reg = drive / "MORVEL" / "DATA" / "MORVEL.REG";
        std::string text = readFile(reg);
        const std::string resolution = ",Resolution,= 640x480x256,", autoRun = ",AutoRun,= ";
        ASSERT_NE(text.find(resolution), std::string::npos);
        text.replace(text.find(resolution), resolution.size(), ",Resolution,= " + std::string(mode.name) + ",");
        ASSERT_NE(text.find(autoRun), std::string::npos);
        text.insert(text.find(autoRun) + autoRun.size(),
                    std::string("PROGRAMS\\") + program.name + "\\" + program.name + ".EXE");
        testing_support::writeFile(reg, text);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }
    Fit run(const std::string& visit) {
        const Mode& m = std::get<0>(GetParam());
        // Boot, the welcome box closed, the visit, and the shut-down question answered.
        const std::string script = "wait 50\nkey enter\nwait 20\n" + visit + clickAt(m.width - 40, m.height - 14) +
                                   "key enter\nwait 50\n";
        testing_support::writeFile(dir / "run.scr", script);
        const int status = testing_support::runMorvel({"--headless", "--drive", drive.string(), "--script",
                                                       (dir / "run.scr").string(), "--trace", (dir / "trace.txt").string()},
                                                      dir);
        EXPECT_EQ(status, 0) << readFile(dir / "stderr.txt");
        return checkTexts(driverRequests(readFile(dir / "trace.txt")), faces, m);
    }

    fs::path dir, drive;
    Face faces[2];
};

TEST_P(TextFit, NoGlyphIsCutByItsRoom) {
    const auto& [mode, program] = GetParam();
    const Fit fit = run(program.visit(mode, faces[0]));
    for (const std::string& cut : fit.cuts) {
        // The slider example shows its read-outs with the text line's default text, clipped to
        // their 39-pixel fields, from its set-up until its first slice gives them their values.
        const bool defaultReadout = std::string(program.name) == "SLIDER" &&
                                    cut.find(" of \"Adjustable Textline\" ") != std::string::npos;
        if (!defaultReadout) ADD_FAILURE() << cut;
    }
    // The visit showed what the program has to show.
    if (std::string(program.name) == "DIDYOU")
        for (int tip = 0; tip < morvel::didyou::TIP_COUNT; ++tip)
            for (int line = 0; line < morvel::didyou::TIP_LINES; ++line) {
                const std::string text = morvel::didyou::tipLine(tip, line);
                EXPECT_TRUE(text.empty() || fit.texts.count(text)) << "tip " << tip << " never drawn: " << text;
            }
    if (std::string(program.name) == "SYSINFO")
        for (int page = 1; page <= morvel::sysinfo::PAGE_COUNT; ++page)
            for (int line = 0; line < morvel::sysinfo::PAGE_LINES; ++line) {
                const std::string text = morvel::sysinfo::pageLine(page, line);
                EXPECT_TRUE(text.empty() || fit.texts.count(text)) << "page " << page << " never drawn: " << text;
            }
    if (std::string(program.name) == "GFXSET") {
        for (const char* page : {"Driver Information", "Pick from the palette", "Colors Keys", "When it runs"})
            EXPECT_TRUE(fit.texts.count(page)) << "a page never drawn: " << page;
    }
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<Mode, Program>>& info) {
    std::string name = std::string(std::get<1>(info.param).name) + "_" + std::get<0>(info.param).name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryProgramAtEveryMode, TextFit,
                         ::testing::Combine(::testing::ValuesIn(MODES), ::testing::ValuesIn(PROGRAMS)), caseName);

} // namespace
