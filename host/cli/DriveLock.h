#pragma once
// A drive is one machine's disk: while one `morvel` runs on a drive, another refuses to start
// on it (the shell's hand-over file and its other files would be shared by two machines).
// The lock is flock(2) on the drive's root directory, so it leaves no file on the drive, binds
// to the directory whatever path names it, and goes with the process however it ends.
#include <string>

namespace host {

class DriveLock {
public:
    enum class Result {
        Taken,     // the drive is this process's until the lock is destroyed
        InUse,     // another process holds it; `problem` says so, naming it where it can be found
        NotLocked, // the file system cannot lock the directory (`problem` says why); nothing held
        NoDrive,   // the directory cannot be opened; `problem` says why
    };

    DriveLock() = default;
    ~DriveLock();
    DriveLock(DriveLock&& other) noexcept;
    DriveLock& operator=(DriveLock&& other) noexcept;
    DriveLock(const DriveLock&) = delete;
    DriveLock& operator=(const DriveLock&) = delete;

    // Tries once, without waiting.
    Result take(const std::string& root, std::string& problem);
    bool held() const { return fd_ >= 0; }
    void release();

private:
    int fd_ = -1;
};

} // namespace host
