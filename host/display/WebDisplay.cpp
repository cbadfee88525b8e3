#include "host/display/WebDisplay.h"

#include <algorithm>
#include <bit>
#include <string_view>

#include "host/machine/Terminal.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace host {

namespace {

constexpr int32_t LARGEST_CODE_POINT = 0x10FFFF;
// A wait longer than this is taken in pieces; the machine never asks for one.
constexpr int64_t LONGEST_WAIT_MILLISECONDS = 60'000;

static_assert(std::endian::native == std::endian::little, "the RGBA rows are built as 32-bit words");

// 0xAARRGGBB as the bytes R, G, B, A.
uint32_t rgbaWord(uint32_t argb) {
    return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
}

bool inRing(int32_t slot) { return slot >= 0 && slot < WebDisplay::RING; }

#ifdef __EMSCRIPTEN__
WebDisplay* liveDisplay = nullptr; // the worker's, for morvel_web_exiting
#endif

} // namespace

WebDisplay::WebDisplay(std::unique_ptr<PagePort> port) : port_(std::move(port)) {}

WebDisplay::~WebDisplay() {
    detaching_ = true;
    if (console_) console_->setTerminal(nullptr);
#ifdef __EMSCRIPTEN__
    if (liveDisplay == this) liveDisplay = nullptr;
#endif
}

void WebDisplay::attach(Console& console) {
    console_ = &console;
    // The terminal keeps track of what changed; its bytes are of no use to the page, which is
    // given the cells themselves.
    console.setTerminal(std::make_unique<Terminal>(Terminal::Style::Ansi, [this](std::string_view) { textChanged(); }));
}

void WebDisplay::powerOff(int status) {
    if (off_) return;
    if (!graphics_) postText();
    port_->postEnded(status);
    off_ = true;
}

// ---- The screen.

void WebDisplay::graphicsStarted(int width, int height) {
    if (off_ || width <= 0 || height <= 0) return;
    // The last lines written before the picture (the end of the boot log) reach the page too.
    if (textOwed_ && !graphics_) postText();
    graphics_ = true;
    width_ = width;
    height_ = height;
    frame_.forget();
    forgetInput();
    port_->postMode(true, width, height);
}

void WebDisplay::graphicsEnded() {
    if (off_) return;
    buttons_.screenGone();
    graphics_ = false;
    width_ = height_ = 0;
    frame_.forget();
    forgetInput();
    port_->postMode(false, Console::COLUMNS, Console::ROWS);
    postText();
}

bool WebDisplay::show(bool changed, bool newPalette) {
    if (newPalette) {
        for (size_t i = 0; i < ArgbPalette::ENTRIES; ++i) rgba_[i] = rgbaWord(palette_.colour(uint8_t(i)));
    }
    const int width = width_;
    const ShownFrame::Band band = frame_.stale();
    if (!changed || band.empty()) return false;
    const int rows = band.bottom - band.top + 1;
    band_.resize(size_t(rows) * size_t(width));
    for (int y = 0; y < rows; ++y) {
        const uint8_t* from = frame_.row(band.top + y);
        uint32_t* to = band_.data() + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) to[x] = rgba_[from[x]];
    }
    port_->postFrame(width, height_, band.top, rows, reinterpret_cast<const uint8_t*>(band_.data()));
    frame_.drawn();
    return true;
}

// ---- The text screen.

// Called on every flush of the console's mirror: at most one post each TEXT_INTERVAL, so that a
// burst of log lines costs little; what is left is owed and posted when the machine pumps or
// waits.
void WebDisplay::textChanged() {
    if (off_ || detaching_) return;
    textOwed_ = true;
    if (!graphics_ && textDue()) postText();
}

bool WebDisplay::textDue() { return !textPosted_ || port_->now() - lastText_ >= TEXT_INTERVAL; }

void WebDisplay::postOwedText() {
    if (textOwed_ && !graphics_ && textDue()) postText();
}

void WebDisplay::postText() {
    if (!console_ || off_) return;
    for (int row = 0; row < Console::ROWS; ++row) {
        for (int column = 0; column < Console::COLUMNS; ++column) {
            const TextCell& cell = console_->cell(column, row);
            cells_[size_t(row * Console::COLUMNS + column)] = uint16_t(cell.character | cell.attribute << 8);
        }
    }
    port_->postText(cells_.data(), console_->whereX() - 1, console_->whereY() - 1);
    lastText_ = port_->now();
    textPosted_ = true;
    textOwed_ = false;
}

// ---- Input.

bool WebDisplay::inputWaiting() {
    const int32_t head = port_->ringLoad(HEAD);
    return inRing(head) && head != tail_;
}

void WebDisplay::pump(InputSink& sink) {
    buttons_.pumped(sink);
    const int32_t head = port_->ringLoad(HEAD);
    if (inRing(head) && head != tail_) {
        while (tail_ != head) {
            const int slot = 4 + 4 * tail_;
            const int32_t type = port_->ringLoad(slot);
            const int32_t a = port_->ringLoad(slot + 1);
            const int32_t b = port_->ringLoad(slot + 2);
            const int32_t c = port_->ringLoad(slot + 3);
            tail_ = (tail_ + 1) % RING;
            handle(type, a, b, c, sink);
        }
        port_->ringStore(TAIL, tail_);
    }
    postOwedText();
}

