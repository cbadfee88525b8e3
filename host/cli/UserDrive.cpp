/*
 * Compares files by size and CRC-32 to keep a user's copy of a drive in step with the pristine one
 * without losing the user's changes. Making the drive copies the whole tree into a temporary
 * sibling folder, renames that into place and writes the record of what was taken. A later update
 * reads that record back and weighs three identities for each pristine file: the pristine one, the
 * user's and the recorded one. Both paths collect their results in taken_, which must be complete
 * before the record is written from it. A reset moves the old drive aside, drops its record and
 * goes through the making again.
 */
#include "host/cli/UserDrive.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace host {

namespace {

// The leading # is no number, so update() fails to read a size from this line and passes over it.
constexpr const char* RECORD_HEADER = "# what drive/ last took from the pristine drive: size, CRC-32, file";

// "C:\MORVEL\DATA\MORVEL.REG" for MORVEL/DATA/MORVEL.REG.
std::string dosName(const std::string& relative) {
    std::string name = "C:\\" + relative;
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

// The regular files below `root`, as paths below it, in order.
std::vector<std::string> filesBelow(const fs::path& root, std::error_code& ec) {
    std::vector<std::string> files;
    // An error ends the walk early and stays in ec, so the list is complete only when ec is clear;
    // callers check it before using the list.
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file()) files.push_back(it->path().lexically_relative(root).generic_string());
    // Directory order is unspecified; sorting keeps the record and the notes in the same order
    // from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

// Copied beside its place and moved there, so that a file is either the old one or the new one.
bool replaceFile(const fs::path& from, const fs::path& to, std::string& problem) {
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    // In the same folder as the target, so the rename stays within one file system and replaces
    // the old file in one step.
    const fs::path part = to.string() + ".morvel-new";
    // Overwriting lets a partial copy left by an interrupted run be replaced instead of blocking
    // this one.
    if (!ec) fs::copy_file(from, part, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(part, to, ec);
    if (!ec) return true;
    fs::remove(part, ec);
    problem = "cannot copy " + from.string() + " to " + to.string() + " (" + ec.message() + ")";
    return false;
}

} // namespace

fs::path pristineDrive(const fs::path& executableFolder, const fs::path& relativeToExecutable) {
    std::error_code ec;
    for (const fs::path& candidate :
         {executableFolder / "drive", (executableFolder / relativeToExecutable).lexically_normal()}) {
        if (fs::is_regular_file(candidate / KERNEL_FILE, ec)) return candidate;
    }
    return {};
}

UserDrive::UserDrive(fs::path pristine, const fs::path& folder)
    : pristine_(std::move(pristine)), drive_(folder / "drive"), record_(folder / "drive.sums") {}

bool UserDrive::identify(const fs::path& file, Identity& identity) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::array<char, 65536> buffer;
    uLong crc = crc32(0L, Z_NULL, 0);
    uint64_t size = 0;
    // The last read comes up short and ends the loop, but its bytes still count: 70000 bytes
    // arrive as 65536 and then 4464. An empty file gives size 0 and CRC 0.
    while (in) {
        in.read(buffer.data(), std::streamsize(buffer.size()));
        const auto got = in.gcount();
        crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), uInt(got));
        size += uint64_t(got);
    }
    // Reaching the end sets the fail bit too, so only the bad bit tells a read error from a normal
    // finish.
    if (in.bad()) return false;
    identity = Identity{size, uint32_t(crc)};
    return true;
}

bool UserDrive::copyAll(const fs::path& to, std::string& problem) {
    std::error_code ec;
    const std::vector<std::string> files = filesBelow(pristine_, ec);
    if (!ec) fs::copy(pristine_, to, fs::copy_options::recursive, ec);
    if (ec) {
        problem = "cannot copy the drive " + pristine_.string() + " to " + to.string() + " (" + ec.message() + ")";
        return false;
    }
    taken_.clear();
    // The identities are read from the copy, not the source, so the record describes what the
    // drive really holds.
    for (const std::string& file : files) {
        Identity identity;
        if (!identify(to / file, identity)) {
            problem = "cannot read " + (to / file).string() + " back";
            return false;
        }
        taken_.emplace_back(file, identity);
    }
    return true;
}

bool UserDrive::writeRecord(std::string& problem) {
    // Lines look like "1024 1a2b3c4d MORVEL/MORVEL.EXE": size in decimal, CRC in hex, then the
    // path to the end of the line, so a path may contain spaces.
    const fs::path part = record_.string() + ".new";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << RECORD_HEADER << "\n";
        for (const auto& [file, identity] : taken_)
            out << identity.size << ' ' << std::hex << identity.crc << std::dec << ' ' << file << '\n';
        // Flushing brings a failed write to light here, while the old record is still in place.
        out.flush();
        if (!out) {
            problem = "cannot write " + part.string();
            return false;
        }
    }
    std::error_code ec;
    fs::rename(part, record_, ec);
    if (ec) problem = "cannot write " + record_.string() + " (" + ec.message() + ")";
    return !ec;
}

