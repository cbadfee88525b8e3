// The mailbox's value and text coding: a mailbox whose bytes (its cursor among them) come from
// the input, then pops and pushes chosen by the input. Nothing may be read or written outside
// the 1024-byte block, a push writes nothing behind byte 256, and a pop writes only the
// cursor and the caller's buffer, within its size.
// Input: the first byte picks the text rule, the next 256 are the block's bytes 0..255, then
// one request a byte (the low three bits pick it; some take their argument from the bytes
// after them).
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "protocol/Mailbox.h"
#include "tests/fuzz/FuzzSupport.h"

using morvel::Mailbox;

namespace {

constexpr size_t BLOCK = sizeof(Mailbox);
constexpr size_t VALUE_LIMIT = 257; // a value pushed at cursor 255 ends at byte 256
constexpr size_t TEXT_LIMIT = morvel::AREA_END; // a text and its zero end at byte 255
constexpr uint8_t FILL = 0xA5;

morvel::TextRule ruleOf(uint8_t b) { return (b & 1) ? morvel::TextRule::OnZero : morvel::TextRule::PastZero; }

void popIntoBuffer(size_t size) {
    // Exactly `size` bytes, so that a copy past them is caught.
    std::unique_ptr<char[]> out(new char[size == 0 ? 1 : size]);
    std::memset(out.get(), 'x', size == 0 ? 1 : size);
    const size_t copied = morvel::popString(out.get(), size);
    if (size == 0) {
        FUZZ_CHECK(copied == 0 && out[0] == 'x');
        return;
    }
    FUZZ_CHECK(copied < size);
    FUZZ_CHECK(std::strlen(out.get()) == copied);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    morvel::TextRule rule = ruleOf(in.byte());
    // A block of its own on the heap: a byte read or written past it is an overflow.
    std::unique_ptr<uint8_t[]> block(new uint8_t[BLOCK]);
    std::memset(block.get(), FILL, BLOCK);
    const std::string start = in.take(morvel::AREA_END);
    std::memcpy(block.get(), start.data(), start.size());
    auto* mailbox = reinterpret_cast<Mailbox*>(block.get());
    morvel::useMailbox(mailbox);
    morvel::useTextRule(rule);

    while (!in.empty()) {
        const uint8_t request = in.byte();
        uint8_t before[BLOCK];
        std::memcpy(before, block.get(), BLOCK);
        size_t limit = 0; // bytes from here on may not change
        switch (request & 7) {
        case 0: morvel::popValue(); break;
        case 1: {
            const morvel::MailText t = morvel::popString();
            FUZZ_CHECK(std::strlen(t.text) <= morvel::TEXT_CAPACITY);
            break;
        }
        case 2: popIntoBuffer(in.byte() % 40); break;
        case 3:
            limit = VALUE_LIMIT;
            morvel::pushValue(int16_t(in.word()));
            break;
        case 4: {
            limit = TEXT_LIMIT;
            const std::string text = in.until(0);
            const size_t at = mailbox->cursor;
            morvel::pushString(text.c_str());
            // The text stands there, cut to the room before byte 255, with its zero.
            const size_t length = std::min(text.size(), morvel::AREA_END - 1 - at);
            if (at >= morvel::CURSOR_START) {
                FUZZ_CHECK(std::memcmp(block.get() + at, text.data(), length) == 0);
                FUZZ_CHECK(block[at + length] == 0);
            }
            break;
        }
        case 5: mailbox->cursor = in.byte(); break;
        case 6: morvel::resetCursor(); break;
        case 7:
            rule = rule == morvel::TextRule::PastZero ? morvel::TextRule::OnZero : morvel::TextRule::PastZero;
            morvel::useTextRule(rule);
            break;
        }
        // The cursor (byte 1) may move; nothing else changes from `limit` on.
        const uint8_t* now = block.get();
        const size_t from = std::max(limit, size_t(morvel::CURSOR_START));
        FUZZ_CHECK(std::memcmp(now + from, before + from, BLOCK - from) == 0);
        if (limit == 0) FUZZ_CHECK(now[0] == before[0]);
    }
    morvel::useMailbox(nullptr);
    return 0;
}
