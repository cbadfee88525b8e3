// Directory searches on drive C: (find first, find next): DOS's wildcards, the attributes
// asked for, the names DOS can hold, the end of the list, and no entry from outside the drive.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/machine/Drive.h"
#include "host/machine/Machine.h"
#include "platform/Files.h"
#include "platform/Memory.h"
#include "platform/Process.h"
#include "tests/host/MachineFixture.h"

namespace fs = std::filesystem;
using dos::DosError;
using dos::FindRecord;

namespace dos {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// DosError. The cast makes a failure show the code as a number.
inline void PrintTo(DosError e, std::ostream* os) { *os << "DosError(" << unsigned(e) << ")"; }
} // namespace dos

namespace {

// The letters written do not matter: the tests look at the size, which must come back in the
// search record.
void writeHost(const fs::path& path, size_t bytes) {
    std::ofstream out(path, std::ios::binary);
    out << std::string(bytes, 'x');
}

class DriveSearch : public ::testing::Test {
protected:
    // drive/
    //   README            7 bytes, no extension
    //   Graph/VGA.EXE     30 bytes     Graph/svga.exe   spelled in lower case on the host
    //   Graph/VGA16.EXE   16 bytes     Graph/RO.EXE     read-only
    //   Graph/LongFileName.exe, Graph/A.B.C, Graph/TAB LE.EXE   not DOS names
    //   Graph/Dup.txt (9 bytes) and Graph/DUP.TXT (4)   one DOS name
    //   Graph/Fonts/      a directory     Graph/Out -> ../../outside   a link that leaves
    //   Graph/.hidden
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X's, so it needs a string it may change.
        std::string pattern = (fs::temp_directory_path() / "morvel-search-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        base_ = pattern;
        const fs::path root = base_ / "drive", graph = root / "Graph";
        fs::create_directories(graph / "Fonts");
        fs::create_directories(base_ / "outside");
        writeHost(base_ / "outside" / "SECRET.EXE", 3);
        writeHost(root / "README", 7);
        writeHost(graph / "VGA.EXE", 30);
        writeHost(graph / "svga.exe", 12);
        writeHost(graph / "VGA16.EXE", 16);
        writeHost(graph / "RO.EXE", 5);
        // The permissions go down after the file is written, since a read-only file could not be
        // opened for writing.
        fs::permissions(graph / "RO.EXE", fs::perms::owner_read);
        for (const char* name : {"LongFileName.exe", "A.B.C", "TAB LE.EXE", ".hidden"}) writeHost(graph / name, 1);
        writeHost(graph / "Dup.txt", 9);
        writeHost(graph / "DUP.TXT", 4); // the first in byte order: the one a path opens
        // A link's target is taken from the folder that holds the link: Graph/../../outside is
        // base_/outside, beside the drive.
        fs::create_directory_symlink("../../outside", graph / "Out");
        drive_ = std::make_unique<host::Drive>(root, "C:\\");
    }
    // Cleanup uses the error_code forms, so a set-up that stopped halfway, before RO.EXE was made,
    // does not throw here.
    void TearDown() override {
        drive_.reset();
        std::error_code ec;
        fs::permissions(base_ / "drive" / "Graph" / "RO.EXE", fs::perms::owner_all, ec);
        fs::remove_all(base_, ec);
    }

    // Every name a search gives, in order, and what ended it.
    std::vector<std::string> names(const char* pattern, uint8_t attributes, DosError& end) {
        std::vector<std::string> out;
        FindRecord record{};
        end = drive_->findFirst(pattern, attributes, record);
        // The cap stops a search that never ends from hanging the test. It then leaves end at
        // None, which the callers' check for NoMoreFiles reports.
        while (end == DosError::None && out.size() < 50) {
            // The name is copied before findNext writes the next entry into the same record.
            out.emplace_back(record.name);
            end = drive_->findNext(record);
        }
        return out;
    }

