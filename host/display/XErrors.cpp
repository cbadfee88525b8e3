#include "host/display/XErrors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cstdio>

#include "host/machine/Machine.h"

namespace host {
namespace {

int onXError(::Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    char text[160] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "morvel: the X server refused a request (%s, request %u); the shell goes on\n", text,
                 unsigned(error->request_code));
    return 0;
}

// The server went away (killed, or its connection cut): Xlib would end the process with its own
// words and status 1 once this returns, so the run ends here as one without a display does.
int onXConnectionLost(::Display*) {
    Machine::current().halt(MachineOptions::NO_DISPLAY_STATUS,
                            "morvel: the connection to the display server was lost; the run is ended");
}

} // namespace

void keepXErrorsFromEndingTheShell() {
    XSetErrorHandler(onXError);
    XSetIOErrorHandler(onXConnectionLost);
}

} // namespace host
