#pragma once
// The kernel functions programs call through INT 0x91, by number.
#include <cstdint>

namespace morvel::kernel {

enum KernelFunction : uint8_t {
    KF_SET_DEFAULT_PALETTE = 1,
    KF_HIDE_POINTER = 3,
    KF_SHOW_POINTER = 4,
    KF_POINTER_IN_RECT = 6,
    KF_SET_POINTER_SHAPE = 7,
    KF_LOOKUP_SYSTEM_TEXT = 8,
    KF_POINTER_VISIBLE = 9,
    KF_POLL_INPUT = 12,
    KF_LEFT_DOWN = 13,
    KF_RIGHT_DOWN = 14,
    KF_WRITE_LOG = 15,
    KF_FREE_LOG = 16,
    KF_LOG_INFO = 17,
    KF_POINTER_IN_RECT_TOO = 18,
    KF_NOTIFY_DESKTOP = 19,
    KF_FONT_INFO = 20,
    KF_CLICKED = 21,
    KF_CLICKED_TOO = 22,
    KF_SET_POINTER_SHAPE_TOO = 25,
    KF_GET_POINTER_SHAPE = 26,
    KF_SET_POINTER_BOUNDS = 33,
    KF_RESET_POINTER_BOUNDS = 34,
    KF_SET_POINTER_POS = 35,
    KF_GET_POINTER_POS = 36,
    KF_SET_WORK_AREA = 37,
    KF_GRAPHICS_MODE = 39,
    KF_SCREEN_WIDTH = 40,
    KF_SCREEN_HEIGHT = 41,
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

// Numbers programs send that the kernel takes and does nothing with; 53 is the window
// library's notice of a move or an end.
constexpr uint8_t ACCEPTED_WITHOUT_ACTION[] = {2, 5, 10, 11, 23, 24, 27, 28, 29, 30, 31, 32, 49, KF_WINDOW_ACTION, 200};
bool acceptedWithoutAction(uint8_t function);

void kfSetDefaultPalette();
void kfHidePointer();
void kfShowPointer();
void kfPointerInRect();
void kfSetPointerShape();
void kfLookupSystemText();
void kfPointerVisible();
void kfPollInput();
void kfLeftDown();
void kfRightDown();
void kfWriteLog();
void kfFreeLog();
void kfLogInfo();
void kfNotifyDesktop();
void kfFontInfo();
void kfClicked();
void kfGetPointerShape();
void kfSetPointerBounds();
void kfResetPointerBounds();
void kfSetPointerPos();
void kfGetPointerPos();
void kfSetWorkArea();
void kfGraphicsMode();
void kfScreenWidth();
void kfScreenHeight();
void kfInputState();
void kfHomeDirectory();
void kfStartProgram();
void kfMessageBox();
void kfKeyAvailable();
void kfReadKey();
void kfLastStarted();
void kfRegistryGet();
void kfRegistrySet();
void kfShutdown();
void kfNothing();
void kfUnknown(uint8_t function);

// The system text area's value for a key, "NOT FOUND" without one. The value ends at a line
// end or at the end of the area.
void lookupSystemText(const uint8_t* area, const char* key, char* value, unsigned valueSize);

} // namespace morvel::kernel
