#pragma once
// The window's copy of the frame last presented, kept from the rows each present offers, and
// the band of rows that changed since the window last drew them.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace host {

class ShownFrame {
public:
    struct Band {
        int top, bottom; // empty when top > bottom
        bool empty() const { return top > bottom; }
    };

    // Takes the rows of `pixels` that `changedRows` marks (nonzero; null: every row), all of
    // them when the size differs from the frame held. True when any row came out different.
    bool take(const uint8_t* pixels, int width, int height, const uint8_t* changedRows);
    void forget() { frame_.clear(); } // a new mode: the next take copies everything
    void staleAll();                  // everything must be drawn again (an expose, a palette)
    // The rows to draw, at most the whole frame; drawn() starts the next band.
    Band stale() const;
    void drawn();

    bool empty() const { return frame_.empty(); }
    const uint8_t* pixels() const { return frame_.data(); }
    const uint8_t* row(int y) const { return frame_.data() + size_t(y) * size_t(width_); }

private:
    static constexpr int NO_ROW = std::numeric_limits<int>::max();
    void mark(int top, int bottom);

    std::vector<uint8_t> frame_;
    int width_ = 0, height_ = 0;
    int staleTop_ = NO_ROW, staleBottom_ = -1;
};

} // namespace host
