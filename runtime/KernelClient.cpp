/*
 * Turns an applet's calls into kernel requests: arguments go into the mailbox, kernelCall names
 * the function, and answers are popped from the same parameter area. An answer therefore has to be
 * taken out before the next request is made. refreshInput copies the kernel's input into the
 * runtime state, and askWindowStack then blanks the program's copy when another window has the
 * input. The rectangle tests answer from those copies without a call, so they are as fresh as the
 * last refresh.
 */
#include "runtime/KernelClient.h"

#include <cstdio>
#include <cstring>

#include "lib/GraphicsClient.h"
#include "lib/XmsLibrary.h"
#include "platform/Files.h"
#include "platform/Memory.h"
#include "protocol/Calls.h"
#include "protocol/SharedRecord.h"
#include "runtime/AppRuntime.h"
#include "runtime/Applet.h"

namespace morvel {

namespace {

constexpr uint16_t ICON_BYTES = 256;
constexpr uint16_t ICON_BLOCK_KB = 1;
constexpr unsigned CURRENT_DIRECTORY_CHARS = 79;

// Any answer stays in the mailbox for the caller to pop, as getLogBlock does.
void withValue(uint8_t function, int value) {
    pushFromStart({value});
    kernelCall(function);
}

uint16_t valueOf(uint8_t function) {
    kernelCall(function);
    return popValue();
}

// Where no control of any window is: the pointer of input that is not the program's.
constexpr int16_t OUTSIDE = -1;

// A program that has not joined the window stack gets all input, whatever windowInput says.
bool inputIsMine() { return runtime().inStack == 0 || runtime().windowInput == WindowInput::Mine; }

// Keeps the input to the program's own windows, as the window stack answers.
void askWindowStack() {
    RuntimeState& r = runtime();
    pushFromStart({r.ownVector});
    kernelCall(KF_WINDOW_INPUT);
    auto [input, window, covered] = popFromStart<3>();
    // An answer above 2 counts as Elsewhere, so the enum holds only its named values.
    r.windowInput = input <= uint16_t(WindowInput::Raise) ? WindowInput(input) : WindowInput::Elsewhere;
    r.inputWindow = uint8_t(window);
    r.windowCovered = covered == 1;
    if (r.windowInput == WindowInput::Mine) return;
    // The position -1, -1 fails the test of any rectangle that starts at 0 or above. Only
    // cachedInput is blanked; kernelInput keeps the real position and buttons.
    r.cachedInput.x = r.cachedInput.y = OUTSIDE;
    r.cachedInput.leftDown = r.cachedInput.rightDown = 0;
}

} // namespace

void kernelShutdown() { kernelCall(KF_SHUTDOWN); }
void hidePointer() { kernelCall(KF_HIDE_POINTER); }
void showPointer() { kernelCall(KF_SHOW_POINTER); }
void setPointerShape(int shape) { withValue(KF_SET_POINTER_SHAPE, shape); }
void changePointerShape(int shape) { withValue(KF_SET_POINTER_SHAPE_TOO, shape & 0xFF); }
int getPointerShape() { return int16_t(valueOf(KF_GET_POINTER_SHAPE)); }
int isPointerVisible() { return int16_t(valueOf(KF_POINTER_VISIBLE)); }

void requestInputPoll() {
    kernelCall(KF_POLL_INPUT);
    refreshInput();
}

// The button is asked for now, but whether the press belongs to the program is judged by the last
// refreshInput.
int isLeftDown() {
    const int down = int16_t(valueOf(KF_LEFT_DOWN));
    return inputIsMine() ? down : 0;
}

int isRightDown() {
    const int down = int16_t(valueOf(KF_RIGHT_DOWN));
    return inputIsMine() ? down : 0;
}

#if MORVEL_LIBRARY == MORVEL_LIBRARY_CURRENT
uint8_t wasClicked() {
    const auto clicked = uint8_t(valueOf(KF_CLICKED));
    return inputIsMine() ? clicked : 0;
}

uint8_t wasClickedToo() {
    const auto clicked = uint8_t(valueOf(KF_CLICKED_TOO));
    return inputIsMine() ? clicked : 0;
}
#endif

void refreshInput() {
    kernelCall(KF_INPUT_STATE);
    CachedInput& in = runtime().cachedInput;
    auto [x, y, visible, left, right] = popFromStart<5>();
    in.x = int16_t(x);
    in.y = int16_t(y);
    in.pointerVisible = int16_t(visible);
    in.leftDown = int16_t(left);
    in.rightDown = int16_t(right);
    // The copy must be taken before askWindowStack, which may blank cachedInput; raiseIfPressed
    // and pointerInRect rely on the unblanked values.
    runtime().kernelInput = in;
    if (runtime().inStack) askWindowStack();
}

bool windowShown(int window, int left, int top, int right, int bottom) {
    // From here on refreshInput also asks the window stack. windowGone does not clear this, so the
    // program stays in the stack after its window is put away.
    runtime().inStack = 1;
    pushFromStart({runtime().ownVector, window, left, top, right, bottom});
    kernelCall(KF_WINDOW_SHOWN);
    return popValue() == 1;
}

void windowGone(int window, bool putBack) {
    pushFromStart({runtime().ownVector, window, putBack ? 1 : 0});
    kernelCall(KF_WINDOW_GONE);
}

StackNews stackNews() {
    pushFromStart({runtime().ownVector});
    kernelCall(KF_FRONT_WINDOW);
    auto [front, owed, keys, left, top, right, bottom] = popFromStart<7>();
    return {front, owed == 1, keys == 1, {int16_t(left), int16_t(top), int16_t(right), int16_t(bottom)}};
}

void screenPainted(int left, int top, int right, int bottom) {
    pushFromStart({left, top, right, bottom});
    kernelCall(KF_SCREEN_PAINTED);
}

void joinWindowStack() { runtime().inStack = 1; }

int windowCovered() { return runtime().windowCovered; }

// The outputs are written even when the result is false. To walk the stack from back to front,
// count `place` up from 0 until vector 0 comes back.
bool stackWindowAt(int place, uint8_t& vector, uint8_t& window, ScreenArea& rect) {
    pushFromStart({place});
    kernelCall(KF_STACK_WINDOW);
    auto [v, w, left, top, right, bottom] = popFromStart<6>();
    vector = uint8_t(v);
    window = uint8_t(w);
    rect = {int16_t(left), int16_t(top), int16_t(right), int16_t(bottom)};
    return v != 0;
}

// The input count runs from 65024 (254 * 255 + 254, the highest pair of base-255 digits) back to
// 0, so compare two counts for being different, not for which is larger.
IdleTime idleTime() {
    kernelCall(KF_IDLE_TIME);
    auto [seconds, inputs] = popFromStart<2>();
    return {seconds, inputs};
}

void screenSaverShown(bool shown) {
    pushFromStart({shown ? 1 : 0});
    kernelCall(KF_SCREEN_SAVER);
}

int isWindowCovered(int window) {
    pushFromStart({runtime().ownVector, window});
    kernelCall(KF_WINDOW_COVERED);
    return popValue();
}

void getWorkArea(int& left, int& top, int& right, int& bottom) {
    kernelCall(KF_GET_WORK_AREA);
    auto [l, t, r, b] = popFromStart<4>();
    left = int16_t(l), top = int16_t(t), right = int16_t(r), bottom = int16_t(b);
}

void setPointerBounds(int left, int top, int right, int bottom) {
    pushFromStart({left, top, right, bottom});
    kernelCall(KF_SET_POINTER_BOUNDS);
}

void resetPointerBounds() { kernelCall(KF_RESET_POINTER_BOUNDS); }

// Each coordinate takes two base-255 digits: x = 639 is stored as 2 and 129, y = 479 as 1 and 224.
void setPointerPosition(int x, int y) {
    pushFromStart({x, y});
    kernelCall(KF_SET_POINTER_POS);
}

MailText lookupSystemText(const char* key) {
    resetCursor();
    pushString(key);
    kernelCall(KF_LOOKUP_SYSTEM_TEXT);
    return popString();
}

// The parameter area has 254 bytes, so a line is cut after 253 characters to leave room for its
// zero byte.
void writeLog(const char* line) {
    resetCursor();
    pushString(line);
    kernelCall(KF_WRITE_LOG);
}

void freeLog() { kernelCall(KF_FREE_LOG); }

void logInfo(uint16_t& block, uint16_t& lines) {
    kernelCall(KF_LOG_INFO);
    auto [b, l] = popFromStart<2>();
    block = b;
    lines = l;
}

// Sends the same function as logInfo but takes only the first answer, the block; the line count is
// left unread.
uint16_t getLogBlock(int ignored) {
    withValue(KF_LOG_INFO, ignored & 0xFF);
    return popValue();
}

MailText getHomeDirectory() {
    kernelCall(KF_HOME_DIRECTORY);
    return popString();
}

void startProgramCall(const char* path) {
    resetCursor();
    pushString(path);
    kernelCall(KF_START_PROGRAM);
}

void messageBox(const char* text) {
    // The pointer is hidden before the text is pushed, so no other request comes between the text
    // and its call. The show afterwards pairs with this hide.
    hidePointer();
    resetCursor();
    pushString(text);
    kernelCall(KF_MESSAGE_BOX);
    showPointer();
}

void desktopMessage(const char* text) {
    resetCursor();
    pushString(text);
    desktopCall(EV_DESKTOP_MESSAGE);
}

int keyAvailable() { return int16_t(valueOf(KF_KEY_AVAILABLE)); }
int readKey() { return int16_t(valueOf(KF_READ_KEY)); }
void notifyWindowAction(int vector) { withValue(KF_WINDOW_ACTION, vector); }
int lastStartedVector() { return int16_t(valueOf(KF_LAST_STARTED)); }

MailText registryGet(const char* keyPath) {
    resetCursor();
    pushString(keyPath);
    kernelCall(KF_REGISTRY_GET);
    // The answer is read from byte 2, wherever the call left the cursor.
    resetCursor();
    return popString();
}

bool isMissingKey(const MailText& answer) {
    constexpr const char* MISSING = "Subfunction ";
    // Only the first 12 characters are compared, because the component's name follows them and
    // varies.
    return std::strncmp(answer.text, MISSING, std::strlen(MISSING)) == 0;
}

#if MORVEL_LIBRARY != MORVEL_LIBRARY_309
// Both texts share the 254 bytes. After a key path of 20 characters and its zero byte, 233 bytes
// remain, so the value is cut to 232 characters.
void registrySet(const char* keyPath, const char* value) {
    resetCursor();
    pushString(keyPath);
    pushString(value);
    kernelCall(KF_REGISTRY_SET);
}
#endif

uint8_t mouseInRect(int x1, int y1, int x2, int y2) {
    const CachedInput& in = runtime().cachedInput;
    return uint8_t(x1 <= in.x && in.x <= x2 && y1 <= in.y && in.y <= y2);
}

uint8_t pointerInRect(int x1, int y1, int x2, int y2) {
    const CachedInput& in = runtime().kernelInput;
    return uint8_t(x1 <= in.x && in.x <= x2 && y1 <= in.y && in.y <= y2);
}

uint8_t pointerMeets(int x1, int y1, int x2, int y2) {
    constexpr int REACH = 24; // a pointer shape's side less one
    // A rectangle from x 100 to 120 is tested as 76 to 144: a 25-pixel picture whose hot spot is
    // on its right edge at 144 still covers 120.
    return pointerInRect(x1 - REACH, y1 - REACH, x2 + REACH, y2 + REACH);
}

void cachedMousePosition(int& x, int& y) {
    x = runtime().cachedInput.x;
    y = runtime().cachedInput.y;
}

// The result points into the shared scratch buffer, so copy it before anything else writes there,
// such as a log line or loadIcon.
char* currentDirectory() {
    dos::getCurrentDirectory(scratch(), CURRENT_DIRECTORY_CHARS + 1);
    return scratch();
}

// Returns the handle of a block holding the icon, or 0 when the file does not open or no block is
// free. The handle is not recorded here; unloadProgram frees only the one in the runtime's
// iconBlock.
uint16_t loadIcon(const char* fileName) {
    dos::FileHandle file = 0;
    if (dos::openFile(fileName, dos::OpenMode::Read, file) != dos::DosError::None) {
        std::snprintf(scratch(), SCRATCH_BYTES, "F Program (%s) could not find his icon %s", theApplet.programName,
                      fileName);
        writeLog(scratch());
        return 0;
    }
    uint16_t read = 0;
    dos::readFile(file, scratch(), ICON_BYTES, read);
    dos::closeFile(file);
    // A short file leaves the rest of the icon transparent rather than showing stale bytes.
    for (uint16_t i = read; i < ICON_BYTES; ++i) scratch()[i] = char(TRANSPARENT_COLOUR);
    uint16_t handle = xmsAlloc(ICON_BLOCK_KB);
    if (handle != 0) xmsStore(handle, 0, scratchAddress(), ICON_BYTES);
    return handle;
}

} // namespace morvel
