// Drive C: on a temporary host directory: DOS path rules, case-insensitive names, the
// confinement to the mounted directory, the open-file table and the error texts.
#include "host/machine/Drive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Errors.h"
#include "tests/TestSupport.h"

namespace fs = std::filesystem;
using dos::DosError;
using dos::FileHandle;
using dos::OpenMode;
using dos::SeekFrom;

namespace dos {
// Readable names in failure messages.
inline void PrintTo(DosError e, std::ostream* os) { *os << "DosError(" << unsigned(e) << ")"; }
} // namespace dos

namespace {

using testing_support::readFile;

// A failed ASSERT in a helper ends the helper alone: the test is marked as failed, but its caller
// goes on.
void writeHost(const fs::path& path, const std::string& contents) {
    std::ofstream out(path, std::ios::binary);
    out << contents;
    ASSERT_TRUE(out.good()) << path;
}

// The names in a host directory, links included, sorted.
std::set<std::string> hostNames(const fs::path& dir) {
    // A set makes the comparison independent of the order the host lists names in. Compared whole,
    // it shows a leftover file as well as a missing one.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

// A host directory tree, every file and link with its contents or target.
std::vector<std::string> hostTree(const fs::path& dir) {
    // The iterator does not go into linked directories by default, so a link that leads out or
    // back in adds one line and no loop.
    std::vector<std::string> tree;
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path& p = it->path();
        std::string line = fs::relative(p, dir).string();
        // Links are asked for first because is_regular_file follows them: a link to a file would
        // otherwise be listed as that file's contents. A directory is listed by its path alone.
        if (it->is_symlink()) {
            line += " -> " + fs::read_symlink(p).string();
        } else if (it->is_regular_file()) {
            line += " = " + readFile(p);
        }
        tree.push_back(line);
    }
    // Directory order is not defined, and two listings are compared line by line, so they have to
    // be sorted.
    std::sort(tree.begin(), tree.end());
    return tree;
}

// Gives each test its own host tree and one drive over it. The tests change the tree directly
// through std::filesystem and look at it through the drive, or the other way round, so both sides
// of a call are checked.
class DriveTest : public ::testing::Test {
protected:
    // base/outside/secret.txt            a file next to the drive
    // base/drive/                        the drive root
    //   README.TXT                       "readme"
    //   Morvel/MORVEL.EXE                "MZ kernel"
    //   Morvel/Data/Qmptr.dat            "qmptr"
    //   Morvel/UP -> ../../outside       a link inside the drive that points out
    //   ESCAPE -> ../outside             a link to a directory outside
    //   SECRET.TXT -> base/outside/secret.txt (absolute)
    //   INSIDE -> Morvel                 a link that stays inside (refused all the same)
    void SetUp() override {
        // mkdtemp replaces the X's in place, which is why the pattern is a string of its own and
        // not a literal.
        std::string pattern = (fs::temp_directory_path() / "morvel-drive-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        base_ = pattern;
        root_ = base_ / "drive";
        outside_ = base_ / "outside";
        // Makes drive and Morvel on the way; the files written below need these folders to be
        // there.
        fs::create_directories(root_ / "Morvel" / "Data");
        fs::create_directories(outside_);
        writeHost(outside_ / "secret.txt", "secret");
        writeHost(root_ / "README.TXT", "readme");
        writeHost(root_ / "Morvel" / "MORVEL.EXE", "MZ kernel");
        writeHost(root_ / "Morvel" / "Data" / "Qmptr.dat", "qmptr");
        // Relative targets start at the folder holding the link. Morvel/../../outside and
        // drive/../outside are the same directory, reached from two depths.
        fs::create_directory_symlink("../../outside", root_ / "Morvel" / "UP");
        fs::create_directory_symlink("../outside", root_ / "ESCAPE");
        fs::create_symlink(outside_ / "secret.txt", root_ / "SECRET.TXT");
        fs::create_directory_symlink("Morvel", root_ / "INSIDE");
        // Taken once the tree is complete. Tests that try to get out compare it with a new
        // listing, which shows a file added, removed or rewritten outside.
        outsideBefore_ = hostTree(outside_);
    }

    // The drive goes before the tree does, so files a test left open are not still in its table
    // while their directories are removed.
    void TearDown() override {
        drive_.reset();
        // Read-only files and directories must not keep the tree from going.
        std::error_code ec;
        // Deleting an entry needs write permission on its directory, so the owner's rights are
        // added back first. The error_code forms keep cleanup from throwing when the set-up
        // failed.
        for (auto it = fs::recursive_directory_iterator(base_, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (!it->is_symlink()) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(base_, ec);
    }

    // The drive is made at the first call, and start counts at that call alone; later calls return
    // the same drive whatever they pass. A test that wants another start directory must therefore
    // ask for it before using contents or writeText.
    host::Drive& drive(const std::string& start = "C:\\") {
        if (!drive_) drive_ = std::make_unique<host::Drive>(root_, start);
        return *drive_;
    }

    // Opens, reads everything and closes; the contents, or "error N".
    std::string contents(const char* path) {
        FileHandle h = 0;
        // The error comes back as text, so a table can expect either the contents or, say, "error
        // 2" in one column.
        if (DosError e = drive().open(path, OpenMode::Read, h); e != DosError::None)
            return "error " + std::to_string(unsigned(e));
        std::string text;
        char buffer[256];
        uint16_t done = 0;
        // A read that moves zero bytes is the sign of the end. A file longer than 256 bytes takes
        // several rounds, and the last round adds nothing.
        do {
            EXPECT_EQ(drive().read(h, buffer, sizeof buffer, done), DosError::None);
            text.append(buffer, done);
        } while (done > 0);
        // Giving the handle back here lets callers expect openCount to be zero after any number of
        // calls.
        EXPECT_EQ(drive().close(h), DosError::None);
        return text;
    }

    // The count is 16 bits wide, so text may have at most 65535 characters. A short write counts
    // as a failure too, not just an error code.
    void writeText(FileHandle h, const std::string& text) {
        uint16_t done = 0;
        ASSERT_EQ(drive().write(h, text.data(), uint16_t(text.size()), done), DosError::None);
        ASSERT_EQ(done, text.size());
    }

    // root_ and outside_ are neighbours under base_. A path that climbs one step too far from the
    // root therefore meets a real file, not a missing one.
    fs::path base_, root_, outside_;
    std::vector<std::string> outsideBefore_;
    std::unique_ptr<host::Drive> drive_;
};

// ---- error texts -------------------------------------------------------------------------

TEST(ErrorTextTest, EveryCodeHasItsDescription) {
    // The last rows sit in gaps and next to known codes: 14 between 13 and 15, 19 after 18, and 79
    // and 81 around 80. A lookup that is off by one, or that runs past its table, shows up there.
    const struct {
        unsigned code;
        const char* text;
    } cases[] = {
        {0, "Error 0"},
        {1, "Invalid function number"},
        {2, "No such file or directory"},
        {3, "Path not found"},
        {4, "Too many open files"},
        {5, "Permission denied"},
        {6, "Bad file number"},
        {7, "Memory arena trashed"},
        {8, "Not enough memory"},
        {9, "Invalid memory block address"},
        {10, "Invalid environment"},
        {11, "Invalid format"},
        {12, "Invalid access code"},
        {13, "Invalid data"},
        {15, "Invalid drive specified"},
        {16, "Attempted to remove current directory"},
        {17, "Not same device"},
        {18, "No more files"},
        {80, "File already exists"},
        {14, "Unknown error"},
        {19, "Unknown error"},
        {79, "Unknown error"},
        {81, "Unknown error"},
        {0xFFFF, "Unknown error"},
    };
    for (const auto& c : cases) EXPECT_STREQ(dos::errorText(DosError(c.code)), c.text) << "code " << c.code;
}

// ---- names ---------------------------------------------------------------------------------

TEST_F(DriveTest, EveryComponentMatchesWithoutRegardToCase) {
    // The spellings mix both slashes, "." and ".." steps, and paths with and without a drive.
    // "C:morvel" has no slash after the colon and so starts at the current directory, which is the
    // root here.
    const char* spellings[] = {
        "C:\\MORVEL\\DATA\\QMPTR.DAT", "c:\\morvel\\data\\qmptr.dat", "C:/Morvel/Data/Qmptr.dat",
        "\\mOrVeL\\dAtA\\qMpTr.DaT",   "morvel\\data\\QMPTR.DAT",     "/MORVEL/./data/../DATA/qmptr.dat",
        "c:morvel\\Data\\QMPTR.dat",   "C:MORVEL\\..\\morvel\\data\\.\\qmptr.dat",
    };
    // hostPath gives the spelling on the disk, not the one asked for, so one expected value serves
    // all the paths.
    const fs::path expected = root_ / "Morvel" / "Data" / "Qmptr.dat";
    for (const char* path : spellings) {
        SCOPED_TRACE(path);
        EXPECT_EQ(contents(path), "qmptr");
        EXPECT_EQ(drive().hostPath(path), expected);
        std::vector<uint8_t> bytes;
        EXPECT_EQ(drive().readWhole(path, bytes), DosError::None);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "qmptr");
    }
    // contents closes its handle and readWhole takes none, so nothing may be left in the table.
    EXPECT_EQ(drive().openCount(), 0u);
}

// Needs a host file system that tells case apart; otherwise the files written here would be one
// and the same.
TEST_F(DriveTest, NamesThatDifferOnlyInCaseResolveToTheFirstInByteOrder) {
    writeHost(root_ / "dup.txt", "lower");
    writeHost(root_ / "DUP.TXT", "upper");
    // Capitals come before small letters in byte order, which gives DUP.TXT, Dup.txt, dup.txt.
    // They are written in another order, so taking the file made first would give "lower" and
    // fail.
    writeHost(root_ / "Dup.txt", "mixed");
    fs::create_directories(root_ / "sub");
    fs::create_directories(root_ / "SUB");
    writeHost(root_ / "sub" / "F.TXT", "in sub");
    // Directories follow the same rule: SUB comes before sub. Both hold F.TXT, so the text read
    // tells which folder the path went through.
    writeHost(root_ / "SUB" / "F.TXT", "in SUB");
    // A link never shadows a real file, whatever its place in the order.
    writeHost(root_ / "link.txt", "real");
    // LINK.TXT comes first in byte order, and a plain first match would stop at the link and be
    // refused. The search has to pass over it to reach link.txt.
    fs::create_symlink(outside_ / "secret.txt", root_ / "LINK.TXT");

    // "dup.txt" is also the exact name of a host file and still opens DUP.TXT: an exact match has
    // no priority over byte order.
    for (const char* path : {"dup.txt", "DUP.TXT", "Dup.Txt", "dUP.tXT"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(contents(path), "upper");
        EXPECT_EQ(drive().hostPath(path), root_ / "DUP.TXT");
    }
    EXPECT_EQ(contents("sub\\f.txt"), "in SUB");
    EXPECT_EQ(contents("Link.Txt"), "real");
    EXPECT_EQ(drive().hostPath("LINK.TXT"), root_ / "link.txt");
}

TEST_F(DriveTest, NewFilesAreNamedInUpperCaseAndExistingOnesKeepTheirSpelling) {
    FileHandle h = 0;
    // The folders on the way are found as they are spelled on the disk, Morvel and Data. The new
    // last name alone is turned into capitals.
    ASSERT_EQ(drive().create("morvel\\data\\new.dat", h), DosError::None);
    EXPECT_EQ(drive().close(h), DosError::None);
    ASSERT_EQ(drive().openOrCreate("c:\\MoRvEl\\Fresh.Txt", OpenMode::Write, h), DosError::None);
    EXPECT_EQ(drive().close(h), DosError::None);
    // The name matches Qmptr.dat without regard to case, so that file is emptied. No second file
    // called QMPTR.DAT may appear beside it.
    ASSERT_EQ(drive().create("MORVEL\\DATA\\QMPTR.DAT", h), DosError::None); // empties Qmptr.dat
    EXPECT_EQ(drive().close(h), DosError::None);

    EXPECT_EQ(hostNames(root_ / "Morvel" / "Data"), (std::set<std::string>{"NEW.DAT", "Qmptr.dat"}));
    EXPECT_EQ(hostNames(root_ / "Morvel"), (std::set<std::string>{"Data", "FRESH.TXT", "MORVEL.EXE", "UP"}));
    EXPECT_EQ(readFile(root_ / "Morvel" / "Data" / "Qmptr.dat"), "");
    EXPECT_EQ(drive().hostPath("morvel\\fresh.txt"), root_ / "Morvel" / "FRESH.TXT");
}

TEST_F(DriveTest, ForbiddenCharactersAndDotNamesNeverNameAFile) {
    std::vector<std::string> bad;
    // Each character is put in the middle of a name that is otherwise good, so it alone is the
    // reason for the refusal. The colon stands after two letters, where it does not mark a drive.
    for (char c : std::string("\"*+,:;<=>?[]|\x01\t\x1f")) bad.push_back(std::string("NA") + c + "ME.TXT");
    bad.push_back(".HIDDEN");
    bad.push_back("...");
    bad.push_back(".X.TXT");
    for (const std::string& name : bad) {
        SCOPED_TRACE(::testing::PrintToString(name));
        // Even when the host has a file of that name.
        writeHost(root_ / name, "host");
        // Taken after the host file of that name is written, so the later comparison shows both a
        // file removed and a file added.
        const std::set<std::string> before = hostNames(root_);
        // The same bad name as a folder gives PathNotFound, where as the last part it gives
        // FileNotFound. changeDirectory reports PathNotFound even for a last part, because there
        // it names a folder.
        const std::string asDirectory = name + "\\X.TXT";
        FileHandle h = 0;
        std::string full;
        std::vector<uint8_t> bytes;
        EXPECT_EQ(drive().open(name.c_str(), OpenMode::Read, h), DosError::FileNotFound);
        EXPECT_EQ(drive().openOrCreate(name.c_str(), OpenMode::ReadWrite, h), DosError::FileNotFound);
        EXPECT_EQ(drive().create(name.c_str(), h), DosError::FileNotFound);
        EXPECT_EQ(drive().remove(name.c_str()), DosError::FileNotFound);
        EXPECT_EQ(drive().readWhole(name.c_str(), bytes), DosError::FileNotFound);
        EXPECT_EQ(drive().fullPath(name.c_str(), full), DosError::FileNotFound);
        EXPECT_EQ(drive().changeDirectory(name.c_str()), DosError::PathNotFound);
        EXPECT_EQ(drive().open(asDirectory.c_str(), OpenMode::Read, h), DosError::PathNotFound);
        EXPECT_EQ(drive().create(asDirectory.c_str(), h), DosError::PathNotFound);
        EXPECT_EQ(drive().fullPath(asDirectory.c_str(), full), DosError::PathNotFound);
        EXPECT_TRUE(drive().hostPath(name.c_str()).empty());
        EXPECT_EQ(hostNames(root_), before);
        // Shows that create did not empty the file before it refused the name.
        EXPECT_EQ(readFile(root_ / name), "host");
    }
    EXPECT_EQ(drive().openCount(), 0u);
}

TEST_F(DriveTest, APathEndsAtItsFirstZeroByte) {
    // The length is given because a string made from the bare literal would stop at the first
    // zero. 37 is ten characters of name, the zero, 25 characters after it and the literal's
    // closing zero. c_str then hands over all of it, and the drive must stop at the first zero.
    const std::string path("README.TXT\0\\..\\..\\outside\\secret.txt", 37);
    EXPECT_EQ(contents(path.c_str()), "readme");
}

// ---- confinement -----------------------------------------------------------------------------

TEST_F(DriveTest, NoPathLeavesTheDrive) {
    // The file's absolute host path. Read as a DOS path it starts at the drive's root, where no
    // such folders exist.
    const std::string secret = (outside_ / "secret.txt").string();
    std::string secretBackslashed = secret;
    std::replace(secretBackslashed.begin(), secretBackslashed.end(), '/', '\\');
    // Most lexical rows climb above the root. MORVEL\DATA\..\..\.. goes two down and three up, so
    // the last step fails whatever is on the disk. The rows with two separators in a row have an
    // empty part in the path and fail for that.
    const struct {
        std::string path;
        DosError error;
        bool lexical; // refused without looking at the disk (fullPath refuses it too)
    } cases[] = {
        {"..", DosError::PathNotFound, true},
        {"..\\", DosError::PathNotFound, true},
        {"\\..", DosError::PathNotFound, true},
        {"..\\outside\\secret.txt", DosError::PathNotFound, true},
        {"../outside/secret.txt", DosError::PathNotFound, true},
        {"\\..\\outside\\secret.txt", DosError::PathNotFound, true},
        {"C:\\..\\outside\\secret.txt", DosError::PathNotFound, true},
        {"C:..", DosError::PathNotFound, true},
        {"C:..\\", DosError::PathNotFound, true},
        {"C:..\\outside\\secret.txt", DosError::PathNotFound, true},
        {"c:../outside/new.txt", DosError::PathNotFound, true},
        {".\\..\\outside\\secret.txt", DosError::PathNotFound, true},
        {"..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\etc\\passwd", DosError::PathNotFound, true},
        {"MORVEL\\..\\..\\outside\\secret.txt", DosError::PathNotFound, true},
        {"MORVEL\\DATA\\..\\..\\..\\outside\\secret.txt", DosError::PathNotFound, true},
        {"MORVEL\\DATA\\..\\..\\..\\outside\\new.txt", DosError::PathNotFound, true},
        {"\\\\localhost\\share\\secret.txt", DosError::PathNotFound, true},
        {"MORVEL\\\\..\\..\\outside\\secret.txt", DosError::PathNotFound, true},
        // Links: not followed, wherever they point and in whatever component.
        {"ESCAPE\\secret.txt", DosError::PathNotFound, false},
        {"escape\\SECRET.TXT", DosError::PathNotFound, false},
        {"ESCAPE\\new.txt", DosError::PathNotFound, false},
        {"ESCAPE", DosError::PathNotFound, false},
        {"ESCAPE\\", DosError::PathNotFound, false},
        {"SECRET.TXT", DosError::PathNotFound, false},
        {"secret.txt", DosError::PathNotFound, false},
        {"MORVEL\\UP\\secret.txt", DosError::PathNotFound, false},
        {"morvel\\up\\..\\UP\\secret.txt", DosError::PathNotFound, false},
        {"MORVEL\\UP", DosError::PathNotFound, false},
        {"INSIDE\\MORVEL.EXE", DosError::PathNotFound, false},
        {"INSIDE", DosError::PathNotFound, false},
        // Host paths are DOS paths of the drive.
        {"/etc/passwd", DosError::PathNotFound, false},
        {"\\etc\\passwd", DosError::PathNotFound, false},
        {secret, DosError::PathNotFound, false},
        {secretBackslashed, DosError::PathNotFound, false},
        {"C:" + secret, DosError::PathNotFound, false},
        // Other drives.
        {"A:\\secret.txt", DosError::InvalidDrive, true},
        {"a:secret.txt", DosError::InvalidDrive, true},
        {"D:..\\outside\\secret.txt", DosError::InvalidDrive, true},
        {"Z:", DosError::InvalidDrive, true},
        {"z:\\", DosError::InvalidDrive, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const char* path = c.path.c_str();
        FileHandle h = 0;
        std::vector<uint8_t> bytes;
        std::string full;
        // The calls that could create are tried as well as those that read: a check in open alone
        // would still let create make new.txt outside.
        EXPECT_EQ(drive().open(path, OpenMode::Read, h), c.error);
        EXPECT_EQ(drive().open(path, OpenMode::ReadWrite, h), c.error);
        EXPECT_EQ(drive().openOrCreate(path, OpenMode::ReadWrite, h), c.error);
        EXPECT_EQ(drive().create(path, h), c.error);
        EXPECT_EQ(drive().remove(path), c.error);
        EXPECT_EQ(drive().readWhole(path, bytes), c.error);
        EXPECT_EQ(drive().changeDirectory(path), c.error);
        // A refused change must leave the directory alone. The relative rows also count on the
        // root as their starting point.
        EXPECT_EQ(drive().currentDirectory(), "C:\\");
        EXPECT_TRUE(drive().hostPath(path).empty());
        // fullPath works on the text and not on the disk, so it cannot know that a part is a link.
        // The other rows are left unchecked here for that reason.
        if (c.lexical) {
            EXPECT_EQ(drive().fullPath(path, full), c.error);
        }
    }
    EXPECT_EQ(drive().openCount(), 0u);
    // Error codes alone do not prove that nothing happened, so the outside folder, the names
    // beside the drive and two of the links are looked at as well.
    EXPECT_EQ(hostTree(outside_), outsideBefore_);
    EXPECT_EQ(hostNames(base_), (std::set<std::string>{"drive", "outside"}));
    // Neither remove nor create may have taken the link itself away or put a file in its place.
    EXPECT_TRUE(fs::is_symlink(root_ / "SECRET.TXT"));
    EXPECT_TRUE(fs::is_symlink(root_ / "ESCAPE"));
}

TEST_F(DriveTest, NoPathLeavesTheDriveFromASubdirectory) {
    ASSERT_EQ(drive().changeDirectory("MORVEL\\DATA"), DosError::None);
    // From C:\Morvel\Data two steps up reach the root and the third would leave it. "..\UP" and
    // "..\..\ESCAPE" stay within the drive by their text and fail because they meet links.
    for (const char* path : {"..\\..\\..\\outside\\secret.txt", "C:..\\..\\..\\outside\\secret.txt",
                             "..\\..\\..", "C:..\\..\\..\\", "..\\UP\\secret.txt", "C:..\\..\\ESCAPE\\secret.txt"}) {
        SCOPED_TRACE(path);
        FileHandle h = 0;
        EXPECT_EQ(drive().open(path, OpenMode::Read, h), DosError::PathNotFound);
        EXPECT_EQ(drive().create(path, h), DosError::PathNotFound);
        EXPECT_EQ(drive().changeDirectory(path), DosError::PathNotFound);
        EXPECT_EQ(drive().currentDirectory(), "C:\\Morvel\\Data");
    }
    // Up to the root is fine.
    EXPECT_EQ(contents("..\\..\\README.TXT"), "readme");
    // With a drive letter but no slash, the path still starts at the current directory, so this is
    // the same file as without "C:".
    EXPECT_EQ(contents("C:..\\..\\README.TXT"), "readme");
    EXPECT_EQ(hostTree(outside_), outsideBefore_);
}

TEST_F(DriveTest, SpecialFilesAreNeitherOpenedNorReplaced) {
    // A plain open of a FIFO waits for its other end. A drive that opened first and checked the
    // type afterwards could hang here, not just fail.
    ASSERT_EQ(::mkfifo((root_ / "PIPE").c_str(), 0644), 0);
    FileHandle h = 0;
    EXPECT_EQ(drive().open("PIPE", OpenMode::Read, h), DosError::PathNotFound);
    EXPECT_EQ(drive().open("pipe", OpenMode::Write, h), DosError::PathNotFound);
    EXPECT_EQ(drive().openOrCreate("PIPE", OpenMode::Read, h), DosError::PathNotFound);
    EXPECT_EQ(drive().create("PIPE", h), DosError::PathNotFound);
    EXPECT_EQ(drive().remove("PIPE"), DosError::PathNotFound);
    EXPECT_EQ(drive().changeDirectory("PIPE"), DosError::PathNotFound);
    EXPECT_TRUE(drive().hostPath("PIPE").empty());
    EXPECT_EQ(drive().openCount(), 0u);
}

TEST_F(DriveTest, WithoutARootDirectoryNothingIsFound) {
    host::Drive missing(base_ / "nowhere", "C:\\MORVEL");
    host::Drive empty("", "C:\\");
    for (host::Drive* d : {&missing, &empty}) {
        FileHandle h = 0;
        std::string full;
        EXPECT_EQ(d->currentDirectory(), "C:\\");
        EXPECT_EQ(d->open("README.TXT", OpenMode::Read, h), DosError::PathNotFound);
        EXPECT_EQ(d->create("NEW.TXT", h), DosError::PathNotFound);
        // Even the root counts as a path that must exist on the host when a program changes to it.
        EXPECT_EQ(d->changeDirectory("\\"), DosError::PathNotFound);
        EXPECT_TRUE(d->hostPath("\\").empty());
        EXPECT_EQ(d->fullPath("morvel\\x.exe", full), DosError::None); // no disk needed
        EXPECT_EQ(full, "C:\\MORVEL\\X.EXE");
    }
    // A failed create must not make the missing root on the way.
    EXPECT_FALSE(fs::exists(base_ / "nowhere"));
}

// ---- the error codes of the file services -------------------------------------------------

TEST_F(DriveTest, ErrorCodesOfTheFileServices) {
    // The host would let an empty directory be deleted, so remove's refusal cannot come from the
    // folder having contents.
    fs::create_directories(root_ / "EMPTY");
    // NOPE.TXT is the row where the calls differ: opening fails, creating works. A file used as a
    // folder, even just by a trailing backslash, is PathNotFound. An existing folder is
    // AccessDenied for the file calls and fine for changeDirectory.
    const struct {
        const char* path;
        DosError open, create, remove, changeDirectory;
    } cases[] = {
        // path                 open                     create                   remove                   chdir
        {"NOPE.TXT", DosError::FileNotFound, DosError::None, DosError::FileNotFound, DosError::PathNotFound},
        {"NOPE\\X.TXT", DosError::PathNotFound, DosError::PathNotFound, DosError::PathNotFound, DosError::PathNotFound},
        {"MORVEL\\NOPE\\X.TXT", DosError::PathNotFound, DosError::PathNotFound, DosError::PathNotFound,
         DosError::PathNotFound},
        {"README.TXT\\X.TXT", DosError::PathNotFound, DosError::PathNotFound, DosError::PathNotFound,
         DosError::PathNotFound},
        {"README.TXT\\", DosError::PathNotFound, DosError::PathNotFound, DosError::PathNotFound, DosError::PathNotFound},
        {"MORVEL", DosError::AccessDenied, DosError::AccessDenied, DosError::AccessDenied, DosError::None},
        {"morvel\\", DosError::AccessDenied, DosError::AccessDenied, DosError::AccessDenied, DosError::None},
        {"EMPTY", DosError::AccessDenied, DosError::AccessDenied, DosError::AccessDenied, DosError::None},
        {"MORVEL\\DATA\\..", DosError::AccessDenied, DosError::AccessDenied, DosError::AccessDenied, DosError::None},
        {"C:\\", DosError::AccessDenied, DosError::AccessDenied, DosError::AccessDenied, DosError::None},
        {"\\", DosError::AccessDenied, DosError::AccessDenied, DosError::AccessDenied, DosError::None},
        {"C:", DosError::AccessDenied, DosError::AccessDenied, DosError::AccessDenied, DosError::None},
        {".", DosError::AccessDenied, DosError::AccessDenied, DosError::AccessDenied, DosError::None},
        {"", DosError::PathNotFound, DosError::PathNotFound, DosError::PathNotFound, DosError::PathNotFound},
        {nullptr, DosError::PathNotFound, DosError::PathNotFound, DosError::PathNotFound, DosError::PathNotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path ? c.path : "(null)");
        FileHandle h = 0;
        std::vector<uint8_t> bytes;
        EXPECT_EQ(drive().open(c.path, OpenMode::Read, h), c.open);
        EXPECT_EQ(drive().readWhole(c.path, bytes), c.open);
        // openOrCreate shares the create column: in each of these rows it succeeds or fails with
        // the same code as create.
        EXPECT_EQ(drive().openOrCreate(c.path, OpenMode::Read, h), c.create);
        // A file made here is closed and removed again, so that create, and later remove, find the
        // name missing as the table assumes. NOPE.TXT would otherwise be deleted where
        // FileNotFound is expected.
        if (c.create == DosError::None) {
            EXPECT_EQ(drive().close(h), DosError::None);
            EXPECT_EQ(drive().remove(c.path), DosError::None);
        }
        EXPECT_EQ(drive().create(c.path, h), c.create);
        if (c.create == DosError::None) {
            EXPECT_EQ(drive().close(h), DosError::None);
            EXPECT_EQ(drive().remove(c.path), DosError::None);
        }
        EXPECT_EQ(drive().remove(c.path), c.remove);
        EXPECT_EQ(drive().changeDirectory(c.path), c.changeDirectory);
        // Rows whose change of directory worked have moved the drive, and the next relative path
        // must start from the root again. Fatal, because the remaining rows would mean something
        // else.
        ASSERT_EQ(drive().changeDirectory("\\"), DosError::None);
    }
    EXPECT_EQ(drive().openCount(), 0u);
    EXPECT_TRUE(fs::is_directory(root_ / "EMPTY"));

    FileHandle h = 0;
    // Values outside the three modes are refused even though the file is there and could be
    // opened.
    EXPECT_EQ(drive().open("README.TXT", OpenMode(3), h), DosError::InvalidAccess);
    EXPECT_EQ(drive().openOrCreate("README.TXT", OpenMode(7), h), DosError::InvalidAccess);
}

TEST_F(DriveTest, AFileWithoutWritePermissionIsReadOnly) {
    const fs::path file = root_ / "Morvel" / "RO.TXT";
    writeHost(file, "keep");
    // Taken away after writing, as the host file is then closed and its text is in place.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    FileHandle h = 0;
    EXPECT_EQ(drive().open("MORVEL\\RO.TXT", OpenMode::Write, h), DosError::AccessDenied);
    EXPECT_EQ(drive().open("MORVEL\\RO.TXT", OpenMode::ReadWrite, h), DosError::AccessDenied);
    EXPECT_EQ(drive().openOrCreate("MORVEL\\RO.TXT", OpenMode::Write, h), DosError::AccessDenied);
    EXPECT_EQ(drive().create("MORVEL\\RO.TXT", h), DosError::AccessDenied);
    // On a POSIX host deleting depends on the directory's permission, not on the file's, so the
    // host would allow this. The drive has to look at the file's own permission and refuse.
    EXPECT_EQ(drive().remove("MORVEL\\RO.TXT"), DosError::AccessDenied);
    EXPECT_EQ(contents("MORVEL\\RO.TXT"), "keep");
    // create would have emptied the file, so the text is checked on the host too.
    EXPECT_EQ(readFile(file), "keep");
    EXPECT_EQ(drive().openCount(), 0u);
}

// No file of the drive is made under a device's name, in any folder, with any extension. NUL
// swallows what is written and reads as empty; the devices this machine lacks are refused.
TEST_F(DriveTest, DeviceNamesAreDevicesNeverFilesOfTheDrive) {
    // Counts directories and links as well as files, so anything at all made under the root
    // changes the number.
    const auto files = [&] {
        size_t n = 0;
        for (auto it = fs::recursive_directory_iterator(root_); it != fs::recursive_directory_iterator(); ++it) ++n;
        return n;
    };
    const size_t count = files();
    // Case, extension and folder make no difference: NUL.DAT inside MORVEL\DATA is still the
    // device.
    for (const char* path : {"NUL", "nul.txt", "MORVEL\\Nul", "C:\\MORVEL\\DATA\\NUL.DAT"}) {
        FileHandle h = 0;
        ASSERT_EQ(drive().create(path, h), DosError::None) << path;
        uint16_t done = 0;
        EXPECT_EQ(drive().write(h, "gone", 4, done), DosError::None) << path;
        // All four bytes are reported as written although nothing keeps them; a smaller count
        // would look like a full disk to a program. The read that follows gives none back.
        EXPECT_EQ(done, 4u) << path;
        char byte = 0;
        EXPECT_EQ(drive().read(h, &byte, 1, done), DosError::None) << path;
        EXPECT_EQ(done, 0u) << path;
        EXPECT_EQ(drive().close(h), DosError::None);
        EXPECT_EQ(drive().remove(path), DosError::AccessDenied) << path;
    }
    // For these names reading is refused as well as creating, so a program cannot mistake the
    // answer for a missing file.
    for (const char* path : {"CON", "con.txt", "PRN", "AUX.DAT", "MORVEL\\COM1", "LPT1", "LPT3.X", "CLOCK$", "COM4"}) {
        FileHandle h = 0;
        EXPECT_EQ(drive().create(path, h), DosError::AccessDenied) << path;
        EXPECT_EQ(drive().openOrCreate(path, OpenMode::Write, h), DosError::AccessDenied) << path;
        EXPECT_EQ(drive().open(path, OpenMode::Read, h), DosError::AccessDenied) << path;
    }
    // Names that merely look like devices: a longer word, a number past COM4, LPT without its
    // digit. They show that the whole name is compared and not just its beginning.
    for (const char* path : {"NULL.TXT", "CONFIG.SYS", "COM5", "LPT", "XNUL"}) {
        FileHandle h = 0;
        EXPECT_EQ(drive().create(path, h), DosError::None) << path << " is a plain name";
        drive().close(h);
    }
    // The five plain names are the whole difference. The four NUL paths, opened and written to
    // above, must have left nothing behind.
    EXPECT_EQ(files(), count + 5) << "only the plain names made files";
    EXPECT_EQ(drive().openCount(), 0u);
}

TEST_F(DriveTest, RemoveDeletesFilesOnly) {
    EXPECT_EQ(drive().remove("readme.TXT"), DosError::None);
    EXPECT_FALSE(fs::exists(root_ / "README.TXT"));
    // Removing the same name again must report it missing: the first call deleted the file and did
    // not merely say so.
    EXPECT_EQ(drive().remove("README.TXT"), DosError::FileNotFound);
    EXPECT_EQ(drive().remove("MORVEL\\DATA"), DosError::AccessDenied);
    EXPECT_TRUE(fs::is_directory(root_ / "Morvel" / "Data"));
}

// One step from the new file to the old one's name: the name keeps its spelling on disk, a
// missing one is made upper-case, and what may not be replaced stays as it was.
TEST_F(DriveTest, ReplacePutsAFileInTheOtherOnesPlace) {
    // Written on the host in small letters and named in capitals below, so the source is also
    // looked up without regard to case.
    writeHost(root_ / "Morvel" / "Data" / "new.tmp", "new");
    EXPECT_EQ(drive().replace("MORVEL\\DATA\\NEW.TMP", "morvel\\data\\qmptr.DAT"), DosError::None);
    // One name is left: the source has gone, and the target keeps its spelling on the disk
    // although the call wrote it differently.
    EXPECT_EQ(hostNames(root_ / "Morvel" / "Data"), (std::set<std::string>{"Qmptr.dat"}));
    EXPECT_EQ(readFile(root_ / "Morvel" / "Data" / "Qmptr.dat"), "new");
    // The file just replaced is now the source. With nothing at the target name, the new name is
    // made in capitals.
    EXPECT_EQ(drive().replace("MORVEL\\DATA\\QMPTR.DAT", "MORVEL\\fresh.txt"), DosError::None);
    EXPECT_EQ(readFile(root_ / "Morvel" / "FRESH.TXT"), "new");

    writeHost(root_ / "Morvel" / "NEW.TMP", "other");
    fs::permissions(root_ / "README.TXT", fs::perms::owner_read);
    // Every refused row leaves its files alone, so the rows can share one source; if one of them
    // moved NEW.TMP, the later ones would fail with other codes. GONE.TMP also aims at the
    // read-only README.TXT, yet the answer is FileNotFound: the missing source is what gets
    // reported.
    const struct {
        const char* from;
        const char* to;
        DosError error;
    } refused[] = {
        {"MORVEL\\NEW.TMP", "README.TXT", DosError::AccessDenied},  // read-only
        {"MORVEL\\NEW.TMP", "MORVEL\\DATA", DosError::AccessDenied}, // a directory
        {"MORVEL\\NEW.TMP", "NUL", DosError::AccessDenied},
        {"MORVEL\\NEW.TMP", "SECRET.TXT", DosError::PathNotFound}, // a link
        {"MORVEL\\GONE.TMP", "README.TXT", DosError::FileNotFound},
        {"MORVEL\\NEW.TMP", "MORVEL\\NOWHERE\\X.TXT", DosError::PathNotFound},
    };
    for (const auto& c : refused) EXPECT_EQ(drive().replace(c.from, c.to), c.error) << c.from << " -> " << c.to;
    EXPECT_EQ(readFile(root_ / "README.TXT"), "readme");
    // The source must still be there with its text, since a replace that failed halfway could lose
    // both files.
    EXPECT_EQ(readFile(root_ / "Morvel" / "NEW.TMP"), "other");
    EXPECT_EQ(hostTree(outside_), outsideBefore_);
}

// A drive stopped after N changing calls changes nothing more and says so.
TEST_F(DriveTest, AStoppedDriveChangesNothingMore) {
    FileHandle h = 0;
    // Made before the limit is set, so it does not use up the one call allowed.
    ASSERT_EQ(drive().create("A.TXT", h), DosError::None);
    drive().stopAfter(1);
    uint16_t done = 0;
    // This write takes the single allowed call. The next one must fail, and so must commit and
    // close after it.
    EXPECT_EQ(drive().write(h, "ab", 2, done), DosError::None);
    EXPECT_EQ(drive().write(h, "cd", 2, done), DosError::WriteFault);
    EXPECT_EQ(drive().commit(h), DosError::WriteFault);
    EXPECT_EQ(drive().close(h), DosError::WriteFault);
    EXPECT_EQ(drive().openCount(), 0u); // the handle is given back all the same
    EXPECT_EQ(drive().remove("README.TXT"), DosError::WriteFault);
    EXPECT_EQ(drive().replace("A.TXT", "README.TXT"), DosError::WriteFault);
    EXPECT_EQ(dos::errorText(DosError::WriteFault), std::string("Write fault"));
    drive().stopAfter({});
    // "ab" and not "abcd": the second write left nothing in the file, not even a part.
    EXPECT_EQ(readFile(root_ / "A.TXT"), "ab");
    EXPECT_EQ(readFile(root_ / "README.TXT"), "readme");
}

// ---- creating without truncating ------------------------------------------------------------

TEST_F(DriveTest, OpenOrCreateKeepsTheContentsAndCreateEmptiesTheFile) {
    FileHandle h = 0;
    uint32_t length = 0;
    // None of the modes may empty an existing file, and the five bytes are counted both through
    // the handle and on the host.
    for (OpenMode mode : {OpenMode::Read, OpenMode::Write, OpenMode::ReadWrite}) {
        SCOPED_TRACE(int(mode));
        ASSERT_EQ(drive().openOrCreate("MORVEL\\DATA\\QMPTR.DAT", mode, h), DosError::None);
        EXPECT_EQ(drive().length(h, length), DosError::None);
        EXPECT_EQ(length, 5u);
        EXPECT_EQ(drive().close(h), DosError::None);
        EXPECT_EQ(readFile(root_ / "Morvel" / "Data" / "Qmptr.dat"), "qmptr");
    }

    // Writing through openOrCreate overwrites from the start and keeps the rest.
    ASSERT_EQ(drive().openOrCreate("morvel\\data\\qmptr.dat", OpenMode::Write, h), DosError::None);
    // Two bytes land on "qm" and the remaining three stay, which gives "QMptr". Had the call
    // emptied the file, "QM" alone would be left.
    writeText(h, "QM");
    EXPECT_EQ(drive().close(h), DosError::None);
    EXPECT_EQ(readFile(root_ / "Morvel" / "Data" / "Qmptr.dat"), "QMptr");

    // Missing: created, empty, with the mode asked for.
    ASSERT_EQ(drive().openOrCreate("MORVEL\\LOG.TXT", OpenMode::Read, h), DosError::None);
    EXPECT_EQ(drive().length(h, length), DosError::None);
    EXPECT_EQ(length, 0u);
    uint16_t done = 0;
    // The mode asked for holds even for a file this very call has made: a handle opened for
    // reading cannot write to it.
    EXPECT_EQ(drive().write(h, "x", 1, done), DosError::AccessDenied);
    EXPECT_EQ(drive().close(h), DosError::None);
    EXPECT_TRUE(fs::is_regular_file(root_ / "Morvel" / "LOG.TXT"));

    // create empties an existing file and opens it for reading and writing.
    ASSERT_EQ(drive().create("MORVEL\\DATA\\QMPTR.DAT", h), DosError::None);
    EXPECT_EQ(drive().length(h, length), DosError::None);
    EXPECT_EQ(length, 0u);
    writeText(h, "new");
    uint32_t position = 0;
    // After the write the position stands at 3, the end, so a read without this step would return
    // nothing.
    EXPECT_EQ(drive().seek(h, 0, SeekFrom::Start, position), DosError::None);
    char buffer[8];
    EXPECT_EQ(drive().read(h, buffer, sizeof buffer, done), DosError::None);
    // done bounds the text: the buffer has room for eight characters and is not cleared, and three
    // are read.
    EXPECT_EQ(std::string(buffer, done), "new");
    EXPECT_EQ(drive().close(h), DosError::None);
    EXPECT_EQ(readFile(root_ / "Morvel" / "Data" / "Qmptr.dat"), "new");

    // open never creates.
    EXPECT_EQ(drive().open("MORVEL\\NONE.TXT", OpenMode::ReadWrite, h), DosError::FileNotFound);
    EXPECT_FALSE(fs::exists(root_ / "Morvel" / "NONE.TXT"));
}

// ---- reading, writing, seeking ------------------------------------------------------------------

TEST_F(DriveTest, ReadWriteSeekAndLength) {
    FileHandle h = 0;
    uint16_t done = 0;
    uint32_t position = 0, length = 0;
    ASSERT_EQ(drive().create("DATA.BIN", h), DosError::None);
    writeText(h, "0123456789");
    EXPECT_EQ(drive().length(h, length), DosError::None);
    EXPECT_EQ(length, 10u);

    // Each row starts where the one before stopped: 4, then 4 + 2 = 6, then 6 - 3 = 3, then 10 - 2
    // = 8 from the end. Past the end is allowed (15), before the start is not: 15 - 16 and 10 - 11
    // both give -1. A refused seek keeps the position at 15.
    const struct {
        int32_t offset;
        SeekFrom from;
        DosError error;
        uint32_t position; // after the seek
    } seeks[] = {
        {0, SeekFrom::Start, DosError::None, 0},         {4, SeekFrom::Start, DosError::None, 4},
        {2, SeekFrom::Current, DosError::None, 6},       {-3, SeekFrom::Current, DosError::None, 3},
        {-2, SeekFrom::End, DosError::None, 8},          {0, SeekFrom::End, DosError::None, 10},
        {5, SeekFrom::End, DosError::None, 15},          {-1, SeekFrom::Start, DosError::InvalidFunction, 15},
        {-16, SeekFrom::Current, DosError::InvalidFunction, 15}, {-11, SeekFrom::End, DosError::InvalidFunction, 15},
        {0, SeekFrom(3), DosError::InvalidFunction, 15},   {1, SeekFrom::Start, DosError::None, 1},
    };
    for (const auto& s : seeks) {
        SCOPED_TRACE(::testing::Message() << s.offset << " from " << int(s.from));
        // A value that no row expects, so a seek that reports success without setting the position
        // is caught.
        position = 12345;
        EXPECT_EQ(drive().seek(h, s.offset, s.from, position), s.error);
        if (s.error == DosError::None) {
            EXPECT_EQ(position, s.position);
        }
        // Moving by zero from the current place reads the true position, which also shows that a
        // refused seek moved nothing.
        EXPECT_EQ(drive().seek(h, 0, SeekFrom::Current, position), DosError::None);
        EXPECT_EQ(position, s.position);
    }

    char buffer[16] = {};
    EXPECT_EQ(drive().read(h, buffer, 3, done), DosError::None);
    // The last seek left the position at 1, so three bytes give "123". The next read asks for 16
    // and gets the six that are left, which is not an error.
    EXPECT_EQ(std::string(buffer, done), "123");
    EXPECT_EQ(drive().read(h, buffer, sizeof buffer, done), DosError::None);
    EXPECT_EQ(std::string(buffer, done), "456789");
    EXPECT_EQ(drive().read(h, buffer, sizeof buffer, done), DosError::None); // at the end
    EXPECT_EQ(done, 0u);
    EXPECT_EQ(drive().read(h, buffer, 0, done), DosError::None);
    EXPECT_EQ(done, 0u);

    // Writing past the end extends the file; zero bytes written cut it at the position.
    EXPECT_EQ(drive().seek(h, 12, SeekFrom::Start, position), DosError::None);
    // Two bytes written at 12 make the file 14 long, though it ended at 10 before.
    writeText(h, "AB");
    EXPECT_EQ(drive().length(h, length), DosError::None);
    EXPECT_EQ(length, 14u);
    EXPECT_EQ(drive().seek(h, 5, SeekFrom::Start, position), DosError::None);
    // Zero bytes written at position 5 cut the file there, from 14 bytes to 5. A caller that
    // computes a length must therefore not pass zero by accident.
    EXPECT_EQ(drive().write(h, buffer, 0, done), DosError::None);
    EXPECT_EQ(done, 0u);
    EXPECT_EQ(drive().length(h, length), DosError::None);
    EXPECT_EQ(length, 5u);
    EXPECT_EQ(drive().close(h), DosError::None);
    EXPECT_EQ(readFile(root_ / "DATA.BIN"), "01234");

    // The direction of a handle.
    FileHandle reader = 0, writer = 0;
    ASSERT_EQ(drive().open("DATA.BIN", OpenMode::Read, reader), DosError::None);
    // Both handles are open on one file at the same time, each with its own direction.
    ASSERT_EQ(drive().open("DATA.BIN", OpenMode::Write, writer), DosError::None);
    EXPECT_EQ(drive().write(reader, "x", 1, done), DosError::AccessDenied);
    EXPECT_EQ(done, 0u);
    // Writing zero bytes cuts the file, so the direction has to be checked before the count;
    // otherwise a reader could empty the file.
    EXPECT_EQ(drive().write(reader, "x", 0, done), DosError::AccessDenied); // no truncation either
    EXPECT_EQ(drive().read(writer, buffer, 1, done), DosError::AccessDenied);
    // A null buffer is refused when bytes are asked for, and the answer is an error code and not a
    // crash.
    EXPECT_EQ(drive().read(reader, nullptr, 1, done), DosError::InvalidFunction);
    EXPECT_EQ(drive().close(reader), DosError::None);
    EXPECT_EQ(drive().close(writer), DosError::None);
    EXPECT_EQ(readFile(root_ / "DATA.BIN"), "01234");
}

TEST_F(DriveTest, ReadAndWriteMoveUpTo65535Bytes) {
    // Longer than the 65535 bytes one call can move, so the file needs a second read.
    std::string big(70000, '\0');
    // The bytes run through all 256 values before repeating, so data taken from a place one or two
    // bytes off does not compare equal.
    for (size_t i = 0; i < big.size(); ++i) big[i] = char(i * 7 + 3);
    writeHost(root_ / "BIG.BIN", big);
    std::vector<char> buffer(65535);
    FileHandle h = 0;
    uint16_t done = 0;
    ASSERT_EQ(drive().open("big.bin", OpenMode::ReadWrite, h), DosError::None);
    EXPECT_EQ(drive().read(h, buffer.data(), 65535, done), DosError::None);
    EXPECT_EQ(done, 65535u);
    EXPECT_EQ(std::string(buffer.data(), done), big.substr(0, 65535));
    EXPECT_EQ(drive().read(h, buffer.data(), 65535, done), DosError::None);
    // 70000 - 65535 leaves 4465 bytes, a short count that is not an error. The read after it gives
    // zero.
    EXPECT_EQ(done, 70000u - 65535u);
    EXPECT_EQ(std::string(buffer.data(), done), big.substr(65535));
    EXPECT_EQ(drive().read(h, buffer.data(), 65535, done), DosError::None);
    EXPECT_EQ(done, 0u);
    EXPECT_EQ(drive().write(h, buffer.data(), 65535, done), DosError::None);
    EXPECT_EQ(done, 65535u);
    uint32_t length = 0;
    EXPECT_EQ(drive().length(h, length), DosError::None);
    // The reads left the position at the end, so the write adds to the file and overwrites
    // nothing: 70000 + 65535 = 135535.
    EXPECT_EQ(length, 70000u + 65535u);
    EXPECT_EQ(drive().close(h), DosError::None);
}

// ---- the handle table ---------------------------------------------------------------------------

TEST_F(DriveTest, HandlesStartAtFiveAreReusedAndTwentyAreTheLimit) {
    std::vector<FileHandle> handles;
    for (unsigned i = 0; i < host::Drive::MAX_OPEN_FILES; ++i) {
        FileHandle h = 0;
        ASSERT_EQ(drive().open("README.TXT", OpenMode::Read, h), DosError::None);
        // The first is 5 and each following one is the next number up, so with twenty open the
        // last is 24.
        EXPECT_EQ(h, FileHandle(5 + i));
        handles.push_back(h);
    }
    EXPECT_EQ(drive().openCount(), 20u);
    FileHandle h = 0;
    EXPECT_EQ(drive().open("README.TXT", OpenMode::Read, h), DosError::TooManyOpenFiles);
    EXPECT_EQ(drive().openOrCreate("NEW1.TXT", OpenMode::Write, h), DosError::TooManyOpenFiles);
    EXPECT_EQ(drive().create("NEW2.TXT", h), DosError::TooManyOpenFiles);
    // A full table must be noticed before anything is created, or a failed call would leave an
    // empty file on the disk.
    EXPECT_FALSE(fs::exists(root_ / "NEW1.TXT"));
    EXPECT_FALSE(fs::exists(root_ / "NEW2.TXT"));
    EXPECT_EQ(drive().openCount(), 20u);

    // The lowest free handle is given out next.
    EXPECT_EQ(drive().close(12), DosError::None);
    // 12 is closed first and 7 second. The next open must still give 7, so the number decides and
    // not the order of closing.
    EXPECT_EQ(drive().close(7), DosError::None);
    EXPECT_EQ(drive().openCount(), 18u);
    ASSERT_EQ(drive().open("README.TXT", OpenMode::Read, h), DosError::None);
    EXPECT_EQ(h, 7);
    ASSERT_EQ(drive().create("NEW3.TXT", h), DosError::None);
    EXPECT_EQ(h, 12);
    // 18 files were open and two more have come, so the table is full again at twenty.
    EXPECT_EQ(drive().create("NEW4.TXT", h), DosError::TooManyOpenFiles);

    // The list still holds 5 to 24. 7 and 12 now belong to newer files, but the numbers are the
    // same, so closing them all empties the table.
    for (FileHandle open : handles) EXPECT_EQ(drive().close(open), DosError::None);
    EXPECT_EQ(drive().openCount(), 0u);
    ASSERT_EQ(drive().open("README.TXT", OpenMode::Read, h), DosError::None);
    EXPECT_EQ(h, 5);
    EXPECT_EQ(drive().close(h), DosError::None);
}

TEST_F(DriveTest, UnknownAndClosedHandlesAreBadFileNumbers) {
    FileHandle open = 0, closed = 0;
    ASSERT_EQ(drive().open("README.TXT", OpenMode::ReadWrite, open), DosError::None);
    ASSERT_EQ(drive().open("README.TXT", OpenMode::ReadWrite, closed), DosError::None);
    ASSERT_EQ(drive().close(closed), DosError::None);
    // The cases lie around the table: 0 to 4 are below its first handle, 24 is its last place and
    // unused here, and 25 is just past it. closed was valid a moment ago.
    for (FileHandle h : {FileHandle(0), FileHandle(1), FileHandle(2), FileHandle(3), FileHandle(4), closed,
                         FileHandle(24), FileHandle(25), FileHandle(0xFFFF)}) {
        SCOPED_TRACE(h);
        char buffer[4];
        // Starts at a value that is not zero, so the check below shows that a refused read sets
        // the count itself.
        uint16_t done = 99;
        uint32_t value = 0;
        EXPECT_EQ(drive().read(h, buffer, sizeof buffer, done), DosError::InvalidHandle);
        EXPECT_EQ(done, 0u);
        EXPECT_EQ(drive().write(h, buffer, sizeof buffer, done), DosError::InvalidHandle);
        EXPECT_EQ(drive().seek(h, 0, SeekFrom::Start, value), DosError::InvalidHandle);
        EXPECT_EQ(drive().length(h, value), DosError::InvalidHandle);
        EXPECT_EQ(drive().close(h), DosError::InvalidHandle);
    }
    // None of the refused calls, close among them, may have touched the one file that is still
    // open.
    EXPECT_EQ(drive().openCount(), 1u);
    EXPECT_EQ(drive().close(open), DosError::None);
    EXPECT_EQ(drive().close(open), DosError::InvalidHandle);
    EXPECT_EQ(drive().openCount(), 0u);
}

// ---- the current directory --------------------------------------------------------------------

TEST_F(DriveTest, CurrentDirectoryAndRelativePaths) {
    EXPECT_EQ(drive().currentDirectory(), "C:\\");
    // Each step starts from the directory the last one reached, so a failed step must leave it
    // unchanged for the next to hold. The result is spelled as on the disk: "morvel" gives
    // C:\Morvel.
    const struct {
        const char* path;
        DosError error;
        const char* after; // the current directory afterwards
    } steps[] = {
        {"morvel", DosError::None, "C:\\Morvel"},
        {"DATA", DosError::None, "C:\\Morvel\\Data"},
        {"..", DosError::None, "C:\\Morvel"},
        {".", DosError::None, "C:\\Morvel"},
        {"C:", DosError::None, "C:\\Morvel"},
        {"MORVEL.EXE", DosError::PathNotFound, "C:\\Morvel"},
        {"NOWHERE", DosError::PathNotFound, "C:\\Morvel"},
        {"DATA\\NOWHERE", DosError::PathNotFound, "C:\\Morvel"},
        {"\\", DosError::None, "C:\\"},
        {"c:/MORVEL/data/", DosError::None, "C:\\Morvel\\Data"},
        {"C:..\\..", DosError::None, "C:\\"},
        {"C:MORVEL\\.\\DATA\\..", DosError::None, "C:\\Morvel"},
        {"\\MORVEL\\DATA", DosError::None, "C:\\Morvel\\Data"},
        {"Q:\\", DosError::InvalidDrive, "C:\\Morvel\\Data"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.path);
        EXPECT_EQ(drive().changeDirectory(s.path), s.error);
        EXPECT_EQ(drive().currentDirectory(), s.after);
    }

    // In C:\Morvel\Data, relative paths start there.
    const struct {
        // "error 2" for README.TXT shows that a bare name is looked for in the current directory
        // and not in the root as well, although the root has one.
        const char* path;
        const char* contents;
    } reads[] = {
        {"QMPTR.DAT", "qmptr"},
        {"qmptr.dat", "qmptr"},
        {"C:qmptr.dat", "qmptr"},
        {".\\Qmptr.dat", "qmptr"},
        {"..\\MORVEL.EXE", "MZ kernel"},
        {"C:..\\..\\readme.txt", "readme"},
        {"..\\..\\MORVEL\\DATA\\QMPTR.DAT", "qmptr"},
        {"\\README.TXT", "readme"},
        {"C:\\MORVEL\\MORVEL.EXE", "MZ kernel"},
        {"README.TXT", "error 2"},
        {"MORVEL.EXE", "error 2"},
    };
    for (const auto& r : reads) {
        SCOPED_TRACE(r.path);
        EXPECT_EQ(contents(r.path), r.contents);
    }

    FileHandle h = 0;
    ASSERT_EQ(drive().create("local.txt", h), DosError::None);
    EXPECT_EQ(drive().close(h), DosError::None);
    EXPECT_TRUE(fs::is_regular_file(root_ / "Morvel" / "Data" / "LOCAL.TXT"));
    std::string full;
    EXPECT_EQ(drive().fullPath("local.txt", full), DosError::None);
    // fullPath gives the whole path in capitals without regard to the disk, while hostPath below
    // gives Morvel and Data as the host spells them.
    EXPECT_EQ(full, "C:\\MORVEL\\DATA\\LOCAL.TXT");
    EXPECT_EQ(drive().hostPath("local.txt"), root_ / "Morvel" / "Data" / "LOCAL.TXT");
    EXPECT_EQ(drive().remove("Local.Txt"), DosError::None);
    EXPECT_FALSE(fs::exists(root_ / "Morvel" / "Data" / "LOCAL.TXT"));
}

TEST_F(DriveTest, TheStartDirectoryIsSpelledAsOnDisk) {
    // This must be the first use of drive() in the test, as the start directory is taken when the
    // drive is made.
    EXPECT_EQ(drive("C:\\MORVEL\\DATA").currentDirectory(), "C:\\Morvel\\Data");
    EXPECT_EQ(contents("QMPTR.DAT"), "qmptr");
    EXPECT_EQ(host::Drive(root_, "morvel").currentDirectory(), "C:\\Morvel");
    // A start that is missing, or that is a link as in the next case, falls back to the root; the
    // constructor reports no error for it.
    EXPECT_EQ(host::Drive(root_, "C:\\NOWHERE").currentDirectory(), "C:\\");
    EXPECT_EQ(host::Drive(root_, "C:\\ESCAPE").currentDirectory(), "C:\\");
    EXPECT_EQ(host::Drive(root_, "").currentDirectory(), "C:\\");
}

TEST_F(DriveTest, TheCurrentDirectoryGoneFromTheHostIsNotFound) {
    ASSERT_EQ(drive().changeDirectory("MORVEL\\DATA"), DosError::None);
    // Deleted behind the drive's back, while it still holds the path as its current directory.
    fs::remove_all(root_ / "Morvel" / "Data");
    // Error 3 and not 2: the folder is what is missing, so the file in it is never reached.
    EXPECT_EQ(contents("QMPTR.DAT"), "error 3");
    EXPECT_EQ(drive().changeDirectory("."), DosError::PathNotFound);
    // The parent still exists, so a program can get out again, although the directory it leaves
    // does not.
    EXPECT_EQ(drive().changeDirectory(".."), DosError::None);
    EXPECT_EQ(drive().currentDirectory(), "C:\\Morvel");
}

// ---- readWhole ----------------------------------------------------------------------------------

TEST_F(DriveTest, ReadWholeReadsTheWholeFileWithoutAHandle) {
    // Larger than one 16-bit count can describe, so the size cannot be the result of a single read
    // through a handle.
    std::string image(200000, '\0');
    for (size_t i = 0; i < image.size(); ++i) image[i] = char((i * 31) >> 3);
    writeHost(root_ / "Morvel" / "PROG.EXE", image);
    writeHost(root_ / "EMPTY.BIN", "");

    // Bytes already in the vector must be replaced, not added to; the size check below would be
    // three too large otherwise.
    std::vector<uint8_t> bytes{1, 2, 3};
    ASSERT_EQ(drive().readWhole("C:\\MORVEL\\prog.exe", bytes), DosError::None);
    EXPECT_EQ(bytes.size(), image.size());
    // char may be signed, and then a byte such as 0xE0 would be negative and differ from its
    // uint8_t value. The cast compares the bits.
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), image.begin(), image.end(),
                           [](uint8_t a, char b) { return a == uint8_t(b); }));
    EXPECT_EQ(drive().readWhole("empty.bin", bytes), DosError::None);
    // An empty file is a success and clears what the call before had left in the vector.
    EXPECT_TRUE(bytes.empty());

    // On failure the bytes stay as they were.
    bytes = {9};
    EXPECT_EQ(drive().readWhole("MORVEL\\NONE.EXE", bytes), DosError::FileNotFound);
    EXPECT_EQ(drive().readWhole("NONE\\PROG.EXE", bytes), DosError::PathNotFound);
    EXPECT_EQ(drive().readWhole("MORVEL", bytes), DosError::AccessDenied);
    EXPECT_EQ(drive().readWhole("SECRET.TXT", bytes), DosError::PathNotFound);
    // Four kinds of failure in a row, and the old byte is still there: nothing is cleared before
    // the read is known to work.
    EXPECT_EQ(bytes, std::vector<uint8_t>{9});

    // It takes no handle, even when the table is full.
    std::vector<FileHandle> handles(host::Drive::MAX_OPEN_FILES);
    // Takes every place in the table, so a readWhole that borrowed a handle would fail with
    // TooManyOpenFiles.
    for (FileHandle& h : handles) ASSERT_EQ(drive().open("README.TXT", OpenMode::Read, h), DosError::None);
    EXPECT_EQ(drive().readWhole("readme.txt", bytes), DosError::None);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "readme");
    EXPECT_EQ(drive().openCount(), 20u);
    for (FileHandle h : handles) EXPECT_EQ(drive().close(h), DosError::None);
}

// ---- files longer than DOS describes ---------------------------------------------------------------

// Sparse host files: nothing of them is on the disk.
TEST_F(DriveTest, FilesOfFourGigabytesOrMoreAreRefusedNeverReportedShortOrWrapped) {
    // The first length that does not fit in 32 bits. Cut down to 32 bits, this one would read as 0
    // and the other as 4103, both of which look like ordinary files.
    const uint64_t fourGb = uint64_t(1) << 32;
    const struct {
        const char* name;
        uint64_t bytes;
    } tooLong[] = {{"FOUR.BIN", fourGb}, {"WRAPS.BIN", fourGb + 4103}};
    for (const auto& f : tooLong) {
        SCOPED_TRACE(f.name);
        writeHost(root_ / f.name, "");
        fs::resize_file(root_ / f.name, f.bytes);
        FileHandle h = 0;
        for (OpenMode mode : {OpenMode::Read, OpenMode::Write, OpenMode::ReadWrite}) {
            EXPECT_EQ(drive().open(f.name, mode, h), DosError::AccessDenied) << int(mode);
            EXPECT_EQ(drive().openOrCreate(f.name, mode, h), DosError::AccessDenied) << int(mode);
        }
        std::vector<uint8_t> bytes{9};
        // readWhole answers with another code than open does, since what it cannot do is hold the
        // contents.
        EXPECT_EQ(drive().readWhole(f.name, bytes), DosError::NotEnoughMemory);
        EXPECT_EQ(bytes, std::vector<uint8_t>{9});
        EXPECT_EQ(drive().openCount(), 0u);
        // openOrCreate could have cut the file to a size it can handle; it has to leave it as it
        // was.
        EXPECT_EQ(fs::file_size(root_ / f.name), f.bytes) << "refused, and kept";
    }
    // Creating replaces the file, as DOS does.
    FileHandle h = 0;
    // Starts at 1, so the zero expected below must really have been written by length.
    uint32_t length = 1;
    // create empties the file in any case, so its old length is no reason to refuse it.
    ASSERT_EQ(drive().create("FOUR.BIN", h), DosError::None);
    EXPECT_EQ(drive().length(h, length), DosError::None);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(drive().close(h), DosError::None);

    // The longest file DOS describes opens with its true length; grown past it, it has none.
    writeHost(root_ / "LONGEST.BIN", "");
    // One byte less than 4 GB is 0xFFFFFFFF, the largest 32-bit number, so length and position can
    // still state it.
    fs::resize_file(root_ / "LONGEST.BIN", fourGb - 1);
    uint32_t position = 0;
    ASSERT_EQ(drive().open("LONGEST.BIN", OpenMode::Read, h), DosError::None);
    EXPECT_EQ(drive().length(h, length), DosError::None);
    EXPECT_EQ(length, 0xFFFFFFFFu);
    EXPECT_EQ(drive().seek(h, 0, SeekFrom::End, position), DosError::None);
    EXPECT_EQ(position, 0xFFFFFFFFu);
    // Grown on the host while the handle is open, so the check made when opening no longer covers
    // it. length has to look at the size anew.
    fs::resize_file(root_ / "LONGEST.BIN", fourGb + 10);
    EXPECT_EQ(drive().length(h, length), DosError::AccessDenied);
    // One before the end is 4 GB + 9, which 32 bits cannot hold. The seek is refused, and the
    // caller's position keeps its earlier value and is not given a wrapped 9.
    EXPECT_EQ(drive().seek(h, -1, SeekFrom::End, position), DosError::InvalidFunction);
    EXPECT_EQ(position, 0xFFFFFFFFu);
    EXPECT_EQ(drive().close(h), DosError::None);
}

// README.TXT has six bytes. A limit of 5 refuses it and a limit of 6 takes it, so the limit itself
// is still allowed.
TEST_F(DriveTest, ReadWholeRefusesAFileLongerThanItsLimit) {
    std::vector<uint8_t> bytes{9};
    EXPECT_EQ(drive().readWhole("README.TXT", bytes, 5), DosError::NotEnoughMemory);
    EXPECT_EQ(bytes, std::vector<uint8_t>{9});
    ASSERT_EQ(drive().readWhole("README.TXT", bytes, 6), DosError::None);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "readme");
}

