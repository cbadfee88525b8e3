/*
 * Saves screen rectangles in XMS blocks and copies them back. saveArea writes a header and the
 * visible pixels through BlockWriter; putArea checks the header and streams the rows back through
 * BlockReader. Both go through one conventional staging buffer, so prepareSavedAreas has to run
 * first and one stream must be finished before the next begins. A saved block belongs to the
 * caller until it is freed.
 */
#include "env/graph/SavedArea.h"

#include <algorithm>
#include <cstring>

#include "env/graph/Canvas.h"
#include "lib/XmsLibrary.h"
#include "platform/Memory.h"

namespace graph {

namespace {

constexpr uint16_t STAGE_BYTES = 8192;
constexpr uint32_t KB = 1024;
constexpr int MAX_SIDE = 4096; // wider than any mode, smaller than anything that overflows

dos::FarPtr stage;
uint8_t* stageBytes = nullptr;

// XMS moves need an even length, so 25 bytes are moved as 26.
uint32_t evenLength(uint32_t n) { return (n + 1) & ~1u; }

// Streams bytes into a block through the staging buffer; every move but the last is full.
class BlockWriter {
public:
    explicit BlockWriter(uint16_t handle) : handle_(handle) {}
    // After a failed move the remaining bytes are dropped, and finish reports the failure.
    void append(const uint8_t* bytes, size_t n) {
        while (n > 0 && ok_) {
            size_t part = std::min(n, size_t(STAGE_BYTES) - used_);
            std::memcpy(stageBytes + used_, bytes, part);
            used_ += part, bytes += part, n -= part;
            if (used_ == STAGE_BYTES) flush();
        }
    }
    // The last bytes may still be in the staging buffer, so a block is complete only after this
    // call.
    bool finish() {
        if (used_ > 0) flush();
        return ok_;
    }

private:
    void flush() {
        uint32_t length = evenLength(uint32_t(used_));
        // Clears the padding byte, which would otherwise carry leftovers of an earlier transfer.
        if (length > used_) stageBytes[used_] = 0;
        ok_ = ok_ && xmsStore(handle_, offset_, stage, length) == 1;
        offset_ += length;
        used_ = 0;
    }
    uint16_t handle_;
    uint32_t offset_ = 0;
    size_t used_ = 0;
    bool ok_ = true;
};

// Streams bytes out of a block, up to `end`, through the staging buffer.
class BlockReader {
public:
    BlockReader(uint16_t handle, uint32_t start, uint32_t end) : handle_(handle), next_(start), end_(end) {}
    bool read(uint8_t* out, size_t n) {
        while (n > 0) {
            if (at_ == loaded_ && !load()) return false;
            size_t part = std::min(n, loaded_ - at_);
            std::memcpy(out, stageBytes + at_, part);
            at_ += part, out += part, n -= part;
        }
        return true;
    }

private:
    bool load() {
        if (next_ >= end_) return false;
        // Rounding up may load one byte past `end`; readHeader makes sure that the block has room
        // for it.
        uint32_t length = std::min<uint32_t>(STAGE_BYTES, evenLength(end_ - next_));
        if (xmsLoad(stage, handle_, next_, length) != 1) return false;
        next_ += length;
        loaded_ = length;
        at_ = 0;
        return true;
    }
    uint16_t handle_;
    uint32_t next_, end_;
    size_t loaded_ = 0, at_ = 0;
};

uint32_t areaBytes(const SavedAreaHeader& h) { return sizeof h + uint32_t(h.width) * h.height; }

// The header of a block the XMS manager knows and this driver wrote, or false.
bool readHeader(uint16_t handle, SavedAreaHeader& header) {
    // Handle 0 is what a failed save answers, so it is turned away here.
    if (handle == 0 || stageBytes == nullptr) return false;
    uint32_t blockBytes = uint32_t(xmsBlockSizeKb(handle)) * KB;
    if (blockBytes < sizeof header) return false;
    BlockReader reader(handle, 0, sizeof header);
    if (!reader.read(reinterpret_cast<uint8_t*>(&header), sizeof header)) return false;
    // The side limit keeps the size within 32 bits and a row within putArea's buffer. The size
    // must also fit the block, so a damaged header cannot lead reads beyond it.
    return header.magic == SAVED_AREA_MAGIC && header.width <= MAX_SIDE && header.height <= MAX_SIDE &&
           evenLength(areaBytes(header)) <= blockBytes;
}

bool storeArea(uint16_t handle, const SavedAreaHeader& header, const Surface& s, const Rect& part) {
    BlockWriter writer(handle);
    writer.append(reinterpret_cast<const uint8_t*>(&header), sizeof header);
    for (int y = part.top; y <= part.bottom; ++y) writer.append(s.row(y) + part.left, size_t(part.width()));
    return writer.finish();
}

} // namespace

void prepareSavedAreas() {
    if (stageBytes != nullptr) return;
    stage = dos::farMalloc(STAGE_BYTES);
    stageBytes = stage.isNull() ? nullptr : dos::hostPointer(stage, STAGE_BYTES);
}

uint16_t saveArea(int x1, int y1, int x2, int y2) {
    if (stageBytes == nullptr) return 0;
    Surface s = surface();
    Point o = origin();
    // Coordinates are relative to the viewport's origin, but the area is cut at the surface's
    // bounds, not at the viewport's clip; putArea does use the clip.
    Rect wanted = normalised(x1 + o.x, y1 + o.y, x2 + o.x, y2 + o.y);
    Rect part = intersection(wanted, s.bounds());
    SavedAreaHeader header{SAVED_AREA_MAGIC, uint16_t(part.width()), uint16_t(part.height()), 0, 0};
    // An area asked for from x -5 is stored from 0 with skipX 5. Put back at -5, its pixels land
    // at 0 again.
    if (!part.empty()) header.skipX = uint16_t(part.left - wanted.left), header.skipY = uint16_t(part.top - wanted.top);
    // Rounded up to whole kilobytes: 100 by 50 pixels and the header are 5010 bytes, which take 5
    // KB.
    uint32_t kb = (evenLength(areaBytes(header)) + KB - 1) / KB;
    uint16_t handle = xmsAlloc(uint16_t(kb));
    if (handle == 0) return 0;
    if (!storeArea(handle, header, s, part)) {
        // The caller never learns of this handle, so the block has to be freed here.
        xmsFree(handle);
        return 0;
    }
    return handle;
}

void putArea(int x, int y, uint16_t handle) {
    SavedAreaHeader h{};
    if (!readHeader(handle, h)) return;
    Surface s = surface();
    Point o = origin();
    Rect clip = clipRect(s);
    int left = x + o.x + h.skipX, top = y + o.y + h.skipY;
    BlockReader reader(handle, sizeof h, areaBytes(h));
    uint8_t row[MAX_SIDE];
    for (int r = 0; r < h.height; ++r) {
        // Rows are read even when they fall outside the clip, because the stream has no way to
        // skip.
        if (!reader.read(row, h.width)) return;
        int screenY = top + r;
        if (screenY < clip.top || screenY > clip.bottom) continue;
        int from = std::max(left, clip.left), to = std::min(left + h.width - 1, clip.right);
        if (from <= to) std::memcpy(s.changeRow(screenY) + from, row + (from - left), size_t(to - from + 1));
    }
}

void freeArea(uint16_t handle) {
    SavedAreaHeader h{};
    // Only a block with a valid saved-area header is freed; other handles are left alone.
    if (readHeader(handle, h)) xmsFree(handle);
}

} // namespace graph
