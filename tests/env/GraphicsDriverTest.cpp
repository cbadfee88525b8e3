// The graphics driver program VGA.EXE, started as the kernel starts it, with the test
// playing the kernel (hand-over, kernel function 55, forwarding), checked against the frame
// buffer, the DAC and the XMS manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "env/graph/FontFile.h"
#include "env/graph/Modes.h"
#include "env/graph/TextLayout.h"
#include "host/machine/Console.h"
#include "host/machine/Drive.h"
#include "host/machine/Machine.h"
#include "host/machine/Programs.h"
#include "host/machine/XmsManager.h"
#include "lib/GraphicsClient.h"
#include "lib/XmsLibrary.h"
#include "platform/Files.h"
#include "platform/Interrupts.h"
#include "platform/Memory.h"
#include "platform/Process.h"
#include "platform/Video.h"
#include "protocol/Calls.h"
#include "protocol/Handover.h"
#include "protocol/KernelFunctions.h"
#include "protocol/Mailbox.h"
#include "protocol/SharedRecord.h"
#include "tests/TestSupport.h"

using namespace morvel;
namespace fs = std::filesystem;

namespace {

// The DOS spelling of the directory that installDriver() fills below the temporary drive root.
// SetUp() changes into it, which is what lets the tests start VGA.EXE by its bare name, so the two
// spellings must stay in step.
constexpr const char* DRIVER_DIRECTORY = "C:\\MORVEL\\DATA\\DRIVERS\\GRAPH";
// The kernel's answer for a missing value is ordinary text, not an error code. The driver receives
// it where a mode name would be, and has to treat it like any other unknown mode.
constexpr const char* NOT_FOUND = "Subfunction ,Resolution,= not found in registery";
// Rows relative to the baseline y given to gfxText: a cell runs from y - ascent to y - ascent +
// height - 1. At y = 100 the small face covers rows 88 to 100, the large one 88 to 102.
constexpr int SMALL_ASCENT = 12, SMALL_HEIGHT = 13, LARGE_ASCENT = 12, LARGE_HEIGHT = 15;
// The small face's letters stand a row above the baseline: its descenders end on it.
constexpr int SMALL_RAISE = 1;

// The test's kernel: answers the registry function, forwards calls meant for others.
std::string registryAnswer = NOT_FOUND;
// The key kernel() popped last. It keeps its value between calls, so a test clears it first to be
// sure that it sees a new question.
std::string askedKey;

// Hooked on VEC_KERNEL by SetUp(). The driver's registry question and the client calls sent over
// GraphicsRoute::ViaKernel both arrive here; the mailbox alone tells them apart, the registers are
// ignored.
void kernel(dos::Registers&) {
    Mailbox* m = currentMailbox();
    // A message for another vector is only passing through: it is raised there with the mailbox
    // untouched, and the answer is left in place for the caller. Without the comparison, a message
    // for the kernel itself would call this handler again without end.
    if (m->target != VEC_KERNEL) {
        simulateInterrupt(m->target);
        return;
    }
    if (m->code != KF_REGISTRY_GET) return;
    resetCursor();
    askedKey = popString().text;
    // Popping moved the cursor past the key. The answer has to start where the caller will read
    // it, so it is written from the beginning, over the key.
    resetCursor();
    pushString(registryAnswer.c_str());
}

// Does nothing when called; the unload test needs only its address, as a vector value it can
// recognise again.
void previousHandler(dos::Registers&) {}

// A bounding box with inclusive edges. It starts inside out, so the first pixel sets all four: one
// pixel at (5, 7) gives left = right = 5 and top = bottom = 7. With no pixels the edges mean
// nothing, so check `pixels` first.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    long pixels = 0;
};

// Gives each test its own temporary drive, machine, mailbox and kernel handler, but does not start
// the driver. A test calls startDriver(), then gfxInit(), then the client's gfx functions, which
// talk to the driver through the mailbox. Results are read past the driver, straight from the
// frame buffer, the DAC and the XMS manager, so a driver that answers well but draws wrongly is
// still caught.
class GraphicsDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp() writes the chosen name over the X's, so this must be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/morvel-graph-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        installDriver();
        host::MachineOptions o;
        o.driveRoot = root.string();
        o.headless = true;
        o.terminal = false;
        // Room for several saved areas: a full 640x480 screen at one byte per pixel takes 300 KB
        // of it.
        o.xmsKb = 4096;
        machine = std::make_unique<host::Machine>(o);
        xmsReset();
        ASSERT_FALSE(xmsInit().isNull());
        // The record and the mailbox are allocated as DOS memory because the driver is a separate
        // program that is handed nothing but the record's far address. It finds the mailbox
        // through the far pointer stored in the record.
        record = dos::farMalloc(sizeof(SharedRecord));
        shared = dos::farObject<SharedRecord>(record);
        shared->mailbox = dos::farMalloc(sizeof(Mailbox));
        useMailbox(dos::farObject<Mailbox>(shared->mailbox));
        // These two are globals and outlive a fixture; the mode test, for one, leaves an empty
        // answer behind. Resetting them keeps the tests independent of their order.
        registryAnswer = NOT_FOUND;
        askedKey.clear();
        // Must be in place before gfxInit(), during which the driver asks the kernel for its
        // resolution.
        dos::setVector(VEC_KERNEL, dos::codeAddress(kernel));
        ASSERT_EQ(dos::changeDirectory(DRIVER_DIRECTORY), dos::DosError::None);
    }
    // Undoes the process-wide client settings first, since the next test would inherit a route or
    // text rule left changed. The mailbox pointer is dropped while the machine still exists, and
    // the directory is deleted only after the machine using it as its drive has gone.
    void TearDown() override {
        useGraphicsRoute(GraphicsRoute::Direct);
        useTextRule(TextRule::PastZero);
        useMailbox(nullptr);
        xmsReset();
        machine.reset();
        fs::remove_all(root);
    }

    // Asked from SetUp(), not from a constructor, because a virtual call in the base constructor
    // would not reach the override in DriverWithoutFonts.
    virtual bool withFonts() const { return true; }

    // Copies rather than links the files, so that a test may damage a font without touching the
    // source drive. A missing source file makes copy_file() throw, which fails the test at once.
    void installDriver() {
        fs::path from = fs::path(MORVEL_DRIVE) / "MORVEL/DATA/DRIVERS/GRAPH";
        fs::path to = root / "MORVEL/DATA/DRIVERS/GRAPH";
        fs::create_directories(to);
        fs::copy_file(from / "VGA.EXE", to / "VGA.EXE");
        if (!withFonts()) return;
        fs::copy_file(from / graph::FONT_FILE_SMALL, to / graph::FONT_FILE_SMALL);
        fs::copy_file(from / graph::FONT_FILE_LARGE, to / graph::FONT_FILE_LARGE);
    }
    fs::path driverFile(const char* name) const { return root / "MORVEL/DATA/DRIVERS/GRAPH" / name; }

    // What the kernel does to start the driver on 0xA0.
    dos::ExecResult startDriver(const char* kernelVersion = "3.11") {
        // The start message: the code names the vector the driver is to hook, and the kernel's
        // version follows as a string at the start of the values.
        currentMailbox()->code = VEC_GRAPHICS;
        resetCursor();
        pushString(kernelVersion);
        // Has to come after the mailbox is filled and before exec(), since the program looks for
        // the record as it starts. EXPECT is used here because ASSERT cannot be used in a function
        // that returns a value.
        EXPECT_EQ(writeHandover(record), dos::DosError::None);
        dos::ExecResult result;
        EXPECT_EQ(dos::exec("VGA.EXE", result), dos::DosError::None);
        return result;
    }

    int width() const { return dos::screenWidth(); }
    int height() const { return dos::screenHeight(); }
    // Makes no range check and needs a graphics mode: in text mode the frame buffer is null.
    // Callers keep x and y on the screen.
    uint8_t at(int x, int y) const { return dos::frameBuffer()[long(y) * width() + x]; }
    // A copy of the whole frame buffer, to compare before and after. In text mode there is none,
    // and the result is an empty vector.
    std::vector<uint8_t> screen() const {
        const uint8_t* fb = dos::frameBuffer();
        return fb ? std::vector<uint8_t>(fb, fb + long(width()) * height()) : std::vector<uint8_t>();
    }
    // Writes the frame buffer directly, so neither the viewport nor the driver takes part, and the
    // viewport stays as it was. It needs a graphics mode.
    void clearScreen() { std::memset(dos::frameBuffer(), 0, size_t(width()) * size_t(height())); }
    // The pixels that are not 0, and their bounding box, in the rows from `top` to `bottom`.
    Box ink(int top = 0, int bottom = 1 << 30) const {
        Box b;
        const uint8_t* fb = dos::frameBuffer();
        int w = width();
        // Both limits are inclusive and cut to the screen, so the default bottom of 1 << 30 means
        // the last row, and a caller may pass y - 20 without caring about the edge.
        for (int y = std::max(top, 0); y <= std::min(bottom, height() - 1); ++y)
            for (int x = 0; x < w; ++x)
                if (fb[long(y) * w + x] != 0) {
                    b.left = std::min(b.left, x), b.right = std::max(b.right, x);
                    b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
                    ++b.pixels;
                }
        return b;
    }
    long count(uint8_t colour) const {
        std::vector<uint8_t> s = screen();
        return long(std::count(s.begin(), s.end(), colour));
    }
    unsigned liveBlocks() { return machine->xms()->liveHandles(); }
    host::Programs& programs() { return machine->programs(); }

    fs::path root;
    std::unique_ptr<host::Machine> machine;
    // The far address goes into the hand-over; `shared` points to the same record for use from the
    // test.
    dos::FarPtr record;
    SharedRecord* shared = nullptr;
};

