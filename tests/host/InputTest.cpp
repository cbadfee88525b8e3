// The input hub: the script falls on the mouse reads and runs forward while a program waits
// for a key; display button changes are never lost or left held; and the real `morvel` runs
// headless, deterministically, with screenshots that keep the palette indices, and ends with
// the exit statuses it promises.
#include "host/machine/Input.h"
#include "tests/Picture.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>
#include <chrono>
#include <vector>

#include "host/machine/Clock.h"
#include "host/machine/Console.h"
#include "host/machine/Machine.h"
#include "host/machine/MouseDriver.h"
#include "platform/Console.h"
#include "platform/Files.h"
#include "platform/Interrupts.h"
#include "platform/Mouse.h"
#include "platform/Process.h"
#include "platform/Video.h"
#include "tests/host/MachineFixture.h"
#include "tests/programs/DriverScene.h"
#include "tests/programs/MarkerScene.h"
#include "tests/programs/ProbeEvents.h"

namespace fs = std::filesystem;

namespace {

constexpr uint8_t ESC = 27;

struct MouseState {
    uint16_t buttons;
    int16_t x, y;
};

void mouseReset() {
    dos::Registers regs; // AX = 0
    dos::interrupt(dos::VEC_MOUSE, regs);
}

MouseState mouseRead() {
    dos::Registers regs;
    regs.ax = uint16_t(host::MouseDriver::Function::ReadState);
    dos::interrupt(dos::VEC_MOUSE, regs);
    return {regs.bx, int16_t(regs.cx), int16_t(regs.dx)};
}

// A fresh directory for a test's files, removed afterwards.
class TempDir {
public:
    TempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = fs::temp_directory_path() /
                ("morvel-input-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    fs::path operator/(const std::string& name) const { return path_ / name; }
    operator const fs::path&() const { return path_; }

private:
    fs::path path_;
};

using testing_support::readFile;
using testing_support::writeFile;

// ---- The hub in the machine.

class HeadlessInput : public MachineTest {
protected:
    void useScript(const std::string& text) {
        host::Script script;
        std::string error;
        ASSERT_TRUE(host::Script::parse(text, "t.scr", script, error)) << error;
        machine->input().setScript(std::move(script));
    }
};

TEST_F(HeadlessInput, ScriptMovesFallOnTheMouseReadsAndEachReadTakesAMillisecond) {
    ASSERT_TRUE(dos::setVideoMode(dos::VideoMode::Svga640x480x256));
    mouseReset();
    useScript("move 10 20\nwait 3\nmove 30 40\n");
    const uint64_t start = machine->clock().milliseconds();
    for (int read = 1; read <= 3; ++read) EXPECT_EQ(mouseRead().x, 10) << "read " << read;
    EXPECT_EQ(mouseRead().y, 40);
    EXPECT_EQ(machine->clock().milliseconds() - start, 4u);
    EXPECT_EQ(machine->input().polls(), 4u);
}

TEST_F(HeadlessInput, KeyTestsBetweenMouseReadsDoNotCountAsReads) {
    useScript("wait 2\nkey x\n");
    mouseRead();
    EXPECT_FALSE(dos::keyWaiting());
    mouseRead();
    EXPECT_TRUE(dos::keyWaiting());
    EXPECT_EQ(dos::readKey(), 'x');
}

TEST_F(HeadlessInput, KeyWaitRunsTheScriptForwardUntilAKeyComes) {
    ASSERT_TRUE(dos::setVideoMode(dos::VideoMode::Svga640x480x256));
    mouseReset();
    useScript("wait 500\nmove 5 6\nwait 100\nkey alt+x\nwait 10\n");
    EXPECT_EQ(dos::readKey(), 0);
    EXPECT_EQ(dos::readKey(), 45);
    EXPECT_EQ(mouseRead().x, 5);
    EXPECT_FALSE(machine->input().script()->finished());
}

TEST_F(HeadlessInput, KeyWaitReadsEscOnceTheScriptIsOver) {
    useScript("type ok\n");
    EXPECT_EQ(dos::readKey(), 'o');
    EXPECT_EQ(dos::readKey(), 'k');
    EXPECT_EQ(dos::readKey(), ESC);
}

TEST_F(HeadlessInput, ShotInTextModeIsReportedAndTheRunGoesOn) {
    TempDir dir;
    const fs::path picture = dir / "text.png";
    const fs::path screen = dir / "screen.txt";
    useScript("shot " + picture.string() + "\ntext " + screen.string() + "\nkey q\n");
    dos::consolePrint("hello from the console\n");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(dos::readKey(), 'q');
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("t.scr:1: shot " + picture.string() + ": the screen is in text mode"), std::string::npos)
        << errors;
    EXPECT_FALSE(fs::exists(picture));
    EXPECT_EQ(readFile(screen), machine->console().screenText());
    EXPECT_EQ(readFile(screen).substr(0, 23), "hello from the console\n");
}

// ---- With a window: a display of our own that hands out queued events.

class FakeWindow : public host::Display {
public:
    struct Event {
        enum Kind { Move, Button, Key } kind;
        int x = 0, y = 0;
        host::MouseButton button = host::MouseButton::Left;
        bool down = false;
    };
    std::vector<Event> pending;
    int started = 0, ended = 0, presents = 0, draws = 0;
    std::vector<uint8_t> lastFrame;
    std::vector<uint8_t> offered; // the rows offered at the last present; empty: all of them
    // A window whose waits end on its input: each wait first runs onWait, and ends at once when
    // something is pending.
    bool wakes = false;
    int waits = 0;
    std::function<void()> onWait;