bool UserDrive::make(bool& made, std::string& problem) {
    made = false;
    std::error_code ec;
    // An existing drive is left untouched, with made false and no record written.
    if (fs::exists(drive_, ec)) {
        if (fs::is_directory(drive_, ec)) return true;
        problem = "your drive " + drive_.string() + " is not a folder";
        return false;
    }
    fs::create_directories(drive_.parent_path(), ec);
    if (ec) {
        problem = "cannot make the folder " + drive_.parent_path().string() + " for your drive (" + ec.message() + ")";
        return false;
    }
    // The process number keeps two simultaneous starts from building in the same folder.
    const fs::path part = drive_.parent_path() / ("drive.new-" + std::to_string(::getpid()));
    fs::remove_all(part, ec);
    if (!copyAll(part, problem)) {
        fs::remove_all(part, ec);
        return false;
    }
    // A folder cannot be renamed over one that has files in it, so the later of two starts fails
    // here and discards its copy.
    fs::rename(part, drive_, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove_all(part, ignored);
        if (fs::is_directory(drive_, ignored)) return true; // another start made it first
        problem = "cannot make your drive " + drive_.string() + " (" + ec.message() + ")";
        return false;
    }
    made = true;
    return writeRecord(problem);
}

bool UserDrive::update(std::vector<std::string>& notes, std::string& problem) {
    // Stays empty when there is no record; a file that differs from the pristine one then counts
    // as the user's own.
    std::map<std::string, Identity> record;
    {
        std::ifstream in(record_, std::ios::binary);
        for (std::string line; std::getline(in, line);) {
            std::istringstream fields(line);
            Identity identity;
            std::string file;
            if (fields >> identity.size >> std::hex >> identity.crc && fields.get() == ' ' && std::getline(fields, file))
                record[file] = identity;
        }
    }
    std::error_code ec;
    const std::vector<std::string> files = filesBelow(pristine_, ec);
    if (ec) {
        problem = "cannot read the drive " + pristine_.string() + " (" + ec.message() + ")";
        return false;
    }
    int added = 0, changed = 0;
    taken_.clear();
    for (const std::string& file : files) {
        Identity now, mine;
        if (!identify(pristine_ / file, now)) {
            notes.push_back("cannot read " + (pristine_ / file).string() + "; your drive keeps what it has");
            continue;
        }
        const fs::path own = drive_ / file;
        const auto last = record.find(file);
        // As drive C: does, a link or a special file is never followed.
        const fs::file_status status = fs::symlink_status(own, ec);
        std::string why;
        // A file the user deleted also lands here and is brought back.
        if (!fs::exists(status)) {
            if (!replaceFile(pristine_ / file, own, why)) {
                notes.push_back(why + "; your drive goes on without it");
                continue;
            }
            ++added;
        } else if (!fs::is_regular_file(status) || !identify(own, mine)) {
            notes.push_back("kept " + dosName(file) + ": in your drive it is not a file that can be read");
            continue;
        } else if (mine != now && last != record.end() && last->second == mine) {
            // The user's file still matches the record, so it was not edited: with last and mine
            // at 100 bytes and the same CRC, and now at 120, the new file replaces it.
            if (!replaceFile(pristine_ / file, own, why)) {
                notes.push_back(why + "; your drive keeps the one it has");
                continue;
            }
            ++changed;
        } else if (mine != now && (last == record.end() || last->second != now)) {
            // Said only if the pristine file differs from the record too.
            notes.push_back("kept your own " + dosName(file) + "; the one that comes with morvel has changed: " +
                            (pristine_ / file).string());
        }
        // The pristine identity is recorded even for a kept file. With last A, mine B and now C, B
        // stays and C is recorded; the next start finds last equal to now and says nothing, while
        // B still differs from the record and remains the user's.
        taken_.emplace_back(file, now);
    }
    if (added + changed > 0)
        notes.push_back("your drive " + drive_.string() + " took " + std::to_string(added) + " new and " +
                        std::to_string(changed) + " changed files from " + pristine_.string());
    // Paths in taken_ are unique, so equal counts plus a match for each entry mean equal records,
    // and the write is skipped. A file gone from the pristine drive makes the counts differ; its
    // copy in the user's drive stays.
    const bool same = taken_.size() == record.size() &&
                      std::all_of(taken_.begin(), taken_.end(), [&record](const auto& entry) {
                          const auto found = record.find(entry.first);
                          return found != record.end() && found->second == entry.second;
                      });
    return same || writeRecord(problem);
}

bool UserDrive::reset(fs::path& keptAt, std::string& problem) {
    std::error_code ec;
    if (fs::exists(drive_, ec)) {
        // With 1 and 2 already there, the drive moves to drive-before-reset-3, so earlier kept
        // drives are not overwritten.
        for (int n = 1;; ++n) {
            keptAt = drive_.parent_path() / ("drive-before-reset-" + std::to_string(n));
            if (!fs::exists(keptAt, ec)) break;
        }
        fs::rename(drive_, keptAt, ec);
        if (ec) {
            problem = "cannot move your drive " + drive_.string() + " aside (" + ec.message() + ")";
            return false;
        }
    }
    // The record belongs to the drive just moved aside; make() writes one for the new copy. If
    // make() fails, the old drive is still at keptAt.
    fs::remove(record_, ec);
    bool made = false;
    return make(made, problem);
}

} // namespace host
