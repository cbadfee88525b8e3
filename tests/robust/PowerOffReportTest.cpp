// The power-off report lists what a run left allocated, each thing with its owner and size, and
// how often each program was loaded and unloaded.
#include "host/machine/PowerOff.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "host/machine/Machine.h"
#include "host/machine/Programs.h"
#include "host/machine/XmsManager.h"
#include "platform/Files.h"
#include "platform/Memory.h"
#include "platform/Process.h"
#include "protocol/Calls.h"
#include "protocol/Handover.h"
#include "protocol/Mailbox.h"
#include "protocol/SharedRecord.h"
#include "tests/TestSupport.h"
#include "tests/host/MachineFixture.h"

using namespace morvel;
using dos::DosError;

namespace {

// A test arranges its leftovers, notes the figures it will compare, calls powerOff() and only then
// checks the lines in `report`.
class PowerOffReportTest : public MachineTest {
protected:
    host::MachineOptions options() const override {
        host::MachineOptions o = MachineTest::options();
        // The report lies beside the drive's folder, not inside it. Its name depends on the
        // drive's path alone, because reportFile() calls this again and must get the same file.
        o.leftoversFile = (drive.parent_path() / (drive.filename().string() + ".report")).string();
        return o;
    }
    void TearDown() override {
        // The mailbox lies in the machine's memory, so the pointer to it is dropped before the
        // machine goes.
        useMailbox(nullptr);
        MachineTest::TearDown();
        // Removed last, so that a report written while the base takes the machine down would go as
        // well.
        std::filesystem::remove(reportFile());
    }
    void powerOff() {
        useMailbox(nullptr);
        // Destroying the machine completes the report, so the file is read after this. From here
        // on `machine` is null and can no longer be asked for figures.
        machine.reset();
        report = testing_support::lines(testing_support::readFile(reportFile()));
    }
    std::filesystem::path reportFile() const { return options().leftoversFile; }

    // DX carries the size in KB for Allocate and the handle for Free and Lock. After Allocate, DX
    // comes back as the new handle; the callers ignore it for the other two. AX is 1 on success.
    uint16_t xms(dos::XmsFunction f, uint16_t dx) {
        dos::Registers regs;
        regs.setAh(uint8_t(f));
        regs.dx = dx;
        machine->xms()->call(regs);
        EXPECT_EQ(regs.ax, 1) << "XMS function " << int(f);
        return regs.dx;
    }

    // Starts PROBE.EXE as the kernel starts a program: it stays resident on the vector.
    void startResident(uint8_t vector) {
        // Neither this record nor the mailbox is freed: they are two of the six blocks the report
        // must list.
        dos::FarPtr record = dos::farMalloc(sizeof(SharedRecord));
        auto* shared = dos::farObject<SharedRecord>(record);
        shared->mailbox = dos::farMalloc(sizeof(Mailbox));
        // The mailbox must be current before the code and the version string can be written into
        // it.
        useMailbox(dos::farObject<Mailbox>(shared->mailbox));
        currentMailbox()->code = vector;
        resetCursor();
        pushString("3.11");
        // A failed ASSERT leaves only this helper: the test is marked as failed but goes on after
        // the call.
        ASSERT_EQ(writeHandover(record), DosError::None);
        dos::ExecResult r;
        ASSERT_EQ(dos::exec("PROBE.EXE", r), DosError::None);
        ASSERT_EQ(r.kind, dos::ExitKind::Resident);
    }