// A driver started and initialised in the default mode.
class RunningDriver : public GraphicsDriverTest {
protected:
    // The registry answer is still NOT_FOUND here, so these tests begin in 640x480 with 256
    // colours. An answer of 1 from gfxInit() also means that both font files were loaded.
    void SetUp() override {
        GraphicsDriverTest::SetUp();
        ASSERT_EQ(startDriver().kind, dos::ExitKind::Resident);
        ASSERT_EQ(gfxInit(), 1);
    }
};

// The same machine with VGA.EXE but no font files. The driver is not started by the fixture, since
// gfxInit() is expected to answer 0 here.
class DriverWithoutFonts : public GraphicsDriverTest {
protected:
    bool withFonts() const override { return false; }
};

// ---- Hand-over and unloading.

TEST_F(GraphicsDriverTest, HandsOverHooksItsVectorAndStaysResident) {
    // After a start the mailbox carries the driver's answer: the code says how it went and the
    // target holds ANSWER_TAG. The hand-over file must be gone as well, and exactly one image stay
    // resident.
    dos::ExecResult r = startDriver();
    EXPECT_EQ(r.kind, dos::ExitKind::Resident);
    EXPECT_EQ(currentMailbox()->code, ANSWER_RESIDENT);
    EXPECT_EQ(currentMailbox()->target, ANSWER_TAG);
    EXPECT_TRUE(machine->drive().hostPath("QMPTR.DAT").empty());
    EXPECT_EQ(programs().residentImages(), 1u);
    EXPECT_EQ(gfxInit(), 1) << "answers on the vector it hooked";
}

// A refused start must leave no trace: the vector is unchanged, no image stays loaded, the
// hand-over file is gone, and the mailbox holds the version the driver asks for.
TEST_F(GraphicsDriverTest, OlderKernelIsRefusedWithTheVersionTheDriverNeeds) {
    dos::FarPtr before = dos::getVector(VEC_GRAPHICS);
    dos::ExecResult r = startDriver("3.09");
    EXPECT_EQ(r.kind, dos::ExitKind::Normal);
    EXPECT_EQ(currentMailbox()->code, ANSWER_TOO_OLD);
    resetCursor();
    EXPECT_STREQ(popString(), "3.11");
    EXPECT_EQ(dos::getVector(VEC_GRAPHICS), before);
    EXPECT_EQ(programs().loadedImages(), 0u);
    EXPECT_TRUE(machine->drive().hostPath("QMPTR.DAT").empty());
}

// Executes the program without startDriver(), so no hand-over has been written. The driver has no
// record to work with, and must print its message and end normally instead of staying resident.
TEST_F(GraphicsDriverTest, RunFromThePromptItSaysSoAndEnds) {
    dos::ExecResult r;
    ASSERT_EQ(dos::exec("VGA.EXE", r), dos::DosError::None);
    EXPECT_EQ(r.kind, dos::ExitKind::Normal);
    EXPECT_NE(machine->console().screenText().find("This program can only run from Morvel."), std::string::npos);
    EXPECT_EQ(programs().loadedImages(), 0u);
}

TEST_F(GraphicsDriverTest, UnloadPutsTheOldVectorBackConfirmsAndTheImageGoesAway) {
    dos::FarPtr previous = dos::codeAddress(previousHandler);
    dos::setVector(VEC_GRAPHICS, previous);
    // Measured before the start, so the equality at the end shows that the image and whatever
    // conventional memory the driver took with it came back.
    uint32_t freeBefore = dos::freeConventionalBytes();
    startDriver();
    ASSERT_EQ(gfxInit(), 1);
    gfxClose();
    // The unload request goes to the driver's own vector, and the same mailbox field brings back 1
    // as confirmation. After that the vector must hold the handler that was there before the
    // start, not null.
    currentMailbox()->code = EV_DRIVER_UNLOAD;
    simulateInterrupt(VEC_GRAPHICS);
    EXPECT_EQ(currentMailbox()->code, 1);
    EXPECT_EQ(dos::getVector(VEC_GRAPHICS), previous);
    EXPECT_EQ(programs().loadedImages(), 0u);
    EXPECT_EQ(dos::freeConventionalBytes(), freeBefore);
}

// ---- Modes and the driver's texts.

TEST_F(RunningDriver, ModeComesFromTheDriversRegistryKey) {
    // One registry value and the mode it must lead to. The colour mode is the highest colour
    // number, 255 or 15, and not the number of colours. A resolution the driver does not offer,
    // such as 1280x1024x256, falls back to 640x480x256 just like a missing or empty value.
    struct ModeCase {
        const char* value;
        int width, height;
        uint16_t colourMode;
        const char* resolution;
    };
    const ModeCase cases[] = {
        {NOT_FOUND, 640, 480, 255, "640x480x256"},       {"640x480x256", 640, 480, 255, "640x480x256"},
        {"800x600x256", 800, 600, 255, "800x600x256"},   {"1024x768x256", 1024, 768, 255, "1024x768x256"},
        {"640x480x16", 640, 480, 15, "640x480x16"},      {"1280x1024x256", 640, 480, 255, "640x480x256"},
        {"", 640, 480, 255, "640x480x256"},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.value);
        registryAnswer = c.value;
        // Cleared in each round, so the comparison below proves that this gfxInit() asked again
        // and did not reuse an earlier answer. The driver itself is never restarted between the
        // cases.
        askedKey.clear();
        EXPECT_EQ(gfxInit(), 1);
        EXPECT_EQ(askedKey, "[HKEY_LOCAL_MACHINE]|[Config]|[Display],Resolution,");
        // The maximum is the last valid coordinate, one less than the size: 639 for a width of
        // 640.
        EXPECT_EQ(gfxMaxX(), c.width - 1);
        EXPECT_EQ(gfxMaxY(), c.height - 1);
        EXPECT_EQ(width(), c.width);
        EXPECT_EQ(gfxGetMode(), c.colourMode);
        EXPECT_STREQ(gfxResolutionText(), c.resolution);
    }
}

TEST_F(RunningDriver, AnswersItsNameAndVersion) {
    EXPECT_STREQ(gfxDriverName(), "VGA/VESA graphics driver");
    EXPECT_STREQ(gfxDriverVersion(), "1.00");
}

// Once closed, the driver is still resident and still answers, but there is no frame buffer.
// Drawing must do nothing, reading a pixel must answer 0, and saving must still give a handle that
// can be freed.
TEST_F(RunningDriver, CloseReturnsToTextModeAndLaterDrawingIsHarmless) {
    gfxClose();
    EXPECT_EQ(dos::videoMode(), dos::VideoMode::Text80x25);
    EXPECT_EQ(dos::frameBuffer(), nullptr);
    gfxBar(0, 0, 100, 100, 1, 4);
    gfxLine(0, 0, 100, 100, 4);
    gfxText(10, 10, "text", 4, 6, 1);
    EXPECT_EQ(gfxGetPixel(1, 1), 0);
    uint16_t empty = gfxSaveArea(0, 0, 10, 10);
    EXPECT_NE(empty, 0) << "an empty area, still a block the caller frees";
    gfxFreeArea(empty);
    EXPECT_EQ(xmsBlockSizeKb(empty), 0);
    EXPECT_EQ(gfxMaxX(), 0);
}

