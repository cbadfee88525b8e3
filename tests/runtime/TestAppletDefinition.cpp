// The runtime library needs an applet; the test binary's own copy is never started.
#include "runtime/Applet.h"

namespace {
void nothing() {}
int stay() { return 0; }
} // namespace

const morvel::Applet morvel::theApplet = {"Test Binary", "3.11", nothing, nothing, nothing, nothing, stay, nothing};
