#pragma once
// The applet side of the kernel functions: one small wrapper per call, and the helpers that
// answer from the runtime's own state.
#include <cstdint>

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
#if MORVEL_LIBRARY != MORVEL_LIBRARY_309
void registrySet(const char* keyPath, const char* value);
#endif

uint8_t mouseInRect(int x1, int y1, int x2, int y2);
void cachedMousePosition(int& x, int& y);
char* currentDirectory();
uint16_t loadIcon(const char* fileName);

// Kernel function numbers the wrappers send.
enum KernelFunction : uint8_t {
    KF_HIDE_POINTER = 3,
    KF_SHOW_POINTER = 4,
    KF_SET_POINTER_SHAPE = 7,
    KF_LOOKUP_SYSTEM_TEXT = 8,
    KF_POINTER_VISIBLE = 9,
    KF_POLL_INPUT = 12,
    KF_LEFT_DOWN = 13,
    KF_RIGHT_DOWN = 14,
    KF_WRITE_LOG = 15,
    KF_FREE_LOG = 16,
    KF_LOG_INFO = 17,
    KF_CLICKED = 21,
    KF_CLICKED_TOO = 22,
    KF_CHANGE_POINTER_SHAPE = 25,
    KF_GET_POINTER_SHAPE = 26,
    KF_SET_POINTER_BOUNDS = 33,
    KF_RESET_POINTER_BOUNDS = 34,
    KF_SET_POINTER_POS = 35,
    KF_INPUT_STATE = 42,
    KF_HOME_DIRECTORY = 43,
    KF_START_PROGRAM = 48,
    KF_MESSAGE_BOX = 50,
    KF_KEY_AVAILABLE = 51,
    KF_READ_KEY = 52,
    KF_WINDOW_ACTION = 53,
    KF_LAST_STARTED = 54,
    KF_REGISTRY_GET = 55,
    KF_REGISTRY_SET = 56,
    KF_SHUTDOWN = 255,
};

} // namespace morvel
