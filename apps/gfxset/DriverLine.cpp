/*
 * Copies both parts under one running count, so a long prefix leaves less room for the answer.
 */
#include "DriverLine.h"

namespace gfxset {

void composeDriverLine(char* out, size_t capacity, const char* prefix, const char* answer) {
    size_t n = 0;
    const char* const parts[] = {prefix, answer};
    for (const char* part : parts)
        for (const char* c = part; c != nullptr && *c != '\0' && n < capacity; ++c) out[n++] = *c;
    out[n] = '\0';
}

} // namespace gfxset
