// Drive C: DOS paths are parsed and normalised lexically first (drive letter, separators,
// "." and "..", name rules, length), then resolved one component at a time from the root with
// openat(2): each directory is listed and its names compared without regard to case, and
// nothing is ever opened that is not a plain directory or file (O_NOFOLLOW everywhere).
#include "host/machine/Drive.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <ctime>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>

namespace host {

using dos::DosError;
using dos::FileHandle;
using dos::OpenMode;

namespace {

constexpr size_t INPUT_LIMIT = 4096; // a longer string is no path at all
constexpr std::string_view FORBIDDEN = "\"*+,:;<=>?[]|";

// An owned host file descriptor.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release() { return std::exchange(fd_, -1); }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

std::string upperCase(std::string_view text) {
    std::string s(text);
    for (char& c : s) c = upper(c);
    return s;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// A name DOS could store: not empty, no leading dot, no control or forbidden character.
bool validName(std::string_view name) {
    if (name.empty() || name[0] == '.') return false;
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || FORBIDDEN.find(c) != std::string_view::npos) return false;
    return true;
}

DosError fromErrno(int error) {
    switch (error) {
    case ENOENT: return DosError::FileNotFound;
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG: return DosError::PathNotFound;
    case EMFILE:
    case ENFILE: return DosError::TooManyOpenFiles;
    case EBADF: return DosError::InvalidHandle;
    case ENOMEM: return DosError::NotEnoughMemory;
    default: return DosError::AccessDenied; // EACCES, EPERM, EISDIR, EROFS, EEXIST, EBUSY ...
    }
}

// A path after the lexical rules: components below the root, and whether it can only name a
// directory (it ends in a separator, ".", "..", or is the drive alone).
struct Parsed {
    std::vector<std::string> components;
    bool directory = false;
};

DosError parse(const char* path, const std::vector<std::string>& current, Parsed& out) {
    out = Parsed{};
    if (path == nullptr) return DosError::PathNotFound;
    const size_t length = ::strnlen(path, INPUT_LIMIT);
    if (length == 0 || length == INPUT_LIMIT) return DosError::PathNotFound;
    std::string_view rest(path, length);

    bool driveGiven = false;
    if (rest.size() >= 2 && rest[1] == ':') {
        const char letter = upper(rest[0]);
        if (letter == 'C') {
            rest.remove_prefix(2);
            driveGiven = true;
        } else if (letter >= 'A' && letter <= 'Z') {
            return DosError::InvalidDrive;
        } // anything else before the colon fails below as a forbidden character
    }

    if (rest.empty()) { // "C:" is the current directory
        if (!driveGiven) return DosError::PathNotFound;
        out.components = current;
        out.directory = true;
    } else {
        if (isSeparator(rest[0])) {
            rest.remove_prefix(1);
        } else {
            out.components = current;
        }
        // Split on separators; an empty last part is a trailing separator (or the root).
        size_t start = 0;
        while (true) {
            const size_t end = [&] {
                for (size_t i = start; i < rest.size(); ++i)
                    if (isSeparator(rest[i])) return i;
                return rest.size();
            }();
            const std::string_view part = rest.substr(start, end - start);
            const bool last = end == rest.size();
            if (part.empty()) {
                if (!last) return DosError::PathNotFound;
                out.directory = true;
            } else if (part == ".") {
                out.directory = last;
            } else if (part == "..") {
                if (out.components.empty()) return DosError::PathNotFound;
                out.components.pop_back();
                out.directory = last;
            } else if (!validName(part)) {
                return last ? DosError::FileNotFound : DosError::PathNotFound;
            } else {
                out.components.emplace_back(part);
                out.directory = false;
            }
            if (last) break;
            start = end + 1;
        }
    }
    if (out.components.empty()) out.directory = true; // the root

    size_t full = 3; // "C:\"
    for (size_t i = 0; i < out.components.size(); ++i) full += out.components[i].size() + (i > 0 ? 1 : 0);
    if (full > dos::MAX_PATH - 1) return DosError::PathNotFound;
    return DosError::None;
}

std::string fullText(const std::vector<std::string>& components, bool upperCased) {
    std::string s = "C:\\";
    for (size_t i = 0; i < components.size(); ++i) {
        if (i > 0) s += '\\';
        s += upperCased ? upperCase(components[i]) : components[i];
    }
    return s;
}

enum class Kind { Missing, File, Directory, Other };

// Looks `name` up in the directory `dir` without regard to case. Of several host names that
// match, the first in byte order among plain files and directories wins; a symbolic link or a
// special file counts (as Other) only when nothing else matches.
DosError lookup(int dir, std::string_view name, std::string& found, Kind& kind) {
    kind = Kind::Missing;
    found.clear();
    Fd listing(::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)); // its own read position
    if (!listing.valid()) return errno == EACCES ? DosError::AccessDenied : DosError::PathNotFound;
    DIR* stream = ::fdopendir(listing.get());
    if (stream == nullptr) return DosError::PathNotFound;
    listing.release(); // the stream owns it now

