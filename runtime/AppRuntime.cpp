/*
 * Brings a program up as a resident client of the kernel, passes it the kernel's events and takes
 * it down again. appMain lets handOver find the kernel's record and hook the offered interrupt
 * vector, leaves its answer in the mailbox and stays in memory. Later calls of that vector land in
 * appEventHandler, which picks a hook of theApplet by the mailbox's code byte. What the steps
 * share is in `state`, which the kernel wrappers also read and update. useMailbox has to run
 * before anything is pushed or popped, and unloadProgram undoes the hook and frees the memory.
 */
#include "runtime/AppRuntime.h"

#include <cstdio>
#include <cstring>

#include "lib/GraphicsClient.h"
#include "lib/XmsLibrary.h"
#include "platform/Console.h"
#include "platform/Memory.h"
#include "platform/Process.h"
#include "protocol/Calls.h"
#include "protocol/Handover.h"
#include "protocol/Mailbox.h"
#include "runtime/Applet.h"
#include "runtime/Generation.h"
#include "runtime/KernelClient.h"

namespace morvel {

namespace {

RuntimeState state;
constexpr size_t VERSION_CHARS = 5;
constexpr uint32_t STACK_KEPT_ABOVE_TOP = 1024;

Mailbox& box() { return *currentMailbox(); }

void configureLibrary() {
#if MORVEL_LIBRARY == MORVEL_LIBRARY_309
    useTextRule(TextRule::OnZero);
#else
    useTextRule(TextRule::PastZero);
#endif
#if MORVEL_LIBRARY == MORVEL_LIBRARY_CURRENT
    useGraphicsRoute(GraphicsRoute::Direct);
#else
    useGraphicsRoute(GraphicsRoute::ViaKernel);
#endif
}

// `format` must hold exactly one %s, for the program's name. The line is built in the shared
// scratch buffer and then pushed through the mailbox, so both lose what they held.
void logProgramLine(const char* format) {
    std::snprintf(scratch(), SCRATCH_BYTES, format, theApplet.programName);
    writeLog(scratch());
}

void answerInfo() {
    resetCursor();
    pushString(theApplet.programName);
    pushValue(state.ownVector);
    pushValue(state.iconBlock);
}

void desktopEvent(uint8_t code) {
    if (theApplet.onDesktopEvent) theApplet.onDesktopEvent(code);
}

// Paragraphs from the prefix up to 1 KB above the stack top.
uint16_t residentParagraphs() {
    // With the stack pointer at linear 25000h and the prefix at segment 1000h, the top is 25400h,
    // paragraph 2540h, and 1540h paragraphs are kept.
    uint32_t top = dos::stackPointer().linear() + STACK_KEPT_ABOVE_TOP;
    return uint16_t(top / 16 - state.psp);
}

} // namespace

RuntimeState& runtime() { return state; }
SharedRecord* sharedRecord() { return dos::farObject<SharedRecord>(state.sharedRecord); }
dos::FarPtr scratchAddress() { return sharedRecord()->scratch; }
char* scratch() { return reinterpret_cast<char*>(dos::hostPointer(scratchAddress(), SCRATCH_BYTES)); }

// A hand-over file left behind by a run that ended before its program read it names a record
// that is not there any more: nothing is written through it unless a kernel runs (its vector is
// hooked) and the mailbox it names offers a program's vector.
HandOver handOver() {
    if (readHandover(state.sharedRecord) != dos::DosError::None) return HandOver::NotStarted;
    if (dos::getVector(VEC_KERNEL).isNull()) return HandOver::NotStarted;
    SharedRecord* record = sharedRecord();
    Mailbox* mailbox = record ? dos::farObject<Mailbox>(record->mailbox) : nullptr;
    if (mailbox == nullptr) return HandOver::NotStarted;
    const uint8_t offered = mailbox->code;
    // The code byte doubles as the vector offer here, so it is read and checked before the mailbox
    // is adopted or any vector is touched.
    if (offered < VEC_FIRST_PROGRAM || offered > VEC_GRAPHICS) return HandOver::NotStarted;
    useMailbox(mailbox);
    state.ownVector = offered;
    resetCursor();
    char kernelVersion[VERSION_CHARS + 1];
    popString(kernelVersion, sizeof kernelVersion);
    static_assert(sizeof state.kernelVersion == sizeof kernelVersion);
    std::memcpy(state.kernelVersion, kernelVersion, sizeof kernelVersion);
    // A refusal returns before the vector is hooked, so there is nothing to restore; the mailbox
    // is already in use, which lets appMain push its answer.
    if (versionAbove(theApplet.requiredVersion, kernelVersion)) return HandOver::KernelTooOld;
    state.savedVector = dos::getVector(state.ownVector);
    dos::setVector(state.ownVector, dos::codeAddress(appEventHandler));
    return HandOver::Hooked;
}

int appMain() {
    // The text rule must be set before handOver, which pops the version text.
    configureLibrary();
    xmsInit();
    state.psp = dos::currentPsp();
    switch (handOver()) {
    case HandOver::NotStarted:
        dos::consolePrint("This program can only run from Morvel.\n");
        return 0;
    case HandOver::KernelTooOld:
        box().code = ANSWER_TOO_OLD;
        resetCursor();
        pushString(theApplet.requiredVersion);
        return 0;
    case HandOver::Hooked:
        break;
    }
    box().code = ANSWER_RESIDENT;
    box().target = ANSWER_TAG;
    dos::keepResident(0, residentParagraphs());
}

void appEventHandler(dos::Registers&) {
    switch (box().code) {
    case EV_LOADED: logProgramLine("#K Program (%s) succesfully loaded."); theApplet.onCreate(); break;
    case EV_SLICE:
        refreshInput();
        raiseIfPressed();
        theApplet.onSlice();
        break;
    case EV_UNLOAD: unloadProgram(); break;
    case EV_REDRAW: theApplet.onRedraw(); break;
    case EV_HIDE: theApplet.onHide(); break;
    case EV_INFO: answerInfo(); break;
    case EV_DESKTOP_MESSAGE:
    case EV_PROGRAM_STARTED:
    case EV_PROGRAM_ENDED:
    case EV_LOOK_CHANGED: desktopEvent(box().code); break;
    case EV_COLOURS_CHANGED:
        if (theApplet.onColoursChanged) theApplet.onColoursChanged();
        desktopEvent(box().code);
        break;
    default: break;
    }
}

// Works from kernelInput because the cached button reads 0 while the input is not the program's.
// Over three slices of one held press, the first raises the window and the other two return early;
// letting go clears the flag.
void raiseIfPressed() {
    if (state.kernelInput.leftDown == 0) state.raisedThisPress = 0;
    if (state.windowInput != WindowInput::Raise || state.raisedThisPress) return;
    state.raisedThisPress = 1;
    if (theApplet.onRaise) theApplet.onRaise(state.inputWindow);
    else theApplet.onRedraw();
    // Raising changes the window order, so the input is asked for again and onSlice sees the press
    // under the new order.
    refreshInput();
}

void requestEnd() { box().endFlag = uint8_t(theApplet.onCloseQuery()); }

void unloadProgram() {
    logProgramLine("#K Program (%s) succesfully unloaded.");
    if (state.iconBlock != 0 && xmsBlockSizeKb(state.iconBlock) != 0) xmsFree(state.iconBlock);
    state.iconBlock = 0; // the handle may be handed to someone else from now on
    dos::setVector(state.ownVector, state.savedVector);
    // The runtime keeps nothing that needs an exit clean-up: static data goes with the image.
    theApplet.onUnload();
    const uint8_t* prefix = dos::hostPointer(dos::FarPtr{0, state.psp}, 256);
    // The environment's segment is a little-endian word in the prefix: bytes 34h, 12h give 1234h.
    // It must be read before the prefix's own block is freed.
    uint16_t environment = uint16_t(prefix[dos::PSP_ENVIRONMENT] | prefix[dos::PSP_ENVIRONMENT + 1] << 8);
    dos::freeMemory(environment);
    dos::freeMemory(state.psp);
}

} // namespace morvel
