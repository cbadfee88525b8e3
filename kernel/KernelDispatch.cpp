/*
 * Routes a kernel interrupt by what the caller left in the mailbox. The target vector decides
 * whether the call belongs to the kernel at all, and the code then picks one of the kf functions,
 * which take their own parameters from the mailbox and put their results back there.
 */
#include "kernel/KernelDispatch.h"

#include "kernel/KernelFunctions.h"
#include "protocol/Calls.h"
#include "protocol/Mailbox.h"

namespace morvel::kernel {

// The registers go unused: target and code both come from the current mailbox, so a caller has to
// fill it before raising the interrupt.
void kernelDispatch(dos::Registers&) {
    Mailbox* m = currentMailbox();
    if (m->target != VEC_KERNEL) {
        // The other vector's handler runs to its end inside this call, and the return keeps its
        // code from also being read as a kernel function number.
        simulateInterrupt(m->target);
        return;
    }
    runKernelFunction(m->code);
}

// Takes a bare number and does not look at the target, so it must be called with the parameters
// already in the mailbox. Nothing here moves the mailbox cursor; the functions that read or write
// parameters set it themselves.
void runKernelFunction(uint8_t function) {
    switch (function) {
    case KF_SET_DEFAULT_PALETTE: kfSetDefaultPalette(); break;
    case KF_HIDE_POINTER: kfHidePointer(); break;
    case KF_SHOW_POINTER: kfShowPointer(); break;
    case KF_POINTER_IN_RECT: kfPointerInRect(); break;
    // The names ending in TOO are second numbers for the same function, so a change to the
    // function reaches callers of both.
    case KF_POINTER_IN_RECT_TOO: kfPointerInRect(); break;
    case KF_SET_POINTER_SHAPE: kfSetPointerShape(); break;
    case KF_SET_POINTER_SHAPE_TOO: kfSetPointerShape(); break;
    case KF_LOOKUP_SYSTEM_TEXT: kfLookupSystemText(); break;
    case KF_POINTER_VISIBLE: kfPointerVisible(); break;
    case KF_POLL_INPUT: kfPollInput(); break;
    case KF_LEFT_DOWN: kfLeftDown(); break;
    case KF_RIGHT_DOWN: kfRightDown(); break;
    case KF_WRITE_LOG: kfWriteLog(); break;
    case KF_FREE_LOG: kfFreeLog(); break;
    case KF_LOG_INFO: kfLogInfo(); break;
    case KF_NOTIFY_DESKTOP: kfNotifyDesktop(); break;
    case KF_FONT_INFO: kfFontInfo(); break;
    case KF_CLICKED: kfClicked(); break;
    case KF_CLICKED_TOO: kfClicked(); break;
    case KF_GET_POINTER_SHAPE: kfGetPointerShape(); break;
    case KF_SET_POINTER_BOUNDS: kfSetPointerBounds(); break;
    case KF_RESET_POINTER_BOUNDS: kfResetPointerBounds(); break;
    case KF_SET_POINTER_POS: kfSetPointerPos(); break;
    case KF_GET_POINTER_POS: kfGetPointerPos(); break;
    case KF_SET_WORK_AREA: kfSetWorkArea(); break;
    case KF_GRAPHICS_MODE: kfGraphicsMode(); break;
    case KF_SCREEN_WIDTH: kfScreenWidth(); break;
    case KF_SCREEN_HEIGHT: kfScreenHeight(); break;
    case KF_INPUT_STATE: kfInputState(); break;
    case KF_HOME_DIRECTORY: kfHomeDirectory(); break;
    case KF_START_PROGRAM: kfStartProgram(); break;
    case KF_MESSAGE_BOX: kfMessageBox(); break;
    case KF_KEY_AVAILABLE: kfKeyAvailable(); break;
    case KF_READ_KEY: kfReadKey(); break;
    case KF_LAST_STARTED: kfLastStarted(); break;
    case KF_REGISTRY_GET: kfRegistryGet(); break;
    case KF_REGISTRY_SET: kfRegistrySet(); break;
    case KF_WINDOW_SHOWN: kfWindowShown(); break;
    case KF_WINDOW_GONE: kfWindowGone(); break;
    case KF_WINDOW_INPUT: kfWindowInput(); break;
    case KF_FRONT_WINDOW: kfFrontWindow(); break;
    case KF_SCREEN_PAINTED: kfScreenPainted(); break;
    case KF_GET_WORK_AREA: kfGetWorkArea(); break;
    case KF_WINDOW_COVERED: kfWindowCovered(); break;
    case KF_STACK_WINDOW: kfStackWindow(); break;
    case KF_IDLE_TIME: kfIdleTime(); break;
    case KF_SCREEN_SAVER: kfScreenSaver(); break;
    case KF_SHUTDOWN: kfShutdown(); break;
    // The accepted list is consulted just for numbers without a case above, so giving such a
    // number a case takes effect even while it is still listed. A number in neither place puts up
    // a message box.
    default: acceptedWithoutAction(function) ? kfNothing() : kfUnknown(function); break;
    }
}

} // namespace morvel::kernel