// gfxInit() sets the mode whether or not the fonts load, so its 0 does not mean that there is no
// graphics screen. Text without a face has width 0 and stores nothing.
TEST_F(DriverWithoutFonts, MissingFontFilesMakeInitAnswer0AndTextDrawNothing) {
    ASSERT_EQ(startDriver().kind, dos::ExitKind::Resident);
    EXPECT_EQ(gfxInit(), 0);
    EXPECT_EQ(width(), 640) << "the mode is set all the same";
    gfxText(100, 100, "Kernel Message", 15, 6, 1);
    EXPECT_EQ(ink().pixels, 0);
    EXPECT_EQ(gfxTextWidth("Kernel Message", 6, 1), 0);
}

TEST_F(GraphicsDriverTest, DamagedFontFilesAreRefused) {
    struct Damage {
        const char* name;
        std::string bytes;
    };
    std::string good = testing_support::readFile(driverFile(graph::FONT_FILE_SMALL));
    std::string tallGlyphs = good;
    // One above the greatest height accepted. The other bytes and the length of the file stay
    // those of the good font.
    tallGlyphs[5] = char(graph::FONT_MAX_HEIGHT + 1);
    const Damage cases[] = {{"empty", ""}, {"truncated", good.substr(0, good.size() - 1)},
                            {"longer", good + "x"}, {"not a font", std::string(good.size(), 'x')},
                            {"too tall", tallGlyphs}};
    ASSERT_EQ(startDriver().kind, dos::ExitKind::Resident);
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.name);
        // The stream is a temporary, destroyed at the end of the statement, so the file is written
        // and closed before gfxInit() reads it.
        std::ofstream(driverFile(graph::FONT_FILE_SMALL), std::ios::binary | std::ios::trunc) << d.bytes;
        EXPECT_EQ(gfxInit(), 0);
        // The faces load independently: size 1 uses the damaged small face and measures 0, while
        // size 2 uses the large one and still works, although gfxInit() reports failure for the
        // pair.
        EXPECT_EQ(gfxTextWidth("A", 6, 1), 0);
        EXPECT_GT(gfxTextWidth("A", 6, 2), 0) << "the other face loads";
    }
    // With the good bytes back, a new gfxInit() must succeed, so a refused font leaves no lasting
    // failure in the resident driver.
    std::ofstream(driverFile(graph::FONT_FILE_SMALL), std::ios::binary | std::ios::trunc) << good;
    EXPECT_EQ(gfxInit(), 1);
}

// ---- Drawing.

TEST_F(RunningDriver, BarFillsItsRectangleWithCornersInAnyOrderAndAnyFillStyle) {
    struct BarCase {
        int x1, y1, x2, y2, style;
    };
    // Both corners belong to the bar: columns 10 to 30 and rows 20 to 40 are 21 each, 441 pixels.
    // Comparing that with both the total and the count of colour 39 rules out stray pixels of
    // another colour.
    for (const BarCase& c : {BarCase{10, 20, 30, 40, 1}, BarCase{30, 40, 10, 20, 1}, BarCase{30, 20, 10, 40, 0},
                             BarCase{10, 20, 30, 40, 7}}) {
        clearScreen();
        gfxBar(c.x1, c.y1, c.x2, c.y2, c.style, 39);
        Box b = ink();
        EXPECT_EQ(b.pixels, 21 * 21);
        EXPECT_EQ(count(39), 21 * 21);
        EXPECT_EQ(b.left, 10);
        EXPECT_EQ(b.top, 20);
        EXPECT_EQ(b.right, 30);
        EXPECT_EQ(b.bottom, 40);
    }
}

TEST_F(RunningDriver, LinesRunFromEndToEndOnePixelPerStepInEveryDirection) {
    struct LineCase {
        int x1, y1, x2, y2;
    };
    const LineCase cases[] = {{10, 10, 100, 10}, {100, 10, 10, 10}, {50, 5, 50, 200}, {50, 200, 50, 5},
                              {10, 10, 200, 70}, {200, 70, 10, 10}, {10, 70, 200, 10}, {20, 10, 60, 300},
                              {60, 300, 20, 10}, {60, 10, 20, 300}, {7, 7, 7, 7},      {0, 0, 639, 479}};
    for (const LineCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2);
        clearScreen();
        gfxLine(c.x1, c.y1, c.x2, c.y2, 15);
        int dx = c.x2 - c.x1, dy = c.y2 - c.y1;
        EXPECT_EQ(at(c.x1, c.y1), 15);
        EXPECT_EQ(at(c.x2, c.y2), 15);
        // One pixel for each step along the longer axis, plus the starting one: (10,10) to
        // (200,70) spans 190 columns and 60 rows, so 191 pixels. More would mean doubled steps,
        // fewer would mean gaps.
        EXPECT_EQ(ink().pixels, std::max(std::abs(dx), std::abs(dy)) + 1);
        bool steep = std::abs(dy) > std::abs(dx);
        const uint8_t* fb = dos::frameBuffer();
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x) {
                if (fb[long(y) * width() + x] == 0) continue;
                // The distance from the ideal line, measured along the shorter axis. A steep line
                // has dy != 0, so its division is sound; dx is 0 in the other branch only for the
                // single point (7,7), which is why that case answers 0 instead of dividing.
                double off = steep ? x - (c.x1 + double(dx) * (y - c.y1) / dy)
                                   : (dx == 0 ? 0 : y - (c.y1 + double(dy) * (x - c.x1) / dx));
                // Half a pixel is the most that rounding to the nearest pixel can cost. The tiny
                // extra lets an exact tie go either way in spite of floating-point error.
                EXPECT_LE(std::fabs(off), 0.5 + 1e-9) << x << "," << y;
            }
    }
}

TEST_F(RunningDriver, RectangleDrawsOnlyItsOutline) {
    gfxBar(100, 100, 200, 150, 1, 3);
    gfxRectangle(200, 150, 100, 100, 0x10E); // the client sends the low byte
    // The two level sides have 101 pixels each, corners included; the upright sides add the 49
    // rows between them, which gives 300. The interior of 99 x 49 keeps the colour of the bar
    // drawn first.
    EXPECT_EQ(count(14), 2 * 101 + 2 * 49);
    for (int x = 100; x <= 200; ++x) EXPECT_TRUE(at(x, 100) == 14 && at(x, 150) == 14) << x;
    for (int y = 100; y <= 150; ++y) EXPECT_TRUE(at(100, y) == 14 && at(200, y) == 14) << y;
    EXPECT_EQ(count(3), 99 * 49) << "the inside stays";
}

TEST_F(RunningDriver, PixelsAreWrittenAndReadBackAndOffScreenReadsAre0) {
    gfxPutPixel(0, 0, 1);
    gfxPutPixel(639, 479, 254);
    gfxPutPixel(320, 240, 77);
    EXPECT_EQ(at(0, 0), 1);
    EXPECT_EQ(at(639, 479), 254);
    EXPECT_EQ(gfxGetPixel(320, 240), 77);
    EXPECT_EQ(gfxGetPixel(639, 479), 254);
    EXPECT_EQ(gfxGetPixel(640, 0), 0);
    EXPECT_EQ(gfxGetPixel(0, 30000), 0);
    // Also shows that the reads stored nothing, on the screen or beyond it.
    EXPECT_EQ(ink().pixels, 3);
}

// One past the last column would otherwise land at the start of the next row.
TEST_F(RunningDriver, PixelsJustPastTheRightAndBottomEdgesStoreNothing) {
    for (int round = 0; round < 2; ++round) { // the driver's first request finds the screen
        gfxPutPixel(640, 11, 21);
        // At 640 bytes a row this would be offset 307207, past the 307200 bytes of the screen, and
        // the next pixel would be offset 307201.
        gfxPutPixel(7, 480, 22);
        gfxPutPixel(641, 479, 23);
    }
    EXPECT_EQ(ink().pixels, 0);
}

