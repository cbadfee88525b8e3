#pragma once
// The call trace: one line for every call that crosses programs and one for its return,
// indented two blanks per level of nesting.
#include <cstdint>
#include <string>

#include "host/machine/OutputFile.h"

namespace host {

class Tracer {
public:
    explicit Tracer(const std::string& file); // empty: no trace

    // Whether `file` can be opened for the trace, asked before a run starts: false with the
    // reason in `problem`. The file is created if missing and left as it is otherwise.
    static bool canOpen(const std::string& file, std::string& problem);

    bool enabled() const { return out_.isOpen(); }
    // Flushes and closes the trace; failed() then says whether any of it was lost.
    void close() { out_.close(); }
    bool failed() const { return failed_ || out_.failed(); }
    void call(uint8_t vector, const uint8_t* mailbox);
    void ret(uint8_t vector, const uint8_t* mailbox);

    // One traced line, for tests: "> 0x91 code=15 target=0x91 in=... |..."
    static std::string format(char direction, uint8_t vector, const uint8_t* mailbox);

private:
    void line(const std::string& text);

    OutputFile out_;
    int depth_ = 0;
    bool failed_ = false; // it could not even be opened
};

} // namespace host
