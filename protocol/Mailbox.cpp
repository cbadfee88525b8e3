#include "protocol/Mailbox.h"

#include <cstring>

namespace morvel {

namespace {
Mailbox* mailbox = nullptr;
TextRule rule = TextRule::PastZero;

uint8_t* bytes() { return reinterpret_cast<uint8_t*>(mailbox); }
} // namespace

void useMailbox(Mailbox* m) { mailbox = m; }
Mailbox* currentMailbox() { return mailbox; }
void useTextRule(TextRule r) { rule = r; }

void resetCursor() { mailbox->cursor = CURSOR_START; }

// Two base-255 digits, high first: q = v / 255 truncated toward zero, r = v - 255q. The
// cursor is a byte, so the second digit lands at most at byte 256, still inside the block.
void pushValue(int v) {
    int16_t value = int16_t(v);
    int q = value / 255;
    int r = value - 255 * q;
    uint8_t at = mailbox->cursor;
    bytes()[at] = uint8_t(q);
    bytes()[at + 1] = uint8_t(r);
    mailbox->cursor = uint8_t(at + 2);
}

uint16_t popValue() {
    uint8_t at = mailbox->cursor;
    uint16_t value = uint16_t(bytes()[at] * 255u + bytes()[at + 1]);
    mailbox->cursor = uint8_t(at + 2);
    return value;
}

void pushString(const char* text) {
    uint8_t at = mailbox->cursor;
    size_t room = AREA_END - 1 - at; // characters that fit before the zero byte
    size_t length = strnlen(text, room);
    std::memcpy(bytes() + at, text, length);
    bytes()[at + length] = 0;
    size_t advance = rule == TextRule::PastZero ? length + 1 : length;
    mailbox->cursor = uint8_t(at + advance);
}

size_t popString(char* out, size_t size) {
    uint8_t at = mailbox->cursor;
    const char* source = reinterpret_cast<const char*>(bytes() + at);
    size_t length = strnlen(source, TEXT_CAPACITY);
    bool terminated = length < TEXT_CAPACITY;
    size_t copied = size == 0 ? 0 : (length < size - 1 ? length : size - 1);
    if (size > 0) {
        std::memcpy(out, source, copied);
        out[copied] = 0;
    }
    size_t advance = (terminated && rule == TextRule::PastZero) ? length + 1 : length;
    mailbox->cursor = uint8_t(at + advance);
    return copied;
}

MailText popString() {
    MailText t;
    popString(t.text, sizeof t.text);
    return t;
}

} // namespace morvel
