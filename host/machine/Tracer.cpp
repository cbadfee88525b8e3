/*
 * Writes the call trace as text, one line on the way into a call and one on the way out. call()
 * prints at the current depth and then goes one level deeper; ret() comes back up before printing,
 * so both lines of a pair share one indent. This holds only while calls and returns are reported
 * in matching, nested order. Both build their text with format() and do nothing while the output
 * is not open.
 */
#include "host/machine/Tracer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace host {

namespace {
constexpr int CURSOR = 1;
constexpr int AREA = 2;
constexpr int CODE = 1000;
constexpr int TARGET = 1001;
constexpr int AREA_END = 256;

void appendHex(std::string& out, uint8_t byte) {
    static const char digits[] = "0123456789abcdef";
    out += digits[byte >> 4];
    out += digits[byte & 15];
}
} // namespace

Tracer::Tracer(const std::string& file) {
    std::string problem;
    if (file.empty() || out_.open(file, "the trace file", problem)) return;
    std::fprintf(stderr, "morvel: %s; the run is not traced\n", problem.c_str());
    failed_ = true;
}

bool Tracer::canOpen(const std::string& file, std::string& problem) {
    struct stat st {};
    // Opening a pipe here would be taken by its reader as the whole trace.
    if (::stat(file.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) return true;
    // Without O_TRUNC an existing trace keeps its contents; O_CREAT makes a missing one, so a
    // successful check can leave an empty file behind.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        problem = "cannot open the trace file " + file + " (" + std::strerror(errno) + ")";
        return false;
    }
    ::close(fd);
    return true;
}

// The parameter bytes are those from byte 2 up to the cursor; a cursor that wrapped below 2
// shows the whole area.
std::string Tracer::format(char direction, uint8_t vector, const uint8_t* mailbox) {
    std::string line(1, direction);
    line += " 0x";
    appendHex(line, vector);
    line += " code=" + std::to_string(mailbox[CODE]);
    if (direction == '>') {
        line += " target=0x";
        appendHex(line, mailbox[TARGET]);
        line += " in=";
    } else {
        line += " out=";
    }
    // The cursor is one past the last parameter: 4 shows bytes 2 and 3, 2 shows none, and 0 or 1
    // shows bytes 2 to 255.
    int end = mailbox[CURSOR] < AREA ? AREA_END : mailbox[CURSOR];
    std::string text;
    for (int i = AREA; i < end; ++i) {
        if (i > AREA) line += ' ';
        appendHex(line, mailbox[i]);
        text += (mailbox[i] >= 0x20 && mailbox[i] < 0x7F) ? char(mailbox[i]) : '.';
    }
    line += " |" + text;
    return line;
}

void Tracer::line(const std::string& text) {
    std::string indented(size_t(depth_) * 2, ' ');
    indented += text;
    indented += '\n';
    out_.write(indented);
}

void Tracer::call(uint8_t vector, const uint8_t* mailbox) {
    if (!enabled()) return;
    line(format('>', vector, mailbox));
    ++depth_;
}

void Tracer::ret(uint8_t vector, const uint8_t* mailbox) {
    if (!enabled()) return;
    // The guard keeps the depth from going negative, which line() would turn into a huge size_t
    // indent.
    if (depth_ > 0) --depth_;
    line(format('<', vector, mailbox));
}

} // namespace host