    std::vector<std::string> report;
};

TEST_F(PowerOffReportTest, NamesEveryBlockHandleAndImageLeftWithItsSizeAndOwnerAndTheRunsOfEachProgram) {
    ASSERT_EQ(dos::changeDirectory("C:\\PROBES"), DosError::None);
    dos::ExecResult r;
    for (int i = 0; i < 2; ++i) ASSERT_EQ(dos::exec("EXIT.EXE", r), DosError::None);
    EXPECT_EQ(dos::exec("NOTPROG.EXE", r), DosError::InvalidFormat); // never loaded, never counted
    startResident(0x93);
    uint16_t segment = 0;
    // 3 paragraphs of 16 bytes are the 48 bytes looked for in the report.
    ASSERT_EQ(dos::allocateMemory(3, segment), DosError::None);
    const uint16_t first = xms(dos::XmsFunction::Allocate, 5);
    const uint16_t second = xms(dos::XmsFunction::Allocate, 2);
    const uint16_t third = xms(dos::XmsFunction::Allocate, 7);
    // With the middle handle freed, 5 + 7 = 12 KB stay in use, so 16384 - 12 = 16372 KB are free
    // and only two handles are listed.
    xms(dos::XmsFunction::Free, second);
    xms(dos::XmsFunction::Lock, third);
    // Taken after the last allocation, so that it equals the figure at power off.
    const uint32_t freeBytes = dos::freeConventionalBytes();
    const auto images = machine->programs().imageList();
    ASSERT_EQ(images.size(), 1u);
    char psp[8];
    std::snprintf(psp, sizeof psp, "%04X", images[0].psp);

    powerOff();
    // The machine's own blocks (the command interpreter's prefix, the fixture's records) come
    // first, then the program's prefix and environment, then the test's block of 3 paragraphs.
    ASSERT_GE(report.size(), 6u);
    EXPECT_EQ(report[0], "power off: 6 memory blocks (" + std::to_string(freeBytes) +
                             " bytes free), 2 XMS handles (16372 of 16384 KB free), 1 program image");
    const std::string owner = ", owner: C:\\PROBES\\PROBE.EXE";
    int ownedByProbe = 0;
    std::string testBlock;
    for (size_t i = 1; i < 7 && i < report.size(); ++i) {
        ownedByProbe += report[i].ends_with(owner);
        // The leading space keeps a size such as 148 or 1048 bytes from matching.
        if (report[i].find(" 48 bytes") != std::string::npos) testBlock = report[i];
    }
    EXPECT_EQ(ownedByProbe, 2) << "its prefix and its environment";
    char block[16];
    std::snprintf(block, sizeof block, "block %04X", segment);
    EXPECT_EQ(testBlock, std::string(block) + ": 48 bytes, owner: prefix 0801, no program");
    const std::vector<std::string> tail(report.begin() + 7, report.end());
    // The freed handle and NOTPROG.EXE must not appear. PROBE.EXE stayed resident, so it has an
    // image line and no unload.
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "XMS handle " + std::to_string(first) + ": 5 KB",
                        "XMS handle " + std::to_string(third) + ": 7 KB, locked",
                        "image C:\\PROBES\\PROBE.EXE: prefix " + std::string(psp) + ", resident",
                        "ran C:\\PROBES\\EXIT.EXE: loaded 2, unloaded 2",
                        "ran C:\\PROBES\\PROBE.EXE: loaded 1, unloaded 0",
                    }));
}

} // namespace

// A run the machine ends because its script is over reports what the running shell still holds.
TEST(PowerOffReport, ARunEndedByTheMachineListsTheProgramsStillLoaded) {
    namespace fs = std::filesystem;
    const fs::path dir = testing_support::folderWithDrive("halt-report");
    // The script ends without shutting the shell down, so the machine ends the run itself, with
    // status 3.
    testing_support::writeFile(dir / "run.scr", "wait 50\nkey enter\nwait 20\n");
    const fs::path file = dir / "report.txt";
    EXPECT_EQ(testing_support::runMorvel({"--headless", "--drive", (dir / "drive").string(), "--script",
                                          (dir / "run.scr").string()},
                                         dir, "MORVEL_LEFTOVERS=" + testing_support::quoted(file.string())),
              3);
    std::vector<std::string> images;
    // The prefix's segment is cut out, so the expected lines do not depend on where each program
    // was loaded.
    for (const std::string& line : testing_support::lines(testing_support::readFile(file)))
        if (line.starts_with("image ")) images.push_back(std::regex_replace(line, std::regex("prefix [0-9A-F]{4}"), "prefix"));
    EXPECT_EQ(images, (std::vector<std::string>{"image C:\\MORVEL\\MORVEL.EXE: prefix",
                                                "image C:\\MORVEL\\DATA\\DRIVERS\\GRAPH\\VGA.EXE: prefix, resident",
                                                "image C:\\MORVEL\\DESKTOP\\DESKTOP.EXE: prefix, resident"}));
    if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

// A report that cannot be written stops the run before anything boots, as an unwritable trace does.
TEST(PowerOffReport, AFileThatCannotBeWrittenEndsTheRunWithStatusTwoAndSaysWhich) {
    namespace fs = std::filesystem;
    // The process number keeps test processes that run at the same time out of each other's
    // folders.
    const fs::path dir = fs::temp_directory_path() / ("morvel-bad-report-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::create_directories(dir / "drive");
    testing_support::writeFile(dir / "run.scr", "wait 5\n");
    // A drive that holds a kernel, as far as the command looks before it starts the machine.
    fs::create_directories(dir / "drive" / "MORVEL");
    // The file is empty, so it can only satisfy a check that the kernel exists; the run must stop
    // before loading it.
    testing_support::writeFile(dir / "drive" / "MORVEL" / "MORVEL.EXE", "");
    // The parent folder is never created, which makes opening the report fail.
    const std::string file = (dir / "no-such-folder" / "report.txt").string();
    EXPECT_EQ(testing_support::runMorvel({"--headless", "--drive", (dir / "drive").string(), "--script",
                                          (dir / "run.scr").string()},
                                         dir, "MORVEL_LEFTOVERS=" + testing_support::quoted(file)),
              2);
    const std::string err = testing_support::readFile(dir / "stderr.txt");
    EXPECT_NE(err.find("morvel: cannot open the power-off report file " + file), std::string::npos) << err;
    EXPECT_EQ(testing_support::readFile(dir / "stdout.txt").find("Loading Morvel"), std::string::npos) << "nothing booted";
    fs::remove_all(dir);
}
