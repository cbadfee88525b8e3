#pragma once
// What an applet supplies to the runtime: its name, the lowest kernel version it accepts and
// its six hooks. Each applet defines `morvel::theApplet`.
namespace morvel {

struct Applet {
    const char* programName;
    const char* requiredVersion; // a decimal number in text form, e.g. "3.11"
    void (*onCreate)();
    void (*onSlice)();
    void (*onRedraw)();
    void (*onHide)();
    int (*onCloseQuery)(); // 1 to be ended, 0 to stay
    void (*onUnload)();
    // Only the desktop sets this: the events the kernel sends to row 0 alone
    // (EV_DESKTOP_MESSAGE, EV_PROGRAM_STARTED, EV_PROGRAM_ENDED), with the mailbox as sent.
    void (*onDesktopEvent)(unsigned char code) = nullptr;
    // A press on a covered window of the program: draw that window (0 the main one) again,
    // in front. Without it the program's redraw hook does it.
    void (*onRaise)(unsigned char window) = nullptr;
    // The Colors keys changed: the program's windows and controls take their colours again,
    // drawing nothing (a redraw follows). Without it nothing is reloaded.
    void (*onColoursChanged)() = nullptr;
};

extern const Applet theApplet;

} // namespace morvel
