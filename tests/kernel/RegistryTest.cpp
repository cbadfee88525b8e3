// The registry: the search by key path over the whole text, the updates that shift it, the
// limits of key paths, values and text, and loading the file as the boot does.
#include "kernel/Registry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/machine/Console.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "protocol/SharedRecord.h"
#include "tests/TestSupport.h"
#include "tests/host/MachineFixture.h"

using namespace morvel;
using Registry::UpdateResult;

namespace {

// Builds the sentence lookup returns in place of a value when a component is missing. Tests
// compare it whole, so its spelling has to match the registry's text letter for letter.
std::string notFound(const std::string& component) {
    return "Subfunction " + component + " not found in registery";
}

// Passes the size separately, so the text needs no terminating zero of its own. A failed assertion
// here returns from this helper alone; the calling test is marked as failed but runs on.
void load(const std::string& text) { ASSERT_TRUE(Registry::loadText(text.data(), text.size())); }

// A full-size text: filler lines, then one entry at the very end.
std::string fullText(const std::string& tail, const std::string& section = "[Filler]") {
    // The header and its line end count towards the size. With the 12 characters of ",Last,= end,"
    // the filler stops at TEXT_BYTES - 12, so the result is exactly TEXT_BYTES long. The tail must
    // leave room for the header, because the subtraction is unsigned.
    std::string text = section + "\r\n";
    while (text.size() < Registry::TEXT_BYTES - tail.size()) text += ';';
    return text + tail;
}

// Lends the registry a scratch buffer for the length of one test. The registry's text is not reset
// between tests, so each test loads what it needs first.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { Registry::useScratch(scratch.data()); }
    // The registry keeps the pointer it was given, and the buffer dies with the fixture, so the
    // pointer is taken back before that.
    void TearDown() override { Registry::useScratch(nullptr); }
    // The round brackets make this SCRATCH_BYTES copies of 'Z'; with braces it would be a list of
    // two elements.
    std::vector<uint8_t> scratch = std::vector<uint8_t>(SCRATCH_BYTES, 'Z');
};

// ---- lookup ------------------------------------------------------------------------------

struct LookupCase {
    const char* name;
    // Just a pointer is kept, so the text must outlive the registration of the cases: a literal or
    // a string at namespace scope.
    const char* text;
    const char* keyPath;
    // A string and not a pointer, so that a case can hold a result built on the spot by notFound
    // or by repeating a character.
    std::string expected;
};

// GoogleTest finds this overload by the argument's type and prints the case's name instead of a
// dump of the struct.
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class RegistryLookup : public RegistryTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(RegistryLookup, FindsTheValueOrNamesTheMissingComponent) {
    load(GetParam().text);
    EXPECT_EQ(Registry::lookup(GetParam().keyPath), GetParam().expected);
}

// Longer than the 79 characters a value may have, so that lookup has to cut it.
const std::string LONG_VALUE(100, 'v');
// Lives at namespace scope because a case below keeps its c_str(). It must stay behind LONG_VALUE,
// from which it is built.
const std::string LONG_ENTRY_TEXT = ",Long,= " + LONG_VALUE + ",";

