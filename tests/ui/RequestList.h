#pragma once
// The recording driver's requests as one line each, and a corner of its frame compared with a
// reference picture, for the tests of the clickable controls.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/machine/Screenshot.h"
#include "lib/GraphicsClient.h"
#include "tests/Picture.h"
#include "tests/ui/UiFixture.h"

namespace uitest {

// Gives the operation's name, its values in order, and for the two text operations the quoted
// string, as in "width 6 1 'Ab'". An operation without a case here shows its number, as in "op7
// 209 90 23", so expectations depend on which cases exist.
inline std::string describe(const GfxRequest& r) {
    std::string name;
    switch (morvel::GfxOp(r.op)) {
    case morvel::GfxOp::Bar: name = "bar"; break;
    case morvel::GfxOp::Line: name = "line"; break;
    case morvel::GfxOp::Rectangle: name = "rect"; break;
    case morvel::GfxOp::Text: name = "text"; break;
    case morvel::GfxOp::TextWidth: name = "width"; break;
    case morvel::GfxOp::SetViewport: name = "view"; break;
    case morvel::GfxOp::ResetViewport: name = "unview"; break;
    case morvel::GfxOp::SaveArea: name = "save"; break;
    case morvel::GfxOp::PutArea: name = "put"; break;
    case morvel::GfxOp::FreeArea: name = "free"; break;
    default: name = "op" + std::to_string(r.op); break;
    }
    for (int v : r.values) name += " " + std::to_string(v);
    if (r.op == uint8_t(morvel::GfxOp::Text) || r.op == uint8_t(morvel::GfxOp::TextWidth)) name += " '" + r.text + "'";
    return name;
}

inline std::vector<std::string> requestLines() {
    std::vector<std::string> out;
    for (const GfxRequest& r : driver().requests) out.push_back(describe(r));
    return out;
}

inline std::vector<uint8_t> kernelFunctions() {
    std::vector<uint8_t> out;
    for (const KernelCall& c : kernel().calls) out.push_back(c.function);
    return out;
}

// Must give exactly the format describe() gives a Line request, because tests compare the two as
// strings.
inline std::string line(int x1, int y1, int x2, int y2, int colour) {
    return "line " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) + " " +
           std::to_string(y2) + " " + std::to_string(colour);
}

// The driver's frame from (x, y), width x height, against tests/reference/NAME.png; "" when
// they agree.
inline std::string frameMatchesReference(int x, int y, int width, int height, const std::string& name) {
    std::vector<uint8_t> corner(size_t(width) * size_t(height));
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) corner[size_t(row * width + col)] = driver().at(x + col, y + row);
    // The generations' test binaries run side by side: each writes a file of its own.
    const std::filesystem::path got =
        std::filesystem::path(testing::TempDir()) / (name + "-" + std::to_string(::getpid()) + ".png");
    if (!host::writeIndexedPng(got.string(), corner.data(), width, height, driver().dac.data(), 256))
        return "cannot write " + got.string();
    const std::string difference = testing_support::compareWithReference(got, name);
    std::error_code ec;
    std::filesystem::remove(got, ec);
    return difference;
}

} // namespace uitest