// The value encoding cannot carry -1..-254: they arrive as v + 256, and the driver takes
// them as they arrive.
TEST_F(RunningDriver, MinusOneArrivesAs255) {
    gfxPutPixel(-1, 10, 9);
    EXPECT_EQ(at(255, 10), 9);
    EXPECT_EQ(gfxGetPixel(-1, 10), 9);
    EXPECT_EQ(ink().pixels, 1);
}

TEST_F(RunningDriver, PaletteEntrySetsTheDacInSixBits) {
    gfxSetPaletteEntry(39, 61, 0, 0);
    gfxSetPaletteEntry(0x121, 14, 63, 64); // index 33; 64 keeps its low six bits
    EXPECT_EQ(dos::dacEntry(39).red, 61);
    EXPECT_EQ(dos::dacEntry(39).green, 0);
    EXPECT_EQ(dos::dacEntry(33).red, 14);
    EXPECT_EQ(dos::dacEntry(33).green, 63);
    EXPECT_EQ(dos::dacEntry(33).blue, 0);
}

TEST_F(RunningDriver, ViewportMovesTheOriginAndClipsOnlyWithItsFlag) {
    // With the flag 0 the viewport only shifts the origin: (0, 0) now means screen (100, 100), for
    // drawing and for reading alike, and the right edge at 199 stops nothing.
    gfxSetViewport(100, 100, 199, 149, 0);
    gfxPutPixel(0, 0, 5);
    EXPECT_EQ(at(100, 100), 5);
    EXPECT_EQ(gfxGetPixel(0, 0), 5);
    gfxBar(90, 0, 120, 10, 1, 6); // beyond the viewport's right edge, drawn without clipping
    EXPECT_EQ(count(6), 31 * 11);
    clearScreen();
    gfxSetViewport(100, 100, 199, 149, 1);
    gfxBar(250, 0, 300, 300, 1, 6); // entirely to the right of it
    // Covers screen columns 150 to 500 and rows 120 to 500; the viewport leaves columns 150 to 199
    // and rows 120 to 149, which is 50 x 30.
    gfxBar(50, 20, 400, 400, 1, 7);
    EXPECT_EQ(count(7), 50 * 30);
    gfxLine(0, 0, 300, 300, 8);
    gfxRectangle(90, 40, 110, 60, 9);
    gfxText(95, 30, "clipped", 10, 6, 1);
    Box b = ink();
    EXPECT_EQ(count(6), 0);
    EXPECT_GE(b.left, 100);
    EXPECT_LE(b.right, 199);
    EXPECT_GE(b.top, 100);
    EXPECT_LE(b.bottom, 149);
    // Puts the origin back at the screen's corner, as the pixel below confirms.
    gfxResetViewport();
    gfxPutPixel(0, 0, 11);
    EXPECT_EQ(at(0, 0), 11);
}

TEST_F(RunningDriver, DrawingIsClippedAtEveryScreenEdge) {
    struct EdgeCase {
        const char* edge;
        int x1, y1, x2, y2;
        long visible;
    };
    // In the first four cases a strip 10 pixels wide and 10 long remains on the screen: 630 to 639
    // on the right, for example. The left and top cases use -30000 because small negative numbers
    // do not survive the value encoding.
    const EdgeCase cases[] = {{"right", 630, 10, 700, 19, 10 * 10},
                              {"bottom", 10, 470, 19, 600, 10 * 10},
                              {"left", -30000, 10, 9, 19, 10 * 10},
                              {"top", 10, -30000, 19, 9, 10 * 10},
                              {"all four", -30000, -30000, 30000, 30000, 640L * 480}};
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.edge);
        clearScreen();
        gfxBar(c.x1, c.y1, c.x2, c.y2, 1, 12);
        EXPECT_EQ(count(12), c.visible);
        clearScreen();
        gfxRectangle(c.x1, c.y1, c.x2, c.y2, 12);
        gfxLine(c.x1, c.y1, c.x2, c.y2, 12);
        gfxText(c.x1, c.y2, "Edge", 12, 6, 2);
    }
    clearScreen();
    gfxRectangle(-30000, -30000, 639, 479, 12); // only the right and bottom sides show
    // The bottom row has 640 pixels and the right column 480; the corner they share is counted
    // once, so 1119.
    EXPECT_EQ(count(12), 640 + 480 - 1);
}

TEST_F(RunningDriver, WildCoordinatesNeverWriteOutsideTheFrameBuffer) {
    // Values at the limits of 16 bits, at the size of the screen and among those the encoding
    // changes on the way. Each is paired with each, itself included.
    const int wild[] = {-1, -254, -256, -30000, -32768, 32767, 30000, 640, 480, 65280, 65535};
    for (int a : wild)
        for (int b : wild) {
            gfxPutPixel(a, b, 13);
            gfxLine(a, b, b, a, 13);
            gfxBar(a, b, a + 5, b + 5, 1, 13);
            gfxRectangle(a, b, b, a, 13);
            gfxText(a, b, "Wild", 13, 6, 2);
            gfxGetPixel(a, b);
            // The parity of a + b decides the clip flag, so the pairs run through both kinds of
            // viewport. The pixel after it adds an extreme origin to a small coordinate, and the
            // reset keeps that origin out of the next round.
            gfxSetViewport(a, b, b, a, (a + b) & 1);
            gfxPutPixel(10, 10, 13);
            gfxResetViewport();
        }
    clearScreen();
    gfxLine(-30000, -30000, 30000, 30000, 13);
    // The points are (t, t), visible while t is between 0 and 479: the height, not the width,
    // limits them.
    EXPECT_EQ(count(13), 480) << "the part of the diagonal on the screen";
}

