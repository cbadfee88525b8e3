#pragma once
// "Run on startup": ticked exactly while the registry's AutoRun names this program. Ticking
// makes it the program the kernel starts after the desktop (in place of any other, which is
// logged); unticking clears AutoRun only while it names this program. Each change goes to the
// kernel's copy of the registry and into the registry file, so that the next boot follows it.
#include "ui/CheckBox.h"

namespace morvel::didyou {

constexpr const char* AUTORUN_KEY = "[HKEY_LOCAL_MACHINE]|[Config]|[Startup],AutoRun,";
// As the desktop's program list names it, relative to the home directory.
constexpr const char* OWN_PATH = "Programs\\DIDYOU\\DIDYOU.EXE";

// Whether an AutoRun value names this program (names match without regard to case).
bool namesThisProgram(const char* autoRun);

// The box's state from the registry, without drawing it.
void readStartup(CheckBox& box);

// After the box was polled: when a press has just turned it on or off, AutoRun follows it.
// A change that cannot be stored is told in the kernel's message box, and the box and the
// kernel's copy go back to what the file holds.
void followStartup(CheckBox& box);

} // namespace morvel::didyou
