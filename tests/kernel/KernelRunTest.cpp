// The whole kernel as `morvel --headless` runs it on the assembled drive: the boot log and
// progress bar, the welcome box, the loop, and the shutdown on Esc with the farewell.
#include <gtest/gtest.h>

#include "tests/TestSupport.h"
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using testing_support::lines;
using testing_support::readFile;

// Every test runs the whole program on a drive folder of its own and judges it from what the run
// leaves in dir: trace.txt, stdout.txt, stderr.txt and the text screens its script saves.
class KernelRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testing_support::folderWithDrive("kernel-run");
        drive = dir / "drive";
    }
    void TearDown() override { fs::remove_all(dir); }

    // The kernel's data folder of the test's drive, to change files in; later runs use them.
    fs::path driveData() const { return drive / "MORVEL" / "DATA"; }
    void writeBytes(const fs::path& path, size_t bytes, char fill) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a run can open it.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(bytes, fill);
    }
    // Boots to the welcome box, keeps the text screen there, closes the box and presses Esc.
    int bootThrough() {
        // Enter has to come before Esc, because an Esc pressed in the message box only closes the
        // box and does not ask for the shutdown.
        return run("wait 50\ntext " + (dir / "welcome.txt").string() + "\nkey enter\nwait 50\nkey esc\nwait 20\n");
    }
    std::string welcomeScreen() { return readFile(dir / "welcome.txt"); }

    int run(const std::string& script) { return testing_support::runHeadless(drive, script, dir); }
    // Trace lines of the calls made on `vector`, in order.
    std::vector<std::string> callsOn(const std::string& vector) {
        // A search with rfind at position 0 is a test for a prefix. The blank after the vector
        // belongs to it, so that a vector's name cannot match a longer one that starts the same
        // way.
        std::vector<std::string> out;
        for (const std::string& l : lines(readFile(dir / "trace.txt")))
            if (l.rfind("> " + vector + " ", 0) == 0) out.push_back(l);
        return out;
    }
    fs::path dir;
    fs::path drive;
};

// Compared row by row from the top of the screen, so one message added to the boot, removed or
// moved shifts all the rows after it and has to be entered here in the same place.
constexpr const char* BOOT_LOG[] = {
    "Loading Morvel version <3.11> loaded                                [..........]",
    "Checking and initializing XMS memory",
    "Loading Registryfile Morvel.reg",
    "Loading standard font",
    "Fontfile Data\\Fonts\\SYSTEM.FNT loaded",
    "Loading mouse pointer",
    "Mouse installed and set as primary controller",
    "Loading graphics driver...",
    "Setting up register",
    "Updating Kernel vectors",
    "Allocating Data Blocks",
};

// Searched for as one piece, so the order of the shutdown messages, their spelling and their line
// ends all have to match the kernel's output. Finding it shows that the shutdown ran through to
// its end.
constexpr const char* FAREWELL =
    "Shutting down kernel...\n"
    "Closing grahics\n"
    "Unloading all driver\n"
    " Driver at 0xA0 correctly unloaded\n"
    "Removing registers from memory\n"
    "Unloading Morvel\n"
    "\n"
    "Thank you for using Morvel. Please send any bugs or comment to\n"
    "<bugs@morvel.invalid>\n\n";

TEST_F(KernelRun, BootsToTheWelcomeBoxRunsTheLoopAndShutsDownOnEsc) {
    std::string welcome = (dir / "welcome.txt").string();
    ASSERT_EQ(run("wait 50\ntext " + welcome + "\nkey enter\nwait 100\nmove 100 100\nwait 100\nkey esc\nwait 20\n"), 0)
        << readFile(dir / "stderr.txt");

    std::vector<std::string> screen = lines(readFile(welcome));
    // Stops the test before the loop would index rows that a short screen does not have.
    ASSERT_GE(screen.size(), std::size(BOOT_LOG));
    for (size_t i = 0; i < std::size(BOOT_LOG); ++i) EXPECT_EQ(screen[i], BOOT_LOG[i]);

    // The text has to be in a call with code 20, the operation that draws text, so a mention of it
    // in another call does not count.
    bool welcomed = false;
    for (const std::string& call : callsOn("0xa0"))
        if (call.find("code=20 ") != std::string::npos && call.find("|....Welcome to Morvel 3.11. Press a key to continue") != std::string::npos)
            welcomed = true;
    EXPECT_TRUE(welcomed) << "the welcome text is drawn";

    std::string out = readFile(dir / "stdout.txt");
    EXPECT_NE(out.find(FAREWELL), std::string::npos) << out;
}

struct WelcomeCase {
    const char* value; // nullptr: the key is missing
    bool shown;
};

