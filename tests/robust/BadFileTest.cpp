// Each file of the drive that the shell reads at boot or when an applet starts, made truncated,
// empty, oversized (a sparse 5 GiB file), garbage or a directory: the shell boots on it, starts
// the Did You Know window and shuts down, headless. No row crashes; each ends as it should
// (the kernel refuses to go on where its Part says so, with status 1); the user is told which
// file is wrong and how, on the text screen, in the kernel's log or on standard error; any
// size a message gives is the file's real size; and the machine powers off holding nothing
// beyond its own command interpreter's block.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/TestSupport.h"
#include "tests/apps/AppRun.h"

namespace {

namespace fs = std::filesystem;
using testing_support::readFile;

enum class Damage { Truncated, Empty, Oversized, Garbage, Directory };
enum class Channel { None, Screen, Log, StdErr };

const char* const DAMAGE_NAMES[] = {"Truncated", "Empty", "Oversized", "Garbage", "Directory"};

constexpr uint64_t FIVE_GIB = 5ull << 30;
constexpr int KERNEL_REFUSED = 1;

struct Row {
    const char* file; // below the drive's root
    Damage damage;
    int status;
    Channel channel;  // where the user reads what is wrong; None: the file is used as it is
    const char* says;
    const char* alsoOnStdErr = nullptr;
};

constexpr const char* REG = "MORVEL/DATA/MORVEL.REG";
constexpr const char* PTR = "MORVEL/DATA/MOUSE.PTR";
constexpr const char* SYSFNT = "MORVEL/DATA/FONTS/SYSTEM.FNT";
constexpr const char* FONT1 = "MORVEL/DATA/DRIVERS/GRAPH/FONT1.FNT";
constexpr const char* FONT2 = "MORVEL/DATA/DRIVERS/GRAPH/FONT2.FNT";
constexpr const char* ICON = "MORVEL/PROGRAMS/SYSINFO/VAVUZI.QMI";
constexpr const char* PIC = "MORVEL/PROGRAMS/DIDYOU/DYKNOW.RAW";

constexpr const char* TOO_LONG_REG = "C:\\MORVEL\\DATA\\MORVEL.REG is 5368709120 bytes long";
constexpr const char* TOO_LONG_PTR = "C:\\MORVEL\\DATA\\MOUSE.PTR is 5368709120 bytes long";
constexpr const char* TOO_LONG_SYSFNT = "C:\\MORVEL\\DATA\\FONTS\\SYSTEM.FNT is 5368709120 bytes long";
constexpr const char* TOO_LONG_FONT1 = "C:\\MORVEL\\DATA\\DRIVERS\\GRAPH\\FONT1.FNT is 5368709120 bytes long";
constexpr const char* TOO_LONG_FONT2 = "C:\\MORVEL\\DATA\\DRIVERS\\GRAPH\\FONT2.FNT is 5368709120 bytes long";
constexpr const char* TOO_LONG_ICON = "C:\\MORVEL\\PROGRAMS\\SYSINFO\\VAVUZI.QMI is 5368709120 bytes long";
constexpr const char* TOO_LONG_PIC = "C:\\MORVEL\\PROGRAMS\\DIDYOU\\DYKNOW.RAW is 5368709120 bytes long";

constexpr const char* NO_ICON = "Desktop: the icon file Programs\\SYSINFO\\VAVUZI.QMI of program 3 could not be opened.";
constexpr const char* ICON_LENGTH = "Desktop: the icon file Programs\\SYSINFO\\VAVUZI.QMI of program 3 is not 256 bytes long.";
constexpr const char* NO_PICTURE = "F Program (Did You Know) could not load his image 'dyknow.raw'.";
constexpr const char* PICTURE_ERROR = "F Program (Did You Know) caused an error while loading up his image.";

// The registry's key for the font, then the pointer file's, come first; a registry without
// them names the missing section or key where the open of the file fails. Truncated rows keep the
// first third of the file; garbage has the file's own length.
const Row ROWS[] = {
    {REG, Damage::Truncated, KERNEL_REFUSED, Channel::Screen,
     "Could not find mouse file Subfunction ,Mouse Pointer,= not found in registery"},
    {REG, Damage::Empty, KERNEL_REFUSED, Channel::Screen,
     "Could not find font file: Subfunction [HKEY_LOCAL_MACHINE] not found in registery"},
    {REG, Damage::Oversized, KERNEL_REFUSED, Channel::Screen, "Error Opening Registry", TOO_LONG_REG},
    {REG, Damage::Garbage, KERNEL_REFUSED, Channel::Screen,
     "Could not find font file: Subfunction [HKEY_LOCAL_MACHINE] not found in registery"},
    {REG, Damage::Directory, KERNEL_REFUSED, Channel::Screen, "Error Opening Registry"},

    {PTR, Damage::Truncated, 0, Channel::Screen,
     "Mouse file Data\\MOUSE.PTR has only 2389 of 7168 bytes; the missing pixels are transparent"},
    {PTR, Damage::Empty, 0, Channel::Screen,
     "Mouse file Data\\MOUSE.PTR has only 0 of 7168 bytes; the missing pixels are transparent"},
    {PTR, Damage::Oversized, KERNEL_REFUSED, Channel::Screen, "Could not find mouse file Data\\MOUSE.PTR", TOO_LONG_PTR},
    {PTR, Damage::Garbage, 0, Channel::None, nullptr}, // any byte is a pixel
    {PTR, Damage::Directory, KERNEL_REFUSED, Channel::Screen, "Could not find mouse file Data\\MOUSE.PTR"},

    // The kernel keeps the font's bytes as they are, for programs that ask for them.
    {SYSFNT, Damage::Truncated, 0, Channel::Screen, "Fontfile Data\\Fonts\\SYSTEM.FNT loaded"},
    {SYSFNT, Damage::Empty, 0, Channel::Screen, "Fontfile Data\\Fonts\\SYSTEM.FNT loaded"},
    {SYSFNT, Damage::Oversized, KERNEL_REFUSED, Channel::Screen, "Could not find font file: Data\\Fonts\\SYSTEM.FNT",
     TOO_LONG_SYSFNT},
    {SYSFNT, Damage::Garbage, 0, Channel::Screen, "Fontfile Data\\Fonts\\SYSTEM.FNT loaded"},
    {SYSFNT, Damage::Directory, KERNEL_REFUSED, Channel::Screen,
     "Could not find font file: Data\\Fonts\\SYSTEM.FNTError: Permission denied"},

    {FONT1, Damage::Truncated, 0, Channel::Screen,
     "Font file FONT1.FNT (2306 bytes) is no font of the graphics driver: no text of size 1"},
    {FONT1, Damage::Empty, 0, Channel::Screen,
     "Font file FONT1.FNT (0 bytes) is no font of the graphics driver: no text of size 1"},
    {FONT1, Damage::Oversized, 0, Channel::Screen, "Font file FONT1.FNT could not be opened: no text of size 1",
     TOO_LONG_FONT1},
    {FONT1, Damage::Garbage, 0, Channel::Screen,
     "Font file FONT1.FNT (6920 bytes) is no font of the graphics driver: no text of size 1"},
    {FONT1, Damage::Directory, 0, Channel::Screen, "Font file FONT1.FNT could not be opened: no text of size 1"},
    {FONT2, Damage::Truncated, 0, Channel::Screen,
     "Font file FONT2.FNT (2648 bytes) is no font of the graphics driver: no text of size 2"},
    {FONT2, Damage::Empty, 0, Channel::Screen,
     "Font file FONT2.FNT (0 bytes) is no font of the graphics driver: no text of size 2"},
    {FONT2, Damage::Oversized, 0, Channel::Screen, "Font file FONT2.FNT could not be opened: no text of size 2",
     TOO_LONG_FONT2},
    {FONT2, Damage::Garbage, 0, Channel::Screen,
     "Font file FONT2.FNT (7944 bytes) is no font of the graphics driver: no text of size 2"},
    {FONT2, Damage::Directory, 0, Channel::Screen, "Font file FONT2.FNT could not be opened: no text of size 2"},

    {ICON, Damage::Truncated, 0, Channel::Log, ICON_LENGTH},
    {ICON, Damage::Empty, 0, Channel::Log, ICON_LENGTH},
    {ICON, Damage::Oversized, 0, Channel::Log, NO_ICON, TOO_LONG_ICON},
    {ICON, Damage::Garbage, 0, Channel::None, nullptr}, // any byte is a pixel
    {ICON, Damage::Directory, 0, Channel::Log, NO_ICON},

    {PIC, Damage::Truncated, 0, Channel::Log, PICTURE_ERROR},
    {PIC, Damage::Empty, 0, Channel::Log, PICTURE_ERROR},
    {PIC, Damage::Oversized, 0, Channel::Log, NO_PICTURE, TOO_LONG_PIC},
    {PIC, Damage::Garbage, 0, Channel::None, nullptr}, // any byte is a pixel
    {PIC, Damage::Directory, 0, Channel::Log, NO_PICTURE},
};

void damage(const fs::path& file, Damage how) {
    const std::string bytes = readFile(file);
    switch (how) {
    case Damage::Truncated: testing_support::writeFile(file, bytes.substr(0, bytes.size() / 3)); break;
    case Damage::Empty: testing_support::writeFile(file, ""); break;
    case Damage::Oversized: fs::resize_file(file, FIVE_GIB); break; // sparse: no disk is spent
    case Damage::Garbage: {
        std::string noise(bytes.size(), '\0');
        uint32_t x = 0x2545F491u;
        for (char& c : noise) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            c = char(x >> 24);
        }
        testing_support::writeFile(file, noise);
        break;
    }
    case Damage::Directory:
        fs::remove(file);
        fs::create_directory(file);
        break;
    }
}

