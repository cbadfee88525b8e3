#pragma once
// The applet side of the kernel functions: one small wrapper per call, and the helpers that
// answer from the runtime's own state.
#include <cstdint>

#include "protocol/KernelFunctions.h"
#include "protocol/Mailbox.h"
#include "runtime/Generation.h"

namespace morvel {

void kernelShutdown();
void hidePointer();
void showPointer();
void setPointerShape(int shape);
void changePointerShape(int shape);
int getPointerShape();
int isPointerVisible();
void requestInputPoll();
int isLeftDown();
int isRightDown();
#if MORVEL_LIBRARY == MORVEL_LIBRARY_CURRENT
uint8_t wasClicked();
uint8_t wasClickedToo();
#endif
void refreshInput();
void setPointerBounds(int left, int top, int right, int bottom);
void resetPointerBounds();
void setPointerPosition(int x, int y);
MailText lookupSystemText(const char* key);
void writeLog(const char* line);
void freeLog();
void logInfo(uint16_t& block, uint16_t& lines);
uint16_t getLogBlock(int ignored);
MailText getHomeDirectory();
void startProgramCall(const char* path);
void messageBox(const char* text);
void desktopMessage(const char* text);
int keyAvailable();
int readKey();
void notifyWindowAction(int vector);
int lastStartedVector();
MailText registryGet(const char* keyPath);
// Whether an answer of registryGet is the kernel's text for a key it does not hold
// ("Subfunction <component> not found"), not a value.
bool isMissingKey(const MailText& answer);
#if MORVEL_LIBRARY != MORVEL_LIBRARY_309
void registrySet(const char* keyPath, const char* value);
#endif

// The window stack (kernel functions 120 to 127). windowShown puts the program's window in
// front and says whether it may keep the background it holds.
bool windowShown(int window, int left, int top, int right, int bottom);
// The window is put away; `putBack` when it has put back (or is about to put back) the
// background it saved, false when it leaves its picture on the screen.
void windowGone(int window, bool putBack);
// A rectangle of the screen, corners included.
struct ScreenArea {
    int left = 0, top = 0, right = 0, bottom = 0;
};
// What the window stack tells the desktop each slice (kernel function 123).
struct StackNews {
    int frontProgram = 0;     // the vector of the front-most window of another program, 0 for none
    bool repaintOwed = false; // a window that moved, hid or went left `owed` out of date (said once)
    bool keysWaiting = false; // the key buffer holds keys, known without polling the keyboard
    ScreenArea owed;
};
StackNews stackNews();
void screenPainted(int left, int top, int right, int bottom);
// Where windows may be moved: the screen above the desktop's task bar (kernel function 125).
void getWorkArea(int& left, int& top, int& right, int& bottom);
// The program takes part in the stack from now on, before any window of its own is drawn
// (the desktop, whose background is where no window is).
void joinWindowStack();
// 1 while another window lies over a part of the program's main window, as of the last input
// refresh: drawing of its own timing (a caret, a reveal) waits, so that it never lands on a
// window in front.
int windowCovered();
// Whether another window lies over a part of the program's window `window` now (kernel
// function 126), for a program of several windows.
int isWindowCovered(int window);
// The window at `place` of the stack, 0 the back, and where it stands (kernel function 127);
// false past the front.
bool stackWindowAt(int place, uint8_t& vector, uint8_t& window, ScreenArea& rect);

// How long the user has left the machine alone (kernel function 128): seconds since the last
// key, button change or pointer move, and a count of those inputs that changes with each.
struct IdleTime {
    int seconds = 0;
    int inputs = 0;
};
IdleTime idleTime();
// A screen saver holds the screen (kernel function 129): until it is given back, every key
// only counts as input, Esc too.
void screenSaverShown(bool shown);

uint8_t mouseInRect(int x1, int y1, int x2, int y2);
// Whether the pointer stands in the rectangle as the kernel last said, whichever window has the
// input: for a drawing that must hide the pointer it would draw over, also in a covered window
// (whose input says the pointer is outside).
uint8_t pointerInRect(int x1, int y1, int x2, int y2);
// Whether the pointer's picture (up to 25 pixels square, about its hot spot) may meet the
// rectangle, by the kernel's last position: a drawing there must hide the pointer first, or the
// pointer's saved pixels put an old picture back when it moves.
uint8_t pointerMeets(int x1, int y1, int x2, int y2);
void cachedMousePosition(int& x, int& y);
char* currentDirectory();
uint16_t loadIcon(const char* fileName);

} // namespace morvel
