#pragma once
// The desktop's texts live in fixed buffers: every copy into one is cut to fit.
#include <cstddef>
#include <cstring>

namespace morvel::desktop {

// Copies at most `capacity` characters and a zero, so `out` holds capacity + 1 bytes.
inline void copyCut(char* out, size_t capacity, const char* text) {
    std::strncpy(out, text, capacity);
    out[capacity] = 0;
}

} // namespace morvel::desktop
