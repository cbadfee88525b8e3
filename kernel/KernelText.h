#pragma once
// Bounded text helpers: every copy and every formatted text stays inside its buffer.
#include <cstddef>
#include <cstdint>

namespace morvel::kernel {

// Copies at most size - 1 characters and a zero; returns the length of the copy.
size_t copyText(char* out, size_t size, const char* text);

// Builds a text in a fixed buffer; what does not fit is cut.
class TextBuilder {
public:
    TextBuilder(char* buffer, size_t size);
    TextBuilder& text(const char* s);
    TextBuilder& decimal(long value);
    TextBuilder& hex(unsigned value); // upper case, no leading zeros
    const char* str() const { return buffer_; }
    size_t length() const { return length_; }

private:
    char* buffer_;
    size_t size_;
    size_t length_ = 0;
};

// The standard decimal conversion: leading blanks, a sign, the leading digits; 0 without
// digits. Values beyond the 16-bit range saturate.
int decimalValue(const char* text);

} // namespace morvel::kernel
