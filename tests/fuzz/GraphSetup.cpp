/*
 * Runs the graphics driver in-process: parameters go into one static mailbox, the interrupt
 * handler is called directly, and answers and frame buffer are read back. startDriver must come
 * first, then freshScreen for each input; a request is resetParameters, pushDecoded per argument,
 * request, then answer if it has one.
 */
#include "tests/fuzz/GraphSetup.h"

#include <algorithm>
#include <cstring>

#include "env/graph/Dispatch.h"
#include "env/graph/Fonts.h"
#include "env/graph/SavedArea.h"
#include "lib/XmsLibrary.h"
#include "platform/Video.h"
#include "protocol/Mailbox.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/MachineSetup.h"

namespace fuzz {

namespace {
morvel::Mailbox mailbox;
} // namespace

void startDriver() {
    powerOn(MORVEL_FUZZ_DRIVE);
    FUZZ_CHECK(!xmsInit().isNull());
    graph::prepareSavedAreas();
    morvel::useMailbox(&mailbox);
    morvel::useTextRule(morvel::TextRule::PastZero);
    FUZZ_CHECK(dos::setVideoMode(dos::VideoMode::Svga640x480x256));
    // Fonts come from the current directory, the driver's folder.
    FUZZ_CHECK(graph::loadFonts());
}

void freshScreen(bool sixteenColours) {
    FUZZ_CHECK(dos::setVideoMode(sixteenColours ? dos::VideoMode::Vga640x480x16 : dos::VideoMode::Svga640x480x256));
    graph::resetViewport();
    // Zeroing the block also zeroes its cursor, so the cursor must be reset afterwards, before
    // anything is pushed.
    std::memset(&mailbox, 0, sizeof mailbox);
    morvel::resetCursor();
}

void pushDecoded(uint16_t value) {
    // 1000 becomes 3 and 235, as 3 * 255 + 235. The cap at 255 keeps the high digit in its byte:
    // 65280 becomes 255 and 255.
    const uint8_t high = uint8_t(value / 255 > 255 ? 255 : value / 255);
    const auto low = uint8_t(value - 255 * high);
    uint8_t* bytes = reinterpret_cast<uint8_t*>(&mailbox);
    bytes[mailbox.cursor] = high;
    bytes[mailbox.cursor + 1] = low;
    mailbox.cursor = uint8_t(mailbox.cursor + 2);
}

void resetParameters() { morvel::resetCursor(); }

void request(morvel::GfxOp op) {
    mailbox.code = uint8_t(op);
    dos::Registers registers{};
    graph::driverInterrupt(registers);
}

uint16_t answer() {
    // The answer stands where the first parameter was, so the cursor goes back before the pop.
    morvel::resetCursor();
    return morvel::popValue();
}

std::vector<uint8_t> screen() {
    const uint8_t* pixels = dos::frameBuffer();
    return std::vector<uint8_t>(pixels, pixels + size_t(dos::screenWidth()) * size_t(dos::screenHeight()));
}

// `before` must come from screen() in the same video mode, since the current width and height
// index it.
bool sameOutside(const std::vector<uint8_t>& before, const graph::Rect& area) {
    const uint8_t* now = dos::frameBuffer();
    const int width = dos::screenWidth(), height = dos::screenHeight();
    for (int y = 0; y < height; ++y) {
        const uint8_t* a = before.data() + size_t(y) * size_t(width);
        const uint8_t* b = now + size_t(y) * size_t(width);
        if (y < area.top || y > area.bottom || area.empty()) {
            if (std::memcmp(a, b, size_t(width)) != 0) return false;
            continue;
        }
        // The row left of the area and right of it.
        const int left = std::clamp(area.left, 0, width), right = std::clamp(area.right + 1, 0, width);
        // Both edges of the area belong to it: left 10 and right 20 compare columns 0 to 9 and 21
        // onwards. Clamping keeps both lengths within the row when the area reaches off the
        // screen.
        if (std::memcmp(a, b, size_t(left)) != 0) return false;
        if (std::memcmp(a + right, b + right, size_t(width - right)) != 0) return false;
    }
    return true;
}

} // namespace fuzz
