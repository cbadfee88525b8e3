// A test applet without a window that uses the kernel's message box: when the pointer comes to
// (7, 4) it shows its own text through kernel function 50; at (11, 4) it calls kernel function
// 57, which the kernel has no handler for. Once per arrival.
#include "PointerWatch.h"
#include "protocol/Calls.h"
#include "protocol/Mailbox.h"
#include "runtime/KernelClient.h"

namespace {

using namespace morvel;

constexpr int SPOT_Y = 4, TEXT_X = 7, UNKNOWN_X = 11;
constexpr uint8_t UNKNOWN_FUNCTION = 57;

void showText() { messageBox("Box Probe: the text of a program, shown by the kernel"); }

void callUnknown() {
    resetCursor();
    kernelCall(UNKNOWN_FUNCTION);
}

} // namespace

morvel::pointerwatch::Spot morvel::pointerwatch::spots[] = {
    {TEXT_X, SPOT_Y, showText},
    {UNKNOWN_X, SPOT_Y, callUnknown},
};
const int morvel::pointerwatch::spotCount = countOf(spots);

const morvel::Applet morvel::theApplet = morvel::pointerwatch::watcher("Box Probe");