// The path is matched from left to right, each search going on where the last one ended. For
// "[B]|[A]|[C],K," the first [A] and its "one" lie before [B] and are passed over, so the value is
// "two". One character after the equals sign is skipped whatever it is. A component holds 24
// characters: 22 letters and two brackets fit, as do 21 letters in ",name,=". A path has room for
// six components, the entry included.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryLookup,
    ::testing::Values(
        LookupCase{"NestedSections", "[HKEY_LOCAL_MACHINE]\r\n  [Config]\r\n    [Display]\r\n      ,Driver,= VGA.EXE,\r\n",
                   "[HKEY_LOCAL_MACHINE]|[Config]|[Display],Driver,", "VGA.EXE"},
        LookupCase{"AnySeparatorIsSkipped", "[A],Name,=#value,", "[A],Name,", "value"},
        LookupCase{"CommaAsSeparator", "[A],Name,=,value,", "[A],Name,", "value"},
        LookupCase{"RepeatedHeaderFromCurrentPosition", "[A]\n,K,= one,\n[B]\n[A]\n[C]\n,K,= two,\n", "[B]|[A]|[C],K,",
                   "two"},
        LookupCase{"FirstOccurrenceOfAHeader", "[A]\n,K,= one,\n[A]\n,K,= two,\n", "[A],K,", "one"},
        LookupCase{"SectionsHaveNoEnd", "[A]\n[B]\n,Other,= 1,\n[C]\n,Name,= late,\n", "[A]|[B],Name,", "late"},
        LookupCase{"FoundInAnUnrelatedLaterPart", "[A]\n[B]\n[Z]\n,Name,= far,\n", "[A]|[B],Name,", "far"},
        LookupCase{"SectionsInPathOrderOnly", "[B]\n,Name,= x,\n[A]\n", "[A]|[B],Name,", notFound("[B]")},
        LookupCase{"FirstOfTwoEntriesWins", "[A]\n,K,= first,\n,K,= second,\n", "[A],K,", "first"},
        LookupCase{"EmptyValue", "[S]\n,AutoRun,= ,\n,Next,= 1,\n", "[S],AutoRun,", ""},
        LookupCase{"ValueRunsToTheEndWithoutComma", "[A]\n,K,= tail", "[A],K,", "tail"},
        LookupCase{"EqualsSignEndsTheText", "[A]\n,K,=", "[A],K,", ""},
        LookupCase{"NameMatchesOnlyWhole", "[A]\n,KeyLonger,= no,\n,Key,= yes,\n", "[A],Key,", "yes"},
        LookupCase{"MissingSection", "[HKEY_LOCAL_MACHINE]\n[Config]\n,Driver,= x,\n",
                   "[HKEY_LOCAL_MACHINE]|[Config]|[Display],Driver,", notFound("[Display]")},
        LookupCase{"MissingEntry", "[A]\n,Other,= 1,\n", "[A],Missing,", notFound(",Missing,=")},
        LookupCase{"EmptyText", "", "[A]|[B],K,", notFound("[A]")},
        LookupCase{"PathWithoutSections", "[A]\n,K,= 5,\n", ",K,", "5"},
        LookupCase{"PathWithoutComma", "[A]\n,K,= 5,\n", "[A]", notFound(",,=")},
        LookupCase{"ValueCutTo79", LONG_ENTRY_TEXT.c_str(), ",Long,", std::string(79, 'v')},
        LookupCase{"FiveSectionsAndAnEntry", "[1][2][3][4][5],K,= deep,", "[1]|[2]|[3]|[4]|[5],K,", "deep"},
        LookupCase{"SixSectionsLeaveNoRoomForTheEntry", "[1][2][3][4][5][6],K,= deep,", "[1]|[2]|[3]|[4]|[5]|[6],K,",
                   notFound(",K,=")},
        LookupCase{"SeventhSectionIsNamed", "[1][2][3][4][5][6][7],K,= x,", "[1]|[2]|[3]|[4]|[5]|[6]|[7],K,",
                   notFound("[7]")},
        LookupCase{"SectionOf24Characters", "[ABCDEFGHIJKLMNOPQRSTUV],K,= ok,", "[ABCDEFGHIJKLMNOPQRSTUV],K,", "ok"},
        LookupCase{"LongerSectionIsNotCutToAMatch", "[ABCDEFGHIJKLMNOPQRSTUVW],K,= no,", "[ABCDEFGHIJKLMNOPQRSTUVW],K,",
                   notFound("[ABCDEFGHIJKLMNOPQRSTUVW")},
        LookupCase{"EntryNameOf21Characters", ",ABCDEFGHIJKLMNOPQRSTU,= ok,", ",ABCDEFGHIJKLMNOPQRSTU,", "ok"},
        LookupCase{"LongerEntryNameIsNotCutToAMatch", ",ABCDEFGHIJKLMNOPQRSTUV,= no,", ",ABCDEFGHIJKLMNOPQRSTUV,",
                   notFound(",ABCDEFGHIJKLMNOPQRSTUV,")}),
    [](const ::testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.name); });

