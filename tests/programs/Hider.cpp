// A test applet without a window: when the pointer comes to (3, 3) it asks the program
// registered last to hide (EV_HIDE through the kernel's forwarding), once per arrival, as the
// desktop's task bar does for the window in front.
#include "PointerWatch.h"
#include "protocol/Calls.h"
#include "protocol/Mailbox.h"
#include "runtime/KernelClient.h"

namespace {

using namespace morvel;

constexpr int SPOT = 3;

void hideLastStarted() {
    const int vector = lastStartedVector();
    forwardedCall(EV_HIDE, uint8_t(vector));
}

} // namespace

morvel::pointerwatch::Spot morvel::pointerwatch::spots[] = {{SPOT, SPOT, hideLastStarted}};
const int morvel::pointerwatch::spotCount = countOf(spots);

const morvel::Applet morvel::theApplet = morvel::pointerwatch::watcher("Hider");
