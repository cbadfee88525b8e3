// A test applet without a window that writes to the kernel's log: thirty numbered lines when
// it is loaded, one more each time the pointer comes to (5, 5). At (9, 5) it has the kernel
// free the log (kernel function 16); at (13, 5) it frees the log's block itself, behind the
// kernel's back, as a faulty program could, and at (17, 5) it cuts the block to 2 KB.
#include <cstdio>

#include "PointerWatch.h"
#include "lib/XmsLibrary.h"
#include "runtime/KernelClient.h"

namespace {

using namespace morvel;

constexpr int FIRST_LINES = 30;
constexpr int SPOT_Y = 5, MORE_X = 5, FREE_X = 9, BEHIND_X = 13, CUT_X = 17;
constexpr uint16_t CUT_KB = 2;
int requests = 0;

void onCreate() {
    char line[40];
    for (int i = 1; i <= FIRST_LINES; ++i) {
        std::snprintf(line, sizeof line, "Log Writer: line %d of %d", i, FIRST_LINES);
        writeLog(line);
    }
}

void writeRequest() {
    char line[40];
    std::snprintf(line, sizeof line, "Log Writer: request %d", ++requests);
    writeLog(line);
}

void freeBehind() {
    uint16_t block = 0, lines = 0;
    logInfo(block, lines);
    if (block != 0) xmsFree(block);
}

void cutBlock() {
    uint16_t block = 0, lines = 0;
    logInfo(block, lines);
    if (block != 0) xmsResize(block, CUT_KB);
}

} // namespace

morvel::pointerwatch::Spot morvel::pointerwatch::spots[] = {
    {MORE_X, SPOT_Y, writeRequest},
    {FREE_X, SPOT_Y, freeLog},
    {BEHIND_X, SPOT_Y, freeBehind},
    {CUT_X, SPOT_Y, cutBlock},
};
const int morvel::pointerwatch::spotCount = countOf(spots);

const morvel::Applet morvel::theApplet = morvel::pointerwatch::watcher("Log Writer", onCreate);
