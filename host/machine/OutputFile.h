#pragma once
// A file the machine writes for the user (the trace, the power-off report): a write that fails
// (a full disk, /dev/full, a file system gone read-only) is said once on standard error, and the
// run's exit status says it too (Machine::powerOff).
#include <cstdio>
#include <string>
#include <string_view>

namespace host {

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile() { close(); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates or empties `path`; false with the reason in `problem`. `what` names it in messages
    // ("the trace file").
    bool open(const std::string& path, const std::string& what, std::string& problem);
    bool isOpen() const { return out_ != nullptr; }
    // Nothing more is written once a write has failed.
    void write(std::string_view text);
    // Flushes and closes; what could not be written is said then.
    void close();
    bool failed() const { return failed_; }

private:
    void fail();

    std::FILE* out_ = nullptr;
    std::string path_, what_;
    bool failed_ = false;
};

} // namespace host
