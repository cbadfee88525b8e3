#pragma once
// A user's own drive C:, a copy of the pristine drive (the one the build assembles, or the one
// installed with morvel) in the user's data folder (host/cli/Places.h). It is made on the first
// start and never written over: each later start brings it the pristine drive's new and changed
// files, but only where the user's file is still as the drive last took it; a file the user (or
// a program, as the registry) changed stays theirs, and is said once when the pristine one has
// changed beside it. Files the pristine drive does not have are the user's alone. What the drive
// last took is recorded beside it, in drive.sums (size and CRC-32 of each file), outside drive C:.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace host {

// The kernel, which a drive must hold to boot the shell, below the drive's root.
inline constexpr const char* KERNEL_FILE = "MORVEL/MORVEL.EXE";

// The pristine drive that came with the executable in `executableFolder`: `drive` beside it in a
// build tree, `relativeToExecutable` (the install's data folder) otherwise; empty when neither
// holds the kernel.
std::filesystem::path pristineDrive(const std::filesystem::path& executableFolder,
                                    const std::filesystem::path& relativeToExecutable);

class UserDrive {
public:
    // The drive is `folder`/drive, its record `folder`/drive.sums.
    UserDrive(std::filesystem::path pristine, const std::filesystem::path& folder);

    const std::filesystem::path& root() const { return drive_; }
    const std::filesystem::path& pristine() const { return pristine_; }

    // Makes the drive when it is missing (`made` says so): the copy is assembled beside it and
    // moved into place at once, so that a start that is stopped leaves no half drive, and two
    // starts at once agree on one.
    bool make(bool& made, std::string& problem);
    // Brings what the pristine drive changed; `notes` has a line for the user on what it did and
    // on the files it kept. Run while this process holds the drive (host/cli/DriveLock.h).
    bool update(std::vector<std::string>& notes, std::string& problem);
    // Moves the drive aside, to the first drive-before-reset-N free beside it (`keptAt`), and
    // makes it afresh. Run while this process holds the drive.
    bool reset(std::filesystem::path& keptAt, std::string& problem);

    struct Identity {
        uint64_t size = 0;
        uint32_t crc = 0;
        bool operator==(const Identity&) const = default;
    };
    static bool identify(const std::filesystem::path& file, Identity& identity);

private:
    bool copyAll(const std::filesystem::path& to, std::string& problem);
    bool writeRecord(std::string& problem);

    std::filesystem::path pristine_, drive_, record_;
    std::vector<std::pair<std::string, Identity>> taken_; // the record: path below the root, what was taken
};

} // namespace host
