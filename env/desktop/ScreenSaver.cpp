#include "ScreenSaver.h"

#include <cstdio>
#include <cstring>

#include "Keys.h"
#include "Layout.h"
#include "Paint.h"
#include "PointerGuard.h"
#include "Shell.h"
#include "platform/Clock.h"
#include "protocol/KernelFunctions.h"
#include "protocol/Mailbox.h"
#include "runtime/KernelClient.h"

namespace morvel::desktop {

namespace {

constexpr const char* MISSING_KEY = "Subfunction ";
constexpr size_t LOG_CHARS = 200;
constexpr uint32_t HUNDREDTHS_PER_DAY = 24u * 60 * 60 * 100;
// More than the kernel's key buffer holds.
constexpr int MOST_KEYS = 160;

// The key's value, blanks around it left; false when the key is missing or empty.
bool readValue(const char* keyPath, MailText& value) {
    value = registryGet(keyPath);
    if (std::strncmp(value.text, MISSING_KEY, std::strlen(MISSING_KEY)) == 0) return false;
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

uint32_t hundredthsOfDay() {
    const dos::TimeOfDay t = dos::getTime();
    return ((uint32_t(t.hour) * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths;
}

} // namespace

void ScreenSaver::load() {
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
    lastStep_ = hundredthsOfDay();
    windowShown(STACK_SAVER | WINDOW_TAKES_EVERY_PRESS, screen.x1, screen.y1, screen.x2, screen.y2);
    screenSaverShown(true);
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
    const uint32_t now = hundredthsOfDay();
    if ((now + HUNDREDTHS_PER_DAY - lastStep_) % HUNDREDTHS_PER_DAY < BOX_STEP_HUNDREDTHS) return;
    lastStep_ = now;
    PointerGuard hidden;
    paintBar(box_.at, SAVER_BLACK);
    box_ = nextBox(box_, screen_);
    paintBar(box_.at, BOX_COLOURS[box_.colourIndex]);
}

void ScreenSaver::end() {
    screenSaverShown(false);
    windowGone(STACK_SAVER);
    for (int n = 0; n < MOST_KEYS && takeKey() != NO_KEY; ++n) {
    }
    repaintEverything();
    if (hidPointer_) showPointer();
    hidPointer_ = false;
}

} // namespace morvel::desktop
