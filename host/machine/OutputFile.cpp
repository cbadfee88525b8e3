/*
 * Wraps a C stream so that the first failure is reported once and ends further output. Since stdio
 * buffers, a full disk may show up only at the flush or close, so failed() is final only after
 * close().
 */
#include "host/machine/OutputFile.h"

#include <cerrno>
#include <cstring>

namespace host {

bool OutputFile::open(const std::string& path, const std::string& what, std::string& problem) {
    close();
    path_ = path;
    what_ = what;
    failed_ = false;
    out_ = std::fopen(path.c_str(), "w");
    if (out_ == nullptr) problem = "cannot open " + what + " " + path + " (" + std::strerror(errno) + ")";
    return out_ != nullptr;
}

void OutputFile::write(std::string_view text) {
    if (out_ == nullptr || failed_) return;
    if (std::fwrite(text.data(), 1, text.size(), out_) != text.size()) fail();
}

void OutputFile::close() {
    if (out_ == nullptr) return;
    if (!failed_ && (std::fflush(out_) != 0 || std::ferror(out_))) fail();
    // Cleared so that fail() cannot report an old error if fclose fails without setting errno.
    errno = 0;
    if (std::fclose(out_) != 0 && !failed_) fail();
    out_ = nullptr;
}

void OutputFile::fail() {
    // Saved first, before another call can overwrite it.
    const int error = errno;
    failed_ = true;
    std::fprintf(stderr, "morvel: %s %s could not be written (%s): it is cut short\n", what_.c_str(), path_.c_str(),
                 error != 0 ? std::strerror(error) : "a write failed");
}

} // namespace host
