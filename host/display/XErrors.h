#pragma once
// X errors in the window's library: Xlib's own handler ends the whole process on any error.

namespace host {

// Installs a handler that lets the shell go on after an X error. SDL, initialised after it, keeps
// it as the handler it falls back to and puts it back when it quits. A wake-up that SDL sends to
// a window already destroyed, as it can while the window closes at shutdown, is passed over in
// silence; any other error is said on standard error. A connection to the server that is lost
// ends the run with NO_DISPLAY_STATUS and a line of the shell's own.
void keepXErrorsFromEndingTheShell();

} // namespace host
