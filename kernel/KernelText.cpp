/*
 * Copies, formats and parses short texts without allocating memory. Both number formatters convert
 * into a local buffer and append through text(), which relies on copyText for the cut and the
 * closing zero.
 */
#include "kernel/KernelText.h"

#include <charconv>
#include <cstring>

namespace morvel::kernel {

// "hello" into 4 bytes gives "hel" and returns 3; size 0 writes nothing. The two buffers must not
// overlap.
size_t copyText(char* out, size_t size, const char* text) {
    if (size == 0) return 0;
    size_t length = strnlen(text, size - 1);
    std::memcpy(out, text, length);
    out[length] = 0;
    return length;
}

TextBuilder::TextBuilder(char* buffer, size_t size) : buffer_(buffer), size_(size) {
    if (size_ > 0) buffer_[0] = 0;
}

TextBuilder& TextBuilder::text(const char* s) {
    // length_ stays below size_, so a full buffer keeps its last byte for the zero and further
    // texts add nothing.
    if (size_ > length_) length_ += copyText(buffer_ + length_, size_ - length_, s);
    return *this;
}

TextBuilder& TextBuilder::decimal(long value) {
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits - 1, value);
    *end = 0;
    return text(digits);
}

TextBuilder& TextBuilder::hex(unsigned value) {
    char digits[16];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits - 1, value, 16);
    *end = 0;
    for (char* c = digits; c < end; ++c)
        if (*c >= 'a' && *c <= 'f') *c = char(*c - 'a' + 'A');
    return text(digits);
}

int decimalValue(const char* text) {
    constexpr long LIMIT = 32767;
    while (*text == ' ' || *text == '\t') ++text;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    long value = 0;
    // Digits past the limit are skipped but not added, so value cannot overflow: "400000" stops at
    // 40000 and becomes 32767, or -32768 with a minus.
    for (; *text >= '0' && *text <= '9'; ++text)
        if (value <= LIMIT) value = value * 10 + (*text - '0');
    if (value > LIMIT) value = negative ? LIMIT + 1 : LIMIT;
    return int(negative ? -value : value);
}

} // namespace morvel::kernel
