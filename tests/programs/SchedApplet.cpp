// A test applet for the kernel's process table, built in a few variants (name, the program it
// starts). Every hook but the slice leaves a log line that begins with its vector, and the
// desktop's events also their parameters, so that the kernel's log tells what each program
// saw. On a slice, with the pointer at (77, own vector) it asks to be ended; when the pointer
// comes to (88, own vector) it starts SCHED_START through kernel function 48, once per
// arrival. With SCHED_START_ON_CREATE it also starts that program while it is being loaded,
// which a program must not do.
#include <cstdio>

#include "protocol/Calls.h"
#include "protocol/Mailbox.h"
#include "runtime/AppRuntime.h"
#include "runtime/Applet.h"
#include "runtime/KernelClient.h"

namespace {

using namespace morvel;

constexpr int END_X = 77;
constexpr int START_X = 88;
constexpr size_t LINE_BYTES = 160;

bool wasAtStart = false;

template <typename... Args>
void logLine(const char* format, Args... args) {
    char line[LINE_BYTES];
    int n = std::snprintf(line, sizeof line, "0x%02x ", runtime().ownVector);
    std::snprintf(line + n, sizeof line - size_t(n), format, args...);
    writeLog(line);
}

bool pointerAt(int x) {
    const CachedInput& in = runtime().cachedInput;
    return in.x == x && in.y == runtime().ownVector;
}

void onCreate() {
    logLine("create");
    if (SCHED_START_ON_CREATE) startProgramCall(SCHED_START);
}

void onSlice() {
    bool atStart = pointerAt(START_X);
    if (atStart && !wasAtStart) startProgramCall(SCHED_START);
    wasAtStart = atStart;
    if (pointerAt(END_X)) requestEnd();
}

void onRedraw() { logLine("redraw"); }
void onHide() { logLine("hide"); }
int onCloseQuery() { return 1; }
void onUnload() { logLine("unload"); }

// The parameters are read before the first call of our own, which reuses the mailbox.
void onDesktopEvent(unsigned char code) {
    resetCursor();
    switch (code) {
    case EV_PROGRAM_STARTED: {
        MailText name = popString();
        int vector = popValue();
        int icon = popValue();
        logLine("started %.100s 0x%02x %d", name.text, vector, icon);
        break;
    }
    case EV_PROGRAM_ENDED: logLine("ended 0x%02x", popValue()); break;
    case EV_DESKTOP_MESSAGE: logLine("message %.100s", popString().text); break;
    default: break;
    }
}

} // namespace

const morvel::Applet morvel::theApplet = {
    SCHED_NAME, "3.11", onCreate, onSlice, onRedraw, onHide, onCloseQuery, onUnload, onDesktopEvent,
};
