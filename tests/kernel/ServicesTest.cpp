// The boot progress bar, the font and the home directory, releasing the kernel's blocks,
// unloading the driver, the log, and the loader's path split.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/machine/Console.h"
#include "host/machine/Machine.h"
#include "host/machine/Vectors.h"
#include "kernel/BootProgress.h"
#include "kernel/Font.h"
#include "kernel/KernelLog.h"
#include "kernel/KernelRecord.h"
#include "kernel/Loader.h"
#include "kernel/Registry.h"
#include "kernel/Release.h"
#include "lib/XmsLibrary.h"
#include "platform/Console.h"
#include "platform/Files.h"
#include "platform/Memory.h"
#include "protocol/SharedRecord.h"
#include "tests/kernel/KernelFixture.h"

using namespace morvel;
using namespace morvel::kernel;
using kerneltest::driver;

namespace {

// Runs each test with the emulated DOS current directory at C:\KSERVICE. The font tests open their
// file from there by its bare name, and the home directory and path split tests expect that folder
// in their results.
class ServicesTest : public kerneltest::KernelTest {
protected:
    // The base fixture goes first because drive comes from it. The folder is made on the host
    // before the DOS side changes into it, since a directory that does not exist cannot be
    // entered.
    void SetUp() override {
        KernelTest::SetUp();
        folder = drive / "KSERVICE";
        std::filesystem::create_directories(folder);
        ASSERT_EQ(dos::changeDirectory("C:\\KSERVICE"), dos::DosError::None);
    }
    // Byte i is i * 7 + 1 modulo 256, so a test can work out the byte at an offset without keeping
    // a copy: byte 100 is 701 modulo 256, which is 189. Binary mode keeps the file at exactly the
    // asked length.
    void fontFile(size_t bytes) {
        std::ofstream out(folder / "FONT.FNT", std::ios::binary);
        for (size_t i = 0; i < bytes; ++i) out.put(char(i * 7 + 1));
    }
    // Loads a registry whose font entry names the given file. A failed ASSERT here returns from
    // this helper alone, and the calling test still goes on to loadFont.
    void useFontKey(const char* value) {
        std::string text = std::string("[HKEY_LOCAL_MACHINE]\r\n [Config]\r\n  [Startup]\r\n   ,Using Font,= ") + value + ",\r\n";
        ASSERT_TRUE(Registry::loadText(text.data(), text.size()));
    }
    std::string screen() { return machine->console().screenText(); }
    std::filesystem::path folder;
};

// The bar is 12 characters wide, two brackets around ten cells. With 68 blanks before it the row
// comes to 80 columns, so it ends at the right edge. Step 8 gives eight dots and two blanks.
TEST_F(ServicesTest, ProgressBarFillsCellsAtTheTopRightAndKeepsTheCursor) {
    // The cursor is parked away from the bar, so a draw that forgets to put it back shows up in
    // whereX or whereY.
    dos::gotoXY(5, 7);
    showBootProgress(8);
    EXPECT_EQ(machine->console().rowText(0), std::string(68, ' ') + "[........  ]");
    EXPECT_EQ(dos::whereX(), 5);
    EXPECT_EQ(dos::whereY(), 7);
    showBootProgress(10);
    EXPECT_EQ(machine->console().rowText(0), std::string(68, ' ') + "[..........]");
}

// An XMS move takes an even length, and 101 is odd, so the stored size becomes 102. Offset 100
// still holds the file's last byte, 189, and the added byte at offset 101 reads as zero.
TEST_F(ServicesTest, FontOfOddLengthIsStoredWithOneMoreByteAndTheHomeDirectoryKept) {
    fontFile(101);
    useFontKey("FONT.FNT");
    ASSERT_EQ(loadFont(), 1) << screen();
    FontRow row = fontRow(0);
    EXPECT_NE(row.handle, 0);
    EXPECT_EQ(row.bytes, 102);
    EXPECT_EQ(fontRow(1).handle, 0);
    EXPECT_EQ(fontRow(7).bytes, 0);
    EXPECT_EQ(xmsGetByte(row.handle, 100), uint8_t(100 * 7 + 1));
    EXPECT_EQ(xmsGetByte(row.handle, 101), 0);
    // The home directory is the current directory that SetUp entered, kept during loadFont and
    // without a closing backslash.
    EXPECT_EQ(std::string(homeDirectory()), "C:\\KSERVICE");
    EXPECT_NE(screen().find("Loading standard font\nFontfile FONT.FNT loaded\n"), std::string::npos);
}

// 10240 bytes are 10 KB, the size of the font's block. Reading back offset 10239, where the
// pattern gives 250, shows that the tail arrived as well and not just the size.
TEST_F(ServicesTest, FontOfExactlyTheBlockSizeFits) {
    fontFile(10240);
    useFontKey("FONT.FNT");
    ASSERT_EQ(loadFont(), 1);
    EXPECT_EQ(fontRow(0).bytes, 10240);
    EXPECT_EQ(xmsGetByte(fontRow(0).handle, 10239), uint8_t(10239 * 7 + 1));
}

// With no such section in the registry, the lookup's error text takes the place of the file name.
// The open then fails on that text, which is why it appears in the message.
TEST_F(ServicesTest, MissingFontKeyFailsTheOpenAndFreesOnlyTheSystemBlock) {
    ASSERT_TRUE(Registry::loadText("[Nothing]", 9));
    // Zeroing the handle does not free the block it named. The free total is read after this, so
    // the comparison at the end covers just what loadFont itself takes and gives back.
    sharedRecord().systemBlock = 0; // loadFont takes its own
    uint16_t freeBefore = xmsFreeTotalKb();
    EXPECT_EQ(loadFont(), 0);
    std::string s = screen();
    // The message has 81 characters, one more than a row holds, so its last letter wraps to row 2
    // and the rows are joined before comparing.
    EXPECT_EQ(machine->console().rowText(1) + machine->console().rowText(2),
              "Could not find font file: Subfunction [HKEY_LOCAL_MACHINE] not found in registery");
    EXPECT_EQ(machine->console().rowText(3), std::string("Error: ") + dos::errorText(dos::DosError::FileNotFound));
    EXPECT_EQ(machine->console().rowText(4), "");
    EXPECT_EQ(machine->console().cell(0, 1).attribute & 0x0F, 4) << "the name line is red";
    EXPECT_EQ(sharedRecord().systemBlock, 0);
    EXPECT_EQ(xmsFreeTotalKb(), freeBefore);
}

TEST_F(ServicesTest, ReleaseFreesEveryLiveBlockAndClearsTheHandles) {
    writeLogLine("one");
    sharedRecord().dataBlock = xmsAlloc(10);
    spareBlock() = xmsAlloc(1);
    fontBlock() = xmsAlloc(10);
    // The numbers are copied first because the release sets the handles to zero. A size of 0 KB
    // for an old number then shows that its block is really gone.
    uint16_t handles[] = {logBlock(), sharedRecord().dataBlock, spareBlock(), fontBlock(), sharedRecord().systemBlock};
    releaseKernelBlocks();
    for (uint16_t h : handles) EXPECT_EQ(xmsBlockSizeKb(h), 0);
    EXPECT_EQ(logBlock(), 0);
    EXPECT_EQ(sharedRecord().dataBlock, 0);
    EXPECT_EQ(spareBlock(), 0);
    EXPECT_EQ(fontBlock(), 0);
    EXPECT_EQ(sharedRecord().systemBlock, 0);
    uint16_t other = xmsAlloc(1); // may reuse a freed number: a second release must spare it
    releaseKernelBlocks();
    EXPECT_EQ(xmsBlockSizeKb(other), 1);
}

TEST_F(ServicesTest, DriverUnloadReportsBothOutcomes) {
    unloadDriver(0xA0);
    EXPECT_NE(screen().find(" Driver at 0xA0 correctly unloaded\n"), std::string::npos);
    // The test driver's answer of 255 stands for a refusal. The call before it ran with the
    // fixture's own answer and succeeded.
    driver().unloadAnswer = 255;
    unloadDriver(0xA0);
    std::string s = screen();
    size_t at = s.find(" Unable to unload driver at 0xA0\n");
    ASSERT_NE(at, std::string::npos) << s;
    // The second message is on row 1 and begins with a blank, so column 1 holds its first visible
    // letter. The low four bits of the attribute are the text colour.
    EXPECT_EQ(machine->console().cell(1, 1).attribute & 0x0F, 4);
}

// A line's slot begins at its number times 1024, so the third line is at byte 2048. Its text has
// 10 characters and the closing zero follows at 2058.
TEST_F(ServicesTest, LogKeepsOneSlotPerLineAndStartsAfreshAfterItWasFreed) {
    writeLogLine("first");
    writeLogLine("second");
    writeLogLine("third line");
    EXPECT_EQ(logLines(), 3);
    EXPECT_GE(xmsBlockSizeKb(logBlock()), 3);
    EXPECT_EQ(xmsGetByte(logBlock(), 2048), 't');
    EXPECT_EQ(xmsGetByte(logBlock(), 2048 + 10), 0);
    uint16_t old = logBlock();
    freeLog();
    EXPECT_EQ(xmsBlockSizeKb(old), 0);
    EXPECT_EQ(logLines(), 0);
    // Taken right after the free, this block may be given the number the log had. A log that still
    // remembered its old handle would write into it.
    uint16_t other = xmsAlloc(1);
    writeLogLine("again");
    EXPECT_EQ(logLines(), 1);
    EXPECT_NE(logBlock(), other) << "a later line never writes a freed block";
}

// Of the 400 characters 249 are kept, at offsets 0 to 248, and the closing zero is at offset 249.
TEST_F(ServicesTest, LogLineLongerThanItsSlotTextIsCut) {
    std::string line(400, 'q');
    writeLogLine(line.c_str());
    EXPECT_EQ(xmsGetByte(logBlock(), 248), 'q');
    EXPECT_EQ(xmsGetByte(logBlock(), 249), 0);
}

// Takes all of extended memory but `kbLeft`.
void leaveOnly(uint16_t kbLeft) { ASSERT_NE(xmsAlloc(uint16_t(xmsLargestFreeKb() - kbLeft)), 0); }

// Reads one slot back as text, up to its zero or to LOG_LINE_CHARS characters, so a slot without a
// zero cannot run on into the next one.
std::string logSlot(uint16_t n) {
    std::string line;
    for (uint32_t i = 0; i < LOG_LINE_CHARS; ++i) {
        char c = char(xmsGetByte(logBlock(), n * LOG_SLOT_BYTES + i));
        if (c == 0) break;
        line += c;
    }
    return line;
}

TEST_F(ServicesTest, LogLineIsLostWhenExtendedMemoryIsFullAndTheCountStays) {
    leaveOnly(0);
    writeLogLine("no block for me");
    EXPECT_EQ(logLines(), 0);
    EXPECT_EQ(logBlock(), 0);
    // In an XMS move handle 0 means conventional memory. A line stored without a block would land
    // at address 0, on the interrupt vectors.
    EXPECT_TRUE(machine->vectors().overwritten().empty());
    releaseKernelBlocks(); // the system block's 10 KB come back
    writeLogLine("first");
    writeLogLine("second");
    // The log now holds two lines, and taking the rest of memory keeps its block from growing for
    // a third.
    leaveOnly(0);
    writeLogLine("no room to grow");
    EXPECT_EQ(logLines(), 2) << "line n stays at byte n*1024";
    EXPECT_EQ(logSlot(0), "first");
    EXPECT_EQ(logSlot(1), "second");
}

// Numbers follow the lines written: line k is "line k".
TEST_F(ServicesTest, FullLogDropsTheOlderHalfBehindALineCountingThem) {
    auto write = [](int from, int to) {
        for (int k = from; k < to; ++k) writeLogLine(("line " + std::to_string(k)).c_str());
    };
    write(0, LOG_MAX_LINES);
    ASSERT_EQ(logLines(), LOG_MAX_LINES);
    EXPECT_EQ(logSlot(LOG_MAX_LINES - 1), "line 63");
    write(LOG_MAX_LINES, LOG_MAX_LINES + 1);
    ASSERT_EQ(logLines(), LOG_KEPT_LINES + 2);
    EXPECT_EQ(logSlot(0), "#K Log full: 33 older lines were dropped.");
    EXPECT_EQ(logSlot(1), "line 33");
    EXPECT_EQ(logSlot(LOG_KEPT_LINES), "line 63");
    EXPECT_EQ(logSlot(LOG_KEPT_LINES + 1), "line 64");
    EXPECT_EQ(xmsBlockSizeKb(logBlock()), LOG_KEPT_LINES + 2);
    EXPECT_EQ(logLinesDropped(), 33u);

    write(LOG_MAX_LINES + 1, 97); // full again at line 95, and line 96 drops once more
    ASSERT_EQ(logLines(), LOG_KEPT_LINES + 2);
    EXPECT_EQ(logSlot(0), "#K Log full: 65 older lines were dropped.") << "the first marker is no line";
    EXPECT_EQ(logSlot(1), "line 65");
    EXPECT_EQ(logSlot(LOG_KEPT_LINES + 1), "line 96");

    // These 603 lines fill the log many times over, and the largest block seen must still be one
    // KB for each of LOG_MAX_LINES slots.
    uint16_t most = 0;
    for (int k = 97; k < 700; ++k) {
        writeLogLine("more");
        most = std::max(most, xmsBlockSizeKb(logBlock()));
    }
    EXPECT_EQ(most, LOG_MAX_LINES);
    freeLog();
    writeLogLine("after the free");
    EXPECT_EQ(logLines(), 1);
    EXPECT_EQ(logSlot(0), "after the free");
}

// The directory and file are what the two buffers hold afterwards, also when the split fails. The
// word "before" marks a buffer that was left untouched.
struct SplitCase {
    const char* path;
    bool split;
    const char* directory;
    const char* file;
};

TEST_F(ServicesTest, ProgramPathIsSplitBelowTheHomeDirectory) {
    fontFile(2);
    useFontKey("FONT.FNT");
    // Loading the font is what records the home directory, and relative paths are split below it,
    // so this has to come before the cases.
    ASSERT_EQ(loadFont(), 1);
    // A path of 100 characters is refused before either buffer is written. One of 99 gets as far
    // as the directory, and then its name is too long for the file buffer.
    const std::string longName = std::string(100, 'a'), longestName = std::string(99, 'a');
    const SplitCase cases[] = {
        {"Programs\\Desk.exe", true, "C:\\KSERVICE\\Programs", "Desk.exe"},
        {"DESKTOP.EXE", true, "C:\\KSERVICE", "DESKTOP.EXE"},
        {"ABCDEFGHI.EXE", true, "C:\\KSERVICE", "ABCDEFGHI.EXE"},
        {"C:\\MORVEL\\X.EXE", true, "C:\\MORVEL", "X.EXE"}, // a path of the drive itself
        {"c:\\X.EXE", true, "c:\\", "X.EXE"},                // its root keeps the backslash
        {"D:\\MORVEL\\X.EXE", false, "before", "before"},
        {"C:X.EXE", false, "before", "before"},
        {"C:/MORVEL/X.EXE", false, "before", "before"},
        {"Dir\\ABCDEFGHIJKLMN.EXE", false, "C:\\KSERVICE\\Dir", "before"}, // never a cut name
        {longName.c_str(), false, "before", "before"},
        {longestName.c_str(), false, "C:\\KSERVICE", "before"}, // 99 characters are split
    };
    for (const SplitCase& c : cases) {
        // Both buffers are filled afresh for each case, so nothing from an earlier split can pass
        // for a result.
        char directory[PROGRAM_DIRECTORY_BYTES] = "before", file[PROGRAM_FILE_BYTES] = "before";
        EXPECT_EQ(splitProgramPath(c.path, directory, sizeof directory, file, sizeof file), c.split) << c.path;
        EXPECT_STREQ(directory, c.directory);
        EXPECT_STREQ(file, c.file);
    }
}

// The corner is redrawn as a line from (0, 0) to (0, 0) in the colour read from that pixel, here
// 42, so the picture stays as it was.
TEST_F(ServicesTest, ScreenCornerIsRedrawnInItsOwnColour) {
    driver().pixel(0, 0) = 42;
    refreshScreenCorner();
    auto lines = driver().only(4);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].values, (std::vector<int>{0, 0, 0, 0, 42}));
}

} // namespace
