// The user's own drive: made once from the pristine drive, then given what the pristine drive
// changes in the files the user left alone, while every file the user changed or made stays.
#include "host/cli/UserDrive.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/TestSupport.h"

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

// Gives each test a folder of its own, with a pristine drive of three files under share/drive. The
// user's drive goes under data and does not exist until a test makes it.
class UserDriveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name and the process number keep tests that run at the same time out of each
        // other's folders.
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir = fs::temp_directory_path() / ("morvel-user-drive-" + name + "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        pristine = dir / "share" / "drive";
        put(pristine, "MORVEL/MORVEL.EXE", "kernel 1");
        put(pristine, "MORVEL/DATA/MORVEL.REG", "registry 1");
        put(pristine, "MORVEL/DATA/FONTS/SYSTEM.FNT", "font 1");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Makes the folders on the way and then writes the file, so it serves to add a file as well as
    // to change one, on either drive.
    static void put(const fs::path& root, const std::string& file, const std::string& text) {
        fs::create_directories((root / file).parent_path());
        writeFile(root / file, text);
    }
    // Stands for the first start, so it can be used once in a test: it expects make to report that
    // the drive was made now.
    host::UserDrive made() {
        host::UserDrive own(pristine, dir / "data");
        bool wasMade = false;
        std::string problem;
        EXPECT_TRUE(own.make(wasMade, problem)) << problem;
        EXPECT_TRUE(wasMade);
        return own;
    }
    // The update must succeed even when it has something to say, since trouble with single files
    // comes back as notes and not as a failure.
    std::vector<std::string> update(host::UserDrive& own) {
        std::vector<std::string> notes;
        std::string problem;
        EXPECT_TRUE(own.update(notes, problem)) << problem;
        return notes;
    }

    fs::path dir, pristine;
};

TEST_F(UserDriveTest, TheFirstStartCopiesThePristineDriveAndLaterStartsKeepIt) {
    host::UserDrive own = made();
    EXPECT_EQ(own.root(), dir / "data" / "drive");
    EXPECT_EQ(readFile(own.root() / "MORVEL/DATA/MORVEL.REG"), "registry 1");
    EXPECT_EQ(readFile(own.root() / "MORVEL/DATA/FONTS/SYSTEM.FNT"), "font 1");
    EXPECT_TRUE(fs::is_regular_file(dir / "data" / "drive.sums")) << "the record lies outside drive C:";
    EXPECT_FALSE(fs::exists(own.root() / "drive.sums"));

    put(own.root(), "MORVEL/DATA/MORVEL.REG", "registry of my own");
    // A second object over the same folders plays the part of a later start. wasMade begins as
    // true here, so the check shows that make sets it to false.
    host::UserDrive again(pristine, dir / "data");
    bool wasMade = true;
    std::string problem;
    ASSERT_TRUE(again.make(wasMade, problem)) << problem;
    EXPECT_FALSE(wasMade);
    EXPECT_EQ(update(again), std::vector<std::string>{}) << "nothing changed in the pristine drive: nothing to say";
    EXPECT_EQ(readFile(own.root() / "MORVEL/DATA/MORVEL.REG"), "registry of my own");
    // Nothing but the drive and its record may be left in the data folder, such as a half-made
    // copy.
    for (const auto& e : fs::directory_iterator(dir / "data"))
        EXPECT_TRUE(e.path().filename() == "drive" || e.path().filename() == "drive.sums") << e.path();
}

// Each file takes another path. The kernel is as the user got it, so it is replaced and counts as
// changed. The font is gone and the program was never there, so both count as new. The registry
// differs on both sides, so the user's stays and a note names the new one. That makes 2 new and 1
// changed.
TEST_F(UserDriveTest, NewerPristineFilesReachTheDriveWhereTheUserLeftThemAndTheUsersOwnStay) {
    host::UserDrive own = made();
    put(own.root(), "MORVEL/DATA/MORVEL.REG", "registry of my own");
    put(own.root(), "LETTERS/MINE.TXT", "my letter");
    fs::remove(own.root() / "MORVEL/DATA/FONTS/SYSTEM.FNT");
    // A rebuild or an upgrade: a newer kernel, registry and font, and a new program.
    put(pristine, "MORVEL/MORVEL.EXE", "kernel 2");
    put(pristine, "MORVEL/DATA/MORVEL.REG", "registry 2");
    put(pristine, "MORVEL/DATA/FONTS/SYSTEM.FNT", "font 2");
    put(pristine, "MORVEL/PROGRAMS/NEW/NEW.EXE", "new program");

    const std::vector<std::string> notes = update(own);
    EXPECT_EQ(readFile(own.root() / "MORVEL/MORVEL.EXE"), "kernel 2");
    EXPECT_EQ(readFile(own.root() / "MORVEL/PROGRAMS/NEW/NEW.EXE"), "new program");
    EXPECT_EQ(readFile(own.root() / "MORVEL/DATA/FONTS/SYSTEM.FNT"), "font 2") << "a file gone is brought back";
    EXPECT_EQ(readFile(own.root() / "MORVEL/DATA/MORVEL.REG"), "registry of my own");
    EXPECT_EQ(readFile(own.root() / "LETTERS/MINE.TXT"), "my letter");
    EXPECT_EQ(notes, (std::vector<std::string>{
                         "kept your own C:\\MORVEL\\DATA\\MORVEL.REG; the one that comes with morvel has changed: " +
                             (pristine / "MORVEL/DATA/MORVEL.REG").string(),
                         "your drive " + own.root().string() + " took 2 new and 1 changed files from " +
                             pristine.string(),
                     }));
    EXPECT_EQ(update(own), std::vector<std::string>{}) << "each change is said once";

    // The user takes the new registry back by hand: from then on it follows the pristine drive.
    fs::copy_file(pristine / "MORVEL/DATA/MORVEL.REG", own.root() / "MORVEL/DATA/MORVEL.REG",
                  fs::copy_options::overwrite_existing);
    // This update sees both registries alike, before the pristine one changes again. The next one
    // can then treat the user's copy as untouched and replace it.
    update(own);
    put(pristine, "MORVEL/DATA/MORVEL.REG", "registry 3");
    update(own);
    EXPECT_EQ(readFile(own.root() / "MORVEL/DATA/MORVEL.REG"), "registry 3");
}

