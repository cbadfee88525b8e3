/*
 * Shortens a text in place by a binary search over cut positions, measuring each with the graphics
 * driver. longestFit leaves the text as it found it; fitText then makes the lasting cut.
 */
#include "lib/TextFit.h"

#include <cstring>

#include "lib/GraphicsClient.h"

namespace morvel {

namespace {

// The most characters of `text` (0 to length) whose width with `tail` is at most `room`.
size_t longestFit(char* text, size_t length, const char* tail, int room, int font, int size) {
    const size_t tailLength = std::strlen(tail);
    char saved[4] = {};
    // A cut at fits is taken to fit (0 is not measured), one at tooLong not to. Starting tooLong
    // at length + 1 lets the whole text be tried.
    size_t fits = 0, tooLong = length + 1;
    while (tooLong - fits > 1) {
        const size_t mid = (fits + tooLong) / 2;
        std::memcpy(saved, text + mid, tailLength + 1);
        std::memcpy(text + mid, tail, tailLength + 1);
        const bool ok = int(gfxTextWidth(text, font, size)) <= room;
        std::memcpy(text + mid, saved, tailLength + 1);
        (ok ? fits : tooLong) = mid;
    }
    return fits;
}

} // namespace

void fitText(char* text, size_t capacity, int room, int font, int size) {
    const size_t length = std::strlen(text);
    if (length == 0 || int(gfxTextWidth(text, font, size)) <= room) return;
    const size_t ellipsis = std::strlen(TEXT_ELLIPSIS);
    if (capacity <= ellipsis || int(gfxTextWidth(TEXT_ELLIPSIS, font, size)) > room) {
        text[longestFit(text, length, "", room, font, size)] = 0;
        return;
    }
    size_t cut = longestFit(text, length, TEXT_ELLIPSIS, room, font, size);
    if (cut + ellipsis + 1 > capacity) cut = capacity - ellipsis - 1;
    // The scan starts at the character behind the cut, so a word ending there stays whole: in
    // "Hello big world" 9 stays, while 8 falls back to 5.
    size_t wordEnd = cut;
    while (wordEnd > 0 && text[wordEnd] != ' ') --wordEnd;
    while (wordEnd > 0 && text[wordEnd - 1] == ' ') --wordEnd;
    if (wordEnd > 0) cut = wordEnd;
    std::memcpy(text + cut, TEXT_ELLIPSIS, ellipsis + 1);
}

} // namespace morvel
