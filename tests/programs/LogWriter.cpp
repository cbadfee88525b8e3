// A test applet without a window that writes to the kernel's log: thirty numbered lines when
// it is loaded, one more each time the pointer comes to (5, 5). At (9, 5) it has the kernel
// free the log (kernel function 16); at (13, 5) it frees the log's block itself, behind the
// kernel's back, as a faulty program could, and at (17, 5) it cuts the block to 2 KB.
#include <cstdio>

#include "lib/XmsLibrary.h"
#include "runtime/AppRuntime.h"
#include "runtime/Applet.h"
#include "runtime/KernelClient.h"

namespace {

using namespace morvel;

constexpr int FIRST_LINES = 30;
constexpr int SPOT_Y = 5, MORE_X = 5, FREE_X = 9, BEHIND_X = 13, CUT_X = 17;
constexpr uint16_t CUT_KB = 2;
int requests = 0;
bool wasAtMore = false, wasAtFree = false, wasBehind = false, wasAtCut = false;

void onCreate() {
    char line[40];
    for (int i = 1; i <= FIRST_LINES; ++i) {
        std::snprintf(line, sizeof line, "Log Writer: line %d of %d", i, FIRST_LINES);
        writeLog(line);
    }
}

void onSlice() {
    const CachedInput& in = runtime().cachedInput;
    const bool atMore = in.x == MORE_X && in.y == SPOT_Y, atFree = in.x == FREE_X && in.y == SPOT_Y;
    const bool behind = in.x == BEHIND_X && in.y == SPOT_Y, atCut = in.x == CUT_X && in.y == SPOT_Y;
    if (atMore && !wasAtMore) {
        char line[40];
        std::snprintf(line, sizeof line, "Log Writer: request %d", ++requests);
        writeLog(line);
    }
    if (atFree && !wasAtFree) freeLog();
    if (behind && !wasBehind) {
        uint16_t block = 0, lines = 0;
        logInfo(block, lines);
        if (block != 0) xmsFree(block);
    }
    if (atCut && !wasAtCut) {
        uint16_t block = 0, lines = 0;
        logInfo(block, lines);
        if (block != 0) xmsResize(block, CUT_KB);
    }
    wasAtCut = atCut;
    wasBehind = behind;
    wasAtMore = atMore;
    wasAtFree = atFree;
}

void onRedraw() {}
void onHide() {}
int onCloseQuery() { return 1; }
void onUnload() {}

} // namespace

const morvel::Applet morvel::theApplet = {
    "Log Writer", "3.11", onCreate, onSlice, onRedraw, onHide, onCloseQuery, onUnload,
};