    void graphicsStarted(int, int) override { ++started; }
    void graphicsEnded() override { ++ended; }
    // Like the real window it takes only the rows it is offered into the frame it shows.
    bool present(const uint8_t* pixels, int width, int height, const dos::DacEntry*,
                 const uint8_t* changedRows) override {
        ++presents;
        const size_t size = size_t(width) * size_t(height);
        std::vector<uint8_t> frame = lastFrame;
        if (frame.size() != size || changedRows == nullptr) {
            frame.assign(pixels, pixels + size);
        } else {
            for (int y = 0; y < height; ++y)
                if (changedRows[y] != 0)
                    std::copy_n(pixels + size_t(y) * size_t(width), width, frame.begin() + long(y) * width);
        }
        offered.assign(changedRows == nullptr ? size_t(0) : size_t(height), 0);
        if (changedRows != nullptr) std::copy_n(changedRows, height, offered.begin());
        if (frame == lastFrame) return false;
        ++draws;
        lastFrame = std::move(frame);
        return true;
    }
    bool wakesOnInput() const override { return wakes; }
    std::vector<std::chrono::steady_clock::duration> waitLengths; // from its start to `until`
    bool waitForInput(std::chrono::steady_clock::time_point until) override {
        if (!wakes) return false;
        ++waits;
        waitLengths.push_back(until - std::chrono::steady_clock::now());
        if (onWait) onWait();
        if (!pending.empty()) return true;
        std::this_thread::sleep_until(until);
        return false;
    }
    void pump(host::InputSink& sink) override {
        for (const Event& e : pending) {
            if (e.kind == Event::Move) sink.pointerMoved(e.x, e.y);
            if (e.kind == Event::Button) sink.buttonChanged(e.button, e.down);
            if (e.kind == Event::Key) sink.keyByte(uint8_t(e.x));
        }
        pending.clear();
    }
    bool isHeadless() const override { return false; }
};

class WindowInput : public ::testing::Test {
protected:
    void SetUp() override {
        host::MachineOptions o;
        o.driveRoot = MORVEL_TEST_DRIVE;
        o.terminal = false;
        auto display = std::make_unique<FakeWindow>();
        window = display.get();
        machine = std::make_unique<host::Machine>(o, std::move(display));
    }
    void TearDown() override { machine.reset(); }

