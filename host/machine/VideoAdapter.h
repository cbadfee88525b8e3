#pragma once
// The video adapter: text mode and four graphics modes, a linear frame buffer of palette
// indices and a 256-entry DAC of 6-bit components.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Video.h"

namespace host {

class Programs;

class VideoAdapter {
public:
    VideoAdapter();

    bool setMode(dos::VideoMode mode);
    dos::VideoMode mode() const { return mode_; }
    bool isGraphics() const { return mode_ != dos::VideoMode::Text80x25; }
    int width() const { return width_; }
    int height() const { return height_; }
    uint8_t* frameBuffer() { return isGraphics() ? pixels_.data() : nullptr; }
    const uint8_t* pixels() const { return pixels_.data(); }

    // The frame buffer's plain address, handed to a program that stores into it without
    // marking rows: `program` is its image (Programs::imageOf `code`, the place it called
    // from). Until that image is unloaded the screen compares the whole frame.
    uint8_t* frameBufferFor(int program, const void* code);
    // The rows that may have changed since the last present, one byte each (nonzero: look at
    // it), or null while a program holding the plain address is loaded: then every row may
    // have. rowsPresented() starts the next record.
    const uint8_t* rowsToPresent(const Programs& programs);
    void rowsPresented();
    // The machine stored these bytes itself (a file read into the frame buffer, say).
    void stored(const void* address, size_t bytes);

    void setDac(uint8_t index, dos::DacEntry entry);
    dos::DacEntry dac(uint8_t index) const { return dac_[index]; }
    const dos::DacEntry* dacTable() const { return dac_.data(); }
    const dos::ModeInformation& modeInformation() const { return info_; }

    // Told after every mode change (the display opens and closes its window from here).
    std::function<void(const VideoAdapter&)> onModeChange;

private:
    void loadDefaultPalette();

    dos::VideoMode mode_ = dos::VideoMode::Text80x25;
    int width_ = 80, height_ = 25;
    std::vector<uint8_t> pixels_;
    std::vector<uint8_t> changedRows_;        // the record the programs mark
    struct Holder {
        int program;
        const void* code;
    };
    std::vector<Holder> plainAddressHolders_; // programs that took the address unmarked
    std::array<dos::DacEntry, 256> dac_{};
    dos::ModeInformation info_;
};

} // namespace host
