// Storing settings in the registry file: the text changed as the kernel changes its copy, and
// a file that is either the old one or the new one whole, whatever fails and wherever the
// machine stops.
#include "lib/RegistryStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/machine/Drive.h"
#include "host/machine/Machine.h"
#include "lib/RegistryText.h"
#include "tests/TestSupport.h"

namespace fs = std::filesystem;
using morvel::RegistryStore::Outcome;
using morvel::RegistryStore::Setting;
using testing_support::readFile;

namespace {

const std::string OLD_TEXT = "[HKEY_LOCAL_MACHINE]\r\n [Config]\r\n  [Startup]\r\n   ,AutoRun,= ,\r\n"
                             "   ,WelcomeText,= 1,\r\n  [Display]\r\n   ,Resolution,= 640x480x256,\r\n"
                             "   [Colors]\r\n    ,1,= 1,\r\n    ,2,= 8,\r\n";
// AutoRun grows, Resolution shrinks, Colors 2 keeps its length.
const Setting SETTINGS[] = {
    {"[HKEY_LOCAL_MACHINE]|[Config]|[Startup],AutoRun,", "PROGRAMS\\DIDYOU\\DIDYOU.EXE"},
    {"[HKEY_LOCAL_MACHINE]|[Config]|[Display],Resolution,", "640x480x16"},
    {"[HKEY_LOCAL_MACHINE]|[Config]|[Display]|[Colors],2,", "3"},
};
const std::string NEW_TEXT = "[HKEY_LOCAL_MACHINE]\r\n [Config]\r\n  [Startup]\r\n"
                             "   ,AutoRun,= PROGRAMS\\DIDYOU\\DIDYOU.EXE,\r\n"
                             "   ,WelcomeText,= 1,\r\n  [Display]\r\n   ,Resolution,= 640x480x16,\r\n"
                             "   [Colors]\r\n    ,1,= 1,\r\n    ,2,= 3,\r\n";

class RegistryStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/morvel-regstore-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        fs::create_directories(root / "DATA");
        testing_support::writeFile(reg(), OLD_TEXT);
        host::MachineOptions o;
        o.driveRoot = root.string();
        o.headless = true;
        o.terminal = false;
        machine = std::make_unique<host::Machine>(o);
    }
    void TearDown() override {
        machine.reset();
        fs::permissions(root / "DATA", fs::perms::owner_all);
        fs::remove_all(root);
    }
    fs::path reg() const { return root / "DATA" / "MORVEL.REG"; }
    morvel::RegistryStore::Result store(const Setting* settings = SETTINGS, size_t count = std::size(SETTINGS)) {
        return morvel::RegistryStore::store(settings, count, buffer.data(), buffer.size());
    }
    std::string said(const morvel::RegistryStore::Result& r) {
        char line[100];
        morvel::RegistryStore::describe(r, line, sizeof line);
        return line;
    }
    // What the folder holds besides the registry file.
    std::vector<std::string> leftOver() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(root / "DATA"))
            if (e.path().filename() != "MORVEL.REG") names.push_back(e.path().filename().string());
        return names;
    }

    fs::path root;
    std::unique_ptr<host::Machine> machine;
    std::vector<char> buffer = std::vector<char>(22480);
};

TEST_F(RegistryStoreTest, StoresEachSettingInPlaceAndLeavesNothingElse) {
    const auto r = store();
    EXPECT_EQ(r.outcome, Outcome::Stored);
    EXPECT_EQ(said(r), "Settings stored.");
    EXPECT_EQ(readFile(reg()), NEW_TEXT);
    EXPECT_TRUE(leftOver().empty());
}

// The machine goes off after each number of calls that change the disk in turn: the file is
// always the old text or the new one whole, the old one exactly while the store says it
// failed, and a new store after the power came back finds no trouble in what was left.
TEST_F(RegistryStoreTest, AMachineStoppedAtAnyCallLeavesTheOldFileOrTheNewOneWhole) {
    bool stored = false;
    unsigned calls = 0;
    for (; !stored && calls < 64; ++calls) {
        testing_support::writeFile(reg(), OLD_TEXT);
        machine->drive().stopAfter(calls);
        const auto r = store();
        machine->drive().stopAfter({});
        stored = r.outcome == Outcome::Stored;
        const std::string after = readFile(reg());
        ASSERT_EQ(after, stored ? NEW_TEXT : OLD_TEXT) << "stopped after " << calls << " calls";
        if (!stored) {
            EXPECT_EQ(r.outcome, Outcome::CannotWrite) << calls;
            EXPECT_EQ(said(r), "Not stored: Write fault") << calls;
            testing_support::writeFile(reg(), OLD_TEXT);
            ASSERT_EQ(store().outcome, Outcome::Stored) << "after a stop at " << calls;
            ASSERT_EQ(readFile(reg()), NEW_TEXT);
            EXPECT_TRUE(leftOver().empty());
        }
    }
    EXPECT_TRUE(stored);
    EXPECT_GE(calls, 5u); // create, write, commit, close, replace
}