// ---- fullPath and the length limit ----------------------------------------------------------------

TEST_F(DriveTest, FullPathNormalises) {
    ASSERT_EQ(drive().changeDirectory("morvel"), DosError::None);
    const std::string name76(76, 'N'); // "C:\" + 76 = 79 characters, the most there is
    const std::string name69(69, 'N'); // "C:\Morvel\" + 69 = 79
    std::string dotted;
    // Thirty rounds of eight characters and "x.exe" make a path of 245 characters that comes down
    // to C:\MORVEL\X.EXE. The limit must not be applied to the text as it was typed.
    for (int i = 0; i < 30; ++i) dotted += "AAAA\\..\\";
    dotted += "x.exe";
    // "1:\X" is PathNotFound and not InvalidDrive, since a digit is no drive letter. A*B is
    // FileNotFound as the last part and PathNotFound as a folder. The byte \xe9 stays as it is,
    // because capitals are made for ASCII letters alone.
    const struct {
        std::string path;
        DosError error;
        std::string full;
    } cases[] = {
        {"x.exe", DosError::None, "C:\\MORVEL\\X.EXE"},
        {"morvel.exe", DosError::None, "C:\\MORVEL\\MORVEL.EXE"},
        {"C:\\", DosError::None, "C:\\"},
        {"c:/", DosError::None, "C:\\"},
        {"\\", DosError::None, "C:\\"},
        {"/", DosError::None, "C:\\"},
        {"C:", DosError::None, "C:\\MORVEL"},
        {".", DosError::None, "C:\\MORVEL"},
        {".\\", DosError::None, "C:\\MORVEL"},
        {"..", DosError::None, "C:\\"},
        {"..\\readme.txt", DosError::None, "C:\\README.TXT"},
        {"C:..\\x", DosError::None, "C:\\X"},
        {"c:data\\q.dat", DosError::None, "C:\\MORVEL\\DATA\\Q.DAT"},
        {"\\a\\b\\..\\c", DosError::None, "C:\\A\\C"},
        {"c:/a/./b/", DosError::None, "C:\\A\\B"},
        {"data\\", DosError::None, "C:\\MORVEL\\DATA"},
        {"\\A\\B\\C\\..\\..\\..\\D", DosError::None, "C:\\D"},
        {"nowhere\\missing.txt", DosError::None, "C:\\MORVEL\\NOWHERE\\MISSING.TXT"},
        {"ESCAPE\\secret.txt", DosError::None, "C:\\MORVEL\\ESCAPE\\SECRET.TXT"}, // not on the disk
        {"caf\xe9.txt", DosError::None, "C:\\MORVEL\\CAF\xe9.TXT"},                // ASCII case only
        {dotted, DosError::None, "C:\\MORVEL\\X.EXE"},                                // long, but short when full
        {"\\" + name76, DosError::None, "C:\\" + name76},
        {name69, DosError::None, "C:\\MORVEL\\" + name69},
        {"\\" + name76 + "N", DosError::PathNotFound, ""},
        {name69 + "N", DosError::PathNotFound, ""},
        {"\\" + name76 + "\\..", DosError::None, "C:\\"}, // the limit applies to the result
        {"", DosError::PathNotFound, ""},
        {"..\\..", DosError::PathNotFound, ""},
        {"A\\\\B", DosError::PathNotFound, ""},
        {"\\\\A", DosError::PathNotFound, ""},
        {"Q:\\X", DosError::InvalidDrive, ""},
        {"1:\\X", DosError::PathNotFound, ""},
        {"A*B", DosError::FileNotFound, ""},
        {"A*B\\C", DosError::PathNotFound, ""},
        {std::string(5000, 'A'), DosError::PathNotFound, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.size() > 100 ? c.path.substr(0, 100) + "..." : c.path);
        // On failure the caller's string must keep its old text, so it starts with something that
        // no path could give.
        std::string full = "unchanged";
        EXPECT_EQ(drive().fullPath(c.path.c_str(), full), c.error);
        EXPECT_EQ(full, c.error == DosError::None ? c.full : "unchanged");
    }
    // Many of the names do not exist in Morvel; working out their full paths must not have made
    // any of them.
    EXPECT_EQ(hostNames(root_ / "Morvel"), (std::set<std::string>{"Data", "MORVEL.EXE", "UP"}));
}