// What the drive cannot take is said, and the rest is taken all the same.
TEST_F(UserDriveTest, AFileInTheWayOrALinkIsKeptAndSaidAndTheOthersStillCome) {
    host::UserDrive own = made();
    fs::remove(own.root() / "MORVEL/DATA/MORVEL.REG");
    // Reading /dev/zero never comes to an end, so an update that followed the link would hang
    // here.
    fs::create_symlink("/dev/zero", own.root() / "MORVEL/DATA/MORVEL.REG"); // never to be read
    fs::remove_all(own.root() / "MORVEL/DATA/FONTS");
    writeFile(own.root() / "MORVEL/DATA/FONTS", "a file where the folder was");
    put(pristine, "MORVEL/MORVEL.EXE", "kernel 2");
    const std::vector<std::string> notes = update(own);
    // The notes are picked by index below, so a wrong count has to stop the test first.
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_NE(notes[0].find("FONTS"), std::string::npos) << notes[0];
    EXPECT_NE(notes[0].find("your drive goes on without it"), std::string::npos) << notes[0];
    EXPECT_EQ(notes[1], "kept C:\\MORVEL\\DATA\\MORVEL.REG: in your drive it is not a file that can be read");
    // The font that found no place is not counted as new.
    EXPECT_NE(notes[2].find("took 0 new and 1 changed"), std::string::npos) << notes[2];
    EXPECT_EQ(readFile(own.root() / "MORVEL/MORVEL.EXE"), "kernel 2");
    EXPECT_TRUE(fs::is_symlink(own.root() / "MORVEL/DATA/MORVEL.REG"));
    EXPECT_EQ(readFile(own.root() / "MORVEL/DATA/FONTS"), "a file where the folder was");
}

// The first reset puts aside the drive with the user's registry, the second the fresh copy that
// took its place. The number in the name goes up each time, so an older drive is not overwritten;
// the last check finds the user's registry still in folder 1.
TEST_F(UserDriveTest, AResetKeepsTheOldDriveBesideAFreshCopy) {
    host::UserDrive own = made();
    put(own.root(), "MORVEL/DATA/MORVEL.REG", "registry of my own");
    for (int n = 1; n <= 2; ++n) {
        fs::path keptAt;
        std::string problem;
        ASSERT_TRUE(own.reset(keptAt, problem)) << problem;
        EXPECT_EQ(keptAt, dir / "data" / ("drive-before-reset-" + std::to_string(n)));
        EXPECT_EQ(readFile(own.root() / "MORVEL/DATA/MORVEL.REG"), "registry 1");
    }
    EXPECT_EQ(readFile(dir / "data/drive-before-reset-1/MORVEL/DATA/MORVEL.REG"), "registry of my own");
}

// The folder "drive" beside the command goes before the relative path, so a build uses its own
// drive even where an installed one is found too. A place counts only if it holds the kernel, and
// an empty path means that neither does.
TEST_F(UserDriveTest, ThePristineDriveIsBesideTheCommandInABuildAndInTheDataFolderOfAnInstall) {
    const fs::path relative = "../share/drive";
    // The bin folder does not exist yet, and paths are compared by their text, so the ".." has to
    // be resolved in the path itself for this to match.
    EXPECT_EQ(host::pristineDrive(dir / "bin", relative), pristine) << "the install's";
    put(dir / "bin" / "drive", "MORVEL/MORVEL.EXE", "kernel of the build");
    EXPECT_EQ(host::pristineDrive(dir / "bin", relative), dir / "bin" / "drive") << "the build's";
    EXPECT_EQ(host::pristineDrive(dir / "a" / "b", relative), fs::path()) << "none holds a kernel";
}

} // namespace