// The text screen as the host terminal mirrors it, its 80-column rows joined again.
std::string screenText(const std::string& stdoutText) {
    std::string joined;
    for (const std::string& line : testing_support::lines(stdoutText)) joined += line;
    return joined;
}

// The kernel's log lines and every other text the programs passed in the trace's calls.
std::string logText(const std::string& trace) {
    std::string texts;
    for (const std::string& line : testing_support::lines(trace))
        if (const size_t bar = line.find(" |"); bar != std::string::npos && line.find('>') < bar)
            texts += line.substr(bar + 2) + "\n";
    return texts;
}

// Every "N bytes" and "only N of" in the text: sizes a message claims.
std::vector<uint64_t> claimedSizes(const std::string& text) {
    static const std::regex figure(R"((\d+) bytes|only (\d+) of)");
    std::vector<uint64_t> sizes;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), figure); it != std::sregex_iterator(); ++it)
        sizes.push_back(std::stoull((*it)[1].matched ? (*it)[1].str() : (*it)[2].str()));
    return sizes;
}

void PrintTo(const Row& row, std::ostream* os) { *os << row.file << " " << DAMAGE_NAMES[int(row.damage)]; }

class BadFile : public ::testing::TestWithParam<Row> {};

TEST_P(BadFile, BootsOrStopsAsItShouldSaysWhichFileIsWrongAndLeavesNothingAllocated) {
    const Row& row = GetParam();
    const fs::path dir = testing_support::folderWithDrive("badfile");
    const fs::path drive = dir / "drive";
    const fs::path bad = drive / row.file;
    ASSERT_TRUE(fs::is_regular_file(bad)) << bad;
    const uint64_t wanted = fs::file_size(bad); // the length a good file has
    damage(bad, row.damage);

    const std::string script = std::string(app_run::BOOT) + app_run::startFromMenu(2) + "wait 30\n" +
                               app_run::click(492, 108) + "wait 50\n" + app_run::SHUT_DOWN;
    testing_support::writeFile(dir / "run.scr", script);
    const fs::path report = dir / "leftovers.txt";
    const int status = testing_support::runMorvel(
        {"--headless", "--timeout-polls", "500000", "--drive", drive.string(), "--script", (dir / "run.scr").string(),
         "--trace", (dir / "trace.txt").string()},
        dir, "MORVEL_LEFTOVERS=" + testing_support::quoted(report.string()));
    const std::string screen = screenText(readFile(dir / "stdout.txt"));
    const std::string stdErr = readFile(dir / "stderr.txt");
    const std::string log = logText(readFile(dir / "trace.txt"));

    EXPECT_EQ(status, row.status) << stdErr;
    EXPECT_EQ(stdErr.find("Sanitizer"), std::string::npos) << stdErr;
    const std::string& channel = row.channel == Channel::Screen ? screen : row.channel == Channel::Log ? log : stdErr;
    if (row.says != nullptr) {
        EXPECT_NE(channel.find(row.says), std::string::npos) << "wanted: " << row.says << "\nin:\n" << channel;
    }
    if (row.alsoOnStdErr != nullptr) {
        EXPECT_NE(stdErr.find(row.alsoOnStdErr), std::string::npos) << stdErr;
    }

    // A size a message claims is the file's own, or the length a good file has beside it.
    std::error_code ec;
    const uint64_t real = fs::is_regular_file(bad) ? fs::file_size(bad, ec) : 0;
    for (const std::string* text : {&screen, &log, &stdErr})
        for (uint64_t size : claimedSizes(*text))
            EXPECT_TRUE(size == real || size == wanted) << size << " bytes claimed for a file of " << real;

    const std::vector<std::string> left = testing_support::lines(readFile(report));
    ASSERT_GE(left.size(), 2u) << "no power-off report";
    EXPECT_TRUE(std::regex_match(left[0], std::regex(R"(power off: 1 memory block \(\d+ bytes free\), )"
                                                     R"(0 XMS handles \((\d+) of \1 KB free\), 0 program images)")))
        << left[0];
    EXPECT_EQ(left[1].substr(left[1].find(':')), ": 256 bytes, owner: the machine");

    if (!HasFailure()) fs::remove_all(dir);
}

std::string rowName(const ::testing::TestParamInfo<Row>& info) {
    std::string name = fs::path(info.param.file).filename().string();
    name.erase(std::remove(name.begin(), name.end(), '.'), name.end());
    return name + DAMAGE_NAMES[int(info.param.damage)];
}

INSTANTIATE_TEST_SUITE_P(DriveFiles, BadFile, ::testing::ValuesIn(ROWS), rowName);

} // namespace