// Level and upright lines and the sides of outlines are filled as runs clipped once: each
// must leave exactly the pixels that drawing them point by point within the clip would, at
// every edge of a clipping viewport and of the screen, in either direction and either mode.
TEST_F(RunningDriver, LevelAndUprightRunsLeaveThePixelsOfAPointByPointDrawing) {
    // Coordinates from -1 to -254 cannot be sent (they arrive as 255 down to 2).
    struct Run {
        const char* what;
        int x1, y1, x2, y2;
    };
    const Run runs[] = {{"across the left edge", -300, 10, 30, 10}, {"the same reversed", 30, 10, -300, 10},
                        {"across the right edge", 150, 50, 260, 50}, {"across the top edge", 40, -400, 40, 60},
                        {"across the bottom, upwards", 70, 200, 70, 100},
                        {"through both sides", -30000, 119, 30000, 119},
                        {"through top and bottom", 199, 30000, 199, -30000},
                        {"on the left column", 0, 5, 0, 40},        {"a column right of it", 200, 5, 200, 40},
                        {"a row below it", 5, 120, 90, 120},        {"one pixel in a corner", 199, 119, 199, 119},
                        {"one pixel outside", 200, 0, 200, 0},      {"one pixel at the origin", 0, 0, 0, 0}};
    const Run boxes[] = {{"across the left and top", -300, -400, 30, 40},
                         {"across the right and bottom, corners reversed", 260, 160, 150, 90},
                         {"around all of it", -30000, -30000, 30000, 30000},
                         {"one column across the top", 50, -300, 50, 30},
                         {"one row across the right", 180, 60, 230, 60},
                         {"its right side just outside", 150, 10, 200, 50},
                         {"two rows tall", 20, 30, 120, 31}};
    // Both views measure 200 x 120, so the same run coordinates suit both: column 199 and row 119
    // are the last inside, 200 and 120 the first outside. In the second view those edges are the
    // screen's own, which tests the screen clip with the same table.
    struct View {
        const char* what;
        int left, top, right, bottom, clip;
    };
    // The second lies against the screen's bottom right corner and does not clip itself.
    const View views[] = {{"clipping viewport", 100, 80, 299, 199, 1}, {"screen corner", 440, 360, 639, 479, 0}};
    // The colour sent and the byte expected in the frame buffer. They differ in the 16-colour
    // mode, so runs there must store the mapped colour too.
    struct Mode {
        const char* registry;
        int colour;
        uint8_t stored;
    };
    const Mode modes[] = {{"640x480x256", 21, 21}, {"640x480x16", 39, mapTo16(39)}};
    for (const Mode& mode : modes) {
        registryAnswer = mode.registry;
        ASSERT_EQ(gfxInit(), 1);
        for (const View& v : views) {
            // An independent model of the clip. It takes coordinates relative to the viewport,
            // adds the origin to its own copies, and then tests the viewport only if its flag is
            // set, but the screen in either case.
            auto visible = [&](int x, int y) {
                x += v.left, y += v.top;
                bool inView = !v.clip || (x >= v.left && x <= v.right && y >= v.top && y <= v.bottom);
                return inView && x >= 0 && x < width() && y >= 0 && y < height();
            };
            // Takes relative coordinates as well and adds the origin itself. The conversion to
            // size_t is sound only because visible() has already excluded negative positions.
            auto mark = [&](std::vector<uint8_t>& want, int x, int y) {
                if (visible(x, y)) want[size_t(y + v.top) * size_t(width()) + size_t(x + v.left)] = mode.stored;
            };
            gfxSetViewport(v.left, v.top, v.right, v.bottom, v.clip);
            for (const Run& r : runs) {
                SCOPED_TRACE(testing::Message() << mode.registry << ", " << v.what << ": " << r.what);
                std::vector<uint8_t> want(size_t(width()) * size_t(height()), 0);
                // The runs are level or upright, so one of the two loops has a single step and the
                // pair walks the line point by point. The minimum and maximum take care of
                // reversed ends.
                for (int x = std::min(r.x1, r.x2); x <= std::max(r.x1, r.x2); ++x)
                    for (int y = std::min(r.y1, r.y2); y <= std::max(r.y1, r.y2); ++y) mark(want, x, y);
                clearScreen();
                gfxLine(r.x1, r.y1, r.x2, r.y2, mode.colour);
                // Compared inside EXPECT_TRUE, so a failure names the case without printing two
                // vectors of 307200 bytes.
                EXPECT_TRUE(screen() == want);
            }
            for (const Run& r : boxes) {
                SCOPED_TRACE(testing::Message() << mode.registry << ", " << v.what << ": " << r.what);
                std::vector<uint8_t> want(size_t(width()) * size_t(height()), 0);
                // Each side is marked along its full length, and mark() drops what is not visible.
                // Corners are marked twice, and in a box one column wide both upright sides
                // coincide; neither changes the expected picture.
                for (int x = std::min(r.x1, r.x2); x <= std::max(r.x1, r.x2); ++x)
                    mark(want, x, r.y1), mark(want, x, r.y2);
                for (int y = std::min(r.y1, r.y2); y <= std::max(r.y1, r.y2); ++y)
                    mark(want, r.x1, y), mark(want, r.x2, y);
                clearScreen();
                gfxRectangle(r.x1, r.y1, r.x2, r.y2, mode.colour);
                EXPECT_TRUE(screen() == want);
            }
        }
        gfxResetViewport();
    }
}

// The driver reads the adapter's record in every operation, so a mode set behind its back
// (by any program) is the one it draws in, and text mode takes no pixels.
TEST_F(RunningDriver, DrawsInTheModeTheAdapterIsInWhoeverSetIt) {
    // Sets the mode without gfxInit(), so a size remembered from the earlier 640x480 mode would
    // cut the bar or put its rows at the wrong offsets.
    ASSERT_TRUE(dos::setVideoMode(dos::VideoMode::Svga1024x768x256));
    gfxBar(1000, 700, 2000, 2000, 1, 44);
    gfxPutPixel(3, 767, 45);
    // Columns 1000 to 1023 and rows 700 to 767 are what the larger screen leaves of the bar.
    EXPECT_EQ(count(44), 24L * 68);
    EXPECT_EQ(at(1023, 767), 44);
    EXPECT_EQ(gfxGetPixel(3, 767), 45);
    EXPECT_EQ(gfxMaxX(), 1023);
    ASSERT_TRUE(dos::setVideoMode(dos::VideoMode::Text80x25));
    gfxBar(0, 0, 639, 479, 1, 44);
    gfxLine(0, 0, 0, 479, 44);
    gfxPutPixel(0, 0, 44);
    EXPECT_EQ(gfxGetPixel(0, 0), 0);
    ASSERT_TRUE(dos::setVideoMode(dos::VideoMode::Vga640x480x16));
    gfxLine(0, 479, 639, 479, 39);
    // The colour mapping must follow the adapter's mode as well: 39 is stored as its 16-colour
    // equivalent although the driver was initialised for 256 colours.
    EXPECT_EQ(count(mapTo16(39)), 640);
}

// ---- Saved areas.

class SavedAreas : public RunningDriver {
protected:
    // Fills the screen directly with a pattern in which a shift by one column or one row changes
    // the byte, so an area put back slightly out of place is noticed.
    void SetUp() override {
        RunningDriver::SetUp();
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x) dos::frameBuffer()[long(y) * width() + x] = pattern(x, y);
    }
    // Wraps at 256: the pixel at (40, 50) is 120 + 350 = 470, stored as 214. Some pixels come out
    // as 0, so ink() can count fewer pixels than an area really has.
    static uint8_t pattern(int x, int y) { return uint8_t(x * 3 + y * 7); }
    // Whether the w x h pixels at (x, y) show the pattern of the screen at (fromX, fromY).
    bool showsPattern(int x, int y, int fromX, int fromY, int w, int h) {
        for (int dy = 0; dy < h; ++dy)
            for (int dx = 0; dx < w; ++dx)
                if (at(x + dx, y + dy) != pattern(fromX + dx, fromY + dy)) return false;
        return true;
    }
};

TEST_F(SavedAreas, SavedAreaIsAnXmsBlockThatPutsTheSamePixelsBackAnywhere) {
    uint16_t handle = gfxSaveArea(40, 50, 64, 74);
    ASSERT_NE(handle, 0);
    EXPECT_GT(xmsBlockSizeKb(handle), 0);
    std::vector<uint8_t> saved;
    for (int y = 50; y <= 74; ++y)
        for (int x = 40; x <= 64; ++x) saved.push_back(at(x, y));
    // Blanks the source first, so the second put has something to restore. The first put goes
    // elsewhere, which shows that an area is not used up by being put.
    gfxBar(40, 50, 64, 74, 1, 0);
    gfxPutArea(300, 200, handle);
    gfxPutArea(40, 50, handle);
    std::vector<uint8_t> back, moved;
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 25; ++x) back.push_back(at(40 + x, 50 + y)), moved.push_back(at(300 + x, 200 + y));
    EXPECT_EQ(back, saved);
    EXPECT_EQ(moved, saved);
    // Drawn one column too early, the area would put 214 here; the screen's own pattern at (299,
    // 200) is 249.
    EXPECT_NE(at(299, 200), saved[0]) << "nothing drawn beside it";
    gfxFreeArea(handle);
}

TEST_F(SavedAreas, LargeAreasStreamThroughTheStagingBufferIntact) {
    std::vector<uint8_t> before = screen();
    // The whole screen, with the corners given in reverse. Its 307200 bytes do not fit into one 64
    // KB segment, so the area has to be moved in pieces whose order and offsets must agree between
    // save and put.
    uint16_t handle = gfxSaveArea(639, 479, 0, 0);
    ASSERT_NE(handle, 0);
    clearScreen();
    gfxPutArea(0, 0, handle);
    EXPECT_EQ(screen(), before);
    gfxFreeArea(handle);
}

TEST_F(SavedAreas, AreasAreFreedEitherWayAndAPutAfterTheFreeDrawsNothing) {
    unsigned blocksBefore = liveBlocks();
    for (bool direct : {false, true}) {
        SCOPED_TRACE(direct ? "freed by XMS" : "freed by the driver");
        uint16_t handle = gfxSaveArea(0, 0, 24, 24);
        ASSERT_NE(handle, 0);
        EXPECT_EQ(liveBlocks(), blocksBefore + 1);
        if (direct) {
            // The block is freed without telling the driver, whose own knowledge of the handle is
            // then out of date. The put and the second free below must notice that the block is
            // gone.
            EXPECT_EQ(xmsFree(handle), 0);
        } else {
            gfxFreeArea(handle);
        }
        EXPECT_EQ(xmsBlockSizeKb(handle), 0);
        EXPECT_EQ(liveBlocks(), blocksBefore);
        std::vector<uint8_t> before = screen();
        gfxPutArea(300, 300, handle);
        gfxFreeArea(handle);
        EXPECT_EQ(screen(), before);
    }
}

