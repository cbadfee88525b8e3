// The graphics driver's text requests, in both text rules, among viewports and drawing: each
// request's parameter bytes come from the input as a program's mailbox would hold them.
// Nothing is drawn outside the clipping area, and a text only in the room that its width
// request answers.
// Input: one byte choosing the mode, then requests: a byte choosing the operation, a count
// and that many parameter bytes from byte 2 of the mailbox on.
#include <algorithm>
#include <cstring>
#include <string>

#include "env/graph/Canvas.h"
#include "env/graph/Fonts.h"
#include "platform/Video.h"
#include "protocol/Mailbox.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/GraphSetup.h"

using morvel::GfxOp;

namespace {

constexpr GfxOp OPERATIONS[] = {GfxOp::Text, GfxOp::TextWidth, GfxOp::SetViewport, GfxOp::ResetViewport,
                                GfxOp::Line, GfxOp::Bar, GfxOp::Rectangle, GfxOp::PutPixel};
constexpr int GLYPH_ROWS = 32; // no face is taller
constexpr uint8_t TEXT_AT = 6;  // behind the two coordinates

int coordinate() { return int16_t(morvel::popValue()); }

// The columns and rows a text request may draw in: from x, as wide as the wider of the two
// readings of its size, and a glyph's height around the baseline.
graph::Rect textRoom() {
    morvel::resetCursor();
    const int x = coordinate(), y = coordinate();
    morvel::Mailbox* m = morvel::currentMailbox();
    m->cursor = TEXT_AT;
    const morvel::MailText text = morvel::popString();
    const uint8_t behind = m->cursor;
    int width = 0;
    for (uint8_t at : {behind, uint8_t(behind - 1)}) {
        m->cursor = uint8_t(at + 4); // the size behind the colour and the font
        width = std::max<int>(width, graph::textWidth(text, morvel::popValue()));
    }
    const graph::Point o = graph::origin();
    return graph::Rect{x + o.x, y + o.y - GLYPH_ROWS, x + o.x + width - 1, y + o.y + GLYPH_ROWS};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startDriver();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    fuzz::freshScreen(in.byte() & 1);
    morvel::Mailbox* m = morvel::currentMailbox();
    while (!in.empty()) {
        const GfxOp op = OPERATIONS[in.byte() % std::size(OPERATIONS)];
        const std::string parameters = in.take(std::min<size_t>(in.byte(), sizeof m->parameters));
        std::memcpy(m->parameters, parameters.data(), parameters.size());
        const graph::Rect room = op == GfxOp::Text ? textRoom() : graph::Rect{0, 0, 0x7fff, 0x7fff};
        const graph::Rect clip = graph::clipRect(graph::surface());
        const std::vector<uint8_t> before = fuzz::screen();
        fuzz::resetParameters();
        fuzz::request(op);
        FUZZ_CHECK(fuzz::sameOutside(before, graph::intersection(clip, room)));
    }
    return 0;
}
