#include "host/display/XErrors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cstdio>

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

} // namespace

void keepXErrorsFromEndingTheShell() { XSetErrorHandler(onXError); }

} // namespace host
