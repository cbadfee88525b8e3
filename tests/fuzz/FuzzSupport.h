#pragma once
// What the fuzz targets share: a check that stops the run with the input's fault named, and
// a reader that takes an input apart into the pieces a target needs.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// A broken promise of the code under test: the fuzzer (or the replay) stops on the input.
#define FUZZ_CHECK(condition)                                                                    \
    do {                                                                                         \
        if (!(condition)) {                                                                      \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                        \
        }                                                                                        \
    } while (0)

namespace fuzz {

// Reads an input front to back; past its end every read gives zeros and empty pieces.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool empty() const { return at_ >= size_; }
    size_t left() const { return size_ - at_; }

    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint16_t word() {
        uint16_t high = byte();
        return uint16_t(high << 8 | byte());
    }
    // The bytes up to the next `end` byte (which is passed over), or to the end of the input.
    std::string until(uint8_t end) {
        std::string piece;
        while (at_ < size_ && data_[at_] != end) piece.push_back(char(data_[at_++]));
        if (at_ < size_) ++at_;
        return piece;
    }
    // At most `n` bytes.
    std::string take(size_t n) {
        if (n > left()) n = left();
        std::string piece(reinterpret_cast<const char*>(data_ + at_), n);
        at_ += n;
        return piece;
    }
    std::string rest() { return take(left()); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

} // namespace fuzz
