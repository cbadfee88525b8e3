/*
 * Builds a Landlock ruleset and puts the process under it for good. Landlock refuses each right
 * the ruleset handles unless a rule grants it for that path, so the lists here are grants and a
 * right left out of them is denied. The kernel's ABI number comes first, because it decides which
 * rights may be named and how much of the structure is passed. The rules are added next, and the
 * process is restricted last.
 */
#include "host/cli/Sandbox.h"

#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace host {

namespace {

// The rights of each ABI, spelled here so that an older header builds a newer sandbox.
constexpr uint64_t FS_EXECUTE = 1ULL << 0, FS_WRITE_FILE = 1ULL << 1, FS_READ_FILE = 1ULL << 2,
                   FS_READ_DIR = 1ULL << 3, FS_REMOVE_DIR = 1ULL << 4, FS_REMOVE_FILE = 1ULL << 5,
                   FS_MAKE_CHAR = 1ULL << 6, FS_MAKE_DIR = 1ULL << 7, FS_MAKE_REG = 1ULL << 8,
                   FS_MAKE_SOCK = 1ULL << 9, FS_MAKE_FIFO = 1ULL << 10, FS_MAKE_BLOCK = 1ULL << 11,
                   FS_MAKE_SYM = 1ULL << 12, FS_REFER = 1ULL << 13, FS_TRUNCATE = 1ULL << 14;
// Handled without any rule that grants them, so from ABI 4 on binding and connecting TCP sockets
// are refused for every port.
constexpr uint64_t NET_BIND_TCP = 1ULL << 0, NET_CONNECT_TCP = 1ULL << 1;
constexpr uint64_t SCOPE_SIGNAL = 1ULL << 1;

constexpr uint64_t READ = FS_READ_FILE | FS_READ_DIR;
// FS_REFER allows a file to be renamed from one folder of the drive into another, which Landlock
// otherwise refuses. Execution and the making of links, sockets, pipes and devices are left out on
// purpose of the grant and stay denied.
constexpr uint64_t DRIVE = READ | FS_WRITE_FILE | FS_REMOVE_DIR | FS_REMOVE_FILE | FS_MAKE_DIR | FS_MAKE_REG |
                           FS_TRUNCATE | FS_REFER;
// No right to read: pictures can be made, overwritten and removed, but this grant does not let
// them be read back.
constexpr uint64_t OUTPUT = FS_WRITE_FILE | FS_MAKE_REG | FS_REMOVE_FILE | FS_TRUNCATE;

// What the C library, SDL, X and the sanitizers read; /dev also for the terminal and null.
struct SystemPlace {
    const char* path;
    uint64_t rights;
};
constexpr SystemPlace SYSTEM[] = {
    {"/usr", READ}, {"/lib", READ}, {"/lib64", READ}, {"/etc", READ},    {"/proc", READ},
    {"/sys", READ}, {"/run", READ}, {"/dev", READ | FS_WRITE_FILE},     {"/tmp/.X11-unix", READ},
};

// Handed to the kernel as raw memory, so the order and width of the fields are fixed by its
// interface; a new field can only go at the end.
struct RulesetAttributes {
    uint64_t handledFs;
    uint64_t handledNet;
    uint64_t scoped;
};

// Returns a new descriptor, or -1 with errno set. With null attributes, size 0 and the version
// flag it returns the ABI number instead.
long createRuleset(const RulesetAttributes* attributes, size_t size, uint32_t flags) {
    return ::syscall(SYS_landlock_create_ruleset, attributes, size, flags);
}

// The rights this ABI knows, of those asked.
uint64_t fsRights(int abi) {
    // These thirteen are ABI 1. The kernel refuses a whole ruleset that names a right it does not
    // know, so the later ones are added by number: ABI 2 gets FS_REFER but not FS_TRUNCATE.
    uint64_t rights = FS_EXECUTE | FS_WRITE_FILE | FS_READ_FILE | FS_READ_DIR | FS_REMOVE_DIR | FS_REMOVE_FILE |
                      FS_MAKE_CHAR | FS_MAKE_DIR | FS_MAKE_REG | FS_MAKE_SOCK | FS_MAKE_FIFO | FS_MAKE_BLOCK |
                      FS_MAKE_SYM;
    if (abi >= 2) rights |= FS_REFER;
    if (abi >= 3) rights |= FS_TRUNCATE;
    return rights;
}

// A place that is not there (no /lib64 on some systems) is no fault.
bool allow(int ruleset, const std::string& path, uint64_t rights, uint64_t handled, std::string& problem) {
    const int fd = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR;
    landlock_path_beneath_attr rule{};
    // A rule may grant only what the ruleset handles, or the kernel rejects it; on ABI 1 the mask
    // takes FS_REFER and FS_TRUNCATE out of DRIVE.
    rule.allowed_access = rights & handled;
    rule.parent_fd = fd;
    const long added = ::syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0);
    // Saved before close(), which may change errno.
    const int error = errno;
    ::close(fd);
    if (added == 0) return true;
    problem = "cannot let the sandbox reach " + path + " (" + std::strerror(error) + ")";
    return false;
}

