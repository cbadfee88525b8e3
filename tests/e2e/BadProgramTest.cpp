// The real `morvel` meets program files cut short on a copy of the assembled drive: the shell
// boots without its desktop and still shuts down, and a program run alone fails with a message.
#include <elf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "protocol/Calls.h"
#include "tests/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using testing_support::lines;
using testing_support::readFile;

class BadProgramRun : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir = testing_support::folderWithDrive("bad-program-" + name);
        drive = dir / "drive";
    }
    void TearDown() override { fs::remove_all(dir); }

    // Cuts an image of the drive a little into its last loaded segment: the loader would map
    // pages the file does not have.
    void cutShort(const fs::path& image) {
        std::string bytes = readFile(image);
        ASSERT_GE(bytes.size(), sizeof(Elf64_Ehdr));
        Elf64_Ehdr header;
        std::memcpy(&header, bytes.data(), sizeof header);
        uint64_t lastLoad = 0;
        for (unsigned i = 0; i < header.e_phnum; ++i) {
            Elf64_Phdr segment;
            std::memcpy(&segment, bytes.data() + header.e_phoff + i * sizeof segment, sizeof segment);
            if (segment.p_type == PT_LOAD) lastLoad = segment.p_offset;
        }
        ASSERT_GT(lastLoad, 0u);
        testing_support::writeFile(image, bytes.substr(0, lastLoad + 100));
    }

    fs::path dir, drive;
};

TEST_F(BadProgramRun, ACutDesktopLeavesAShellThatBootsAndShutsDownOnEsc) {
    cutShort(drive / "MORVEL" / "DESKTOP" / "DESKTOP.EXE");
    const int status = testing_support::runHeadless(drive, "wait 50\nkey enter\nwait 50\nkey esc\nwait 20\n", dir);
    const std::string errors = readFile(dir / "stderr.txt");
    EXPECT_EQ(status, 0) << errors;
    EXPECT_EQ(lines(errors), std::vector<std::string>{"morvel: C:\\MORVEL\\DESKTOP\\DESKTOP.EXE is not a program of "
                                                      "this machine: a segment lies outside the file"});
    EXPECT_NE(readFile(dir / "stdout.txt").find("Thank you for using Morvel."), std::string::npos);
    char firstProgram[16];
    std::snprintf(firstProgram, sizeof firstProgram, "> 0x%02x ", morvel::VEC_FIRST_PROGRAM);
    for (const std::string& line : lines(readFile(dir / "trace.txt")))
        EXPECT_EQ(line.find(firstProgram), std::string::npos) << "no program was started: " << line;
}

TEST_F(BadProgramRun, ACutProgramRunAloneFailsWithAMessage) {
    cutShort(drive / "MORVEL" / "DRIVERS" / "MOUSE.EXE");
    const int status =
        testing_support::runMorvel({"--drive", drive.string(), "run", "C:\\MORVEL\\DRIVERS\\MOUSE.EXE"}, dir);
    EXPECT_EQ(status, 2) << "an exit status, not a signal";
    EXPECT_EQ(lines(readFile(dir / "stderr.txt")),
              (std::vector<std::string>{
                  "morvel: C:\\MORVEL\\DRIVERS\\MOUSE.EXE is not a program of this machine: a segment lies outside "
                  "the file",
                  "morvel: C:\\MORVEL\\DRIVERS\\MOUSE.EXE: Invalid format"}));
}

} // namespace
