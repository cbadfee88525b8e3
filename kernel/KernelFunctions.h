#pragma once
// The kernel functions programs call through INT 0x91, by number.
#include <cstdint>

#include "protocol/KernelFunctions.h"

namespace morvel::kernel {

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
void kfWindowShown();
void kfWindowGone();
void kfWindowInput();
void kfFrontWindow();
void kfScreenPainted();
void kfGetWorkArea();
void kfWindowCovered();
void kfStackWindow();
void kfIdleTime();
void kfScreenSaver();
void kfShutdown();
void kfNothing();
void kfUnknown(uint8_t function);

// The system text area's value for a key, "NOT FOUND" without one. The value ends at a line
// end or at the end of the area.
void lookupSystemText(const uint8_t* area, const char* key, char* value, unsigned valueSize);

} // namespace morvel::kernel