bool rules(int ruleset, const SandboxPaths& paths, uint64_t handled, std::string& problem) {
    for (const SystemPlace& place : SYSTEM)
        if (!allow(ruleset, place.path, place.rights, handled, problem)) return false;
    if (!allow(ruleset, paths.drive, DRIVE, handled, problem)) return false;
    for (const std::string& folder : paths.outputFolders)
        if (!allow(ruleset, folder, OUTPUT, handled, problem)) return false;
    // Only the right to read a file: Landlock rejects directory rights such as FS_READ_DIR in a
    // rule on a single file.
    for (const std::string& file : paths.readableFiles)
        if (!allow(ruleset, file, FS_READ_FILE, handled, problem)) return false;
    return true;
}

} // namespace

// Call it before other threads are started: the restriction binds the calling thread and those it
// creates later. Files that are open already keep the access they were opened with.
Sandbox confine(const SandboxPaths& paths, std::string& problem) {
    const long abi = createRuleset(nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (abi < 1) {
        problem = std::string("this system's kernel offers no Landlock (") + std::strerror(errno) + ")";
        return Sandbox::Unavailable;
    }
    RulesetAttributes attributes{fsRights(int(abi)), NET_BIND_TCP | NET_CONNECT_TCP, SCOPE_SIGNAL};
    // The structure grew with the ABI: an older kernel is given the part it knows.
    size_t size = sizeof(uint64_t);
    // 8 bytes below ABI 4, 16 for ABI 4 and 5, 24 from ABI 6. The size must be cut because the
    // fields behind it are not zero, and an older kernel refuses a longer structure with anything
    // set in the part it does not know.
    if (abi >= 4) size = 2 * sizeof(uint64_t);
    if (abi >= 6) size = sizeof attributes;
    const long ruleset = createRuleset(&attributes, size, 0);
    if (ruleset < 0) {
        problem = std::string("cannot make the sandbox (") + std::strerror(errno) + ")";
        return Sandbox::Failed;
    }
    bool confined = rules(int(ruleset), paths, attributes.handledFs, problem);
    // The kernel lets an unprivileged process restrict itself only after this flag is set, so it
    // must come before the restriction. It cannot be taken back.
    if (confined && ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
        problem = std::string("cannot keep new privileges out (") + std::strerror(errno) + ")";
        confined = false;
    }
    if (confined && ::syscall(SYS_landlock_restrict_self, ruleset, 0) != 0) {
        problem = std::string("cannot enter the sandbox (") + std::strerror(errno) + ")";
        confined = false;
    }
    ::close(int(ruleset));
    return confined ? Sandbox::Confined : Sandbox::Failed;
}

} // namespace host