// Of the 201 characters before the bracket closes, 24 are kept: the opening bracket and 23
// letters. The sentence then has 12 + 24 + 23 = 59 characters.
TEST_F(RegistryTest, NotFoundTextOfTheLongestComponentFitsTheResult) {
    load("");
    std::string path = "[" + std::string(200, 'S') + "],K,";
    std::string text = Registry::lookup(path.c_str());
    EXPECT_EQ(text, notFound("[" + std::string(23, 'S')));
    // Strictly less, because the result also needs its terminating zero.
    EXPECT_LT(text.size(), Registry::RESULT_BYTES);
}

TEST_F(RegistryTest, MissingNumericKeyReadsAsNoNumber) {
    // All three sections exist, so the search fails at the entry itself and the message names it
    // with its commas and equals sign.
    load("[HKEY_LOCAL_MACHINE]\n[Config]\n[Startup]\n,WelcomeText,= 1,\n");
    // The boot's decimal conversion of this text finds no leading digits.
    const char* value = Registry::lookup("[HKEY_LOCAL_MACHINE]|[Config]|[Startup],GraphDelay,");
    EXPECT_EQ(std::string(value), notFound(",GraphDelay,="));
}

TEST_F(RegistryTest, KeyAtTheEndOfAFullText) {
    load(fullText(",Last,= end,"));
    // TEXT_BYTES does not count the terminating zero: a text of that length is still stored whole
    // and properly ended.
    ASSERT_EQ(std::strlen(Registry::text()), Registry::TEXT_BYTES);
    EXPECT_STREQ(Registry::lookup("[Filler],Last,"), "end");
}

TEST_F(RegistryTest, TextLongerThanTheAreaIsRefusedAndTheOldTextStays) {
    load("[A],K,= kept,");
    // One byte over the limit is the smallest text that must be refused. The refusal has to come
    // before anything is copied, or the old entry could not be read back below.
    std::string tooLong(Registry::TEXT_BYTES + 1, ';');
    EXPECT_FALSE(Registry::loadText(tooLong.data(), tooLong.size()));
    EXPECT_STREQ(Registry::lookup("[A],K,"), "kept");
}

// ---- update ------------------------------------------------------------------------------

struct UpdateCase {
    const char* name;
    const char* text;
    const char* keyPath;
    // Passed to update and also expected back from lookup, so a case must not use a value that
    // gets cut: no comma inside and at most 79 characters.
    const char* value;
    const char* expectedText;
};

void PrintTo(const UpdateCase& c, std::ostream* os) { *os << c.name; }

class RegistryUpdate : public RegistryTest, public ::testing::WithParamInterface<UpdateCase> {};

TEST_P(RegistryUpdate, RewritesTheTextAndReadsBackTheNewValue) {
    load(GetParam().text);
    EXPECT_EQ(Registry::update(GetParam().keyPath, GetParam().value), UpdateResult::Updated);
    // Comparing the whole text also catches damage to the entries behind the changed one.
    EXPECT_STREQ(Registry::text(), GetParam().expectedText);
    EXPECT_STREQ(Registry::lookup(GetParam().keyPath), GetParam().value);
}

