#pragma once
// The text of one driver line: a prefix and the driver's answer, cut to what the label holds.
#include <cstddef>

namespace gfxset {

// Writes prefix and answer into out (capacity characters and the terminating NUL), cutting
// what does not fit; a missing answer counts as empty.
void composeDriverLine(char* out, size_t capacity, const char* prefix, const char* answer);

} // namespace gfxset