TEST_F(DriveTest, OverLongPathsAreNotFound) {
    const std::string name76(76, 'L');
    FileHandle h = 0;
    ASSERT_EQ(drive().create(("\\" + name76).c_str(), h), DosError::None);
    EXPECT_EQ(drive().close(h), DosError::None);
    // "C:\" and 76 characters are 79, the longest path allowed, and the file is really made on the
    // host.
    EXPECT_TRUE(fs::exists(root_ / name76));
    EXPECT_EQ(contents(("C:\\" + name76).c_str()), "");

    const std::string tooLong = "\\" + name76 + "L";
    EXPECT_EQ(drive().create(tooLong.c_str(), h), DosError::PathNotFound);
    EXPECT_FALSE(fs::exists(root_ / (name76 + "L")));
    // With the file on the host, the refusals below come from the length of 80 and not from the
    // name being missing.
    writeHost(root_ / (name76 + "L"), "on the host only");
    EXPECT_EQ(drive().open(tooLong.c_str(), OpenMode::Read, h), DosError::PathNotFound);
    EXPECT_EQ(drive().remove(tooLong.c_str()), DosError::PathNotFound);
    EXPECT_TRUE(drive().hostPath(tooLong.c_str()).empty());

    // Relative to a current directory that leaves too little room.
    const std::string dir(60, 'D');
    fs::create_directories(root_ / dir);
    ASSERT_EQ(drive().changeDirectory(dir.c_str()), DosError::None); // "C:\" + 60
    // The current directory's part counts too: 63 characters, a separator and 15 make 79. One
    // letter more makes 80 and is refused, although the name itself is short.
    EXPECT_EQ(drive().create(std::string(15, 'F').c_str(), h), DosError::None); // + "\" + 15 = 79
    EXPECT_EQ(drive().close(h), DosError::None);
    EXPECT_EQ(drive().create(std::string(16, 'F').c_str(), h), DosError::PathNotFound); // 80
    EXPECT_EQ(hostNames(root_ / dir), (std::set<std::string>{std::string(15, 'F')}));
    const std::string deepDir(20, 'E');
    // The folder exists on the host, but 63 + 1 + 20 = 84 is past the limit, so the drive must not
    // take it as its current directory.
    fs::create_directories(root_ / dir / deepDir);
    EXPECT_EQ(drive().changeDirectory(deepDir.c_str()), DosError::PathNotFound);
    // The refused change leaves the old directory in force, so relative paths keep their meaning.
    EXPECT_EQ(drive().currentDirectory(), "C:\\" + dir);
}

} // namespace