// The separator after the equals sign is kept as it was, and the rest moves by the difference in
// length: "1" to "12345" moves it four bytes back, "12345" to "9" four bytes forward. Without a
// closing comma the old value reaches to the end of the text, and no comma is added.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryUpdate,
    ::testing::Values(
        UpdateCase{"SameLengthInPlace", "[A]\r\n,K,= 123,\r\n,L,= x,\r\n", "[A],K,", "456", "[A]\r\n,K,= 456,\r\n,L,= x,\r\n"},
        UpdateCase{"LongerShiftsTheRest", "[A]\r\n,K,= 1,\r\n,L,= x,\r\n", "[A],K,", "12345",
                   "[A]\r\n,K,= 12345,\r\n,L,= x,\r\n"},
        UpdateCase{"ShorterShiftsTheRest", "[A]\r\n,K,= 12345,\r\n,L,= x,\r\n", "[A],K,", "9", "[A]\r\n,K,= 9,\r\n,L,= x,\r\n"},
        UpdateCase{"SeparatorStaysSameLength", "[A],K,=#ab,", "[A],K,", "cd", "[A],K,=#cd,"},
        UpdateCase{"SeparatorStaysWhenShifting", "[A],K,=#ab,", "[A],K,", "abcdef", "[A],K,=#abcdef,"},
        UpdateCase{"EmptyOldValue", "[S]\r\n,AutoRun,= ,\r\n,Next,= 1,", "[S],AutoRun,", "APP.EXE",
                   "[S]\r\n,AutoRun,= APP.EXE,\r\n,Next,= 1,"},
        UpdateCase{"ToEmptyValue", "[S],AutoRun,= APP.EXE,,Next,= 1,", "[S],AutoRun,", "", "[S],AutoRun,= ,,Next,= 1,"},
        UpdateCase{"FirstOfTwoEntries", "[A],K,= a,,K,= b,", "[A],K,", "new", "[A],K,= new,,K,= b,"},
        UpdateCase{"ValueWithoutClosingComma", "[A],K,= tail", "[A],K,", "longer tail", "[A],K,= longer tail"}),
    [](const ::testing::TestParamInfo<UpdateCase>& info) { return std::string(info.param.name); });

// A value of equal length is written over the old one, while a different length moves the text
// behind it and needs the buffer. The refused update leaves the result of the first one in place.
TEST_F(RegistryTest, SameLengthUpdateNeedsNoScratch) {
    Registry::useScratch(nullptr);
    load("[A],K,= ab,");
    EXPECT_EQ(Registry::update("[A],K,", "cd"), UpdateResult::Updated);
    EXPECT_EQ(Registry::update("[A],K,", "longer"), UpdateResult::NoScratch);
    EXPECT_STREQ(Registry::text(), "[A],K,= cd,");
}

TEST_F(RegistryTest, UpdateOfAMissingKeyChangesNothing) {
    const std::string text = "[A]\n,K,= 1,\n";
    // The ways to miss: no such entry, no such section, a path without an entry, and six sections
    // that use up the room for the entry.
    for (const char* path : {"[A],Missing,", "[B],K,", "[A]", "[1]|[2]|[3]|[4]|[5]|[6],K,"}) {
        // Loaded afresh for each path, so that a change made by one cannot hide or cause a failure
        // in the next.
        load(text);
        EXPECT_EQ(Registry::update(path, "changed"), UpdateResult::NotFound) << path;
        EXPECT_EQ(Registry::text(), text) << path;
    }
}

// No separator follows the equals sign, so there is no place for a value to start. Reading the
// same text gives an empty value, but update reports the key as not found.
TEST_F(RegistryTest, EntryCutOffBehindItsEqualsSignIsNotUpdated) {
    load("[A],K,=");
    EXPECT_EQ(Registry::update("[A],K,", "x"), UpdateResult::NotFound);
    EXPECT_STREQ(Registry::text(), "[A],K,=");
}

TEST_F(RegistryTest, UpdateThatWouldOverfillTheTextIsRefused) {
    const std::string text = fullText(",Last,= end,");
    load(text);
    // One character more than "end" makes the text TEXT_BYTES + 1 long.
    EXPECT_EQ(Registry::update("[Filler],Last,", "ends"), UpdateResult::TextFull);
    EXPECT_EQ(Registry::text(), text);
    EXPECT_EQ(Registry::update("[Filler],Last,", "END"), UpdateResult::Updated); // same length still fits
}

