/*
 * Holds the program's mailbox pointer and text rule and moves texts in and out at the cursor;
 * useMailbox() has to run before the first push or pop.
 */
#include "protocol/Mailbox.h"

#include <cstring>

namespace morvel {

Mailbox* activeMailbox = nullptr;

namespace {
TextRule rule = TextRule::PastZero;

uint8_t* bytes() { return reinterpret_cast<uint8_t*>(activeMailbox); }
} // namespace

void useMailbox(Mailbox* m) { activeMailbox = m; }
void useTextRule(TextRule r) { rule = r; }

void pushString(const char* text) {
    uint8_t at = activeMailbox->cursor;
    // At cursor 2 this gives 253 characters in bytes 2 to 254, with the zero byte at 255.
    size_t room = AREA_END - 1 - at; // characters that fit before the zero byte
    size_t length = strnlen(text, room);
    std::memcpy(bytes() + at, text, length);
    bytes()[at + length] = 0;
    size_t advance = rule == TextRule::PastZero ? length + 1 : length;
    activeMailbox->cursor = uint8_t(at + advance);
}

size_t popString(char* out, size_t size) {
    uint8_t at = activeMailbox->cursor;
    const char* source = reinterpret_cast<const char*>(bytes() + at);
    // The cursor is at most 255, so the scan ends by byte 511, still inside the block.
    size_t length = strnlen(source, TEXT_CAPACITY);
    bool terminated = length < TEXT_CAPACITY;
    size_t copied = size == 0 ? 0 : (length < size - 1 ? length : size - 1);
    if (size > 0) {
        std::memcpy(out, source, copied);
        out[copied] = 0;
    }
    // Counts the stored text, not the copy: 10 characters popped with size 6 copy 5 but move the
    // cursor by 11, or by 10 under OnZero.
    size_t advance = (terminated && rule == TextRule::PastZero) ? length + 1 : length;
    activeMailbox->cursor = uint8_t(at + advance);
    return copied;
}

MailText popString() {
    MailText t;
    popString(t.text, sizeof t.text);
    return t;
}

} // namespace morvel
