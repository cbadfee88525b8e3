#include "host/machine/Input.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "host/machine/BiosKeys.h"
#include "host/machine/Clock.h"
#include "host/machine/Console.h"
#include "host/machine/Machine.h"
#include "host/machine/MouseDriver.h"
#include "host/machine/Screenshot.h"
#include "host/machine/VideoAdapter.h"

namespace host {

namespace {

constexpr auto FRAME = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
    std::chrono::duration<double>(1.0 / Input::FRAMES_PER_SECOND));
constexpr int FULL_PALETTE = 256;
constexpr int SIXTEEN_COLOURS = 16;
constexpr int BUTTONS = 2;

std::string scriptFault(const Script& script, const Script::Command& command, const std::string& problem) {
    return "morvel: " + script.name() + ":" + std::to_string(command.line) + ": " + problem;
}

volatile std::sig_atomic_t closeSignal = 0;

void reportScriptFault(const Script& script, const Script::Command& command, const std::string& problem) {
    std::fprintf(stderr, "%s\n", scriptFault(script, command, problem).c_str());
}

} // namespace

Input::Input(Clock& clock, Console& console, VideoAdapter& video, MouseDriver& mouse, Settings settings)
    : clock_(clock), console_(console), video_(video), mouse_(mouse), settings_(settings),
      pollsPerFrame_(std::max<uint32_t>(1, (settings.speed + FRAMES_PER_SECOND - 1) / FRAMES_PER_SECOND)) {
    pollShare_ = pollsPerFrame_;
}

// ---- The polls.

void Input::mouseRead() {
    mouseReadSinceKeyPoll_ = true;
    countPoll();
    clock_.advance(MOUSE_READ_MICROSECONDS);
    pace();
    applyButtons();
    if (script_) script_->mouseRead(*this);
}

bool Input::keyPoll() {
    const bool waitingOnKeys = !mouseReadSinceKeyPoll_;
    mouseReadSinceKeyPoll_ = false;
    countPoll();
    pace();
    if (script_) {
        if (waitingOnKeys)
            script_->mouseRead(*this);
        else
            script_->runDue(*this);
    }
    return (script_ && !script_->finished()) || windowOpen();
}

void Input::countPoll() {
    ++polls_;
    if (closeSignal != 0) closing_ = true;
    if (closing_) closeStep();
    if (settings_.pollLimit != 0 && polls_ > settings_.pollLimit && onPollLimit) onPollLimit(settings_.pollLimit);
    if (settings_.endWhenInputOver && scriptOver() && !windowOpen() && ++pollsAfterScript_ > INPUT_OVER_GRACE_POLLS &&
        onInputOver)
        onInputOver(INPUT_OVER_GRACE_POLLS);
}

bool Input::scriptOver() const { return script_ && script_->finished(); }

bool Input::windowOpen() const { return display_ != nullptr && !display_->isHeadless() && video_.isGraphics(); }

// ---- Pacing and presenting.

void Input::pace() {
    if (!settings_.paced) return;
    HostClock::time_point now = HostClock::now();
    if (now >= frameEnd_) {
        startFrame(now, false);
        return;
    }
    if (++pollsInFrame_ <= pollShare_) return;
    // The program has had its polls of this frame and is only waiting: what it drew is shown,
    // and the poll returns at the frame's end or as soon as the window has input, with a fresh
    // share of polls to answer it. The screen changes at most once a frame. A screen that has
    // stood still for QUIET_FRAMES frames is waited on for IDLE_FRAMES frames at once, and the
    // program then has the polls of all of them.
    quietFrames_ = present(now, false) ? 0 : quietFrames_ + 1;
    const int frames = quietFrames_ > QUIET_FRAMES ? IDLE_FRAMES : 1;
    const HostClock::time_point waitEnd = frameEnd_ + (frames - 1) * FRAME;
    for (;;) {
        HostClock::time_point until = waitEnd;
        if (presentOwed_) until = std::min(until, nextPresent_);
        if (display_ != nullptr && display_->waitForInput(until)) {
            display_->pump(*this);
            pollsInFrame_ = 0;
            pollShare_ = pollsPerFrame_;
            quietFrames_ = 0;
            return;
        }
        std::this_thread::sleep_until(until);
        now = HostClock::now();
        if (now >= waitEnd) break;
        present(now, false); // the frame owed
    }
    // Nothing ran while it waited, so the frame shown is still the program's; and a display
    // that wakes the wait on input has nothing to pump.
    frameEnd_ = now + FRAME;
    pollsInFrame_ = 1;
    pollShare_ = uint32_t(frames) * pollsPerFrame_;
    if (display_ != nullptr && !display_->wakesOnInput()) display_->pump(*this);
}

void Input::startFrame(HostClock::time_point now, bool showNow) {
    frameEnd_ = now + FRAME;
    pollsInFrame_ = 1;
    pollShare_ = pollsPerFrame_;
    quietFrames_ = 0;
    if (display_ == nullptr) return;
    display_->pump(*this);
    present(now, showNow);
}

