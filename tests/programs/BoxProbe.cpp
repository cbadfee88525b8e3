// A test applet without a window that uses the kernel's message box: when the pointer comes to
// (7, 4) it shows its own text through kernel function 50; at (11, 4) it calls kernel function
// 57, which the kernel has no handler for. Once per arrival.
#include "protocol/Calls.h"
#include "protocol/Mailbox.h"
#include "runtime/AppRuntime.h"
#include "runtime/Applet.h"
#include "runtime/KernelClient.h"

namespace {

using namespace morvel;

constexpr int SPOT_Y = 4, TEXT_X = 7, UNKNOWN_X = 11;
constexpr uint8_t UNKNOWN_FUNCTION = 57;
bool wasAtText = false, wasAtUnknown = false;

void onCreate() {}

void onSlice() {
    const CachedInput& in = runtime().cachedInput;
    const bool atText = in.x == TEXT_X && in.y == SPOT_Y, atUnknown = in.x == UNKNOWN_X && in.y == SPOT_Y;
    if (atText && !wasAtText) messageBox("Box Probe: the text of a program, shown by the kernel");
    if (atUnknown && !wasAtUnknown) {
        resetCursor();
        kernelCall(UNKNOWN_FUNCTION);
    }
    wasAtText = atText;
    wasAtUnknown = atUnknown;
}

void onRedraw() {}
void onHide() {}
int onCloseQuery() { return 1; }
void onUnload() {}

} // namespace

const morvel::Applet morvel::theApplet = {
    "Box Probe", "3.11", onCreate, onSlice, onRedraw, onHide, onCloseQuery, onUnload,
};
