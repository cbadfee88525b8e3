#include "host/VideoAdapter.h"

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
        info_ = dos::ModeInformation{mode_, width_, height_, frameBuffer()};
        loadDefaultPalette();
        if (onModeChange) onModeChange(*this);
        return true;
    }
    return false;
}

void VideoAdapter::setDac(uint8_t index, dos::DacEntry entry) {
    dac_[index] = {uint8_t(entry.red & 63), uint8_t(entry.green & 63), uint8_t(entry.blue & 63)};
}

} // namespace host