TEST_F(SavedAreas, UnknownAndForeignHandlesAreLeftAlone) {
    uint16_t foreign = xmsAlloc(1);
    ASSERT_NE(foreign, 0);
    std::vector<uint8_t> before = screen();
    // 0 is the answer of a failed save, 999 and 0xFFFF were never handed out here, and the last is
    // a live block the driver did not make. Only the last could be harmed by a driver that trusts
    // the number alone.
    for (uint16_t handle : {uint16_t(0), uint16_t(999), uint16_t(0xFFFF), foreign}) {
        gfxPutArea(10, 10, handle);
        gfxFreeArea(handle);
    }
    EXPECT_EQ(screen(), before);
    EXPECT_GT(xmsBlockSizeKb(foreign), 0) << "a block the driver did not make is not freed";
}

TEST_F(SavedAreas, AreaCutByTheScreenEdgeComesBackWhereItWas) {
    uint16_t topLeft = gfxSaveArea(-300, -300, 9, 9); // -1 to -254 do not survive the encoding
    uint16_t bottomRight = gfxSaveArea(630, 470, 660, 500);
    ASSERT_NE(topLeft, 0);
    ASSERT_NE(bottomRight, 0);
    clearScreen();
    gfxPutArea(-300, -300, topLeft);
    gfxPutArea(630, 470, bottomRight);
    EXPECT_TRUE(showsPattern(0, 0, 0, 0, 10, 10));
    EXPECT_TRUE(showsPattern(630, 470, 630, 470, 10, 10));
    clearScreen();
    // The area spans -300 to 9, so its 10 x 10 visible pixels lie 300 columns and rows into it and
    // appear at (300, 300). The other area is cut at its far side, so its visible part begins at
    // its own corner and appears at (100, 100).
    gfxPutArea(0, 0, topLeft); // the part on the screen keeps its place within the area
    gfxPutArea(100, 100, bottomRight);
    EXPECT_TRUE(showsPattern(300, 300, 0, 0, 10, 10));
    EXPECT_TRUE(showsPattern(100, 100, 630, 470, 10, 10));
    // An upper limit and not an equality, because the pattern itself contains zeros.
    EXPECT_LE(ink().pixels, 2 * 10 * 10) << "nothing but the two parts";
    gfxFreeArea(topLeft);
    gfxFreeArea(bottomRight);
    uint16_t offScreen = gfxSaveArea(700, 10, 720, 30);
    // An area with no visible pixel still has a handle, so a caller can tell it from a refused
    // save; putting it draws nothing.
    ASSERT_NE(offScreen, 0);
    clearScreen();
    gfxPutArea(0, 0, offScreen);
    EXPECT_EQ(ink().pixels, 0);
    gfxFreeArea(offScreen);
}

TEST_F(SavedAreas, PutIsClippedByTheViewportAndTheScreen) {
    uint16_t handle = gfxSaveArea(0, 0, 49, 49);
    ASSERT_NE(handle, 0);
    clearScreen();
    gfxSetViewport(100, 100, 119, 119, 1);
    // The put is relative to the viewport: column 10 is screen column 110, so 10 of the 50 columns
    // and 20 of the 50 rows fit before the edges at 119.
    gfxPutArea(10, 0, handle);
    gfxResetViewport();
    EXPECT_TRUE(showsPattern(110, 100, 0, 0, 10, 20));
    Box b = ink();
    EXPECT_GE(b.left, 110);
    EXPECT_LE(b.right, 119);
    EXPECT_GE(b.top, 100);
    EXPECT_LE(b.bottom, 119);
    clearScreen();
    gfxPutArea(620, 460, handle);
    EXPECT_TRUE(showsPattern(620, 460, 0, 0, 20, 20));
    gfxFreeArea(handle);
}

// Handles travel as values, which carry only 0 to 32767 exactly: saving and freeing through
// every handle number the XMS manager could hand out must neither lose nor leak a block.
TEST_F(SavedAreas, HandlesSurviveTheMailboxThroughEveryHandleNumber) {
    unsigned blocks = liveBlocks();
    // More rounds than there are 16-bit numbers, so handles that simply count up would have to
    // wrap around within the loop. The size is asked with the handle as it came through the
    // mailbox, and ASSERT stops at the first wrong one.
    for (long i = 0; i < 0x10000 + 16; ++i) {
        uint16_t handle = gfxSaveArea(0, 0, 1, 1);
        ASSERT_GT(xmsBlockSizeKb(handle), 0) << "save " << i << " answered " << handle;
        gfxFreeArea(handle);
        ASSERT_EQ(liveBlocks(), blocks) << "save " << i << " answered " << handle;
    }
}

TEST_F(SavedAreas, SaveAnswers0WhenXmsRefuses) {
    std::vector<uint16_t> hog;
    // Takes the largest free block again and again, since free memory may be in several pieces.
    // The break ends the loop if a request is refused although memory remains, which would
    // otherwise repeat for ever.
    for (uint16_t kb = xmsLargestFreeKb(); kb > 0; kb = xmsLargestFreeKb()) {
        uint16_t h = xmsAlloc(kb);
        if (h == 0) break;
        hog.push_back(h);
    }
    unsigned blocks = liveBlocks();
    EXPECT_EQ(gfxSaveArea(0, 0, 24, 24), 0);
    // A refused save must not leave a block behind. Once the hogged memory is back, saving works
    // again without a new gfxInit().
    EXPECT_EQ(liveBlocks(), blocks);
    for (uint16_t h : hog) xmsFree(h);
    EXPECT_NE(gfxSaveArea(0, 0, 24, 24), 0);
}

// ---- The 16-colour mode.

TEST_F(RunningDriver, SixteenColourModeStoresColoursAbove15AsMapTo16) {
    registryAnswer = "640x480x16";
    ASSERT_EQ(gfxInit(), 1);
    ASSERT_EQ(gfxGetMode(), MODE_16_COLOURS);
    for (int c = 0; c < 256; ++c) {
        // Colour c is drawn in column c, and each operation has its own rows, so a wrong byte
        // points to both the colour and the operation.
        gfxPutPixel(c, 0, c);
        gfxBar(c, 2, c, 3, 1, c);
        gfxLine(c, 5, c, 6, c);
        gfxRectangle(c, 8, c, 9, c);
    }
    for (int c = 0; c < 256; ++c) {
        uint8_t expected = mapTo16(uint8_t(c));
        // gfxPutPixel leaves the screen alone for TRANSPARENT_COLOUR, so this column stays 0.
        // Bars, lines and rectangles have no such exception and store its mapped value.
        EXPECT_EQ(at(c, 0), c == TRANSPARENT_COLOUR ? 0 : expected) << c;
        EXPECT_EQ(at(c, 3), expected) << c;
        EXPECT_EQ(at(c, 6), expected) << c;
        EXPECT_EQ(at(c, 9), expected) << c;
    }
    clearScreen();
    gfxText(10, 100, "Title", 2 * 16 + 7, 6, 1); // a red ramp shade
    EXPECT_GT(count(mapTo16(39)), 0);
    EXPECT_EQ(count(39), 0);
}

TEST_F(RunningDriver, TwoHundredFiftySixColourModesStoreColoursAsSent) {
    for (int c = 0; c < 256; ++c) gfxBar(c, 0, c, 0, 1, c);
    for (int c = 0; c < 256; ++c) EXPECT_EQ(at(c, 0), c);
}

// ---- Text.

struct FaceShape {
    // Ties a requested size to the cell of the face that serves it. Sizes 0 and 1 share the small
    // face, 2 and 3 the large one.
    int size, ascent, height;
};
const FaceShape FACES[] = {{0, SMALL_ASCENT, SMALL_HEIGHT}, {1, SMALL_ASCENT, SMALL_HEIGHT},
                           {2, LARGE_ASCENT, LARGE_HEIGHT}, {3, LARGE_ASCENT, LARGE_HEIGHT}};

