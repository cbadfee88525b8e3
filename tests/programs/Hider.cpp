// A test applet without a window: when the pointer comes to (3, 3) it asks the program
// registered last to hide (EV_HIDE through the kernel's forwarding), once per arrival, as the
// desktop's task bar does for the window in front.
#include "protocol/Calls.h"
#include "protocol/Mailbox.h"
#include "runtime/AppRuntime.h"
#include "runtime/Applet.h"
#include "runtime/KernelClient.h"

namespace {

using namespace morvel;

constexpr int SPOT = 3;
bool wasAtSpot = false;

void onCreate() {}

void onSlice() {
    const CachedInput& in = runtime().cachedInput;
    const bool atSpot = in.x == SPOT && in.y == SPOT;
    if (atSpot && !wasAtSpot) {
        const int vector = lastStartedVector();
        forwardedCall(EV_HIDE, uint8_t(vector));
    }
    wasAtSpot = atSpot;
}

void onRedraw() {}
void onHide() {}
int onCloseQuery() { return 1; }
void onUnload() {}

} // namespace

const morvel::Applet morvel::theApplet = {
    "Hider", "3.11", onCreate, onSlice, onRedraw, onHide, onCloseQuery, onUnload,
};
