// The real kernel image on a copy of the assembled drive: the boot failures with their texts
// and exit status 1 before vector 0x91 is taken, and the odd data files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/machine/Console.h"
#include "host/machine/Display.h" // the machine constructor destroys its display argument here
#include "platform/Files.h"
#include "platform/Interrupts.h"
#include "platform/Process.h"
#include "tests/host/MachineFixture.h"

namespace fs = std::filesystem;

namespace {

// The fixture gives a test its own copy of the MORVEL directory, so it can delete or rewrite a
// data file before boot() runs the real executable. Afterwards row() and colourAt() read the text
// screen the run left behind.
class BootTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        home = drive / "MORVEL";
        fs::copy(fs::path(MORVEL_DRIVE) / "MORVEL", home, fs::copy_options::recursive);
    }
    host::MachineOptions options() const override {
        host::MachineOptions o = MachineTest::options();
        o.xms = xms;
        return o;
    }
    // Keys are queued before the start because exec() hands back the exit status, so the run is
    // over when it returns. A boot that waits for a key must find it already there.
    int boot(const std::string& keys = "") {
        for (char c : keys) machine->console().pushKey(uint8_t(c));
        EXPECT_EQ(dos::changeDirectory("C:\\MORVEL"), dos::DosError::None);
        dos::ExecResult result;
        EXPECT_EQ(dos::exec("MORVEL.EXE", result), dos::DosError::None);
        return result.status;
    }
    std::string row(int r) { return machine->console().rowText(r); }
    // The low four bits of a text-mode attribute are the foreground colour; the mask drops the
    // background.
    int colourAt(int column, int r) { return machine->console().cell(column, r).attribute & 0x0F; }
    void writeFile(const fs::path& path, size_t bytes, char fill) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << std::string(bytes, fill);
    }
    void expectVectorFree() { EXPECT_TRUE(dos::getVector(0x91).isNull()) << "vector 0x91 is not taken"; }

    bool xms = true;
    fs::path home;
};

class NoXmsBootTest : public BootTest {
protected:
    // GoogleTest constructs the fixture before it calls SetUp(), and the base's initialiser has
    // set true by then, so options() sees false whenever the setup asks.
    NoXmsBootTest() { xms = false; }
};

TEST_F(NoXmsBootTest, EndsWithTheRedRefusal) {
    EXPECT_EQ(boot(), 1);
    EXPECT_EQ(row(0), "Loading Morvel version <3.11> loaded");
    EXPECT_EQ(row(1), "Checking and initializing XMS memory");
    EXPECT_EQ(row(2), "No memory manager found. Morvel aborted.");
    EXPECT_EQ(colourAt(0, 2), 4);
    // Column 24 is the "3" of "<3.11>": "Loading Morvel version " fills columns 0 to 22 and the
    // bracket is 23.
    EXPECT_EQ(colourAt(24, 0), 15) << "the version is white";
    EXPECT_EQ(row(3), "");
    expectVectorFree();
}

TEST_F(BootTest, MissingRegistryEndsTheBoot) {
    fs::remove(home / "DATA" / "MORVEL.REG");
    EXPECT_EQ(boot(), 1);
    EXPECT_EQ(row(2), "Loading Registryfile Morvel.reg");
    EXPECT_EQ(row(3), "Error Opening Registry");
    expectVectorFree();
}

TEST_F(BootTest, MissingFontEndsTheBootWithTheNameAndTheSystemsError) {
    fs::remove(home / "DATA" / "FONTS" / "SYSTEM.FNT");
    EXPECT_EQ(boot(), 1);
    EXPECT_EQ(row(3), "Loading standard font");
    EXPECT_EQ(row(4), "Could not find font file: Data\\Fonts\\SYSTEM.FNT");
    EXPECT_EQ(colourAt(0, 4), 4);
    EXPECT_EQ(row(5), std::string("Error: ") + dos::errorText(dos::DosError::FileNotFound));
    EXPECT_EQ(row(6), "");
    EXPECT_EQ(row(7), "");
    expectVectorFree();
}

TEST_F(BootTest, FontOneByteTooLongShowsTheFatalErrorScreenAfterAKey) {
    // 10240 bytes is the most the drive's own font may have in DriveRegistryTest, so this is the
    // smallest size that is too long.
    writeFile(home / "DATA" / "FONTS" / "SYSTEM.FNT", 10241, 'f');
    EXPECT_EQ(boot("k"), 1);
    EXPECT_EQ(row(4), "Fontfile Data\\Fonts\\SYSTEM.FNT loaded");
    EXPECT_EQ(row(5), "Not enough high memory for reading font file");
    EXPECT_EQ(row(6), "");
    std::string title = row(7);
    // The title row is 68 cells wide (26 up to the second \xC4, then 42), while the closing row 17
    // has 69.
    EXPECT_EQ(title, std::string("\xCD\xCD\xC4 Fatal Error Occuired \xC4") + std::string(42, '\xCD'));
    // Only the labels are compared, since the register and memory figures after them are not fixed
    // by the test.
    EXPECT_EQ(row(8).substr(0, 5), " AX= ");
    EXPECT_EQ(row(11).substr(0, 5), " DS= ");
    EXPECT_EQ(row(14).substr(0, 5), " BP= ");
    EXPECT_EQ(row(15).substr(0, 15), " Coreleft    = ");
    EXPECT_NE(row(15).find(" bytes"), std::string::npos);
    EXPECT_EQ(row(16).substr(0, 15), " Farcoreleft = ");
    EXPECT_EQ(row(17), std::string(69, '\xCD'));
    EXPECT_FALSE(machine->console().keyWaiting()) << "the key was read";
    expectVectorFree();
}

TEST_F(BootTest, MissingPointerFileEndsTheBoot) {
    fs::remove(home / "DATA" / "MOUSE.PTR");
    EXPECT_EQ(boot(), 1);
    EXPECT_EQ(row(5), "Loading mouse pointer");
    EXPECT_EQ(row(6), "Could not find mouse file Data\\MOUSE.PTR");
    EXPECT_EQ(colourAt(0, 6), 4);
    expectVectorFree();
}

} // namespace