TEST_F(RunningDriver, TextStaysWithinItsWidthAndItsCellAboveAndBelowTheBaseline) {
    const char* texts[] = {"A", "Kernel Message", "Close", "Slider Test Program", "gjpqy|_", "\xC9\xCD\xBB\xDB"};
    for (const FaceShape& f : FACES)
        for (int font : {0, 6, 10})
            for (const char* t : texts) {
                SCOPED_TRACE(testing::Message() << "size " << f.size << " font " << font << " " << t);
                clearScreen();
                // y is the baseline, not the top of the text, so most of the ink lies above row
                // 100.
                int x = 50, y = 100;
                gfxText(x, y, t, 15, font, f.size);
                uint16_t w = gfxTextWidth(t, font, f.size);
                Box b = ink(y - 20, y + 20);
                ASSERT_GT(b.pixels, 0);
                EXPECT_EQ(b.pixels, ink().pixels) << "nothing beyond the text's rows";
                EXPECT_GE(b.left, x);
                EXPECT_LT(b.right, x + w);
                EXPECT_GE(b.top, y - f.ascent);
                EXPECT_LT(b.bottom, y - f.ascent + f.height);
                // Allows one average character width of space at the end. For a single character
                // the limit falls back to x itself; an empty text cannot be used here, as the
                // length divides.
                EXPECT_GE(b.right, x + w - w / int(std::strlen(t))) << "the last glyph ends near the width";
            }
}

// A clipping viewport cuts glyphs at the pixel: inside it the text is what it is unclipped,
// outside it nothing, whichever edge runs through the text.
TEST_F(RunningDriver, TextCutByAClippingViewportKeepsExactlyItsPixelsInside) {
    struct Cut {
        const char* edge;
        int left, top, right, bottom;
    };
    // The text is long enough that its start lies more than 254 pixels left of a cut through
    // it: nearer offsets cannot be sent.
    const char* text = "Wg|jWg|jWg|jWg|jWg|jWg|jWg|jWg|jWg|jWg|jWg|jWg|jWg|jWg|jWg|jWg|jWg|jWg|jWg|jWg|jWg|jWg|jWg|j";
    const Cut cuts[] = {{"left", 290, 50, 639, 150},  {"right", 10, 50, 215, 150}, {"top", 10, 97, 639, 150},
                        {"bottom", 10, 50, 639, 101}, {"all four", 290, 97, 297, 101}};
    for (int size : {1, 2}) {
        clearScreen();
        gfxText(20, 100, text, 14, 6, size);
        const std::vector<uint8_t> whole = screen();
        for (const Cut& c : cuts) {
            SCOPED_TRACE(testing::Message() << "size " << size << ", " << c.edge);
            std::vector<uint8_t> want(whole.size(), 0);
            for (int y = c.top; y <= c.bottom; ++y)
                for (int x = c.left; x <= c.right; ++x) want[size_t(y * width() + x)] = whole[size_t(y * width() + x)];
            // Guards against an empty comparison: if the cut fell beside the text, a driver that
            // draws nothing would pass.
            ASSERT_GT(std::count(want.begin(), want.end(), 14), 0) << "the cut keeps some of the text";
            clearScreen();
            gfxSetViewport(c.left, c.top, c.right, c.bottom, 1);
            // Taking the viewport's origin off puts the text on the same screen pixels as the
            // unclipped one. For the left cut, x becomes 20 - 290 = -270, which the encoding can
            // still carry.
            gfxText(20 - c.left, 100 - c.top, text, 14, 6, size);
            gfxResetViewport();
            EXPECT_TRUE(screen() == want);
        }
    }
}

TEST_F(RunningDriver, GlyphsSitOnTheBaselineAndDescendersGoBelowIt) {
    for (const FaceShape& f : FACES) {
        SCOPED_TRACE(f.size);
        const int raise = f.size <= 1 ? SMALL_RAISE : 0;
        clearScreen();
        gfxText(20, 50, "H", 15, 6, f.size);
        Box h = ink();
        // The baseline row itself stays free under a capital: with y = 50 the H ends on row 49 in
        // the large face and on 48 in the small one, while the p reaches at least 51 and 50.
        EXPECT_EQ(h.bottom, 49 - raise);
        EXPECT_GE(h.top, 50 - f.ascent);
        EXPECT_LE(h.top, 50 - f.ascent + 4) << "capitals fill most of the ascent, accents the rest";
        clearScreen();
        gfxText(20, 50, "p", 15, 6, f.size);
        EXPECT_GE(ink().bottom, 51 - raise);
    }
    // Proportional: each character takes its own room, and a text the sum of them.
    for (int size : {1, 2}) {
        EXPECT_LT(gfxTextWidth("iiii", 6, size), gfxTextWidth("MMMM", 6, size)) << size;
        int sum = 0;
        for (const char* c : {"K", "e", "r", "n", "e", "l", " ", "M", "e", "s", "s", "a", "g", "e"}) sum += gfxTextWidth(c, 6, size);
        // Equal to the sum of the single widths, so callers may measure a text in pieces: nothing
        // is added or taken away between two characters.
        EXPECT_EQ(gfxTextWidth("Kernel Message", 6, size), sum) << size;
    }
}

TEST_F(RunningDriver, EveryPrintableCharacterOfCodePage437HasAGlyph) {
    for (int size : {1, 2})
        for (int c = 32; c <= 254; ++c) {
            char text[2] = {char(c), 0};
            EXPECT_GT(gfxTextWidth(text, 6, size), 0) << c;
            // A space has a width but no pixels, so it is only measured.
            if (c == ' ') continue;
            gfxText(20, 50, text, 15, 6, size);
            EXPECT_GT(ink(30, 70).pixels, 0) << "character " << c << " size " << size;
            // Wipes the patch the glyph was drawn in, so the next character cannot pass on the ink
            // of the one before.
            gfxBar(0, 30, 100, 70, 1, 0);
        }
}

// ---- The two text rules.

TEST(TextRule, ChoosesTheOlderLayoutOnlyWhenItAloneMakesSense) {
    using graph::TextTail;
    using morvel::TextRule;
    // The same bytes of a request read under both layouts. In "3.09 title" the 3.11 reading gives
    // colour 14 * 255 = 3570, out of range, while the 3.09 reading gives 14, 6, 1, so the older
    // rule wins. When both readings make sense, or neither does, PastZero is chosen. The "limits"
    // case shows that 255, 10 and 10 are still accepted.
    struct RuleCase {
        const char* name;
        TextTail as311, as309;
        bool withColour;
        TextRule expected;
    };
    const RuleCase cases[] = {
        {"3.11 title", {14, 6, 1}, {0, 14 * 255, 6 * 255}, true, TextRule::PastZero},
        {"3.09 title", {14 * 255, 6 * 255, 255 + 3}, {14, 6, 1}, true, TextRule::OnZero},
        {"3.09 width", {0, 6 * 255, 255 + 9}, {0, 6, 1}, false, TextRule::OnZero},
        {"3.11 width", {0, 6, 2}, {0, 0, 6 * 255}, false, TextRule::PastZero},
        {"both senseless", {0, 1530, 256}, {0, 900, 300}, true, TextRule::PastZero},
        {"both sensible", {7, 6, 1}, {0, 7, 0}, true, TextRule::PastZero},
        {"colour out of range", {300, 6, 1}, {1, 6, 1}, true, TextRule::OnZero},
        {"size out of range", {15, 6, 11}, {15, 6, 1}, true, TextRule::OnZero},
        {"limits", {255, 10, 10}, {0, 0, 0}, true, TextRule::PastZero},
    };
    for (const RuleCase& c : cases)
        EXPECT_EQ(graph::chooseTextRule(c.as311, c.as309, c.withColour), c.expected) << c.name;
}