    bool other = false;
    while (const dirent* entry = ::readdir(stream)) {
        const std::string_view candidate(entry->d_name);
        if (candidate == "." || candidate == ".." || !sameName(candidate, name)) continue;
        struct stat st {};
        if (::fstatat(dir, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        const Kind k = S_ISREG(st.st_mode) ? Kind::File : S_ISDIR(st.st_mode) ? Kind::Directory : Kind::Other;
        if (k == Kind::Other) {
            other = true;
        } else if (kind == Kind::Missing || candidate < found) {
            found = candidate;
            kind = k;
        }
    }
    ::closedir(stream);
    if (kind == Kind::Missing && other) kind = Kind::Other;
    return DosError::None;
}

// What a parsed path names on the disk.
struct Target {
    Kind kind = Kind::Missing;        // Missing, File or Directory
    Fd parent;                        // the directory holding a file or missing name; a directory itself
    std::string name;                 // its host name; as written when missing
    std::vector<std::string> spelled; // all components, as the disk spells them
};

DosError locate(const std::filesystem::path& root, const Parsed& parsed, Target& target) {
    target = Target{};
    if (root.empty()) return DosError::PathNotFound;
    Fd dir(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid()) return DosError::PathNotFound;

    const size_t count = parsed.components.size();
    const size_t directories = parsed.directory ? count : count - 1;
    for (size_t i = 0; i < directories; ++i) {
        std::string found;
        Kind kind;
        if (DosError e = lookup(dir.get(), parsed.components[i], found, kind); e != DosError::None) return e;
        if (kind != Kind::Directory) return DosError::PathNotFound;
        Fd next(::openat(dir.get(), found.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.valid()) return errno == EACCES ? DosError::AccessDenied : DosError::PathNotFound;
        dir = std::move(next);
        target.spelled.push_back(std::move(found));
    }
    if (parsed.directory) {
        target.kind = Kind::Directory;
        target.parent = std::move(dir);
        return DosError::None;
    }

    Kind kind;
    std::string found;
    if (DosError e = lookup(dir.get(), parsed.components.back(), found, kind); e != DosError::None) return e;
    if (kind == Kind::Other) return DosError::PathNotFound;
    target.kind = kind;
    target.name = kind == Kind::Missing ? parsed.components.back() : found;
    target.spelled.push_back(target.name);
    target.parent = std::move(dir);
    return DosError::None;
}

DosError locate(const std::filesystem::path& root, const std::vector<std::string>& current, const char* path,
                Target& target) {
    Parsed parsed;
    if (DosError e = parse(path, current, parsed); e != DosError::None) return e;
    return locate(root, parsed, target);
}

// As locate, for a path that must name an existing plain file.
DosError locateFile(const std::filesystem::path& root, const std::vector<std::string>& current, const char* path,
                    Target& target) {
    if (DosError e = locate(root, current, path, target); e != DosError::None) return e;
    switch (target.kind) {
    case Kind::Missing: return DosError::FileNotFound;
    case Kind::Directory: return DosError::AccessDenied;
    case Kind::Other: return DosError::PathNotFound;
    case Kind::File: break;
    }
    return DosError::None;
}

// A directory without its owner's write permission takes no new file, as a read-only file takes
// no write (whoever the host user is).
bool writableDirectory(int dir) {
    struct stat st {};
    return ::fstat(dir, &st) == 0 && (st.st_mode & S_IWUSR) != 0;
}

enum class Device : uint8_t { None, Null, Other };

// DOS's device names stand in every directory, with any extension ("NUL", "nul.txt",
// "C:\\MORVEL\\CON"): no file of the drive is made under them. NUL is the null device; the
// others (the console, the printer and serial ports, the clock) have no device here.
Device deviceNamed(const char* path) {
    if (path == nullptr) return Device::None;
    const char* name = path;
    for (const char* p = path; *p != 0; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
    std::string base;
    for (const char* p = name; *p != 0 && *p != '.'; ++p) base += char(std::toupper(static_cast<unsigned char>(*p)));
    if (base == "NUL") return Device::Null;
    static constexpr const char* OTHERS[] = {"CON", "PRN", "AUX", "CLOCK$", "COM1", "COM2", "COM3", "COM4",
                                             "LPT1", "LPT2", "LPT3"};
    for (const char* other : OTHERS)
        if (base == other) return Device::Other;
    return Device::None;
}

int accessFlags(OpenMode mode) {
    switch (mode) {
    case OpenMode::Read: return O_RDONLY;
    case OpenMode::Write: return O_WRONLY;
    case OpenMode::ReadWrite: return O_RDWR;
    }
    return -1;
}

// Opens a plain file of `dir`. Links are refused (O_NOFOLLOW), and so is anything that turns
// out not to be a plain file (O_NONBLOCK keeps a pipe from blocking the open). An existing
// file without its owner's write permission is read-only.
DosError openPlain(int dir, const std::string& name, int flags, Fd& out) {
    Fd fd(::openat(dir, name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
    if (!fd.valid()) {
        if (errno == ELOOP || errno == ENXIO) return DosError::PathNotFound;
        return fromErrno(errno);
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return DosError::PathNotFound;
    if ((flags & O_CREAT) == 0 && (flags & O_ACCMODE) != O_RDONLY && (st.st_mode & S_IWUSR) == 0)
        return DosError::AccessDenied;
    const int status = ::fcntl(fd.get(), F_GETFL);
    if (status == -1 || ::fcntl(fd.get(), F_SETFL, status & ~O_NONBLOCK) == -1) return fromErrno(errno);
    out = std::move(fd);
    return DosError::None;
}

// Whether DOS can describe the file's length: 32 bits, so less than 4 GB.
bool describable(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && uint64_t(st.st_size) <= std::numeric_limits<uint32_t>::max();
}

// A program told only "access denied" would name a wrong cause; the host says what it is.
void reportUndescribable(const std::string& dosPath, int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return;
    std::fprintf(stderr, "morvel: %s is %llu bytes long, more than a DOS file can be (4 GB); it is not opened\n",
                 dosPath.c_str(), static_cast<unsigned long long>(st.st_size));
}


// ---- directory searches ----

using Fcb = std::array<char, 11>; // a name as a search compares it: 8 and 3 characters, blank-filled

// A host name DOS could hold: NAME or NAME.EXT with at most 8 and 3 characters, no blank.
bool fcbName(std::string_view name, Fcb& out) {
    if (!validName(name) || name.find(' ') != std::string_view::npos) return false;
    const size_t dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || extension.size() > 3) return false;
    if (dot != std::string_view::npos && (extension.empty() || extension.find('.') != std::string_view::npos))
        return false;
    out.fill(' ');
    for (size_t i = 0; i < base.size(); ++i) out[i] = upper(base[i]);
    for (size_t i = 0; i < extension.size(); ++i) out[8 + i] = upper(extension[i]);
    return true;
}

// The last part of a search's path as DOS parses it: "*" fills the rest of its field with
// "?", characters past 8 (name) or 3 (extension) are dropped. False for a part no name could
// match (empty, a forbidden character, a second dot).
bool fcbTemplate(std::string_view pattern, Fcb& out) {
    const size_t dot = pattern.find('.');
    const std::string_view base = pattern.substr(0, dot);
    const std::string_view extension = dot == std::string_view::npos ? std::string_view() : pattern.substr(dot + 1);
    if (base.empty() || extension.find('.') != std::string_view::npos) return false;
    out.fill(' ');
    const auto fill = [&](std::string_view part, size_t at, size_t width) {
        for (size_t i = 0; i < part.size() && i < width; ++i) {
            const char c = part[i];
            if (c == '*') {
                std::fill(out.begin() + long(at + i), out.begin() + long(at + width), '?');
                return true;
            }
            if (c != '?' && (static_cast<unsigned char>(c) <= 0x20 || FORBIDDEN.find(c) != std::string_view::npos))
                return false;
            out[at + i] = upper(c);
        }
        return true;
    };
    return fill(base, 0, 8) && fill(extension, 8, 3);
}

bool matches(const Fcb& pattern, const Fcb& name) {
    for (size_t i = 0; i < pattern.size(); ++i)
        if (pattern[i] != '?' && pattern[i] != name[i]) return false;
    return true;
}

std::string dosName(const Fcb& name) {
    std::string s;
    for (size_t i = 0; i < 8 && name[i] != ' '; ++i) s += name[i];
    if (name[8] != ' ') s += '.';
    for (size_t i = 8; i < 11 && name[i] != ' '; ++i) s += name[i];
    return s;
}

// DOS's packed time and date of a host time, in the host's local time.
void stampTime(time_t when, dos::FindRecord& record) {
    struct tm t {};
    localtime_r(&when, &t);
    const int year = std::clamp(t.tm_year + 1900, 1980, 2107);
    record.time = uint16_t(t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec / 2);
    record.date = uint16_t((year - 1980) << 9 | (t.tm_mon + 1) << 5 | t.tm_mday);
}

uint32_t pathHash(std::string_view path) {
    uint32_t h = 2166136261u;
    for (char c : path) h = (h ^ uint8_t(upper(c))) * 16777619u;
    return h;
}

struct Found {
    Fcb name;
    dos::FindRecord record;
};

// The entries of a directory that match, in the order of their DOS names. Of host names
// that differ only in case, the one a path finds (the first in byte order) stands for them.
std::vector<Found> listMatches(int dir, const Fcb& pattern, uint8_t attributes) {
    std::vector<Found> found;
    std::vector<std::string> hostNames;
    Fd listing(::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listing.valid()) return found;
    DIR* stream = ::fdopendir(listing.get());
    if (stream == nullptr) return found;
    listing.release();
    while (const dirent* entry = ::readdir(stream)) {
        Fcb name;
        if (!fcbName(entry->d_name, name) || !matches(pattern, name)) continue;
        struct stat st {};
        if (::fstatat(dir, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        const bool isDirectory = S_ISDIR(st.st_mode);
        if (!(S_ISREG(st.st_mode) || (isDirectory && (attributes & dos::ATTRIBUTE_DIRECTORY) != 0))) continue;
        if (!isDirectory && uint64_t(st.st_size) > std::numeric_limits<uint32_t>::max()) continue;
        const auto same = std::find_if(found.begin(), found.end(), [&](const Found& f) { return f.name == name; });
        if (same != found.end()) {
            const auto at = same - found.begin();
            if (hostNames[size_t(at)] < entry->d_name) continue;
            found.erase(same);
            hostNames.erase(hostNames.begin() + at);
        }
        Found f{name, {}};
        f.record.attribute = isDirectory ? dos::ATTRIBUTE_DIRECTORY : uint8_t(dos::ATTRIBUTE_ARCHIVE);
        if ((st.st_mode & S_IWUSR) == 0) f.record.attribute |= dos::ATTRIBUTE_READ_ONLY;
        stampTime(st.st_mtime, f.record);
        f.record.size = isDirectory ? 0 : uint32_t(st.st_size);
        const std::string text = dosName(name);
        std::memcpy(f.record.name, text.c_str(), text.size() + 1);
        found.push_back(f);
        hostNames.emplace_back(entry->d_name);
    }
    ::closedir(stream);
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.name < b.name; });
    return found;
}

// The search's own 21 bytes of the record: the drive, the pattern, the attributes asked for,
// the next entry's number, the drive's number for the directory and a check of its path.
constexpr uint8_t SEARCH_DRIVE = 'C';
struct [[gnu::packed]] SearchState {
    uint8_t drive;
    char pattern[11];
    uint8_t attributes;
    uint16_t next;
    uint16_t directory;
    uint32_t pathCheck;
};
static_assert(sizeof(SearchState) == sizeof(dos::FindRecord::search));

} // namespace

struct Drive::OpenFile {
    Fd fd;
    OpenMode mode;
};

enum class Drive::Creation : uint8_t {
    Never,    // open: the file must exist
    Missing,  // openOrCreate: create it when it is missing
    Truncate, // create: create it, or empty it when it exists
};

Drive::Drive(std::filesystem::path root, const std::string& startDirectory) : root_(std::move(root)) {
    if (!root_.empty()) {
        // Absolute, so that the drive stays put whatever the host's working directory does.
        std::error_code ec;
        std::filesystem::path absolute = std::filesystem::absolute(root_, ec);
        if (!ec) root_ = std::move(absolute);
    }
    if (changeDirectory(startDirectory.c_str()) != DosError::None) current_.clear();
}

Drive::~Drive() = default;

Drive::OpenFile* Drive::fileAt(FileHandle handle) const {
    if (handle < FIRST_HANDLE) return nullptr;
    const size_t slot = size_t(handle - FIRST_HANDLE);
    return slot < files_.size() ? files_[slot].get() : nullptr;
}

int Drive::freeSlot() const {
    for (size_t i = 0; i < files_.size(); ++i)
        if (!files_[i]) return int(i);
    return files_.size() < MAX_OPEN_FILES ? int(files_.size()) : -1;
}

FileHandle Drive::install(std::unique_ptr<OpenFile> file) {
    const int slot = freeSlot();
    if (size_t(slot) == files_.size()) {
        files_.push_back(std::move(file));
    } else {
        files_[size_t(slot)] = std::move(file);
    }
    return FileHandle(FIRST_HANDLE + slot);
}

DosError Drive::openPath(const char* path, OpenMode mode, Creation creation, FileHandle& handle) {
    const int access = accessFlags(mode);
    if (access == -1) return DosError::InvalidAccess;
    if (freeSlot() == -1) return DosError::TooManyOpenFiles;
    switch (deviceNamed(path)) {
    case Device::None: break;
    case Device::Other: return DosError::AccessDenied;
    case Device::Null: {
        // Reads find its end at once, writes are taken whole and kept nowhere.
        Fd null(::open("/dev/null", access | O_CLOEXEC));
        if (!null.valid()) return fromErrno(errno);
        handle = install(std::make_unique<OpenFile>(OpenFile{std::move(null), mode}));
        return DosError::None;
    }
    }
    Target target;
    if (DosError e = locate(root_, current_, path, target); e != DosError::None) return e;

    Fd fd;
    switch (target.kind) {
    case Kind::Directory: return DosError::AccessDenied;
    case Kind::File:
        if (DosError e = openPlain(target.parent.get(), target.name, access, fd); e != DosError::None) return e;
        if (creation == Creation::Truncate) {
            if (::ftruncate(fd.get(), 0) != 0) return fromErrno(errno);
        } else if (!describable(fd.get())) {
            reportUndescribable(fullText(target.spelled, true), fd.get());
            return DosError::AccessDenied;
        }
        break;
    case Kind::Missing:
        if (creation == Creation::Never) return DosError::FileNotFound;
        if (!writableDirectory(target.parent.get())) return DosError::AccessDenied;
        // DOS stores names upper-cased. O_EXCL: never through a link that appeared meanwhile.
        if (DosError e = openPlain(target.parent.get(), upperCase(target.name), access | O_CREAT | O_EXCL, fd);
            e != DosError::None)
            return e;
        break;
    case Kind::Other: return DosError::PathNotFound;
    }
    handle = install(std::make_unique<OpenFile>(OpenFile{std::move(fd), mode}));
    return DosError::None;
}

DosError Drive::open(const char* path, OpenMode mode, FileHandle& handle) {
    return openPath(path, mode, Creation::Never, handle);
}

bool Drive::stopped() {
    if (!callsLeft_) return false;
    if (*callsLeft_ == 0) return true;
    --*callsLeft_;
    return false;
}

DosError Drive::openOrCreate(const char* path, OpenMode mode, FileHandle& handle) {
    if (stopped()) return DosError::WriteFault;
    return openPath(path, mode, Creation::Missing, handle);
}

DosError Drive::create(const char* path, FileHandle& handle) {
    if (stopped()) return DosError::WriteFault;
    return openPath(path, OpenMode::ReadWrite, Creation::Truncate, handle);
}

DosError Drive::read(FileHandle handle, void* buffer, uint16_t count, uint16_t& done) {
    done = 0;
    OpenFile* file = fileAt(handle);
    if (file == nullptr) return DosError::InvalidHandle;
    if (file->mode == OpenMode::Write) return DosError::AccessDenied;
    if (buffer == nullptr && count > 0) return DosError::InvalidFunction;
    auto* bytes = static_cast<uint8_t*>(buffer);
    while (done < count) {
        const ssize_t n = ::read(file->fd.get(), bytes + done, size_t(count - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return fromErrno(errno);
        }
        if (n == 0) break; // end of file
        done = uint16_t(done + n);
    }
    return DosError::None;
}

DosError Drive::write(FileHandle handle, const void* buffer, uint16_t count, uint16_t& done) {
    done = 0;
    OpenFile* file = fileAt(handle);
    if (file == nullptr) return DosError::InvalidHandle;
    if (file->mode == OpenMode::Read) return DosError::AccessDenied;
    if (stopped()) return DosError::WriteFault;
    const int fd = file->fd.get();
    if (count == 0) { // DOS: the file ends at the current position
        const off_t position = ::lseek(fd, 0, SEEK_CUR);
        if (position < 0 || ::ftruncate(fd, position) != 0) return fromErrno(errno);
        return DosError::None;
    }
    if (buffer == nullptr) return DosError::InvalidFunction;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    // A disk that can take no more bytes: a short count, no error.
    const uint16_t fits = freeSpace_ ? uint16_t(std::min<uint64_t>(count, *freeSpace_)) : count;
    while (done < fits) {
        const ssize_t n = ::write(fd, bytes + done, size_t(fits - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == ENOSPC || errno == EFBIG) break; // disk full: a short count, no error
            return fromErrno(errno);
        }
        if (n == 0) break;
        done = uint16_t(done + n);
    }
    if (freeSpace_) *freeSpace_ -= done;
    return DosError::None;
}

DosError Drive::seek(FileHandle handle, int32_t offset, dos::SeekFrom from, uint32_t& position) {
    OpenFile* file = fileAt(handle);
    if (file == nullptr) return DosError::InvalidHandle;
    const int fd = file->fd.get();
    int64_t base = 0;
    switch (from) {
    case dos::SeekFrom::Start: base = 0; break;
    case dos::SeekFrom::Current: base = ::lseek(fd, 0, SEEK_CUR); break;
    case dos::SeekFrom::End: {
        struct stat st {};
        base = ::fstat(fd, &st) == 0 ? int64_t(st.st_size) : -1;
        break;
    }
    default: return DosError::InvalidFunction;
    }
    if (base < 0) return fromErrno(errno);
    const int64_t target = base + offset;
    if (target < 0 || target > int64_t(std::numeric_limits<uint32_t>::max())) return DosError::InvalidFunction;
    if (::lseek(fd, off_t(target), SEEK_SET) < 0) return fromErrno(errno);
    position = uint32_t(target);
    return DosError::None;
}

DosError Drive::length(FileHandle handle, uint32_t& length) {
    OpenFile* file = fileAt(handle);
    if (file == nullptr) return DosError::InvalidHandle;
    struct stat st {};
    if (::fstat(file->fd.get(), &st) != 0) return fromErrno(errno);
    if (uint64_t(st.st_size) > std::numeric_limits<uint32_t>::max()) return DosError::AccessDenied;
    length = uint32_t(st.st_size);
    return DosError::None;
}

DosError Drive::close(FileHandle handle) {
    if (fileAt(handle) == nullptr) return DosError::InvalidHandle;
    const bool off = stopped(); // the handle is given back all the same
    files_[size_t(handle - FIRST_HANDLE)].reset();
    while (!files_.empty() && !files_.back()) files_.pop_back();
    return off ? DosError::WriteFault : DosError::None;
}

DosError Drive::commit(FileHandle handle) {
    OpenFile* file = fileAt(handle);
    if (file == nullptr) return DosError::InvalidHandle;
    if (stopped()) return DosError::WriteFault;
    if (file->mode != OpenMode::Read && ::fsync(file->fd.get()) != 0 && errno != EINVAL) return fromErrno(errno);
    return DosError::None;
}

DosError Drive::remove(const char* path) {
    if (deviceNamed(path) != Device::None) return DosError::AccessDenied;
    if (stopped()) return DosError::WriteFault;
    Target target;
    if (DosError e = locateFile(root_, current_, path, target); e != DosError::None) return e;
    struct stat st {};
    if (::fstatat(target.parent.get(), target.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return fromErrno(errno);
    if (!S_ISREG(st.st_mode)) return DosError::PathNotFound;
    if ((st.st_mode & S_IWUSR) == 0) return DosError::AccessDenied; // read-only
    if (::unlinkat(target.parent.get(), target.name.c_str(), 0) != 0) return fromErrno(errno);
    return DosError::None;
}

DosError Drive::replace(const char* from, const char* to) {
    if (deviceNamed(from) != Device::None || deviceNamed(to) != Device::None) return DosError::AccessDenied;
    if (stopped()) return DosError::WriteFault;
    Target source;
    if (DosError e = locateFile(root_, current_, from, source); e != DosError::None) return e;
    Target place;
    if (DosError e = locate(root_, current_, to, place); e != DosError::None) return e;
    std::string name = place.name;
    switch (place.kind) {
    case Kind::Directory: return DosError::AccessDenied;
    case Kind::Other: return DosError::PathNotFound;
    case Kind::Missing:
        if (!writableDirectory(place.parent.get())) return DosError::AccessDenied;
        name = upperCase(name); // DOS stores names upper-cased
        break;
    case Kind::File: {
        struct stat st {};
        if (::fstatat(place.parent.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return fromErrno(errno);
        if (!S_ISREG(st.st_mode)) return DosError::PathNotFound;
        if ((st.st_mode & S_IWUSR) == 0) return DosError::AccessDenied; // read-only
        break;
    }
    }
    if (::renameat(source.parent.get(), source.name.c_str(), place.parent.get(), name.c_str()) != 0)
        return fromErrno(errno);
    // The directory's new entry reaches the disk too.
    ::fsync(place.parent.get());
    return DosError::None;
}

DosError Drive::changeDirectory(const char* path) {
    Target target;
    if (DosError e = locate(root_, current_, path, target); e != DosError::None)
        return e == DosError::FileNotFound ? DosError::PathNotFound : e;
    if (target.kind != Kind::Directory) return DosError::PathNotFound;
    current_ = std::move(target.spelled);
    return DosError::None;
}

std::string Drive::currentDirectory() const { return fullText(current_, false); }

DosError Drive::readWhole(const char* path, std::vector<uint8_t>& bytes, uint64_t maxBytes) {
    Target target;
    if (DosError e = locateFile(root_, current_, path, target); e != DosError::None) return e;
    Fd fd;
    if (DosError e = openPlain(target.parent.get(), target.name, O_RDONLY, fd); e != DosError::None) return e;
    maxBytes = std::min(maxBytes, WHOLE_FILE_LIMIT);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return fromErrno(errno);
    if (uint64_t(st.st_size) > maxBytes) return DosError::NotEnoughMemory;
    std::vector<uint8_t> contents;
    size_t filled = 0;
    while (true) {
        if (filled == contents.size()) { // room for the file, then for what it grew by meanwhile
            if (filled > maxBytes) return DosError::NotEnoughMemory;
            const uint64_t want = filled == 0 ? uint64_t(st.st_size) + 1 : filled + 65536;
            contents.resize(size_t(std::min(want, maxBytes + 1)));
        }
        const ssize_t n = ::read(fd.get(), contents.data() + filled, contents.size() - filled);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fromErrno(errno);
        }
        if (n == 0) break;
        filled += size_t(n);
    }
    contents.resize(filled);
    bytes = std::move(contents);
    return DosError::None;
}

DosError Drive::fullPath(const char* path, std::string& full) const {
    Parsed parsed;
    if (DosError e = parse(path, current_, parsed); e != DosError::None) return e;
    full = fullText(parsed.components, true);
    return DosError::None;
}

std::filesystem::path Drive::hostPath(const char* path) const {
    Target target;
    if (locate(root_, current_, path, target) != DosError::None || target.kind == Kind::Missing) return {};
    std::filesystem::path host = root_;
    for (const std::string& component : target.spelled) host /= component;
    return host;
}

unsigned Drive::openCount() const {
    unsigned count = 0;
    for (const auto& file : files_)
        if (file) ++count;
    return count;
}


DosError Drive::findFirst(const char* pattern, uint8_t attributes, dos::FindRecord& record) {
    if (pattern == nullptr) return DosError::PathNotFound;
    const std::string_view text(pattern, ::strnlen(pattern, INPUT_LIMIT));
    size_t cut = text.find_last_of("\\/");
    if (cut == std::string_view::npos && text.size() >= 2 && text[1] == ':') cut = 1;
    const std::string directoryPart = cut == std::string_view::npos ? "." : std::string(text.substr(0, cut + 1));
    Fcb wanted;
    if (!fcbTemplate(text.substr(cut == std::string_view::npos ? 0 : cut + 1), wanted)) return DosError::FileNotFound;
    Target target;
    if (DosError e = locate(root_, current_, directoryPart.c_str(), target); e != DosError::None)
        return e == DosError::FileNotFound ? DosError::PathNotFound : e;
    if (target.kind != Kind::Directory) return DosError::PathNotFound;

    const std::string path = fullText(target.spelled, true);
    const auto known = std::find(searched_.begin(), searched_.end(), target.spelled);
    size_t slot = size_t(known - searched_.begin());
    if (known == searched_.end()) {
        if (searched_.size() < SEARCHED_DIRECTORIES) {
            searched_.push_back(target.spelled);
        } else {
            slot = nextSearchSlot_;
            searched_[slot] = target.spelled;
            nextSearchSlot_ = (nextSearchSlot_ + 1) % SEARCHED_DIRECTORIES;
        }
    }
    SearchState state{SEARCH_DRIVE, {}, attributes, 0, uint16_t(slot), pathHash(path)};
    std::memcpy(state.pattern, wanted.data(), wanted.size());
    std::memcpy(record.search, &state, sizeof state);
    return findNext(record);
}

DosError Drive::findNext(dos::FindRecord& record) {
    SearchState state;
    std::memcpy(&state, record.search, sizeof state);
    if (state.drive != SEARCH_DRIVE || state.directory >= searched_.size()) return DosError::NoMoreFiles;
    const std::vector<std::string>& directory = searched_[state.directory];
    if (pathHash(fullText(directory, true)) != state.pathCheck) return DosError::NoMoreFiles;
    // A volume label alone is asked for: this drive has none.
    if (state.attributes == dos::ATTRIBUTE_VOLUME) return DosError::NoMoreFiles;
    Parsed parsed;
    parsed.components = directory;
    parsed.directory = true;
    Target target;
    if (locate(root_, parsed, target) != DosError::None) return DosError::NoMoreFiles;
    Fcb wanted;
    std::memcpy(wanted.data(), state.pattern, wanted.size());
    const std::vector<Found> found = listMatches(target.parent.get(), wanted, state.attributes);
    if (state.next >= found.size()) return DosError::NoMoreFiles;
    const dos::FindRecord& entry = found[state.next].record;
    std::memcpy(&record.attribute, &entry.attribute, sizeof record - sizeof record.search);
    ++state.next;
    std::memcpy(record.search, &state, sizeof state);
    return DosError::None;
}

} // namespace host
