// The platform functions of the console and the clock, on the current machine.
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>
#include "host/machine/Clock.h"
#include "host/machine/Console.h"
#include "host/machine/Input.h"
#include "host/machine/Machine.h"
#include "platform/Clock.h"
#include "platform/Console.h"
#include "platform/Errors.h"

namespace {

// Looked up on every call and not kept, so the functions below act on whichever machine is current
// at that moment.
host::Console& machineConsole() { return host::Machine::current().console(); }
host::Clock& machineClock() { return host::Machine::current().clock(); }

} // namespace

namespace dos {

void textColor(uint8_t color) { machineConsole().setTextColor(color); }

void colorPuts(const char* text) { machineConsole().colorOutput(text); }

void consolePrint(const char* text) { machineConsole().standardOutput(text); }

// Formats twice: once without a buffer to learn the length, then into a buffer of that size, so
// long text is not cut.
void consolePrintf(const char* format, ...) {
    if (format == nullptr) return;
    va_list arguments;
    va_start(arguments, format);
    va_list measuring;
    // vsnprintf uses up the list it is given, so measuring works on a copy and leaves the original
    // for the real pass.
    va_copy(measuring, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    // A negative length is a formatting error; like empty text, it prints nothing.
    if (length > 0) {
        // The length leaves out the terminating zero: 5 characters need 6 bytes.
        std::vector<char> text(static_cast<size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, arguments);
        machineConsole().standardOutput(text.data());
    }
    va_end(arguments);
}

void gotoXY(int column, int row) { machineConsole().gotoXY(column, row); }

int whereX() { return machineConsole().whereX(); }

int whereY() { return machineConsole().whereY(); }

void clearScreen() { machineConsole().clear(); }

bool keyWaiting() { return machineConsole().keyWaiting(); }

uint8_t readKey() { return machineConsole().readKey(); }

void delayMs(unsigned milliseconds) {
    // Flushed first, so text written before the pause is visible while it lasts.
    machineConsole().flush();
    host::Input& input = host::Machine::current().input();
    input.beforeDelay();
    // Lets a request to close end a host-time wait early; the captured reference is used only
    // while delay runs.
    machineClock().delay(milliseconds, [&input] { return input.closing(); });
}

TimeOfDay getTime() { return machineClock().timeOfDay(); }

uint32_t calendarSeconds() { return machineClock().calendarSeconds(); }

void reportError(const char* prefix, DosError error) {
    std::string line;
    // Without a prefix the report is the description alone, as the C library's error report does.
    if (prefix != nullptr && *prefix != '\0') line = std::string(prefix) + ": ";
    // With the prefix "A.DAT" the line reads "A.DAT: ", then the error's text.
    line += errorText(error);
    line += '\n';
    machineConsole().standardOutput(line.c_str());
}

} // namespace dos