// With the drive's empty AutoRun only the desktop starts: no event ever reaches 0x93.
TEST_F(KernelRun, WelcomeBoxOnlyForTextOneAndOnlyTheDesktopWithEmptyAutoRun) {
    const WelcomeCase cases[] = {{"1", true}, {"0", false}, {"", false}, {"2", false}, {nullptr, false}};
    fs::path reg = driveData() / "MORVEL.REG";
    // Each case edits this copy and not the file left by the case before, so a key removed once is
    // there again for the next.
    const std::string original = readFile(reg);
    for (const WelcomeCase& c : cases) {
        std::string text = original;
        size_t at = text.find(",WelcomeText,= ");
        ASSERT_NE(at, std::string::npos);
        // The searched text ",WelcomeText,= " is 15 characters long, so the value runs from at +
        // 15 to the comma that closes it. A case with a value replaces just that stretch; the case
        // without one erases from the key's leading comma through the closing comma.
        size_t end = text.find(',', at + 15);
        if (c.value != nullptr)
            text.replace(at + 15, end - at - 15, c.value);
        else
            text.erase(at, end + 1 - at);
        std::ofstream(reg, std::ios::binary | std::ios::trunc) << text;
        // The missing key is marked by a null pointer, which must not be streamed into a message,
        // so it gets a printable label.
        const char* label = c.value != nullptr ? c.value : "(missing)";
        // The same keys are sent with and without the box. Where no box is waiting, Enter goes to
        // the running shell, and Esc must still end the run with status 0.
        ASSERT_EQ(run("wait 50\nkey enter\nwait 50\nkey esc\nwait 20\n"), 0) << label;
        bool welcomed = false;
        for (const std::string& call : callsOn("0xa0"))
            welcomed |= call.find("Welcome to Morvel 3.11. Press a key to continue") != std::string::npos;
        EXPECT_EQ(welcomed, c.shown) << label;
        EXPECT_TRUE(callsOn("0x93").empty()) << label;
        EXPECT_FALSE(callsOn("0x92").empty()) << label;
    }
}

TEST_F(KernelRun, ShutdownClosesGraphicsBeforeItUnloadsTheDriver) {
    ASSERT_EQ(run("wait 50\nkey enter\nwait 50\nmove 100 100\nwait 50\nkey esc\nwait 20\n"), 0);
    std::vector<std::string> calls = callsOn("0xa0");
    // Needed before the index below: with fewer than two calls, size() - 2 would wrap around to a
    // huge number.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].rfind("> 0xa0 code=1 ", 0), 0u) << "gfxInit first";
    // Counted from the end, so no graphics call may come between closing and unloading, nor after
    // the unload.
    EXPECT_EQ(calls[calls.size() - 2].rfind("> 0xa0 code=2 ", 0), 0u) << "gfxClose";
    EXPECT_EQ(calls.back().rfind("> 0xa0 code=255 ", 0), 0u) << "then the driver's unload";
}

TEST_F(KernelRun, ShortPointerFileIsReportedAndTheBootGoesOn) {
    // 100 of the 7168 bytes leave 7068 missing. The boot has to carry on with the mouse pointer
    // incomplete, so the test wants the report on the text screen as well as a normal end with the
    // farewell.
    writeBytes(driveData() / "MOUSE.PTR", 100, char(15));
    EXPECT_EQ(bootThrough(), 0);
    EXPECT_NE(welcomeScreen().find("Mouse file Data\\MOUSE.PTR has only 100 of 7168 bytes; the missing pixels are"),
              std::string::npos)
        << welcomeScreen();
    EXPECT_NE(readFile(dir / "stdout.txt").find(FAREWELL), std::string::npos);
}

TEST_F(KernelRun, LongPointerFileIsReportedAndOnlyItsFirstBytesAreUsed) {
    // 8000 bytes are 832 more than the pointer shapes take. This is reported like a short file and
    // does not stop the boot either.
    writeBytes(driveData() / "MOUSE.PTR", 8000, char(15));
    EXPECT_EQ(bootThrough(), 0);
    EXPECT_NE(welcomeScreen().find("Mouse file Data\\MOUSE.PTR is longer than 7168 bytes; the bytes after them are"),
              std::string::npos)
        << welcomeScreen();
}

TEST_F(KernelRun, MissingAutoRunKeyStillBootsAndShutsDown) {
    fs::path reg = driveData() / "MORVEL.REG";
    std::string text = readFile(reg);
    size_t at = text.find(",AutoRun,");
    ASSERT_NE(at, std::string::npos);
    // Erases from the key up to the line feed but not the feed itself, so the next line is not
    // joined to what stands before the key. Unlike the drive's empty AutoRun, the key is now gone
    // altogether.
    text.erase(at, text.find('\n', at) - at);
    std::ofstream(reg, std::ios::binary | std::ios::trunc) << text;
    EXPECT_EQ(bootThrough(), 0);
    EXPECT_NE(readFile(dir / "stdout.txt").find(FAREWELL), std::string::npos);
}

} // namespace