bool WebDisplay::waitForInput(std::chrono::steady_clock::time_point until) {
    // The machine is about to idle: the page sees what it wrote first.
    if (textOwed_ && !graphics_) postText();
    for (;;) {
        // The counter is read before the ring: an event the page adds after this makes the
        // wait return at once.
        const int32_t wake = port_->ringLoad(WAKE);
        if (inputWaiting()) return true;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - port_->now()).count();
        if (left <= 0) return false;
        port_->ringWait(wake, int(std::min(left, LONGEST_WAIT_MILLISECONDS)));
    }
}

void WebDisplay::handle(int32_t type, int32_t a, int32_t b, int32_t c, InputSink& sink) {
    switch (type) {
    case PointerMoved: movePointer(a, b, sink); break;
    case Button:
        if ((a != 0 && a != 1) || (b != 0 && b != 1)) return;
        // A release always counts: the button may have been pressed before the screen changed.
        if (b == 1 && !graphics_) return;
        buttons_.set(a == 0 ? MouseButton::Left : MouseButton::Right, b == 1, sink);
        break;
    case KeyDown: keyDown(a, b, c == KEY_REPEATED, sink); break;
    case Text: textInput(a, sink); break;
    case FocusLost: buttons_.releaseAll(sink); break;
    default: break;
    }
}

void WebDisplay::movePointer(int32_t x, int32_t y, InputSink& sink) {
    if (!graphics_) return;
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    reportPointer(x, y, sink);
}


// The window's rules: the machine's own keys first, then the key's code, and the text the page
// sends after a key that already gave its code (or none) is dropped. Keys reach the programs
// only while a graphics screen is shown, as they reach them only through an open window.
std::optional<SDL_Keycode> WebDisplay::keyCode(int32_t pageKey, int32_t buildMask) {
    if (pageKey & PAGE_SCAN_CODE_MASK) {
        const int32_t scanCode = pageKey & ~PAGE_SCAN_CODE_MASK;
        if (scanCode <= 0 || scanCode >= SDL_NUM_SCANCODES) return std::nullopt;
        return SDL_Keycode(scanCode | buildMask);
    }
    if (pageKey <= 0 || (pageKey & buildMask) != 0) return std::nullopt;
    return SDL_Keycode(pageKey);
}

void WebDisplay::keyDown(int32_t key, int32_t modifiers, bool repeated, InputSink& sink) {
    const std::optional<SDL_Keycode> known = keyCode(key);
    if (!graphics_ || !known) {
        keyIgnored();
        return;
    }
    const keymap::HostKey host = pressKey(*known, uint16_t(modifiers), sink);
    if (host != keymap::HostKey::None && !repeated && !off_) port_->postHostKey(host);
}

void WebDisplay::textInput(int32_t codePoint, InputSink& sink) {
    if (!takeText()) return;
    if (!graphics_ || codePoint < 0 || codePoint > LARGEST_CODE_POINT) return;
    if (std::optional<uint8_t> byte = keymap::cp437(char32_t(codePoint))) sink.keyByte(*byte);
}

// ---- The worker's page.

#ifdef __EMSCRIPTEN__

extern "C" {
// host/web/webio.js
void morvel_web_post_mode(int graphics, int width, int height);
void morvel_web_post_frame(int width, int height, int top, int rows, const uint8_t* rgba);
void morvel_web_post_text(const uint16_t* cells, int cursorX, int cursorY);
void morvel_web_post_hostkey(int key);
void morvel_web_post_ended(int status);
int32_t morvel_web_ring_load(int index);
void morvel_web_ring_store(int index, int32_t value);
void morvel_web_ring_wait(int32_t wake, int milliseconds);
}

namespace {

class WorkerPort : public PagePort {
public:
    void postMode(bool graphics, int width, int height) override { morvel_web_post_mode(graphics, width, height); }
    void postFrame(int width, int height, int top, int rows, const uint8_t* rgba) override {
        morvel_web_post_frame(width, height, top, rows, rgba);
    }
    void postText(const uint16_t* cells, int cursorX, int cursorY) override {
        morvel_web_post_text(cells, cursorX, cursorY);
    }
    void postHostKey(keymap::HostKey key) override { morvel_web_post_hostkey(int(key)); }
    void postEnded(int status) override { morvel_web_post_ended(status); }
    int32_t ringLoad(int index) override { return morvel_web_ring_load(index); }
    void ringStore(int index, int32_t value) override { morvel_web_ring_store(index, value); }
    void ringWait(int32_t wake, int milliseconds) override { morvel_web_ring_wait(wake, milliseconds); }
};

} // namespace

WebDisplay::WebDisplay() : WebDisplay(std::make_unique<WorkerPort>()) { liveDisplay = this; }

// The worker calls this when the module exits by any path; a machine that halts never returns
// to powerOff, and its last text screen would be lost.
extern "C" EMSCRIPTEN_KEEPALIVE void morvel_web_exiting(int status) {
    if (liveDisplay != nullptr) liveDisplay->powerOff(status);
}

#endif

} // namespace host
