#pragma once
// Drive C: a host directory mounted as a DOS drive, with DOS path rules, case-insensitive
// names, a current directory and the open-file table. No path leaves the mounted directory.
//
// Paths: "\" or "/" separate components; "C:" (either case) may lead, any other drive letter
// is InvalidDrive. "." and ".." are taken lexically; ".." above the root is PathNotFound, and
// so is a path whose full form is longer than dos::MAX_PATH - 1 characters, or one with two
// separators in a row. A path that ends in a separator, ".", ".." or is "C:" alone names a
// directory. A name with a character DOS forbids (controls, "*+,:;<=>?[]|) or that begins
// with a dot is FileNotFound as the last component, PathNotFound as a directory part.
// Host symbolic links and special files (pipes, devices, sockets) are never followed or
// opened: a path that meets one, in any component, is PathNotFound.
// A host file without its owner's write permission counts as read-only: it cannot be opened
// for writing, emptied by create or removed (AccessDenied); so does a directory: no file can
// be created in it. Writing zero bytes sets the file's
// length to the current position, as DOS does. A seek before the start or past 4 GB is
// InvalidFunction and leaves the position. A file of 4 GB or more is longer than DOS can
// describe: open and openOrCreate refuse it (AccessDenied), and so does length once a file
// grew that far; create may still empty it.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "platform/Files.h"

namespace host {

class Drive {
public:
    static constexpr dos::FileHandle FIRST_HANDLE = 5; // 0..4 are the standard devices
    static constexpr unsigned MAX_OPEN_FILES = 20;

    // `root` should be an existing directory; without one every path is PathNotFound. A start
    // directory that does not exist leaves the current directory at the root.
    Drive(std::filesystem::path root, const std::string& startDirectory);
    ~Drive();

    dos::DosError open(const char* path, dos::OpenMode mode, dos::FileHandle& handle);
    dos::DosError openOrCreate(const char* path, dos::OpenMode mode, dos::FileHandle& handle);
    dos::DosError create(const char* path, dos::FileHandle& handle);
    dos::DosError read(dos::FileHandle handle, void* buffer, uint16_t count, uint16_t& done);
    dos::DosError write(dos::FileHandle handle, const void* buffer, uint16_t count, uint16_t& done);
    dos::DosError seek(dos::FileHandle handle, int32_t offset, dos::SeekFrom from, uint32_t& position);
    dos::DosError length(dos::FileHandle handle, uint32_t& length);
    dos::DosError close(dos::FileHandle handle);
    dos::DosError commit(dos::FileHandle handle);
    dos::DosError remove(const char* path);
    // `from` in the place of `to`, in one rename of the host (see dos::replaceFile).
    dos::DosError replace(const char* from, const char* to);
    dos::DosError changeDirectory(const char* path);
    std::string currentDirectory() const;
    // A directory search (dos::findFirst, dos::findNext). The record holds the search's state,
    // but for the directory, of which it holds the drive's number in a small table and a check
    // of the path: a record of a directory the table no longer holds ends its search. A file
    // made or removed between two calls may shift the rest of the list by one.
    dos::DosError findFirst(const char* pattern, uint8_t attributes, dos::FindRecord& record);
    dos::DosError findNext(dos::FindRecord& record); // "C:\MORVEL", "C:\" at the root

    // A whole file, for the program loader. A file longer than `maxBytes` is NotEnoughMemory,
    // and none of it is read.
    static constexpr uint64_t WHOLE_FILE_LIMIT = 0xFFFFFFFFu; // the longest file DOS describes
    dos::DosError readWhole(const char* path, std::vector<uint8_t>& bytes, uint64_t maxBytes = WHOLE_FILE_LIMIT);
    // The full DOS path of a path ("C:\MORVEL\MORVEL.EXE"), without touching the disk.
    dos::DosError fullPath(const char* path, std::string& full) const;
    // The host file a DOS path names, for tools and tests; empty when it does not exist.
    std::filesystem::path hostPath(const char* path) const;

    const std::filesystem::path& root() const { return root_; }
    // A disk with this many bytes free from now on (none: what the host disk has): a write
    // beyond it stores what fits and reports the short count, as a full disk does.
    void limitFreeSpace(std::optional<uint64_t> bytes) { freeSpace_ = bytes; }
    unsigned openCount() const;
    // A machine that goes off after this many more calls that change the disk (create,
    // openOrCreate, write, commit, close, remove, replace): each later one changes nothing
    // and is WriteFault, as if the power had gone (none: no end).
    void stopAfter(std::optional<unsigned> calls) { callsLeft_ = calls; }

private:
    struct OpenFile;
    OpenFile* fileAt(dos::FileHandle handle) const;
    int freeSlot() const; // -1 when the table is full
    dos::FileHandle install(std::unique_ptr<OpenFile> file);
    enum class Creation : uint8_t;
    dos::DosError openPath(const char* path, dos::OpenMode mode, Creation creation, dos::FileHandle& handle);

    std::filesystem::path root_;
    std::vector<std::string> current_; // components below the root, as the disk spells them
    std::vector<std::unique_ptr<OpenFile>> files_;
    std::optional<uint64_t> freeSpace_;
    std::optional<unsigned> callsLeft_;
    static constexpr size_t SEARCHED_DIRECTORIES = 16;
    std::vector<std::vector<std::string>> searched_; // the directories searched, by number
    size_t nextSearchSlot_ = 0;                      // the one a new directory takes when all are used
    bool stopped(); // counts one changing call; true once the drive has stopped
};

} // namespace host