TEST_F(RegistryStoreTest, AFailedStoreSaysWhyAndKeepsTheOldFile) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        Outcome outcome;
        const char* line;
        std::string text; // the file before and after
    };
    const std::string longValue(70, 'x');
    std::string full = "[S],AutoRun,= ,\r\n[Config],Resolution,= 640x480x256,\r\n";
    full += std::string(morvel::RegistryStore::TEXT_BYTES - full.size() - 20, ';');
    const Case cases[] = {
        {"a read-only file", [&] { fs::permissions(reg(), fs::perms::owner_read); }, Outcome::CannotWrite,
         "Not stored: Permission denied", OLD_TEXT},
        {"a read-only folder", [&] { fs::permissions(root / "DATA", fs::perms::owner_read | fs::perms::owner_exec); },
         Outcome::CannotWrite, "Not stored: Permission denied", OLD_TEXT},
        {"a full disk", [&] { machine->drive().limitFreeSpace(100); }, Outcome::CannotWrite,
         "Not stored: No space left on device", OLD_TEXT},
        {"a key the file lacks", [] {}, Outcome::NoSuchKey, "Not stored: a key is missing in Data\\Morvel.reg",
         "[HKEY_LOCAL_MACHINE]|[Config]\r\n ,AutoRun,= ,\r\n"},
        {"a text past 20480 bytes", [] {}, Outcome::TooLong, "Not stored: Data\\Morvel.reg would pass 20480 bytes",
         full},
        {"a file longer than the kernel reads", [] {}, Outcome::CannotRead, "Cannot read Data\\Morvel.reg: Invalid data",
         OLD_TEXT + std::string(morvel::RegistryStore::TEXT_BYTES, ' ')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::permissions(root / "DATA", fs::perms::owner_all);
        fs::permissions(reg(), fs::perms::owner_read | fs::perms::owner_write);
        testing_support::writeFile(reg(), c.text);
        machine->drive().limitFreeSpace({});
        c.arrange();
        const Setting longer[] = {{"[S],AutoRun,", longValue.c_str()},
                                  {"[HKEY_LOCAL_MACHINE]|[Config]|[Display],Resolution,", "800x600x256"}};
        const auto r = c.outcome == Outcome::TooLong ? store(longer, 2) : store();
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(said(r), c.line);
        EXPECT_EQ(readFile(reg()), c.text);
        EXPECT_TRUE(leftOver().empty());
    }
    fs::remove(reg());
    EXPECT_EQ(said(store()), "Cannot read Data\\Morvel.reg: No such file or directory");
}

} // namespace

namespace {

// The value the file holds, as the next boot reads it: the first entry the path finds, with
// the separator left out; nothing for a key the file lacks or a file that cannot be read.
TEST_F(RegistryStoreTest, StoredValueIsWhatTheFileHoldsForTheKey) {
    struct Case {
        const char* keyPath;
        size_t size;
        bool found;
        const char* value;
    };
    const Case cases[] = {
        {"[HKEY_LOCAL_MACHINE]|[Config]|[Display],Resolution,", 80, true, "640x480x256"},
        {"[HKEY_LOCAL_MACHINE]|[Config]|[Display]|[Colors],2,", 80, true, "8"},
        {"[HKEY_LOCAL_MACHINE]|[Config]|[Startup],AutoRun,", 80, true, ""},
        {"[HKEY_LOCAL_MACHINE]|[Config]|[Display],Resolution,", 4, true, "640"},
        {"[HKEY_LOCAL_MACHINE]|[Config]|[Display],Driver,", 80, false, ""},
    };
    for (const Case& c : cases) {
        char out[80] = "x";
        EXPECT_EQ(morvel::RegistryStore::storedValue(c.keyPath, out, c.size, buffer.data(), buffer.size()), c.found)
            << c.keyPath;
        EXPECT_STREQ(out, c.value) << c.keyPath;
    }
    char out[80] = "x";
    fs::remove(reg());
    EXPECT_FALSE(morvel::RegistryStore::storedValue(SETTINGS[1].keyPath, out, sizeof out, buffer.data(), buffer.size()));
    EXPECT_STREQ(out, "");
}

// A number setting's text: plain decimal digits in the range, blanks on either side allowed.
TEST(RegistryNumbers, APlainDecimalInItsRangeAndNothingElse) {
    struct Case {
        const char* text;
        int low, high, value;
    };
    const Case cases[] = {
        {"5", 1, 60, 5},        {" 60 ", 1, 60, 60},   {"0", 1, 60, -1},     {"61", 1, 60, -1},
        {"007", 0, 255, 7},     {"255", 0, 255, 255},  {"256", 0, 255, -1},  {"", 0, 255, -1},
        {"  ", 0, 255, -1},     {"-3", 0, 255, -1},    {"+3", 0, 255, -1},   {"3a", 0, 255, -1},
        {"1 2", 0, 255, -1},    {"99999999999999999999", 0, 255, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(morvel::RegistryText::decimalValue(c.text, c.low, c.high), c.value) << '"' << c.text << '"';
    EXPECT_EQ(morvel::RegistryText::decimalValue(nullptr, 0, 255), -1);
}

} // namespace
