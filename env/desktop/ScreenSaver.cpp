/*
 * Reads the saver's settings and runs its picture over the whole screen. poll() only reports that
 * the saver should start or end; the caller answers with start() or end(), and calls animate() in
 * between to move the box.
 */
#include "ScreenSaver.h"

#include <cstdio>

#include "Keys.h"
#include "Layout.h"
#include "Paint.h"
#include "PointerGuard.h"
#include "Shell.h"
#include "protocol/KernelFunctions.h"
#include "protocol/Mailbox.h"
#include "runtime/KernelClient.h"
#include "ui/IntervalTimer.h"

namespace morvel::desktop {

namespace {

constexpr size_t LOG_CHARS = 200;
// More than the kernel's key buffer holds.
constexpr int MOST_KEYS = 160;

// The key's value, blanks around it left; false when the key is missing or empty.
bool readValue(const char* keyPath, MailText& value) {
    value = registryGet(keyPath);
    if (isMissingKey(value)) return false;
    // A value of blanks alone counts as empty and so keeps the default without a log line.
    for (const char* c = value.text; *c != '\0'; ++c)
        if (*c != ' ') return true;
    return false;
}

void logBadValue(const char* name, const char* value, const char* wanted) {
    char line[LOG_CHARS];
    std::snprintf(line, sizeof line, "Desktop: the key %s holds (%s), not %s; its default is kept", name, value,
                  wanted);
    writeLog(line);
}

} // namespace

void ScreenSaver::load() {
    // Back to the defaults first, so a key removed since the last load does not leave its old
    // value. Each key is then judged alone: a bad one does not affect the others.
    settings_ = saver::Settings{};
    MailText value;
    if (readValue(saver::SWITCH_KEY, value)) {
        const int on = saver::switchValue(value.text);
        if (on < 0) logBadValue(saver::SWITCH_NAME, value.text, "On or Off");
        else settings_.on = on == 1;
    }
    if (readValue(saver::MINUTES_KEY, value)) {
        const int minutes = saver::minutesValue(value.text);
        if (minutes < 0) logBadValue(saver::MINUTES_NAME, value.text, "a number of minutes from 1 to 60");
        else settings_.minutes = minutes;
    }
    if (readValue(saver::PICTURE_KEY, value)) {
        const int picture = saver::pictureValue(value.text);
        if (picture < 0) logBadValue(saver::PICTURE_NAME, value.text, "Blank or Bouncing Box");
        else settings_.picture = saver::Picture(picture);
    }
}

SaverStep ScreenSaver::poll() {
    const IdleTime idle = idleTime();
    return timer_.step(settings_, idle.seconds, idle.inputs);
}

void ScreenSaver::start(const Rect& screen) {
    screen_ = screen;
    box_ = firstBox(screen);
    lastStep_ = timeOfDayHundredths();
    windowShown(STACK_SAVER | WINDOW_TAKES_EVERY_PRESS, screen.x1, screen.y1, screen.x2, screen.y2);
    screenSaverShown(true);
    // Remembers whether the pointer was hidden here, so that end() does not show one that was
    // already hidden by someone else. It stays hidden between the steps, not just while drawing.
    hidPointer_ = isPointerVisible() == 1;
    if (hidPointer_) hidePointer();
    paint();
}

void ScreenSaver::paint() {
    PointerGuard hidden;
    paintBar(screen_, SAVER_BLACK);
    if (settings_.picture == saver::Picture::Box) paintBar(box_.at, BOX_COLOURS[box_.colourIndex]);
}

void ScreenSaver::animate() {
    if (settings_.picture != saver::Picture::Box) return;
    const int32_t now = timeOfDayHundredths();
    if (hundredthsSince(lastStep_, now) < uint32_t(BOX_STEP_HUNDREDTHS)) return;
    // Set to now rather than moved on by one interval: after a long pause the box takes one step
    // and does not catch up on those it missed.
    lastStep_ = now;
    PointerGuard hidden;
    // The old place is blackened before box_ changes, as its position is known only from there;
    // the rest of the screen is left as it is.
    paintBar(box_.at, SAVER_BLACK);
    box_ = nextBox(box_, screen_);
    paintBar(box_.at, BOX_COLOURS[box_.colourIndex]);
}

void ScreenSaver::end() {
    screenSaverShown(false);
    windowGone(STACK_SAVER, false); // nothing kept: everything is drawn again
    // Throws away the waiting keys, so that the one that ended the saver is not taken as a
    // command. The bound ends the loop even if keys keep arriving.
    for (int n = 0; n < MOST_KEYS && takeKey() != NO_KEY; ++n) {
    }
    repaintEverything();
    if (hidPointer_) showPointer();
    hidPointer_ = false;
}

} // namespace morvel::desktop