    void press(host::MouseButton b, bool down) {
        FakeWindow::Event e{FakeWindow::Event::Button};
        e.button = b;
        e.down = down;
        window->pending.push_back(e);
    }

    std::unique_ptr<host::Machine> machine;
    FakeWindow* window = nullptr;
};

TEST_F(WindowInput, WindowOpensAtTheFirstGraphicsModeAndClosesInText) {
    EXPECT_EQ(window->started, 0);
    ASSERT_TRUE(dos::setVideoMode(dos::VideoMode::Svga640x480x256));
    EXPECT_EQ(window->started, 1);
    EXPECT_GE(window->presents, 1);
    ASSERT_TRUE(dos::setVideoMode(dos::VideoMode::Text80x25));
    ASSERT_TRUE(dos::setVideoMode(dos::VideoMode::Text80x25));
    EXPECT_EQ(window->ended, 1);
}

TEST_F(WindowInput, PressAndReleaseInOnePumpAreBothSeen) {
    press(host::MouseButton::Left, true);
    press(host::MouseButton::Left, false);
    press(host::MouseButton::Right, true);
    ASSERT_TRUE(dos::setVideoMode(dos::VideoMode::Svga640x480x256)); // presents and pumps
    EXPECT_EQ(mouseRead().buttons, 3);
    // A tap stays down long enough for a program that asks for the button in its own slice.
    for (uint32_t read = 2; read <= host::Input::MIN_PRESS_READS; ++read) EXPECT_EQ(mouseRead().buttons, 3) << read;
    EXPECT_EQ(mouseRead().buttons, 2);
    EXPECT_EQ(mouseRead().buttons, 2);
}

TEST_F(WindowInput, ReleaseOfAPressHeldLongerComesAtOnce) {
    press(host::MouseButton::Left, true);
    ASSERT_TRUE(dos::setVideoMode(dos::VideoMode::Svga640x480x256));
    for (uint32_t read = 1; read <= host::Input::MIN_PRESS_READS; ++read) EXPECT_EQ(mouseRead().buttons, 1);
    press(host::MouseButton::Left, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // past the frame: the next read pumps
    EXPECT_EQ(mouseRead().buttons, 0);
}

TEST_F(WindowInput, ClosingTheWindowReleasesHeldButtons) {
    press(host::MouseButton::Left, true);
    press(host::MouseButton::Right, true);
    ASSERT_TRUE(dos::setVideoMode(dos::VideoMode::Svga640x480x256));
    EXPECT_EQ(mouseRead().buttons, 3);
    ASSERT_TRUE(dos::setVideoMode(dos::VideoMode::Text80x25));
    EXPECT_EQ(mouseRead().buttons, 0);
}

TEST_F(WindowInput, PointerAndKeysFromTheWindowReachTheProgram) {
    FakeWindow::Event move{FakeWindow::Event::Move};
    move.x = 100;
    move.y = 50;
    FakeWindow::Event key{FakeWindow::Event::Key};
    key.x = 'w';
    ASSERT_TRUE(dos::setVideoMode(dos::VideoMode::Svga640x480x256));
    mouseReset();
    window->pending = {move, key};
    ASSERT_TRUE(dos::setVideoMode(dos::VideoMode::Svga640x480x256)); // presents and pumps again
    MouseState s = mouseRead();
    EXPECT_EQ(s.x, 100);
    EXPECT_EQ(s.y, 50);
    EXPECT_EQ(dos::readKey(), 'w');
}

// ---- The real `morvel`.

struct Outcome {
    int status = -1;
    std::string errors;
};

Outcome runMorvel(const std::vector<std::string>& args, const fs::path& dir, const std::string& environment = "") {
    Outcome run;
    run.status = testing_support::runMorvel(args, dir, environment);
    run.errors = readFile(dir / "stderr.txt");
    return run;
}

using testing_support::Picture;
using testing_support::readPng;

class MorvelRun : public ::testing::Test {
protected:
    // A copy of the test drive: one morvel at a time runs on a drive.
    std::string drive() {
        const fs::path copy = dir / "drive";
        if (!fs::exists(copy)) fs::copy(MORVEL_TEST_DRIVE, copy, fs::copy_options::recursive);
        return copy.string();
    }
    Outcome headless(const std::string& script, const std::vector<std::string>& more = {}) {
        writeFile(dir / "input.scr", script);
        std::vector<std::string> args = {"--headless", "--drive", drive(), "--script", (dir / "input.scr").string()};
        args.insert(args.end(), more.begin(), more.end());
        args.insert(args.end(), {"run", "C:\\INPUT\\MARKER.EXE"});
        return runMorvel(args, dir);
    }

    TempDir dir;
};

TEST_F(MorvelRun, SameScriptGivesTheSamePictureWithThePaletteIndices) {
    const std::string shots[] = {(dir / "first.png").string(), (dir / "second.png").string()};
    for (const std::string& shot : shots) {
        Outcome run = headless("move 320 240\nwait 5\nclick 150 120\nmove 400 300\nwait 5\nshot " + shot + "\nkey esc\n");
        ASSERT_EQ(run.status, 0) << run.errors;
    }
    const std::string first = readFile(shots[0]);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, readFile(shots[1]));

    Picture p;
    ASSERT_TRUE(readPng(shots[0], p));
    EXPECT_EQ(p.width, 640);
    EXPECT_EQ(p.height, 480);
    EXPECT_EQ(p.bitDepth, 8);
    EXPECT_EQ(p.colourType, PNG_COLOR_TYPE_PALETTE);
    ASSERT_EQ(p.palette.size(), 256u);
    EXPECT_EQ(p.at(150, 120), marker::LEFT_STAMP);
    EXPECT_EQ(p.at(149, 121), marker::LEFT_STAMP);
    EXPECT_EQ(p.at(152, 120), marker::RED);
    EXPECT_EQ(p.at(400, 300), marker::MARKER);
    EXPECT_EQ(p.at(402, 302), marker::MARKER);
    EXPECT_EQ(p.at(403, 300), marker::GREEN);
    EXPECT_EQ(p.at(320, 240), marker::GREEN); // where the marker was, the scene again
    EXPECT_EQ(p.at(5, 5), marker::BACKGROUND);
    EXPECT_EQ(p.at(30, 420), marker::BLUE);
    const png_color red = p.palette[marker::RED], yellow = p.palette[marker::MARKER];
    EXPECT_EQ((std::vector<int>{red.red, red.green, red.blue}), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ((std::vector<int>{yellow.red, yellow.green, yellow.blue}), (std::vector<int>{255, 255, 0}));
    const png_color grey = p.palette[7]; // the standard colour 7 of the default DAC, 42 of 63
    EXPECT_EQ(grey.red, 42 * 255 / 63);
}

TEST_F(MorvelRun, RunThatNeverShutsDownEndsAtThePollLimitWithStatusThree) {
    Outcome run = headless("move 10 10\n", {"--timeout-polls", "300"});
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.errors.find("no shutdown after 300 input polls"), std::string::npos) << run.errors;
}

TEST_F(MorvelRun, ScriptErrorStopsTheRunBeforeAnythingBoots) {
    const fs::path trace = dir / "trace.txt";
    Outcome run = headless("move 1 1\njump 3\n", {"--trace", trace.string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find((dir / "input.scr").string() + ":2: unknown command 'jump'"), std::string::npos)
        << run.errors;
    EXPECT_FALSE(fs::exists(trace));
}

TEST_F(MorvelRun, WithoutADisplayServerAGraphicsProgramNamesHeadless) {
    const std::string noServer = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11";
    Outcome run = runMorvel({"--drive", drive(), "run", "C:\\INPUT\\MARKER.EXE"}, dir, noServer);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find("--headless"), std::string::npos) << run.errors;
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
}

TEST_F(MorvelRun, TextProgramRunsWithoutAnyDisplay) {
    const std::string noServer = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11";
    Outcome run = runMorvel({"--drive", drive(), "run", "C:\\PROBES\\EXIT.EXE"}, dir, noServer);
    EXPECT_EQ(run.status, probe::EXIT_STATUS) << run.errors;
}

TEST_F(MorvelRun, BadOptionValuesAreRefused) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--speed", "0"}, {"--speed", "fast"}, {"--timeout-polls", "0"}, {"--timeout-polls"}, {"--script"}}) {
        Outcome run = runMorvel(args, dir);
        EXPECT_EQ(run.status, 2) << args[0];
        EXPECT_NE(run.errors.find(args[0]), std::string::npos) << run.errors;
    }
}

} // namespace

