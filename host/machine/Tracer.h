#pragma once
// The call trace: one line for every call that crosses programs and one for its return,
// indented two blanks per level of nesting.
#include <cstdint>
#include <cstdio>
#include <string>

namespace host {

class Tracer {
public:
    explicit Tracer(const std::string& file); // empty: no trace

    // Whether `file` can be opened for the trace, asked before a run starts: false with the
    // reason in `problem`. The file is created if missing and left as it is otherwise.
    static bool canOpen(const std::string& file, std::string& problem);
    ~Tracer();

    bool enabled() const { return out_ != nullptr; }
    void call(uint8_t vector, const uint8_t* mailbox);
    void ret(uint8_t vector, const uint8_t* mailbox);

    // One traced line, for tests: "> 0x91 code=15 target=0x91 in=... |..."
    static std::string format(char direction, uint8_t vector, const uint8_t* mailbox);

private:
    std::FILE* out_ = nullptr;
    int depth_ = 0;
};

} // namespace host