TEST_F(RunningDriver, TextAndWidthAreRightFromProgramsOfEitherTextRule) {
    struct LayoutCase {
        const char* text;
        int colour, font, size;
    };
    const LayoutCase cases[] = {{"Slider Test Program", 5 * 16 + 14, 6, 1},
                                {"CheckBox Dizo20 Example", 5 * 16 + 4, 6, 1},
                                {"Close", 0, 6, 2},
                                {"Value: 42", 15, 0, 1},
                                {"x", 254, 6, 0},
                                {"", 15, 6, 1}};
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.text);
        clearScreen();
        gfxText(30, 60, c.text, c.colour, c.font, c.size);
        // The reference is drawn by the default rule over the direct route; what the older rule
        // draws must match it pixel for pixel and measure the same.
        std::vector<uint8_t> reference = screen();
        uint16_t width311 = gfxTextWidth(c.text, c.font, c.size);
        // The rule must be recognised from the request alone, whether the interrupt reaches the
        // driver directly or through kernel(), which forwards the mailbox as it is.
        for (GraphicsRoute route : {GraphicsRoute::ViaKernel, GraphicsRoute::Direct}) {
            useGraphicsRoute(route);
            useTextRule(TextRule::OnZero);
            clearScreen();
            gfxText(30, 60, c.text, c.colour, c.font, c.size);
            uint16_t width309 = gfxTextWidth(c.text, c.font, c.size);
            useTextRule(TextRule::PastZero);
            EXPECT_EQ(screen(), reference);
            EXPECT_EQ(width309, width311);
        }
        useGraphicsRoute(GraphicsRoute::Direct);
    }
}

// ---- Numbers the driver does not serve.

TEST_F(RunningDriver, UnservedOperationsChangeNothing) {
    gfxBar(10, 10, 50, 50, 1, 9);
    std::vector<uint8_t> before = screen();
    dos::DacEntry dac = dos::dacEntry(9);
    for (int op : {10, 14, 17, 18, 23, 24, 25, 26, 220, 221, 222, 0, 99, 233, 254}) {
        SCOPED_TRACE(op);
        auto* raw = reinterpret_cast<uint8_t*>(currentMailbox());
        // Fills the mailbox with a known pattern, so a byte the driver stores shows in the
        // comparison. Cursor, code and target are set afterwards, as the fill overwrites them too.
        for (size_t i = 0; i < sizeof(Mailbox); ++i) raw[i] = uint8_t(i * 5 + 1);
        currentMailbox()->cursor = 9;
        currentMailbox()->code = uint8_t(op);
        currentMailbox()->target = VEC_GRAPHICS;
        std::vector<uint8_t> mailbox(raw, raw + sizeof(Mailbox));
        // Raised directly, without the client library, so nothing but the handler can alter the
        // mailbox between the two copies.
        dos::interrupt(VEC_GRAPHICS);
        EXPECT_EQ(std::vector<uint8_t>(raw, raw + sizeof(Mailbox)), mailbox);
        EXPECT_EQ(screen(), before);
        EXPECT_EQ(dos::dacEntry(9).red, dac.red);
    }
    EXPECT_EQ(programs().residentImages(), 1u);
}

} // namespace

namespace {

// ---- The record of changed rows: every drawing operation marks exactly the rows it may have
// stored into, inside the clip, in the adapter's record that the screen reads.

struct Rows {
    // Inclusive at both ends. An operation that stores nothing is written as {480, -1} in the
    // table, the value markedRows() gives on a screen of 480 rows.
    int top, bottom; // top > bottom: none
};

// Gives only the first and last marked row. Gaps between them do not show here; markedCount() is
// there to find those.
Rows markedRows() {
    const dos::ModeInformation& m = dos::modeInformation();
    Rows r{m.height, -1};
    for (int y = 0; y < m.height; ++y)
        if (m.changedRows[y] != 0) r.top = std::min(r.top, y), r.bottom = std::max(r.bottom, y);
    return r;
}

long markedCount() {
    const dos::ModeInformation& m = dos::modeInformation();
    return long(std::count_if(m.changedRows, m.changedRows + m.height, [](uint8_t b) { return b != 0; }));
}

// Clears the adapter's own marks, not a copy, so the next operation starts from none.
void forgetMarks() {
    const dos::ModeInformation& m = dos::modeInformation();
    std::memset(m.changedRows, 0, size_t(m.height));
}

TEST_F(SavedAreas, EachDrawingOperationMarksTheRowsItStoresIntoInsideTheClip) {
    const uint16_t area = gfxSaveArea(40, 50, 64, 61); // 25 x 12
    ASSERT_NE(area, 0);
    struct Case {
        // The drawing is held as a function so that it runs inside the loop, after the marks have
        // been cleared, and not while the table is built.
        const char* what;
        std::function<void()> draw;
        Rows rows;
    };
    // Text marks the rows of its cell, whether or not a glyph has ink in each. Small text at y =
    // 100 marks 88 to 100; large text at y = 3 begins at -9 and marks 0 to 5. In the last case the
    // baseline is screen row 138, the cell 126 to 138, and the viewport leaves 130 to 133.
    const Case cases[] = {
        {"bar", [] { gfxBar(30, 47, 10, 20, 1, 39); }, {20, 47}},
        {"bar cut at the bottom", [] { gfxBar(10, 470, 19, 600, 1, 39); }, {470, 479}},
        {"bar cut at the top", [] { gfxBar(10, -30000, 19, 9, 1, 39); }, {0, 9}},
        {"bar off the screen", [] { gfxBar(700, 10, 720, 30, 1, 39); }, {480, -1}},
        {"level line", [] { gfxLine(300, 33, 3, 33, 39); }, {33, 33}},
        {"upright line", [] { gfxLine(50, 200, 50, 5, 39); }, {5, 200}},
        {"sloping line", [] { gfxLine(200, 60, 5, 7, 39); }, {7, 60}},
        {"sloping line cut at the top", [] { gfxLine(100, -300, 130, 40, 39); }, {0, 40}},
        {"rectangle", [] { gfxRectangle(10, 28, 300, 20, 39); }, {20, 28}},
        {"rectangle cut at the right", [] { gfxRectangle(600, 100, 900, 111, 39); }, {100, 111}},
        {"pixel", [] { gfxPutPixel(7, 11, 39); }, {11, 11}},
        {"pixel off the screen", [] { gfxPutPixel(700, 11, 39); }, {480, -1}},
        {"text", [] { gfxText(20, 100, "Edge", 39, 6, 1); }, {100 - SMALL_ASCENT, 100 - SMALL_ASCENT + SMALL_HEIGHT - 1}},
        {"text cut at the top", [] { gfxText(20, 3, "Edge", 39, 6, 2); }, {0, 3 - LARGE_ASCENT + LARGE_HEIGHT - 1}},
        {"saved area put back", [area] { gfxPutArea(300, 200, area); }, {200, 211}},
        {"saved area cut at the bottom", [area] { gfxPutArea(300, 473, area); }, {473, 479}},
        {"bar in a clipping viewport",
         [] {
             gfxSetViewport(100, 130, 199, 149, 1);
             gfxBar(-300, -300, 500, 500, 1, 39);
             // Reset within the case, so the origin and clip do not reach the cases after it. The
             // reset must not mark rows either, as the marks are read only afterwards.
             gfxResetViewport();
         },
         {130, 149}},
        {"text in a clipping viewport",
         [] {
             gfxSetViewport(100, 130, 199, 133, 1);
             gfxText(0, 8, "Edge", 39, 6, 1);
             gfxResetViewport();
         },
         {130, 133}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> before = screen();
        forgetMarks();
        c.draw();
        const Rows marked = markedRows();
        EXPECT_EQ(marked.top, c.rows.top);
        EXPECT_EQ(marked.bottom, c.rows.bottom);
        // With the ends already checked, the count shows that no row between them was left out.
        // For {480, -1} the sum is negative and becomes 0.
        EXPECT_EQ(markedCount(), std::max(0, c.rows.bottom - c.rows.top + 1)) << "every row between them";
        const std::vector<uint8_t> after = screen();
        for (int y = 0; y < height(); ++y) {
            const long first = long(y) * width();
            // Checks one direction only: a changed row must be marked, but a marked row need not
            // have changed, since the screen is not cleared between cases and a drawing may store
            // what is already there.
            if (!std::equal(before.begin() + first, before.begin() + first + width(), after.begin() + first)) {
                EXPECT_NE(dos::modeInformation().changedRows[y], 0) << "row " << y << " changed unmarked";
            }
        }
    }
    // Reading a pixel, saving an area and freeing areas store nothing on the screen, so from a
    // cleared record they must leave it empty.
    forgetMarks();
    gfxGetPixel(10, 10);
    const uint16_t copy = gfxSaveArea(0, 0, 20, 20);
    gfxFreeArea(copy);
    gfxFreeArea(area);
    EXPECT_EQ(markedCount(), 0) << "reading the screen changes nothing";
}

} // namespace
