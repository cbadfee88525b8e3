#pragma once
// The browser machine's screen and input: the page that started the worker draws what this
// display posts (the mode, bands of RGBA rows, the 80x25 text screen) and fills the shared input
// ring it reads. The keys follow the window's rules (host/display/KeyMap.h) exactly.
//
// The input ring is an Int32Array of RING_INTS ints over a SharedArrayBuffer: [0] a wake counter
// the page bumps after each event, [1] the slot the page writes next, [2] the slot this display
// reads next, [3] unused; slot k is ints 4+4k .. 4+4k+3, `type, a, b, c`. Whatever the page puts
// there is checked before use: unknown types and values are passed over, coordinates clamped.
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "host/display/KeyMap.h"
#include "host/display/ScreenDisplay.h"
#include "host/machine/ArgbPalette.h"
#include "host/machine/Console.h"

namespace host {

// What the display says to the page and hears from it: in the worker, messages and the shared
// ring; in a test, whatever the test records.
class PagePort {
public:
    using Clock = std::chrono::steady_clock;
    virtual ~PagePort() = default;
    virtual void postMode(bool graphics, int width, int height) = 0;
    // Rows top .. top+rows-1, `width` RGBA pixels (4 bytes each) a row.
    virtual void postFrame(int width, int height, int top, int rows, const uint8_t* rgba) = 0;
    // Console::COLUMNS * Console::ROWS cells, character | attribute << 8; the cursor from 0.
    virtual void postText(const uint16_t* cells, int cursorX, int cursorY) = 0;
    virtual void postHostKey(keymap::HostKey key) = 0;
    virtual void postEnded(int status) = 0;
    virtual int32_t ringLoad(int index) = 0;
    virtual void ringStore(int index, int32_t value) = 0;
    // Returns once ring int 0 no longer holds `wake`, or after `milliseconds`.
    virtual void ringWait(int32_t wake, int milliseconds) = 0;
    virtual Clock::time_point now() { return Clock::now(); }
};

class WebDisplay final : public ScreenDisplay {
public:
    static constexpr int RING = 512;
    static constexpr int RING_INTS = 4 + 4 * RING;
    static constexpr int WAKE = 0, HEAD = 1, TAIL = 2;
    enum EventType : int32_t { PointerMoved = 1, Button = 2, KeyDown = 3, Text = 4, FocusLost = 5 };
    // A key down's `c`: the key is held and repeats; the machine's own keys act once a press.
    static constexpr int32_t KEY_REPEATED = 1;
    // A burst of console output posts the text screen at most this often; the rest of it is
    // posted when the machine next waits or pumps.
    static constexpr auto TEXT_INTERVAL = std::chrono::milliseconds(50);

    // The page's key codes are SDL2's: a key without a character is its scan code with bit 30
    // set. The key codes of this build mark scan codes with `buildMask` (SDLK_SCANCODE_MASK;
    // emscripten's SDL headers take bit 10). None for a code that is no key, and for a
    // character this build's codes cannot tell from a scan code: its text comes all the same.
    static constexpr int32_t PAGE_SCAN_CODE_MASK = 1 << 30;
    static std::optional<SDL_Keycode> keyCode(int32_t pageKey, int32_t buildMask = SDLK_SCANCODE_MASK);

    WebDisplay(); // the worker's page (web/worker.js, host/web/webio.js)
    explicit WebDisplay(std::unique_ptr<PagePort> port);
    ~WebDisplay() override;
    WebDisplay(const WebDisplay&) = delete;
    WebDisplay& operator=(const WebDisplay&) = delete;

    // Mirrors the console's text screen to the page from now on; the console outlives the
    // display (the machine destroys its display first).
    void attach(Console& console);
    // The machine is off: the last text screen and the status go to the page, and nothing is
    // posted after them.
    void powerOff(int status);

    void graphicsStarted(int width, int height) override;
    void graphicsEnded() override;
    void pump(InputSink& sink) override;
    bool waitForInput(std::chrono::steady_clock::time_point until) override;

private:
    bool showing() const override { return !off_ && graphics_; }
    bool show(bool changed, bool newPalette) override;

    void handle(int32_t type, int32_t a, int32_t b, int32_t c, InputSink& sink);
    void movePointer(int32_t x, int32_t y, InputSink& sink);
    void keyDown(int32_t key, int32_t modifiers, bool repeated, InputSink& sink);
    void textInput(int32_t codePoint, InputSink& sink);
    bool inputWaiting();
    void textChanged();
    bool textDue();
    void postOwedText();
    void postText();

    std::unique_ptr<PagePort> port_;
    Console* console_ = nullptr;
    bool graphics_ = false;
    std::array<uint32_t, ArgbPalette::ENTRIES> rgba_{}; // the palette as RGBA bytes in memory
    std::vector<uint32_t> band_;
    int32_t tail_ = 0;
    bool textOwed_ = false;
    bool textPosted_ = false;
    PagePort::Clock::time_point lastText_{};
    std::array<uint16_t, Console::COLUMNS * Console::ROWS> cells_{};
    bool off_ = false;
    bool detaching_ = false;
};

} // namespace host
