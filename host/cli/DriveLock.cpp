#include "host/cli/DriveLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace host {

namespace {

// The process holding a flock on the file `fd` is open on, from the kernel's lock table; 0
// when it cannot be found (no /proc, or the holder has just ended).
long lockHolder(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return 0;
    // "1: FLOCK  ADVISORY  WRITE 4242 00:2f:1049349 0 EOF"; a waiter's line has "->" after the number.
    std::ifstream table("/proc/locks");
    for (std::string line; std::getline(table, line);) {
        std::istringstream words(line);
        std::string number, kind, mode, access, file;
        long pid = 0;
        if (!(words >> number >> kind >> mode >> access >> pid >> file) || kind != "FLOCK") continue;
        // The device numbers are in hex, the inode in decimal.
        unsigned long tableMajor = 0, tableMinor = 0, tableInode = 0;
        if (std::sscanf(file.c_str(), "%lx:%lx:%lu", &tableMajor, &tableMinor, &tableInode) != 3) continue;
        if (tableMajor == major(st.st_dev) && tableMinor == minor(st.st_dev) && tableInode == st.st_ino) return pid;
    }
    return 0;
}

std::string driveName(const std::string& root) { return "drive C: (" + root + ")"; }

} // namespace

DriveLock::~DriveLock() { release(); }

DriveLock::DriveLock(DriveLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

DriveLock& DriveLock::operator=(DriveLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

DriveLock::Result DriveLock::take(const std::string& root, std::string& problem) {
    release();
    const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        problem = "no drive at " + root + " (" + std::strerror(errno) + ")";
        return Result::NoDrive;
    }
    int result = 0;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        fd_ = fd;
        return Result::Taken;
    }
    const int error = errno;
    if (error == EWOULDBLOCK) {
        const long holder = lockHolder(fd);
        problem = driveName(root) + " is in use by another morvel";
        if (holder > 0) problem += " (pid " + std::to_string(holder) + ")";
        ::close(fd);
        return Result::InUse;
    }
    ::close(fd);
    problem = driveName(root) + " cannot be locked (" + std::strerror(error) +
              "); a second morvel on it would not be stopped";
    return Result::NotLocked;
}

void DriveLock::release() {
    if (fd_ < 0) return;
    ::close(fd_); // the last descriptor of the open directory gives the lock back
    fd_ = -1;
}

} // namespace host