namespace {

// Mouse reads until the machine's poll has waited `waits` times in all; false when it never
// does. A fast reader goes idle within a frame, however slow the machine.
bool readUntilWaited(const FakeWindow& window, int waits) {
    for (int read = 0; read < 100'000; ++read) {
        if (window.waits >= waits) return true;
        mouseRead();
    }
    return window.waits >= waits;
}

TEST_F(WindowInput, IdleProgramIsShownItsPictureThenWokenByAPointerMove) {
    window->wakes = true;
    ASSERT_TRUE(dos::setVideoMode(dos::VideoMode::Svga640x480x256));
    mouseReset();
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the screen changed over a frame ago
    mouseRead();
    dos::frameBuffer()[7] = 33; // drawn just before the program goes idle
    std::vector<uint8_t> shownAtWait;
    window->onWait = [&] {
        if (window->waits != 1) return;
        shownAtWait = window->lastFrame;
        FakeWindow::Event move{FakeWindow::Event::Move};
        move.x = 321;
        move.y = 123;
        window->pending.push_back(move);
    };
    ASSERT_TRUE(readUntilWaited(*window, 1)) << "an idle program's polls never waited";
    ASSERT_GT(shownAtWait.size(), 7u);
    EXPECT_EQ(shownAtWait[7], 33) << "the program's picture is shown before it waits";
    // The poll that waited has pumped the move: the program answers it at once, in this frame.
    MouseState s = mouseRead();
    EXPECT_EQ(s.x, 321);
    EXPECT_EQ(s.y, 123);
    EXPECT_EQ(window->waits, 1) << "the woken program gets its polls to answer the move";
}

TEST_F(WindowInput, PictureDrawnWithinAFrameOfTheLastIsShownAFrameLaterNotLost) {
    window->wakes = true;
    ASSERT_TRUE(dos::setVideoMode(dos::VideoMode::Svga640x480x256));
    dos::frameBuffer()[3] = 1;
    window->onWait = [&] {
        if (window->waits != 1) return;
        FakeWindow::Event key{FakeWindow::Event::Key};
        key.x = 'k';
        window->pending.push_back(key);
    };
    ASSERT_TRUE(readUntilWaited(*window, 1));
    const int drawsBefore = window->draws;
    // Woken at once, the program draws again and goes idle before a frame has passed: the
    // screen does not change yet, but the next wait ends when it may.
    dos::frameBuffer()[3] = 2;
    ASSERT_TRUE(readUntilWaited(*window, 3));
    ASSERT_GT(window->lastFrame.size(), 3u);
    EXPECT_EQ(window->lastFrame[3], 2);
    EXPECT_EQ(window->draws, drawsBefore + 1);
    EXPECT_EQ(dos::readKey(), 'k');
}

TEST_F(WindowInput, WindowThatCannotWakeThePollIsPumpedAfterTheIdleSleep) {
    ASSERT_TRUE(dos::setVideoMode(dos::VideoMode::Svga640x480x256));
    mouseReset();
    FakeWindow::Event move{FakeWindow::Event::Move};
    move.x = 55;
    move.y = 66;
    window->pending.push_back(move);
    // Within a frame of the mode's start nothing is pumped; the idle poll sleeps out the frame,
    // and the new one pumps the move.
    MouseState s{};
    for (int read = 0; read < 100'000 && s.x != 55; ++read) s = mouseRead();
    EXPECT_EQ(s.x, 55);
    EXPECT_EQ(s.y, 66);
}

TEST_F(WindowInput, SixteenColourModeShowsOnlyTheLowFourBitsOfAPixel) {
    ASSERT_TRUE(dos::setVideoMode(dos::VideoMode::Vga640x480x16));
    dos::frameBuffer()[0] = 0x1F;
    dos::frameBuffer()[1] = 0x07;
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // past the current frame
    mouseRead();
    ASSERT_GE(window->lastFrame.size(), 2u);
    EXPECT_EQ(window->lastFrame[0], 0x0F);
    EXPECT_EQ(window->lastFrame[1], 0x07);
    EXPECT_EQ(dos::frameBuffer()[0], 0x1F) << "the frame buffer itself is left alone";
}

} // namespace

namespace {

TEST_F(WindowInput, ADelayShowsWhatWasDrawnBeforeIt) {
    ASSERT_TRUE(dos::setVideoMode(dos::VideoMode::Svga640x480x256));
    dos::frameBuffer()[5] = 42;
    dos::delayMs(1);
    ASSERT_GT(window->lastFrame.size(), 5u);
    EXPECT_EQ(window->lastFrame[5], 42);
}

} // namespace

namespace {

// The driver draws the scene program's requests; the picture must come out the same every
// time and match the reference kept with the tests (MORVEL_UPDATE_REFERENCES=1 rewrites it).
TEST_F(MorvelRun, SceneDrawnThroughTheDriverMatchesItsReferencePicture) {
    const fs::path drive = dir / "drive";
    fs::create_directories(drive);
    fs::copy(fs::path(MORVEL_TEST_DRIVE) / "SCENE", drive / "SCENE", fs::copy_options::recursive);
    fs::copy(fs::path(MORVEL_DRIVE) / "MORVEL/DATA/DRIVERS/GRAPH", drive / "GRAPH", fs::copy_options::recursive);
    const std::string shots[] = {(dir / "first.png").string(), (dir / "second.png").string()};
    for (const std::string& shot : shots) {
        writeFile(dir / "scene.scr", "wait 10\nshot " + shot + "\nkey esc\n");
        Outcome run = runMorvel({"--headless", "--drive", drive.string(), "--script", (dir / "scene.scr").string(),
                                 "run", "C:\\SCENE\\SCENE.EXE"},
                                dir);
        ASSERT_EQ(run.status, 0) << run.errors << readFile(dir / "stdout.txt");
    }
    EXPECT_EQ(readFile(shots[0]), readFile(shots[1]));

    Picture p;
    ASSERT_TRUE(readPng(shots[0], p));
    EXPECT_EQ(p.at(100, 80), scene::ORANGE);
    EXPECT_EQ(p.at(10, 10), scene::BACKGROUND);
    EXPECT_EQ(p.at(300, 100), scene::YELLOW);
    EXPECT_EQ(p.at(520, 350), scene::RED) << "inside the clipping viewport";
    EXPECT_EQ(p.at(620, 350), scene::BACKGROUND) << "outside it";
    EXPECT_EQ(p.at(520, 60), scene::ORANGE) << "the saved area put back elsewhere";
    EXPECT_EQ(p.palette[scene::ORANGE].red, 255);
    EXPECT_EQ(p.palette[scene::ORANGE].green, 32 * 255 / 63);

    EXPECT_EQ(testing_support::compareWithReference(shots[0], "driver-scene"), "");
}

} // namespace

namespace {

// ---- What the window is offered: the rows named in the adapter's record, or the whole frame
// while a program that took the frame buffer's plain address is loaded. The test's own code
// reads the frame buffer through the record only, so that it holds no plain address itself.

std::vector<int> offeredRows(const FakeWindow& window) {
    std::vector<int> rows;
    for (size_t y = 0; y < window.offered.size(); ++y)
        if (window.offered[y] != 0) rows.push_back(int(y));
    return rows;
}

TEST_F(WindowInput, WindowIsOfferedTheRowsMarkedInTheRecordAndShowsThem) {
    constexpr int W = 640;
    for (dos::VideoMode mode : {dos::VideoMode::Svga640x480x256, dos::VideoMode::Vga640x480x16}) {
        SCOPED_TRACE(int(mode));
        const uint8_t low = mode == dos::VideoMode::Vga640x480x16 ? 0x0F : 0xFF; // what the mode shows
        ASSERT_TRUE(dos::setVideoMode(mode)); // presents
        EXPECT_EQ(offeredRows(*window).size(), 480u) << "a new mode offers every row";
        const dos::ModeInformation& m = dos::modeInformation();
        m.frameBuffer[7 * W + 3] = 0x1D;
        m.changedRows[7] = 1;
        m.frameBuffer[9 * W + 1] = 6; // stored through the record without its mark
        dos::delayMs(1);              // presents
        EXPECT_EQ(offeredRows(*window), std::vector<int>{7});
        ASSERT_EQ(window->lastFrame.size(), size_t(W) * 480);
        EXPECT_EQ(window->lastFrame[7 * W + 3], 0x1D & low);
        EXPECT_EQ(window->lastFrame[9 * W + 1], 0) << "a row nobody marked is not looked at";

        // A file read straight onto the screen, across the end of row 200.
        dos::FileHandle file = 0;
        ASSERT_EQ(dos::openFile("C:\\PROBES\\NOTPROG.EXE", dos::OpenMode::Read, file), dos::DosError::None);
        uint16_t done = 0;
        ASSERT_EQ(dos::readFile(file, m.frameBuffer + 200 * W + 630, 20, done), dos::DosError::None);
        dos::closeFile(file);
        ASSERT_EQ(done, 20);
        dos::delayMs(1);
        EXPECT_EQ(offeredRows(*window), (std::vector<int>{200, 201}));
        EXPECT_EQ(window->lastFrame[200 * W + 630], 'T' & low);
        EXPECT_EQ(window->lastFrame[201 * W], 't' & low) << "the file's 11th byte, on the next row";
    }
}

TEST_F(WindowInput, StoresOfAProgramThatTookThePlainAddressAreShownUntilItIsUnloaded) {
    window->wakes = true;
    uint8_t shownAtTheMove = 0;
    bool offeredTheWholeFrame = false;
    window->onWait = [&] {
        if (window->waits == 2) {
            FakeWindow::Event move{FakeWindow::Event::Move};
            move.x = 400;
            move.y = 300;
            window->pending.push_back(move);
        }
        if (window->waits == 5) {
            // The marker program stores its square at the pointer without marking a row.
            shownAtTheMove = window->lastFrame.size() > 300u * 640 ? window->lastFrame[300 * 640 + 400] : 0;
            offeredTheWholeFrame = window->offered.empty();
            FakeWindow::Event esc{FakeWindow::Event::Key};
            esc.x = 27;
            window->pending.push_back(esc);
        }
    };
    dos::ExecResult result;
    ASSERT_EQ(dos::exec("C:\\INPUT\\MARKER.EXE", result), dos::DosError::None);
    EXPECT_EQ(shownAtTheMove, marker::MARKER);
    EXPECT_TRUE(offeredTheWholeFrame);
    window->onWait = nullptr;
    ASSERT_TRUE(dos::setVideoMode(dos::VideoMode::Svga640x480x256));
    EXPECT_EQ(offeredRows(*window).size(), 480u) << "once it is gone the record counts again";
}

TEST_F(WindowInput, WhatAProgramStoredThroughThePlainAddressJustBeforeItEndedIsShown) {
    ASSERT_TRUE(dos::setVideoMode(dos::VideoMode::Svga640x480x256));
    dos::ExecResult result;
    ASSERT_EQ(dos::exec("C:\\INPUT\\PAINTER.EXE", result), dos::DosError::None);
    ASSERT_EQ(result.status, 0);
    dos::delayMs(1); // presents, the painter already unloaded
    ASSERT_EQ(window->lastFrame.size(), 640u * 480);
    EXPECT_EQ(window->lastFrame[301 * 640 + 100], 77);
    EXPECT_EQ(window->lastFrame[302 * 640 + 539], 77);
    EXPECT_EQ(window->lastFrame[303 * 640 + 100], 0);
}

} // namespace

namespace {

// ---- An idle program on a still screen: the waits grow, its polls do not thin out.

TEST_F(WindowInput, StillScreenIsWaitedOnSeveralFramesAtOnceAndTheProgramKeepsItsPollsPerSecond) {
    using std::chrono::milliseconds;
    constexpr uint32_t SHARE = host::MachineOptions::DEFAULT_SPEED / host::Input::FRAMES_PER_SECOND;
    const auto frame = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / host::Input::FRAMES_PER_SECOND));
    window->wakes = true;
    std::vector<uint64_t> pollsAtWait;
    std::function<void()> atWait;
    window->onWait = [&] {
        pollsAtWait.push_back(machine->input().polls());
        if (atWait) atWait();
    };
    ASSERT_TRUE(dos::setVideoMode(dos::VideoMode::Svga640x480x256));
    mouseReset();
    // Reads until a wait spans more than two frames: its number, 0 when none did.
    auto readUntilALongWait = [&]() -> int {
        const int from = window->waits;
        for (int waits = from + 1; waits <= from + 3 * host::Input::QUIET_FRAMES; ++waits) {
            if (!readUntilWaited(*window, waits)) return 0;
            if (window->waitLengths.back() > 2 * frame) return waits - from;
        }
        return 0;
    };
    const int first = readUntilALongWait();
    ASSERT_NE(first, 0) << "the waits never grew on a still screen";
    EXPECT_GT(first, host::Input::QUIET_FRAMES) << "only after QUIET_FRAMES still frames";
    EXPECT_LE(window->waitLengths.back(), host::Input::IDLE_FRAMES * frame);
    ASSERT_TRUE(readUntilWaited(*window, window->waits + 1));
    EXPECT_EQ(pollsAtWait.back() - pollsAtWait[pollsAtWait.size() - 2], host::Input::IDLE_FRAMES * SHARE)
        << "the polls of every frame it waited";

    // A picture drawn brings back waits of a frame: the next picture may follow within one.
    const dos::ModeInformation& m = dos::modeInformation();
    m.frameBuffer[5] = 9;
    m.changedRows[0] = 1;
    ASSERT_TRUE(readUntilWaited(*window, window->waits + 1));
    EXPECT_EQ(window->lastFrame[5], 9);
    EXPECT_LE(window->waitLengths.back(), frame + milliseconds(1));

    // So does a pointer move, which ends the long wait at once.
    ASSERT_NE(readUntilALongWait(), 0);
    FakeWindow::Event move{FakeWindow::Event::Move};
    move.x = 10;
    move.y = 20;
    atWait = [&] { window->pending.push_back(move); };
    ASSERT_TRUE(readUntilWaited(*window, window->waits + 1));
    atWait = nullptr;
    EXPECT_EQ(mouseRead().x, 10);
    ASSERT_TRUE(readUntilWaited(*window, window->waits + 1));
    EXPECT_LE(window->waitLengths.back(), frame + milliseconds(1));
    EXPECT_EQ(pollsAtWait.back() - pollsAtWait[pollsAtWait.size() - 2], SHARE + 1) << "the woken poll and a frame's share";
}

} // namespace
