/*
 * Drives a WebDisplay without a browser and checks what it posts to the page and what it hands on
 * as input. The fixture gives the display a fake page that logs the posts, holds the shared ring
 * in a plain array and keeps its own clock, so time passes only when a test or a wait moves it.
 * Pictures go in through present and come out as RGBA bands; events go in through send and come
 * out of pump in a recording sink. Screen text travels from a Console, once attached, to the page.
 * Tests expecting input start a graphics mode first, since pointer, button and key events yield
 * nothing in text mode.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/display/WebDisplay.h"
#include "host/machine/ArgbPalette.h"
#include "host/machine/Clock.h"
#include "host/machine/Console.h"

using host::Console;
using host::WebDisplay;
using namespace std::chrono_literals;

namespace {

constexpr int RING = WebDisplay::RING;

// The page: what the display posted, in order, and the ring it fills.
class FakePage : public host::PagePort {
public:
    // The pixels cover just the posted band: rgba holds rows lines, and its first line is screen
    // row top.
    struct Frame {
        int width, height, top, rows;
        std::vector<uint8_t> rgba;
    };
    struct Text {
        std::vector<uint16_t> cells;
        int cursorX, cursorY;
    };

    std::vector<std::string> posted; // "mode graphics 5x4", "frame 1+3", "text", "hostkey 1", "ended 0"
    std::vector<Frame> frames;
    std::vector<Text> texts;
    std::array<int32_t, WebDisplay::RING_INTS> ring{};
    // Separate from the fixture's machineClock: moving this one affects the display's waits and
    // its text interval. It starts at zero and moves when a test adds to it or when ringWait lets
    // the time pass.
    Clock::time_point clock{};
    // The wake value and the milliseconds of each ringWait, so that a test can check how a wait
    // was split.
    std::vector<std::pair<int32_t, int>> waits;
    std::function<void()> duringWait; // once, in place of the time passing
    // Counted over the whole life of the page and not reset between pumps; a test gets a fresh
    // page, so the limit in ringLoad applies per test.
    size_t loads = 0;

    void postMode(bool graphics, int width, int height) override {
        posted.push_back(std::string("mode ") + (graphics ? "graphics " : "text ") + std::to_string(width) + "x" +
                         std::to_string(height));
    }
    // Copies width * rows * 4 bytes, as the pointer belongs to the caller; a kept frame can then
    // be compared after later posts.
    void postFrame(int width, int height, int top, int rows, const uint8_t* rgba) override {
        posted.push_back("frame " + std::to_string(top) + "+" + std::to_string(rows));
        frames.push_back({width, height, top, rows, std::vector<uint8_t>(rgba, rgba + size_t(width * rows * 4))});
    }
    void postText(const uint16_t* cells, int cursorX, int cursorY) override {
        posted.push_back("text");
        texts.push_back({std::vector<uint16_t>(cells, cells + Console::COLUMNS * Console::ROWS), cursorX, cursorY});
    }
    void postHostKey(host::keymap::HostKey key) override { posted.push_back("hostkey " + std::to_string(int(key))); }
    void postEnded(int status) override { posted.push_back("ended " + std::to_string(status)); }
    // Uses at(), so an index outside the ring throws instead of reading a neighbour's memory.
    int32_t ringLoad(int index) override {
        // A display that keeps reading has lost the head: a failure, not a hang.
        if (++loads > 100 * WebDisplay::RING_INTS) throw std::runtime_error("the ring is read without end");
        return ring.at(size_t(index));
    }
    void ringStore(int index, int32_t value) override { ring.at(size_t(index)) = value; }
    // Returns at once and does not compare wake with the ring; it just records it. With an action
    // set, the clock stays put unless the action moves it, which lets a test end a wait early.
    void ringWait(int32_t wake, int milliseconds) override {
        waits.emplace_back(wake, milliseconds);
        if (duringWait) {
            // Taken out and cleared before it runs: a moved-from std::function has no specified
            // content, and clearing first lets the action set up another one for the next wait.
            auto action = std::move(duringWait);
            duringWait = nullptr;
            action();
        } else {
            clock += std::chrono::milliseconds(milliseconds);
        }
    }
    Clock::time_point now() override { return clock; }

    // Plays the page's side of the ring. Four header integers come first, then four per event, so
    // head 2 writes integers 12 to 15. The event is stored before HEAD moves past it, and WAKE
    // changes last. HEAD must lie in 0 to RING - 1, and a full ring is not detected: a test must
    // pump before RING events are waiting.
    void send(int32_t type, int32_t a, int32_t b = 0, int32_t c = 0) {
        const int32_t head = ring[WebDisplay::HEAD];
        const size_t slot = size_t(4 + 4 * head);
        ring[slot] = type;
        ring[slot + 1] = a;
        ring[slot + 2] = b;
        ring[slot + 3] = c;
        ring[WebDisplay::HEAD] = (head + 1) % RING;
        ++ring[WebDisplay::WAKE];
    }
};

class Recorder : public host::InputSink {
public:
    std::vector<std::string> seen;
    void pointerMoved(int x, int y) override { seen.push_back("move " + std::to_string(x) + "," + std::to_string(y)); }
    void buttonChanged(host::MouseButton button, bool down) override {
        // Any button other than Left is logged as "right".
        seen.push_back(std::string(button == host::MouseButton::Left ? "left " : "right ") + (down ? "down" : "up"));
    }
    void keyByte(uint8_t byte) override { seen.push_back(hex("byte ", byte)); }
    void extendedKey(uint8_t scanCode) override { seen.push_back(hex("ext ", scanCode)); }

private:
    // Two lowercase digits with a leading zero, so Ctrl+A reads "byte 01".
    static std::string hex(const char* kind, uint8_t value) {
        char text[8];
        std::snprintf(text, sizeof text, "%02x", value);
        return kind + std::string(text);
    }
};

using Seen = std::vector<std::string>;

class WebDisplayTest : public ::testing::Test {
protected:
    static constexpr int WIDTH = 5, HEIGHT = 4;

    host::Clock machineClock{true};
    Console console{machineClock, false};
    // Owned by the display through its unique_ptr; this pointer is for looking inside. It dangles
    // once the display is reset, so a test must check the page before that.
    FakePage* page = new FakePage;
    // Declared after the console, hence destroyed before it: an attached console is still alive
    // while the display goes.
    std::unique_ptr<WebDisplay> display = std::make_unique<WebDisplay>(std::unique_ptr<host::PagePort>(page));
    Recorder sink;

    // Returns what this one pump delivered, as the sink is emptied first.
    Seen pumped() {
        sink.seen.clear();
        display->pump(sink);
        return sink.seen;
    }
};

// ---- The frames.

std::array<dos::DacEntry, 256> grey() {
    // Components stay in the DAC's range of 0 to 63, so the greys repeat: entry 70 has the same
    // colour as entry 6.
    std::array<dos::DacEntry, 256> dac{};
    for (size_t i = 0; i < dac.size(); ++i) dac[i] = dos::DacEntry{uint8_t(i % 64), uint8_t(i % 64), uint8_t(i % 64)};
    return dac;
}

// Expected colours go through ArgbPalette::widen, so the tests follow its rounding instead of
// spelling it out; alpha is opaque.
std::array<uint8_t, 4> rgbaOf(dos::DacEntry entry) {
    return {host::ArgbPalette::widen(entry.red), host::ArgbPalette::widen(entry.green), host::ArgbPalette::widen(entry.blue),
            0xFF};
}

// Here row counts from the top of the band, not of the screen. In a frame 5 wide, x 1 in row 2
// starts at byte (2 * 5 + 1) * 4 = 44.
std::array<uint8_t, 4> pixelOf(const FakePage::Frame& frame, int x, int row) {
    const size_t at = (size_t(row) * size_t(frame.width) + size_t(x)) * 4;
    return {frame.rgba[at], frame.rgba[at + 1], frame.rgba[at + 2], frame.rgba[at + 3]};
}

TEST_F(WebDisplayTest, FramesCarryTheChangedBandInTheMachinesColours) {
    auto dac = grey();
    dac[1] = {63, 32, 0};
    dac[7] = {0, 1, 62};
    std::vector<uint8_t> pixels(WIDTH * HEIGHT, 0);
    pixels[4] = 1;                // (4,0)
    pixels[3 * WIDTH + 1] = 7;    // (1,3)
    display->graphicsStarted(WIDTH, HEIGHT);
    // A null row list offers the whole picture, and the first picture of a mode is posted whole.
    ASSERT_TRUE(display->present(pixels.data(), WIDTH, HEIGHT, dac.data(), nullptr));
    ASSERT_EQ(page->frames.size(), 1u);
    // A reference into the vector, which the next posted frame may move; it must not be read after
    // the next successful present.
    const FakePage::Frame& whole = page->frames[0];
    EXPECT_EQ(whole.width, WIDTH);
    EXPECT_EQ(whole.height, HEIGHT);
    EXPECT_EQ(whole.rgba.size(), size_t(WIDTH * HEIGHT * 4));
    EXPECT_EQ(pixelOf(whole, 4, 0), rgbaOf(dac[1]));
    EXPECT_EQ(pixelOf(whole, 1, 3), rgbaOf(dac[7]));
    EXPECT_EQ(pixelOf(whole, 0, 0), (std::array<uint8_t, 4>{0, 0, 0, 0xFF}));

    // Rows 1 and 3 change, row 0 is offered unchanged: the band is rows 1 to 3.
    pixels[1 * WIDTH + 2] = 7;
    pixels[3 * WIDTH + 1] = 0;
    // Row 2 is neither changed nor offered, yet it lies between two changed rows and is posted
    // with them, because a post is one unbroken band.
    const uint8_t offered[HEIGHT] = {1, 1, 0, 1};
    ASSERT_TRUE(display->present(pixels.data(), WIDTH, HEIGHT, dac.data(), offered));
    ASSERT_EQ(page->frames.size(), 2u);
    const FakePage::Frame& band = page->frames[1];
    EXPECT_EQ(band.top, 1);
    EXPECT_EQ(band.rows, 3);
    EXPECT_EQ(pixelOf(band, 2, 0), rgbaOf(dac[7]));
    // Band row 2 is screen row 3, where index 7 has just gone back to 0.
    EXPECT_EQ(pixelOf(band, 1, 2), rgbaOf(dac[0]));

    // Nothing new, or a change in a row not offered: nothing to post.
    EXPECT_FALSE(display->present(pixels.data(), WIDTH, HEIGHT, dac.data(), nullptr));
    pixels[0] = 1;
    const uint8_t none[HEIGHT] = {0, 0, 0, 0};
    EXPECT_FALSE(display->present(pixels.data(), WIDTH, HEIGHT, dac.data(), none));
    EXPECT_EQ(page->frames.size(), 2u);

    // A new palette repaints everything, including the row that was not offered before.
    dac[1] = {10, 20, 30};
    // No row is offered, yet the new palette forces a full post. The display draws it from the
    // indices it last accepted, so (0,0) still has index 0 although the caller's buffer now holds
    // 1.
    ASSERT_TRUE(display->present(pixels.data(), WIDTH, HEIGHT, dac.data(), none));
    ASSERT_EQ(page->frames.size(), 3u);
    EXPECT_EQ(page->frames[2].top, 0);
    EXPECT_EQ(page->frames[2].rows, HEIGHT);
    EXPECT_EQ(pixelOf(page->frames[2], 4, 0), rgbaOf(dac[1]));
    EXPECT_EQ(pixelOf(page->frames[2], 0, 0), rgbaOf(dac[0])); // the row given while not offered
}

TEST_F(WebDisplayTest, OnlyTheShownModeIsPresentedAndEachNewModeStartsWhole) {
    const auto dac = grey();
    const std::vector<uint8_t> pixels(WIDTH * HEIGHT, 3);
    EXPECT_FALSE(display->present(pixels.data(), WIDTH, HEIGHT, dac.data(), nullptr)); // text mode
    display->graphicsStarted(WIDTH, HEIGHT);
    EXPECT_FALSE(display->present(pixels.data(), WIDTH - 1, HEIGHT, dac.data(), nullptr)); // not this mode's size
    EXPECT_TRUE(display->present(pixels.data(), WIDTH, HEIGHT, dac.data(), nullptr));
    display->graphicsEnded();
    display->graphicsStarted(WIDTH, HEIGHT);
    EXPECT_TRUE(display->present(pixels.data(), WIDTH, HEIGHT, dac.data(), nullptr)); // same picture, new mode
    // The refused pictures left no trace in the log. The second frame is whole although its pixels
    // equal the first one's: a new mode does not compare with the picture of the mode before it.
    // No "text" follows "mode text" because no console is attached here.
    EXPECT_EQ(page->posted, (Seen{"mode graphics 5x4", "frame 0+4", "mode text 80x25", "mode graphics 5x4",
                                  "frame 0+4"}));
}

// ---- The input ring.

TEST_F(WebDisplayTest, TheRingIsReadInOrderAcrossItsEnd) {
    // Large enough that no point is clamped: n runs from 0 to 599, so the moves go from "move 0,1"
    // to "move 599,1" and no two in a row are equal.
    display->graphicsStarted(640, 480);
    Seen expected;
    // Two rounds with a pump between them, as 600 events at once would overrun a ring smaller than
    // that. The second round starts where the first one stopped and so passes the end of the ring.
    for (int round = 0; round < 2; ++round) {
        sink.seen.clear();
        expected.clear();
        for (int i = 0; i < 300; ++i) {
            const int n = round * 300 + i;
            page->send(WebDisplay::PointerMoved, n % 640, n / 640 + 1);
            expected.push_back("move " + std::to_string(n % 640) + "," + std::to_string(n / 640 + 1));
        }
        EXPECT_EQ(pumped(), expected);
    }
    EXPECT_EQ(page->ring[WebDisplay::TAIL], 600 % RING);
    EXPECT_EQ(pumped(), Seen{});
}

TEST_F(WebDisplayTest, BadEventsArePassedOverAndPointsClamped) {
    display->graphicsStarted(WIDTH, HEIGHT);
    struct Event {
        int32_t type, a, b;
    };
    // Unknown types, a button other than 0 or 1, a state other than 0 or 1 and text outside
    // Unicode (past 0x10FFFF) yield nothing, but do not stop the events after them. Points are
    // clamped to 0 to 4 and 0 to 3, so (-5, 9999) becomes 0,3. Both (9999, -5) and (9999, -1)
    // become 4,0, and the repeat is not reported.
    for (const Event& e : {Event{9, 1, 1}, Event{0, 0, 0}, Event{WebDisplay::Button, 2, 1},
                           Event{WebDisplay::Button, 0, 2}, Event{WebDisplay::Button, -1, 1},
                           Event{WebDisplay::Text, -1, 0}, Event{WebDisplay::Text, 0x110000 + 'a', 0},
                           Event{WebDisplay::PointerMoved, -5, 9999}, Event{WebDisplay::PointerMoved, 9999, -5},
                           Event{WebDisplay::PointerMoved, 9999, -1}, Event{WebDisplay::Button, 1, 1}})
        page->send(e.type, e.a, e.b);
    EXPECT_EQ(pumped(), (Seen{"move 0,3", "move 4,0", "right down"}));

    // A head the page could never have written: nothing is read, and nothing is waiting.
    for (int32_t head : {RING, -1, 1 << 30}) {
        page->ring[WebDisplay::HEAD] = head;
        EXPECT_EQ(pumped(), Seen{}) << head;
        EXPECT_FALSE(display->waitForInput(page->clock)) << head;
        // Eleven events were sent above and read, the bad ones included; a bad head leaves the
        // tail there.
        EXPECT_EQ(page->ring[WebDisplay::TAIL], 11) << head;
    }
}

TEST_F(WebDisplayTest, KeysFollowTheWindowsRules) {
    constexpr int32_t SHIFT = KMOD_LSHIFT, CTRL = KMOD_LCTRL, ALT = KMOD_LALT, RIGHT_CTRL = KMOD_RCTRL;
    struct Event {
        int32_t type, a, b, c = 0;
    };
    struct Case {
        const char* what;
        std::vector<Event> events;
        Seen keys;
        Seen hostKeys;
    };
    const Event aText{WebDisplay::Text, 'a', 0};
    // Events carry the key or character in a, the modifiers in b and the repeat flag in c. In the
    // F1 case the key gives "ext 3b" and swallows the next text, 'x'; 'y' then passes as byte 79.
    // The machine's own keys appear in the page's log, not in the sink.
    const std::vector<Case> cases = {
        {"a letter comes as its text", {{WebDisplay::KeyDown, SDLK_a, 0}, aText}, {"byte 61"}, {}},
        {"shifted", {{WebDisplay::KeyDown, SDLK_a, SHIFT}, {WebDisplay::Text, 'A', 0}}, {"byte 41"}, {}},
        {"text alone, in the code page", {{WebDisplay::Text, 0xE9, 0}}, {"byte 82"}, {}},
        {"text outside the code page", {{WebDisplay::Text, 0x263A, 0}}, {}, {}},
        {"a key with a code drops its text once",
         {{WebDisplay::KeyDown, SDLK_F1, 0}, {WebDisplay::Text, 'x', 0}, {WebDisplay::Text, 'y', 0}},
         {"ext 3b", "byte 79"}, {}},
        {"Ctrl+letter", {{WebDisplay::KeyDown, SDLK_a, RIGHT_CTRL}}, {"byte 01"}, {}},
        {"Enter", {{WebDisplay::KeyDown, SDLK_RETURN, 0}, {WebDisplay::Text, '\r', 0}}, {"byte 0d"}, {}},
        {"a combination without a code drops its text", {{WebDisplay::KeyDown, SDLK_1, CTRL}, aText}, {}, {}},
        {"Alt+Enter is the machine's", {{WebDisplay::KeyDown, SDLK_RETURN, ALT}, aText}, {}, {"hostkey 1"}},
        {"Ctrl+F5 is the machine's", {{WebDisplay::KeyDown, SDLK_F5, CTRL}}, {}, {"hostkey 2"}},
        {"the machine's key acts once a press, another key repeats",
         {{WebDisplay::KeyDown, SDLK_RETURN, ALT, WebDisplay::KEY_REPEATED},
          {WebDisplay::KeyDown, SDLK_F1, 0, WebDisplay::KEY_REPEATED}},
         {"ext 3b"}, {}},
    };
    display->graphicsStarted(WIDTH, HEIGHT);
    // The cases share one display, so text still due to be dropped after a key could leak into the
    // next case. A case that ends on a key is therefore followed by one that starts with a key.
    for (const Case& c : cases) {
        // Also removes the mode message that graphicsStarted posted.
        page->posted.clear();
        for (const Event& e : c.events) page->send(e.type, e.a, e.b, e.c);
        EXPECT_EQ(pumped(), c.keys) << c.what;
        EXPECT_EQ(page->posted, c.hostKeys) << c.what;
    }
}

TEST(WebDisplayKeyCode, ThePagesCodesBecomeThoseOfTheBuild) {
    constexpr int32_t SDL2 = 1 << 30, BIT_10 = 1 << 10; // the mask of SDL2's headers, of emscripten's
    struct Case {
        int32_t pageKey, buildMask;
        std::optional<SDL_Keycode> code;
    };
    // The page marks a key without a character with bit 30 and its scan code: 0x4000003E is scan
    // code 0x3E, which a bit 10 build writes as 0x3E + 0x400 = 0x43E. In such a build a plain
    // 0x43E would be mistaken for F5, so it is refused, while a bit 30 build keeps it as a
    // character. Scan codes 0 and 512 are refused, and so are zero and negative codes.
    for (const Case& c : {Case{0x4000003E, SDL2, 0x4000003E}, Case{0x4000003E, BIT_10, 0x43E}, // F5
                          Case{'a', BIT_10, 'a'}, Case{'\r', SDL2, '\r'},
                          Case{0x43E, BIT_10, std::nullopt}, // U+043E, not F5
                          Case{0x43E, SDL2, 0x43E},
                          Case{SDL2 | 512, BIT_10, std::nullopt}, Case{SDL2, SDL2, std::nullopt},
                          Case{-5, SDL2, std::nullopt}, Case{0, SDL2, std::nullopt}})
        EXPECT_EQ(WebDisplay::keyCode(c.pageKey, c.buildMask), c.code) << std::hex << c.pageKey << " " << c.buildMask;
}

TEST_F(WebDisplayTest, InputWaitsForAGraphicsScreen) {
    page->send(WebDisplay::KeyDown, SDLK_F1);
    page->send(WebDisplay::Text, 'a');
    page->send(WebDisplay::PointerMoved, 1, 1);
    page->send(WebDisplay::Button, 0, 1);
    // Ctrl+F5, which posts "hostkey 2" in a graphics mode, is not acted on here either.
    page->send(WebDisplay::KeyDown, SDLK_F5, KMOD_LCTRL);
    EXPECT_EQ(pumped(), Seen{});
    EXPECT_EQ(page->posted, Seen{});
}

TEST_F(WebDisplayTest, HeldButtonsAreReleasedWhenFocusOrTheScreenGoes) {
    display->graphicsStarted(WIDTH, HEIGHT);
    page->send(WebDisplay::Button, 0, 1);
    // A second press of a held button is not reported again.
    page->send(WebDisplay::Button, 0, 1);
    page->send(WebDisplay::Button, 1, 1);
    page->send(WebDisplay::FocusLost, 0);
    // Focus loss has already released this button, so the page's late release must not give a
    // second "right up".
    page->send(WebDisplay::Button, 1, 0);
    EXPECT_EQ(pumped(), (Seen{"left down", "right down", "left up", "right up"}));

    page->send(WebDisplay::Button, 1, 1);
    EXPECT_EQ(pumped(), Seen{"right down"});
    display->graphicsEnded();
    // The release is delivered by the first pump after the screen has gone, although input is
    // otherwise ignored in text mode; without it the sink would believe the button is still held.
    EXPECT_EQ(pumped(), Seen{"right up"});
    page->send(WebDisplay::Button, 1, 0);
    EXPECT_EQ(pumped(), Seen{});
}

// ---- Waiting.

TEST_F(WebDisplayTest, AWaitEndsWithInputOrAtItsEnd) {
    page->ring[WebDisplay::WAKE] = 41;
    // Nothing arrives: a single wait of 25 ms on wake value 41 brings the clock to the deadline.
    EXPECT_FALSE(display->waitForInput(page->clock + 25ms));
    EXPECT_EQ(page->waits, (std::vector<std::pair<int32_t, int>>{{41, 25}}));

    // The page wakes the machine without an event first: the wait goes on for the rest.
    page->waits.clear();
    const auto start = page->clock;
    page->duringWait = [&] {
        page->clock += 10ms;
        ++page->ring[WebDisplay::WAKE];
    };
    // The first wait is woken after 10 of its 30 ms, so the second asks for the remaining 20 and
    // uses the new wake value 42.
    EXPECT_FALSE(display->waitForInput(start + 30ms));
    EXPECT_EQ(page->waits, (std::vector<std::pair<int32_t, int>>{{41, 30}, {42, 20}}));

    page->waits.clear();
    page->duringWait = [&] { page->send(WebDisplay::FocusLost, 0); };
    EXPECT_TRUE(display->waitForInput(page->clock + 1s));
    // Returns without waiting again, hence the single entry in waits: an unread event is enough.
    EXPECT_TRUE(display->waitForInput(page->clock + 1s)); // still there until pumped
    EXPECT_EQ(page->waits.size(), 1u);
    display->pump(sink);
    // A deadline already past gives a plain check of the ring, without a ringWait.
    EXPECT_FALSE(display->waitForInput(page->clock - 1ms));
    EXPECT_EQ(page->waits.size(), 1u);
}

// ---- The text screen.

std::string rowOf(const FakePage::Text& text, int row) {
    std::string out;
    for (int column = 0; column < Console::COLUMNS; ++column)
        out += char(text.cells[size_t(row * Console::COLUMNS + column)] & 0xFF);
    // Drops the blanks at the end. For a blank row find_last_not_of gives npos, and npos + 1 wraps
    // to 0, so the result is empty.
    return out.substr(0, out.find_last_not_of(' ') + 1);
}

TEST_F(WebDisplayTest, TheTextScreenReachesThePageAtMostEachIntervalAndWhenTheMachineWaits) {
    display->attach(console);
    console.setTextColor(0x1E);
    console.colorOutput("Hi");
    console.flush();
    ASSERT_EQ(page->texts.size(), 1u);
    // The low byte of a cell is the character and the high byte its colour: 'H' in 0x1E is 0x1E48.
    // The untouched cell after "Hi" keeps colour 0x07.
    EXPECT_EQ(page->texts[0].cells[0], uint16_t('H' | 0x1E << 8));
    EXPECT_EQ(page->texts[0].cells[2], uint16_t(' ' | 0x07 << 8));
    EXPECT_EQ(page->texts[0].cursorX, 2);
    EXPECT_EQ(page->texts[0].cursorY, 0);

    // A burst within the interval: owed, then posted when the machine waits.
    for (int line = 1; line <= 40; ++line) {
        console.standardOutput(("\nline " + std::to_string(line)).c_str());
        console.flush();
    }
    EXPECT_EQ(page->texts.size(), 1u);
    display->pump(sink);
    EXPECT_EQ(page->texts.size(), 1u);
    // The deadline is now, so no time passes; the owed text goes out because the machine is about
    // to wait, even within the interval.
    display->waitForInput(page->clock);
    ASSERT_EQ(page->texts.size(), 2u);
    EXPECT_EQ(rowOf(page->texts[1], 24), "line 40");
    EXPECT_EQ(page->texts[1].cursorY, 24);

    // Once the interval is over, the next change goes at once, and so does one owed at a pump.
    page->clock += WebDisplay::TEXT_INTERVAL;
    console.standardOutput("!");
    console.flush();
    EXPECT_EQ(page->texts.size(), 3u);
    // The "!" has just been posted, so this change is owed until the pump after the interval.
    console.standardOutput("?");
    console.flush();
    page->clock += WebDisplay::TEXT_INTERVAL;
    display->pump(sink);
    ASSERT_EQ(page->texts.size(), 4u);
    EXPECT_EQ(rowOf(page->texts[3], 24), "line 40!?");
}

TEST_F(WebDisplayTest, TextWrittenUnderGraphicsComesWithTheReturnToText) {
    display->attach(console);
    console.standardOutput("booting\n");
    console.flush();
    console.standardOutput("booted\n");
    console.flush();
    display->graphicsStarted(WIDTH, HEIGHT);
    // "booted" came within the interval and was still owed; it is posted before the mode changes,
    // so the last text screen is complete.
    EXPECT_EQ(page->posted, (Seen{"text", "text", "mode graphics 5x4"}));
    EXPECT_EQ(rowOf(page->texts.back(), 1), "booted");
    page->texts.clear();
    page->clock += 1s;
    console.standardOutput("behind");
    console.flush();
    display->pump(sink);
    // A pump and a wait would both post owed text in text mode; under graphics they hold it back.
    display->waitForInput(page->clock);
    EXPECT_EQ(page->texts.size(), 0u);
    // The return to text posts the screen at once, with no flush, pump or wait needed.
    display->graphicsEnded();
    ASSERT_EQ(page->texts.size(), 1u);
    EXPECT_EQ(rowOf(page->texts[0], 2), "behind");
}

TEST_F(WebDisplayTest, PowerOffPostsTheFarewellAndTheEndThenNothing) {
    display->attach(console);
    console.standardOutput("Goodbye");
    // The text was not flushed: powerOff itself has to bring the console's last output to the page
    // before the end is posted.
    display->powerOff(7);
    ASSERT_EQ(page->texts.size(), 1u);
    EXPECT_EQ(rowOf(page->texts[0], 0), "Goodbye");
    const auto dac = grey();
    const std::vector<uint8_t> pixels(WIDTH * HEIGHT, 3);
    // The first status stands; a second power-off posts nothing.
    display->powerOff(0);
    display->graphicsStarted(WIDTH, HEIGHT);
    EXPECT_FALSE(display->present(pixels.data(), WIDTH, HEIGHT, dac.data(), nullptr));
    display->graphicsEnded();
    console.standardOutput("more");
    console.flush();
    EXPECT_EQ(page->posted, (Seen{"text", "ended 7"}));
    // The console outlives the display and no longer reaches it.
    display.reset();
    console.standardOutput("after");
    console.finish();
}

} // namespace
