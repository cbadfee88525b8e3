// The graphics driver's saved areas: saves, puts and frees of areas it saved, of blocks whose
// bytes come from the input (records the driver never wrote) and of handles from the input.
// A put draws only inside the clipping area and from a block's own bytes; an area put back
// where it was saved leaves the screen as it was; a block that is no saved area is never
// freed by the driver.
// Input: one byte choosing the mode, then requests: a byte choosing the operation and the
// bytes of its arguments.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "env/graph/Canvas.h"
#include "env/graph/SavedArea.h"
#include "lib/XmsLibrary.h"
#include "platform/Memory.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/GraphSetup.h"

using morvel::GfxOp;

namespace {

constexpr uint16_t STAGE_BYTES = 8192;
constexpr size_t MAX_BLOCKS = 16;
dos::FarPtr stage;

struct Block {
    uint16_t handle;
    bool forged;
};
std::vector<Block> blocks;

uint16_t coordinate(fuzz::Input& in) { return in.word(); }

// A handle: one of this input's blocks, or any number.
uint16_t handleFrom(fuzz::Input& in) {
    const uint8_t pick = in.byte();
    if (pick < 0xf0 && !blocks.empty()) return blocks[pick % blocks.size()].handle;
    return in.word();
}

bool isForged(uint16_t handle) {
    for (const Block& b : blocks)
        if (b.handle == handle) return b.forged;
    return false;
}

void forget(uint16_t handle) {
    blocks.erase(std::remove_if(blocks.begin(), blocks.end(), [&](const Block& b) { return b.handle == handle; }),
                 blocks.end());
}

uint16_t save(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
    fuzz::resetParameters();
    for (uint16_t v : {x1, y1, x2, y2}) fuzz::pushDecoded(v);
    fuzz::request(GfxOp::SaveArea);
    const uint16_t handle = fuzz::answer();
    if (handle != 0) blocks.push_back({handle, false});
    return handle;
}

void put(uint16_t x, uint16_t y, uint16_t handle) {
    fuzz::resetParameters();
    for (uint16_t v : {x, y, handle}) fuzz::pushDecoded(v);
    const graph::Rect clip = graph::clipRect(graph::surface());
    const std::vector<uint8_t> before = fuzz::screen();
    fuzz::request(GfxOp::PutArea);
    FUZZ_CHECK(fuzz::sameOutside(before, clip));
}

// The magic number a block starts with, or 0 when it cannot be read.
uint16_t magicOf(uint16_t handle) {
    if (xmsBlockSizeKb(handle) == 0 || xmsLoad(stage, handle, 0, 2) != 1) return 0;
    uint16_t magic = 0;
    std::memcpy(&magic, dos::hostPointer(stage, 2), 2);
    return magic;
}

void release(uint16_t handle) {
    const uint16_t kb = xmsBlockSizeKb(handle);
    const bool foreign = isForged(handle) && magicOf(handle) != graph::SAVED_AREA_MAGIC;
    fuzz::resetParameters();
    fuzz::pushDecoded(handle);
    fuzz::request(GfxOp::FreeArea);
    if (foreign) FUZZ_CHECK(xmsBlockSizeKb(handle) == kb);
    if (xmsBlockSizeKb(handle) == 0) forget(handle);
}

// A block of 1 to 8 KB (room for the widest row) holding bytes from the input: a record the
// driver never wrote.
void forge(fuzz::Input& in) {
    const uint16_t kb = uint16_t(1 + in.byte() % 8);
    const std::string bytes = in.take(std::min<size_t>(in.word(), size_t(kb) * 1024));
    const uint16_t handle = xmsAlloc(kb);
    FUZZ_CHECK(handle != 0);
    blocks.push_back({handle, true});
    const uint32_t length = uint32_t(bytes.size() + 1) & ~1u;
    uint8_t* cell = dos::hostPointer(stage, STAGE_BYTES);
    std::memset(cell, 0, STAGE_BYTES);
    std::memcpy(cell, bytes.data(), bytes.size());
    if (length > 0) FUZZ_CHECK(xmsStore(handle, 0, stage, length) == 1);
}

// Saved and put back at the corner it was taken from: the screen stays as it was.
void saveAndPutBack(fuzz::Input& in) {
    const uint16_t x1 = coordinate(in), y1 = coordinate(in), x2 = coordinate(in), y2 = coordinate(in);
    const std::vector<uint8_t> before = fuzz::screen();
    const uint16_t handle = save(x1, y1, x2, y2);
    if (handle == 0) return;
    FUZZ_CHECK(fuzz::screen() == before);
    const int16_t left = std::min(int16_t(x1), int16_t(x2)), top = std::min(int16_t(y1), int16_t(y2));
    put(uint16_t(left), uint16_t(top), handle);
    FUZZ_CHECK(fuzz::screen() == before);
}

void draw(fuzz::Input& in) {
    fuzz::resetParameters();
    for (int i = 0; i < 4; ++i) fuzz::pushDecoded(coordinate(in));
    fuzz::pushDecoded(1);
    fuzz::pushDecoded(in.byte());
    fuzz::request(GfxOp::Bar);
}

void viewport(fuzz::Input& in) {
    fuzz::resetParameters();
    for (int i = 0; i < 4; ++i) fuzz::pushDecoded(coordinate(in));
    fuzz::pushDecoded(in.byte() & 1);
    fuzz::request(GfxOp::SetViewport);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startDriver();
    stage = dos::farMalloc(STAGE_BYTES);
    FUZZ_CHECK(!stage.isNull());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    fuzz::freshScreen(in.byte() & 1);
    while (!in.empty()) {
        switch (in.byte() % 7) {
        case 0:
            if (blocks.size() < MAX_BLOCKS) {
                const uint16_t x1 = coordinate(in), y1 = coordinate(in), x2 = coordinate(in), y2 = coordinate(in);
                save(x1, y1, x2, y2);
            }
            break;
        case 1: {
            const uint16_t x = coordinate(in), y = coordinate(in);
            put(x, y, handleFrom(in));
            break;
        }
        case 2: release(handleFrom(in)); break;
        case 3:
            if (blocks.size() < MAX_BLOCKS) forge(in);
            break;
        case 4:
            if (blocks.size() < MAX_BLOCKS) saveAndPutBack(in);
            break;
        case 5: draw(in); break;
        case 6: viewport(in); break;
        }
    }
    for (const Block& b : blocks) xmsFree(b.handle);
    blocks.clear();
    return 0;
}
