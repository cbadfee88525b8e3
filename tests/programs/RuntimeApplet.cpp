// A test applet: each hook leaves a log line, so that a test playing the kernel can follow
// what the runtime did. On a slice with the pointer at x = 77 it asks to be ended.
#include <cstdio>

#include "platform/Interrupts.h"
#include "runtime/AppRuntime.h"
#include "runtime/Applet.h"
#include "runtime/KernelClient.h"

namespace {

void logHook(const char* what) {
    char line[64];
    std::snprintf(line, sizeof line, "hook %s", what);
    morvel::writeLog(line);
}

void onCreate() {
    logHook("create");
    morvel::runtime().iconBlock = morvel::loadIcon("NOICON.ICO");
}

void onSlice() {
    char line[64];
    std::snprintf(line, sizeof line, "hook slice %d %d", morvel::runtime().cachedInput.x,
                  morvel::runtime().cachedInput.leftDown);
    morvel::writeLog(line);
    if (morvel::runtime().cachedInput.x == 77) morvel::requestEnd();
}

void onRedraw() { logHook("redraw"); }
void onHide() { logHook("hide"); }
int onCloseQuery() { return 1; }
// The runtime puts the vector back before it calls this hook.
void onUnload() {
    bool hooked = dos::getVector(morvel::runtime().ownVector) == dos::codeAddress(morvel::appEventHandler);
    logHook(hooked ? "unload while still hooked" : "unload");
}

} // namespace

const morvel::Applet morvel::theApplet = {
    "Runtime Test", RUNTIME_TEST_VERSION, onCreate, onSlice, onRedraw, onHide, onCloseQuery, onUnload,
};