TEST_F(RegistryTest, UpdateMayFillTheTextExactly) {
    std::string text = fullText(",Last,= end,");
    // The tail has 12 characters, so the 13th from the end is the last filler character. The index
    // has to change with the tail's length.
    text.erase(text.size() - 13, 1); // one byte short of full
    load(text);
    EXPECT_EQ(Registry::update("[Filler],Last,", "ends"), UpdateResult::Updated);
    EXPECT_EQ(std::strlen(Registry::text()), Registry::TEXT_BYTES);
    EXPECT_STREQ(Registry::lookup("[Filler],Last,"), "ends");
}

TEST_F(RegistryTest, ShrinkingAFullTextKeepsItsEnd) {
    // The scratch holds no zero of its own (SetUp filled it), so the shifted tail must come
    // from the text's own end.
    load(fullText(",Last,= end,\r\n"));
    EXPECT_EQ(Registry::update("[Filler],Last,", "e"), UpdateResult::Updated);
    std::string text = Registry::text();
    // "end" became "e", two characters less.
    EXPECT_EQ(text.size(), Registry::TEXT_BYTES - 2);
    EXPECT_THAT(text, ::testing::EndsWith(",Last,= e,\r\n"));
}

TEST_F(RegistryTest, NewValueIsCutTo79Characters) {
    // The second entry shows that the text was moved by the length of the cut value, 79, and not
    // by the 120 characters given.
    load("[A],K,= a,,L,= b,");
    std::string value(120, 'w');
    EXPECT_EQ(Registry::update("[A],K,", value.c_str()), UpdateResult::Updated);
    EXPECT_EQ(Registry::lookup("[A],K,"), std::string(79, 'w'));
    EXPECT_STREQ(Registry::lookup("[A],L,"), "b");
}

TEST_F(RegistryTest, NewValueEndsAtAComma) {
    // A comma would end the value early and turn the rest into entries of their own.
    load("[A],K,= a,\n[B],Driver,= real,");
    // What is stored is "x", as long as the old "a", so the second entry keeps both its place and
    // its value.
    EXPECT_EQ(Registry::update("[A],K,", "x,\n[B],Driver,= forged"), UpdateResult::Updated);
    EXPECT_STREQ(Registry::text(), "[A],K,= x,\n[B],Driver,= real,");
}

TEST_F(RegistryTest, ValueAndPathMayComeFromTheScratchBuffer) {
    // The kernel pops a caller's strings into the scratch buffer, which the rebuild reuses.
    load("[A],K,= short,");
    char* path = reinterpret_cast<char*>(scratch.data());
    std::strcpy(path, "[A],K,");
    // The path takes seven bytes with its zero, so at 16 the two strings do not overlap. The value
    // is longer than "short", which forces the rebuild that overwrites both, so update must have
    // taken what it needs from them before.
    char* value = path + 16;
    std::strcpy(value, "a much longer value");
    EXPECT_EQ(Registry::update(path, value), UpdateResult::Updated);
    EXPECT_STREQ(Registry::lookup("[A],K,"), "a much longer value");
}

// ---- loading the file --------------------------------------------------------------------