// What the program drew so far reaches the screen, at most once a frame unless `showNow`: a
// frame that comes sooner is owed, and the next wait ends when it may be shown.
// True when the screen changed (or a change waits to be shown).
bool Input::present(HostClock::time_point now, bool showNow) {
    if (!showNow && now < nextPresent_) {
        presentOwed_ = true;
        return true;
    }
    presentOwed_ = false;
    if (display_ == nullptr || !video_.isGraphics()) return false;
    const uint8_t* pixels = video_.pixels();
    const uint8_t* rows = video_.rowsToPresent(Machine::current().programs());
    const int width = video_.width(), height = video_.height();
    if (video_.mode() == dos::VideoMode::Vga640x480x16) {
        // Only the low four bits of a pixel reach the screen in the 16-colour mode.
        sixteenColourFrame_.resize(size_t(width) * size_t(height));
        for (int y = 0; y < height; ++y) {
            if (rows != nullptr && rows[y] == 0) continue;
            const size_t first = size_t(y) * size_t(width);
            for (size_t i = first; i < first + size_t(width); ++i) sixteenColourFrame_[i] = pixels[i] & 0x0F;
        }
        pixels = sixteenColourFrame_.data();
    }
    const bool drawn = display_->present(pixels, width, height, video_.dacTable(), rows);
    if (drawn) nextPresent_ = now + FRAME;
    video_.rowsPresented();
    return drawn;
}

void Input::beforeDelay() {
    if (settings_.paced && video_.isGraphics()) startFrame(HostClock::now(), true);
}

void Input::modeChanged() {
    if (!video_.isGraphics()) {
        // No window any more: nothing can release a button that is held now.
        buttonEvents_.clear();
        if (display_ != nullptr && !display_->isHeadless()) mouse_.releaseButtons();
        return;
    }
    if (settings_.paced) startFrame(HostClock::now(), true);
}

// ---- What the display reports.

void Input::pointerMoved(int x, int y) { mouse_.hostPointerMoved(x, y); }

void Input::buttonChanged(MouseButton button, bool down) {
    if (buttonEvents_.size() >= MAX_BUTTON_EVENTS) {
        mouse_.hostButtonChanged(buttonEvents_.front().button, buttonEvents_.front().down);
        buttonEvents_.pop_front();
    }
    buttonEvents_.push_back({button, down});
}

// Each button changes at most once per read; the changes of one button keep their order. A
// press stays down for MIN_PRESS_READS reads before its release is applied: a tap on a touch
// pad or a synthetic click comes as press and release at once, and a program that asks for
// the button in its own slice would never see it down.
void Input::applyButtons() {
    bool changed[BUTTONS] = {false, false};
    for (uint32_t& reads : readsSincePress_)
        if (reads < MIN_PRESS_READS) ++reads;
    for (auto event = buttonEvents_.begin(); event != buttonEvents_.end();) {
        const int b = event->button == MouseButton::Left ? 0 : 1;
        if (changed[b] || (!event->down && readsSincePress_[b] < MIN_PRESS_READS)) {
            changed[b] = true; // later changes of this button wait behind this one
            ++event;
            continue;
        }
        changed[b] = true;
        if (event->down) readsSincePress_[b] = 0;
        mouse_.hostButtonChanged(event->button, event->down);
        event = buttonEvents_.erase(event);
    }
}

void Input::keyByte(uint8_t byte) { console_.pushKey(byte); }

void Input::closeRequested() { closing_ = true; }

void Input::closeFromSignal() { closeSignal = 1; }

bool Input::closeSignalled() { return closeSignal != 0; }

void Input::closeStep() {
    buttonEvents_.clear();
    mouse_.releaseButtons();
    // One Esc at a time, and not at every poll: a reader that empties the buffer in a loop of
    // key tests would never see it empty.
    if (pollsSinceClose_ % CLOSE_ESCAPE_POLLS == 0 && console_.keysBuffered() == 0) console_.pushKey(ESCAPE);
    if (++pollsSinceClose_ > CLOSE_GRACE_POLLS && onCloseIgnored) onCloseIgnored(CLOSE_GRACE_POLLS);
}

void Input::extendedKey(uint8_t scanCode) { console_.pushExtendedKey(scanCode); }

// ---- What the script does.

void Input::scriptMove(int x, int y) { mouse_.hostPointerMoved(x, y); }

void Input::scriptButton(MouseButton button, bool down) { mouse_.hostButtonChanged(button, down); }

void Input::scriptKeys(const std::vector<uint8_t>& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == bios::EXTENDED_PREFIX && i + 1 < bytes.size())
            console_.pushExtendedKey(bytes[++i]);
        else
            console_.pushKey(bytes[i]);
    }
}

void Input::scriptShot(const Script& script, const Script::Command& command) {
    if (!video_.isGraphics()) {
        reportScriptFault(script, command, "shot " + command.file + ": the screen is in text mode; no picture taken");
        return;
    }
    const int colours = video_.mode() == dos::VideoMode::Vga640x480x16 ? SIXTEEN_COLOURS : FULL_PALETTE;
    // A run whose picture is missing must not look like one that took it.
    if (!writeIndexedPng(command.file, video_.pixels(), video_.width(), video_.height(), video_.dacTable(), colours))
        Machine::current().halt(FAULT_STATUS,
                                scriptFault(script, command, "shot " + command.file + ": cannot write the file"));
}

void Input::scriptText(const Script& script, const Script::Command& command) {
    std::ofstream out(command.file, std::ios::binary | std::ios::trunc);
    out << console_.screenText();
    out.close();
    if (out) return;
    // A half-written screen goes; a device or a pipe named as the file stays.
    std::error_code ec;
    if (std::filesystem::symlink_status(command.file, ec).type() == std::filesystem::file_type::regular)
        std::filesystem::remove(command.file, ec);
    Machine::current().halt(FAULT_STATUS,
                            scriptFault(script, command, "text " + command.file + ": cannot write the file"));
}

} // namespace host