    // Holds both the drive's root and the folder outside it, so one remove_all clears everything.
    fs::path base_;
    std::unique_ptr<host::Drive> drive_;
};

using Names = std::vector<std::string>;

TEST_F(DriveSearch, WildcardsMatchAsDosMatchesNamesAndExtensions) {
    struct Case {
        const char* pattern;
        uint8_t attributes;
        Names found;
    };
    // The lists are in the order of the DOS names. RO.EXE appears with attributes 0, so the
    // read-only bit hides nothing, while FONTS needs the directory bit. DUP.TXT stands once for
    // two host files. "C:*" and "\Graph\..\*" both come down to the root, where README is the one
    // plain file.
    const Case cases[] = {
        {"Graph\\*.EXE", 0, {"RO.EXE", "SVGA.EXE", "VGA.EXE", "VGA16.EXE"}},
        {"graph\\*.exe", 0, {"RO.EXE", "SVGA.EXE", "VGA.EXE", "VGA16.EXE"}},
        {"C:\\GRAPH\\*.*", 0, {"DUP.TXT", "RO.EXE", "SVGA.EXE", "VGA.EXE", "VGA16.EXE"}},
        {"Graph\\*.*", dos::ATTRIBUTE_DIRECTORY, {"DUP.TXT", "FONTS", "RO.EXE", "SVGA.EXE", "VGA.EXE", "VGA16.EXE"}},
        {"Graph\\*", dos::ATTRIBUTE_DIRECTORY, {"FONTS"}},       // no extension: only names without one
        {"Graph\\VGA?.EXE", 0, {"VGA.EXE"}},                     // "?" at the end may match nothing
        {"Graph\\VGA??.EXE", 0, {"VGA.EXE", "VGA16.EXE"}},
        {"Graph\\?GA.*", 0, {"VGA.EXE"}},
        {"Graph\\V*.E*", 0, {"VGA.EXE", "VGA16.EXE"}},
        {"Graph\\*.EX", 0, {}},
        {"Graph\\vga.exe", 0, {"VGA.EXE"}},
        {"Graph\\VGAVGAVGA.EXE", 0, {}}, // cut to VGAVGAVG.EXE
        {"Graph\\svga.exeXYZ", 0, {"SVGA.EXE"}}, // the extension cut to three
        {"*.*", 0, {"README"}},
        {"C:*", 0, {"README"}},
        {"\\Graph\\..\\*", 0, {"README"}},
    };
    for (const Case& c : cases) {
        DosError end = DosError::None;
        // Comparing whole lists checks the order and also what must be absent: the long name,
        // A.B.C, the name with a space, .hidden and the link Out.
        EXPECT_EQ(names(c.pattern, c.attributes, end), c.found) << c.pattern;
        // A pattern that matches nothing ends the same way as a list that ran out, because its
        // folder does exist.
        EXPECT_EQ(end, DosError::NoMoreFiles) << c.pattern;
    }
}

TEST_F(DriveSearch, AFolderThatIsNotThereOrAPatternNoNameCanMatchIsAnError) {
    struct Case {
        const char* pattern;
        DosError error;
    };
    // Three answers are told apart. A folder part that is missing, a file, a link or above the
    // root gives PathNotFound. A last part that cannot be a DOS name gives FileNotFound. A proper
    // pattern without a match, such as X*.*, gives NoMoreFiles.
    const Case cases[] = {
        {"Missing\\*.*", DosError::PathNotFound},     {"Graph\\VGA.EXE\\*.*", DosError::PathNotFound},
        {"..\\*.*", DosError::PathNotFound},          {"Graph\\Out\\*.*", DosError::PathNotFound},
        {"D:\\*.*", DosError::InvalidDrive},          {"Graph\\", DosError::FileNotFound},
        {"Graph\\A|B.*", DosError::FileNotFound},     {"Graph\\.EXE", DosError::FileNotFound},
        {"Graph\\VGA.EXE.", DosError::FileNotFound}, {"Graph\\X*.*", DosError::NoMoreFiles},
    };
    for (const Case& c : cases) {
        FindRecord record{};
        EXPECT_EQ(drive_->findFirst(c.pattern, dos::ATTRIBUTE_DIRECTORY, record), c.error) << c.pattern;
    }
}

TEST_F(DriveSearch, TheRecordSaysSizeAndAttributesAndTheListEndsForGood) {
    FindRecord record{};
    ASSERT_EQ(drive_->findFirst("Graph\\*.*", dos::ATTRIBUTE_DIRECTORY, record), DosError::None);
    struct Seen {
        std::string name;
        uint8_t attribute;
        uint32_t size;
    };
    std::vector<Seen> seen;
    // The test comes after the body because findFirst has already delivered an entry. The limit of
    // 20 ends a runaway list.
    do seen.push_back({record.name, record.attribute, record.size});
    while (drive_->findNext(record) == DosError::None && seen.size() < 20);
    // Fatal on purpose: the checks below index up to seen[5].
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[1].name, "FONTS");
    EXPECT_EQ(seen[1].attribute, dos::ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(seen[1].size, 0u);
    EXPECT_EQ(seen[2].name, "RO.EXE");
    EXPECT_EQ(seen[2].attribute, dos::ATTRIBUTE_ARCHIVE | dos::ATTRIBUTE_READ_ONLY);
    EXPECT_EQ(seen[2].size, 5u);
    EXPECT_EQ(seen[4].name, "VGA.EXE");
    EXPECT_EQ(seen[4].attribute, dos::ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(seen[4].size, 30u);
    EXPECT_EQ(seen[5].size, 16u);
    // DOS keeps the years since 1980 in the top seven bits, so 2024 is stored as 44. The record is
    // read after a findNext that failed, so that call must leave the last entry's date in place.
    const int year = 1980 + (record.date >> 9);
    EXPECT_GE(year, 2020) << "the date is the file's, in DOS's packing";
    EXPECT_EQ(drive_->findNext(record), DosError::NoMoreFiles);
    // Asked a second time past the end, the search must not start over.
    EXPECT_EQ(drive_->findNext(record), DosError::NoMoreFiles);
}

// Each record carries its own place: two searches side by side, a copy of a record, and a
// record no search wrote.
TEST_F(DriveSearch, SearchesKeepTheirPlacesInTheirOwnRecords) {
    FindRecord exe{}, text{};
    ASSERT_EQ(drive_->findFirst("Graph\\*.EXE", 0, exe), DosError::None);
    ASSERT_EQ(drive_->findFirst("Graph\\*.TXT", 0, text), DosError::None);
    EXPECT_STREQ(text.name, "DUP.TXT");
    // DUP.TXT has 4 bytes and Dup.txt has 9, so the size tells which host file was taken.
    EXPECT_EQ(text.size, 4u) << "the name stands for another file than the one a path opens";
    ASSERT_EQ(drive_->findNext(exe), DosError::None);
    EXPECT_STREQ(exe.name, "SVGA.EXE");
    // Taken while the record stands at SVGA.EXE. The original moves on to VGA.EXE first, and the
    // copy must still give VGA.EXE and not the entry after it.
    FindRecord copy = exe;
    EXPECT_EQ(drive_->findNext(text), DosError::NoMoreFiles);
    ASSERT_EQ(drive_->findNext(exe), DosError::None);
    EXPECT_STREQ(exe.name, "VGA.EXE");
    ASSERT_EQ(drive_->findNext(copy), DosError::None);
    EXPECT_STREQ(copy.name, "VGA.EXE");
    // A zeroed record must read as a finished search, not as one standing before its first entry.
    FindRecord blank{};
    EXPECT_EQ(drive_->findNext(blank), DosError::NoMoreFiles);
}

TEST_F(DriveSearch, AVolumeLabelAloneFindsNothing) {
    FindRecord record{};
    // The root holds README, which "*.*" finds with attributes 0, so the empty result comes from
    // the volume bit.
    EXPECT_EQ(drive_->findFirst("*.*", dos::ATTRIBUTE_VOLUME, record), DosError::NoMoreFiles);
}

// Through the machine: the record goes where the transfer area is, the prefix's by default.
class TransferArea : public MachineTest {};

TEST_F(TransferArea, ASearchWritesIntoTheAreaSetAndTheDefaultIsThePrefixs) {
    const dos::FarPtr start = dos::transferArea();
    EXPECT_EQ(start.offset, 0x80);
    EXPECT_EQ(start.segment, dos::currentPsp());
    const dos::FarPtr mine = dos::farMalloc(sizeof(FindRecord));
    ASSERT_FALSE(mine.isNull());
    // Must come before findFirst, which takes no record and writes to the area set at that time.
    dos::setTransferArea(mine);
    EXPECT_EQ(dos::transferArea(), mine);
    ASSERT_EQ(dos::findFirst("PROBES\\*.EXE", 0), DosError::None);
    // Points into the transfer area itself, so each findNext changes what it shows; the loop
    // copies each name out.
    const auto* record = dos::farObject<FindRecord>(mine);
    std::vector<std::string> names{record->name};
    while (dos::findNext() == DosError::None) names.emplace_back(record->name);
    EXPECT_FALSE(names.empty());
    // Strictly less: the names must be sorted and none may come twice.
    for (size_t i = 1; i < names.size(); ++i) EXPECT_LT(names[i - 1], names[i]);
    dos::setTransferArea(start);
    // findNext goes on from whatever record lies in the current area. The finished search is in
    // the other block, so this shows that the place is kept in the area.
    EXPECT_EQ(dos::findNext(), DosError::NoMoreFiles) << "the prefix holds no search";
}

} // namespace