class RegistryFileTest : public MachineTest {
protected:
    // The registry is looked for below the current directory, so HOME is made current. The DATA
    // folder exists but holds no file until a test writes one.
    void SetUp() override {
        MachineTest::SetUp();
        std::filesystem::create_directories(drive / "HOME" / "DATA");
        ASSERT_EQ(dos::changeDirectory("C:\\HOME"), dos::DosError::None);
    }
    void writeRegistry(const std::string& bytes) {
        // Binary mode keeps line ends and control characters as given. The stream is a temporary
        // that closes at the end of the statement, so the file is complete before anything loads
        // it.
        std::ofstream(drive / "HOME" / "DATA" / "MORVEL.REG", std::ios::binary) << bytes;
    }
    std::string fileBytes() { return testing_support::readFile(drive / "HOME" / "DATA" / "MORVEL.REG"); }
    // Runs the probe program, which loads the registry and prints the value of [Probe],Key,.
    dos::ExecResult runProbe() {
        dos::ExecResult result;
        // The full path leaves HOME as the current directory, where the probe then finds the
        // registry.
        EXPECT_EQ(dos::exec("C:\\KERNEL\\REGPROBE.EXE", result), dos::DosError::None);
        return result;
    }
    std::string screen() { return machine->console().screenText(); }
};

TEST_F(RegistryFileTest, LoadKeepsTheFileBytesExactly) {
    // Holds what a read in text mode might change: CR LF pairs, a tab and a final 0x1A, the DOS
    // end-of-file character. The line end inside the value belongs to it, since a value stops at a
    // comma.
    const std::string bytes = "[Probe]\r\n\t,Key,= one\r\ntwo,\r\n\x1a";
    writeRegistry(bytes);
    Registry::load();
    EXPECT_EQ(Registry::text(), bytes);
    EXPECT_STREQ(Registry::lookup("[Probe],Key,"), "one\r\ntwo");
}

TEST_F(RegistryFileTest, UpdatesLiveOnlyInMemory) {
    const std::string bytes = "[Probe]\r\n,Key,= stored,\r\n";
    writeRegistry(bytes);
    Registry::load();
    // This fixture does not lend a scratch buffer, so the test brings its own and takes the
    // pointer back before the vector is gone. The lookups that follow do without it.
    std::vector<uint8_t> scratch(SCRATCH_BYTES);
    Registry::useScratch(scratch.data());
    EXPECT_EQ(Registry::update("[Probe],Key,", "changed in memory"), UpdateResult::Updated);
    Registry::useScratch(nullptr);
    EXPECT_STREQ(Registry::lookup("[Probe],Key,"), "changed in memory");
    EXPECT_EQ(fileBytes(), bytes);
    Registry::load(); // the next boot
    EXPECT_STREQ(Registry::lookup("[Probe],Key,"), "stored");
}

TEST_F(RegistryFileTest, FileOfExactlyTheUsableSizeLoads) {
    // The section is [Probe] because the probe asks for [Probe],Key,. The entry stands at the very
    // end, so a load that lost the last bytes would show.
    writeRegistry(fullText(",Key,= last,", "[Probe]"));
    auto result = runProbe();
    EXPECT_EQ(result.status, 0);
    EXPECT_THAT(screen(), ::testing::HasSubstr("last\n"));
}

// An empty file is not an error: load returns, and the lookup then names the first component it
// misses.
TEST_F(RegistryFileTest, EmptyFileLoadsAsAnEmptyText) {
    writeRegistry("");
    auto result = runProbe();
    EXPECT_EQ(result.status, 0);
    EXPECT_THAT(screen(), ::testing::HasSubstr(notFound("[Probe]")));
}

TEST_F(RegistryFileTest, MissingFileEndsTheProgramWithStatus1) {
    auto result = runProbe();
    EXPECT_EQ(result.status, 1);
    // The message stands at the top of the screen, so the program ended before it printed a value.
    EXPECT_THAT(screen(), ::testing::StartsWith("Error Opening Registry\n"));
}

TEST_F(RegistryFileTest, FileLongerThanTheAreaEndsTheProgramWithStatus1) {
    // The same text as in the test for the exact size, plus one byte.
    writeRegistry(fullText(",Key,= last,", "[Probe]") + "x");
    auto result = runProbe();
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(screen(), ::testing::StartsWith("Registry file longer than 20480 bytes. Morvel aborted.\n"));
}

} // namespace
