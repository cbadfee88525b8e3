#include "host/machine/VideoAdapter.h"

#include <algorithm>

#include "host/machine/Programs.h"
#include "host/machine/Vectors.h"

namespace host {

namespace {

struct ModeInfo {
    dos::VideoMode mode;
    int width, height;
};

constexpr ModeInfo MODES[] = {
    {dos::VideoMode::Text80x25, 80, 25},
    {dos::VideoMode::Vga640x480x16, 640, 480},
    {dos::VideoMode::Svga640x480x256, 640, 480},
    {dos::VideoMode::Svga800x600x256, 800, 600},
    {dos::VideoMode::Svga1024x768x256, 1024, 768},
};

// The sixteen colours a VGA BIOS loads into the first DAC entries.
constexpr dos::DacEntry STANDARD_COLOURS[16] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

} // namespace

VideoAdapter::VideoAdapter() { loadDefaultPalette(); }

// The rest of the default DAC is a grey ramp, so that an unprogrammed index still shows.
void VideoAdapter::loadDefaultPalette() {
    for (int i = 0; i < 16; ++i) dac_[i] = STANDARD_COLOURS[i];
    for (int i = 16; i < 256; ++i) {
        uint8_t v = uint8_t((i - 16) * 63 / 239);
        dac_[i] = {v, v, v};
    }
}

bool VideoAdapter::setMode(dos::VideoMode mode) {
    for (const ModeInfo& m : MODES) {
        if (m.mode != mode) continue;
        mode_ = mode;
        width_ = m.width;
        height_ = m.height;
        pixels_.assign(isGraphics() ? size_t(width_) * size_t(height_) : 0, 0);
        changedRows_.assign(isGraphics() ? size_t(height_) : 0, 1); // a new screen: every row
        info_ = dos::ModeInformation{mode_, width_, height_, frameBuffer(), isGraphics() ? changedRows_.data() : nullptr};
        loadDefaultPalette();
        if (onModeChange) onModeChange(*this);
        return true;
    }
    return false;
}

uint8_t* VideoAdapter::frameBufferFor(int program, const void* code) {
    auto same = [program](const Holder& h) { return h.program == program; };
    if (std::none_of(plainAddressHolders_.begin(), plainAddressHolders_.end(), same))
        plainAddressHolders_.push_back({program, code});
    return frameBuffer();
}

// An image id is never given twice, so a holder whose code now belongs to no image or to
// another one has been unloaded. The machine's own code never is. What a holder stored after
// the last present is not in the record, so its going marks every row once.
const uint8_t* VideoAdapter::rowsToPresent(const Programs& programs) {
    if (plainAddressHolders_.empty()) return changedRows_.data();
    const size_t gone = std::erase_if(plainAddressHolders_, [&](const Holder& h) {
        return h.program != Vectors::MACHINE_IMAGE && programs.imageOf(h.code) != h.program;
    });
    if (gone != 0) std::fill(changedRows_.begin(), changedRows_.end(), uint8_t(1));
    return plainAddressHolders_.empty() ? changedRows_.data() : nullptr;
}

void VideoAdapter::rowsPresented() { std::fill(changedRows_.begin(), changedRows_.end(), uint8_t(0)); }

void VideoAdapter::stored(const void* address, size_t bytes) {
    if (!isGraphics() || bytes == 0) return;
    const auto first = reinterpret_cast<uintptr_t>(address), begin = reinterpret_cast<uintptr_t>(pixels_.data());
    const uintptr_t end = begin + pixels_.size();
    if (first >= end || first + bytes <= begin) return;
    const size_t from = std::max(first, begin) - begin, last = std::min(first + bytes, end) - begin - 1;
    const size_t width = size_t(width_);
    std::fill(changedRows_.begin() + long(from / width), changedRows_.begin() + long(last / width) + 1, uint8_t(1));
}

void VideoAdapter::setDac(uint8_t index, dos::DacEntry entry) {
    dac_[index] = {uint8_t(entry.red & 63), uint8_t(entry.green & 63), uint8_t(entry.blue & 63)};
}

} // namespace host
