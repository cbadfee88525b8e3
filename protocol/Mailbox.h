#pragma once
// The mailbox: the one 1024-byte block through which every call between the programs passes,
// and the helpers that encode values and texts in its parameter area.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace morvel {

struct [[gnu::packed]] Mailbox {
    uint8_t unused0;
    uint8_t cursor;          // next parameter byte; 2 = empty
    uint8_t parameters[254]; // bytes 2..255
    uint8_t unused1[744];
    uint8_t code;   // function, operation or event number
    uint8_t target; // the vector a call through the kernel is meant for
    uint8_t unused2[21];
    uint8_t endFlag; // 1 = the program given its slice asks to be ended
};
static_assert(sizeof(Mailbox) == 1024);
static_assert(offsetof(Mailbox, cursor) == 1);
static_assert(offsetof(Mailbox, parameters) == 2);
static_assert(offsetof(Mailbox, code) == 1000);
static_assert(offsetof(Mailbox, target) == 1001);
static_assert(offsetof(Mailbox, endFlag) == 1023);

constexpr uint8_t CURSOR_START = 2;
constexpr size_t AREA_END = 256;     // first byte after the parameter area
constexpr size_t TEXT_CAPACITY = 257; // characters a popped text holds

// How a text moves the cursor. Library 3.11 (and the kernel) step past the zero byte;
// library 3.09 stops on it.
enum class TextRule : uint8_t { PastZero, OnZero };

// The mailbox and text rule of this program. The mailbox is read inline by the value coding
// below, which every call between programs goes through.
[[gnu::visibility("hidden")]] extern Mailbox* activeMailbox;
void useMailbox(Mailbox* mailbox);
inline Mailbox* currentMailbox() { return activeMailbox; }
void useTextRule(TextRule rule);

// A text popped from the mailbox: the caller's own copy.
struct MailText {
    char text[TEXT_CAPACITY + 1];
    operator const char*() const { return text; }
};

inline void resetCursor() { activeMailbox->cursor = CURSOR_START; }

// Two base-255 digits, high first: q = v / 255 truncated toward zero, r = v - 255q. The
// cursor is a byte, so the second digit lands at most at byte 256, still inside the block.
inline uint8_t storeValueAt(Mailbox* m, uint8_t at, int v) {
    uint8_t* bytes = reinterpret_cast<uint8_t*>(m);
    const int16_t value = int16_t(v);
    const int q = value / 255;
    bytes[at] = uint8_t(q);
    bytes[at + 1] = uint8_t(value + q); // the low byte of r, as 255q = 256q - q
    return uint8_t(at + 2);
}

inline uint16_t valueAt(const Mailbox* m, uint8_t at) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(m);
    return uint16_t(bytes[at] * 255u + bytes[at + 1]);
}

inline void pushValue(int v) {
    Mailbox* m = activeMailbox;
    m->cursor = storeValueAt(m, m->cursor, v);
}

inline uint16_t popValue() {
    Mailbox* m = activeMailbox;
    const uint8_t at = m->cursor;
    const uint16_t value = valueAt(m, at);
    m->cursor = uint8_t(at + 2);
    return value;
}

// A request's values from byte 2 on, with the cursor kept in a register and stored once
// behind them: the same bytes and cursor as resetCursor() and one pushValue() or popValue()
// per value, without each value waiting for the cursor byte the one before it stored.
inline void pushFromStart(std::initializer_list<int> values) {
    Mailbox* m = activeMailbox;
    uint8_t at = CURSOR_START;
    for (int v : values) at = storeValueAt(m, at, v);
    m->cursor = at;
}

template <size_t N>
std::array<uint16_t, N> popFromStart() {
    static_assert(2 * N <= AREA_END - CURSOR_START, "the values end inside the parameter area");
    Mailbox* m = activeMailbox;
    std::array<uint16_t, N> values;
    for (size_t i = 0; i < N; ++i) values[i] = valueAt(m, uint8_t(CURSOR_START + 2 * i));
    m->cursor = uint8_t(CURSOR_START + 2 * N);
    return values;
}

// A text longer than the room left in the parameter area is cut, so that it and its zero byte
// end at byte 255 at the latest.
void pushString(const char* text);
MailText popString();
// Copies at most size - 1 characters; returns the length of the copy.
size_t popString(char* out, size_t size);

} // namespace morvel
