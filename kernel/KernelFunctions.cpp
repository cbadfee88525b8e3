/*
 * Carries out the numbered calls programs make, as a thin layer between the mailbox and the
 * kernel's own modules. A function with parameters pops them from the start of the mailbox, does
 * its work and pushes its results from the same start, over the parameters. Parameters therefore
 * have to be copied out before the first result is pushed. Pointer, buttons, keys, windows and log
 * are shared by all callers; nothing is kept per program here.
 */
#include "kernel/KernelFunctions.h"

#include <cstring>

#include "kernel/Font.h"
#include "kernel/IdleClock.h"
#include "kernel/InputState.h"
#include "kernel/KernelLog.h"
#include "kernel/KernelRecord.h"
#include "kernel/KernelText.h"
#include "kernel/Loader.h"
#include "kernel/MessageBox.h"
#include "kernel/Palette.h"
#include "kernel/Pointer.h"
#include "kernel/ProcessTable.h"
#include "kernel/Registry.h"
#include "kernel/WindowStack.h"
#include "lib/XmsLibrary.h"
#include "platform/Memory.h"
#include "protocol/Calls.h"
#include "protocol/Mailbox.h"
#include "protocol/SharedRecord.h"

namespace morvel::kernel {

namespace {

constexpr const char* NOT_FOUND = "NOT FOUND";
constexpr size_t REGISTRY_KEY_BYTES = 200;  // 199 characters
constexpr size_t REGISTRY_VALUE_BYTES = 100; // 99 characters
constexpr size_t LOG_LINE_BYTES = LOG_LINE_CHARS + 1;
constexpr size_t SYSTEM_VALUE_BYTES = SYSTEM_TEXT_BYTES;

// The callee's order: pop the parameters from byte 2, then push the results from byte 2.
void beginResults() { resetCursor(); }

// Starts from the beginning of the mailbox by itself, so a function with a single result needs no
// beginResults.
void pushResult(int v) { pushFromStart({v}); }

// The order in the mailbox is left, top, right, bottom; the casts bring back negative coordinates
// from the unsigned values.
Rect popRect() {
    auto [a, b, c, d] = popFromStart<4>();
    return {int16_t(a), int16_t(b), int16_t(c), int16_t(d)};
}

} // namespace

// Looks for the key at each position until the area ends or a zero byte comes. With the area
// "Width=640\nFont=Sans" and the key "Font=", the match is at 10, the value starts at 15 and the
// result is "Sans". A match may lie inside a line, so the key has to bring its own separator.
// valueSize must be at least 1 to leave room for the ending zero.
void lookupSystemText(const uint8_t* area, const char* key, char* value, unsigned valueSize) {
    size_t keyLength = strnlen(key, SYSTEM_TEXT_BYTES);
    // An empty key would match at once, so the length test sends it straight to NOT FOUND.
    for (size_t i = 0; i < SYSTEM_TEXT_BYTES && area[i] != 0 && keyLength > 0; ++i) {
        size_t k = 0;
        while (k < keyLength && i + k < SYSTEM_TEXT_BYTES && area[i + k] == uint8_t(key[k])) ++k;
        if (k < keyLength) continue;
        size_t start = i + keyLength, end = start;
        // A key with nothing at all behind it counts as not found, while one followed directly by
        // a line end gives an empty value.
        if (start >= SYSTEM_TEXT_BYTES || area[start] == 0) break;
        while (end < SYSTEM_TEXT_BYTES && area[end] != 0 && area[end] != '\n' && area[end] != '\r') ++end;
        // A value too long for the buffer is cut to valueSize - 1 characters: with 10 bytes, 9 are
        // copied and the zero goes last.
        size_t length = end - start < valueSize - 1 ? end - start : valueSize - 1;
        for (size_t c = 0; c < length; ++c) value[c] = char(area[start + c]);
        value[length] = 0;
        return;
    }
    copyText(value, valueSize, NOT_FOUND);
}

bool acceptedWithoutAction(uint8_t function) {
    for (uint8_t n : ACCEPTED_WITHOUT_ACTION)
        if (n == function) return true;
    return false;
}

void kfSetDefaultPalette() { buildPalette(); }
void kfHidePointer() { erasePointer(); }
void kfShowPointer() { drawPointer(); }

void kfPointerInRect() {
    Rect r = popRect();
    const PointerState& p = pointer();
    pushResult(r.contains(p.x, p.y));
}

void kfSetPointerShape() {
    resetCursor();
    // Just the low byte names the shape; the upper one is dropped.
    setPointerShape(popValue() & 0xFF);
}

void kfLookupSystemText() {
    char key[TEXT_CAPACITY + 1];
    resetCursor();
    popString(key, sizeof key);
    dos::FarPtr cell = kernelCells().systemText;
    const uint8_t* area = dos::hostPointer(cell, SYSTEM_TEXT_CELL_BYTES);
    char value[SYSTEM_VALUE_BYTES];
    // The text is fetched from extended memory into the cell on each call, and area points at that
    // same cell. A load that returns 0 leaves nothing to search, so the caller gets NOT FOUND.
    if (xmsLoad(cell, sharedRecord().systemBlock, SYSTEM_TEXT_OFFSET, SYSTEM_TEXT_BYTES) == 0)
        copyText(value, sizeof value, NOT_FOUND);
    else
        lookupSystemText(area, key, value, sizeof value);
    // The key was copied to a local buffer above, so its place in the mailbox can now be
    // overwritten by the value.
    beginResults();
    pushString(value);
}

void kfPointerVisible() { pushResult(pointer().visible); }
void kfPollInput() { pollInput(); }
void kfLeftDown() { pushResult(buttons().leftDown); }
void kfRightDown() { pushResult(buttons().rightDown); }

void kfWriteLog() {
    char line[LOG_LINE_BYTES];
    resetCursor();
    popString(line, sizeof line);
    writeLogLine(line);
}

void kfFreeLog() { freeLog(); }

void kfLogInfo() {
    beginResults();
    // The block handle goes first and the line count second; with both a program can read the log
    // from extended memory itself.
    pushValue(logBlock());
    pushValue(logLines());
}

// The desktop finds the mailbox as the caller left it.
void kfNotifyDesktop() { sendToDesktop(EV_DESKTOP_MESSAGE); }

void kfFontInfo() {
    resetCursor();
    // The row is taken before beginResults, because the results land where the row number stood.
    FontRow row = fontRow(int16_t(popValue()));
    beginResults();
    pushValue(row.handle);
    pushValue(row.bytes);
}

// Reading does not clear the flag, so several programs can see the same click until the main loop
// clears it for the next round.
void kfClicked() { pushResult(buttons().clicked); }
void kfGetPointerShape() { pushResult(pointer().shape); }
void kfSetPointerBounds() { pointer().bounds = popRect(); }
// Reads the screen's own right and bottom edges, so the pointer is free over the whole screen
// again whatever bounds were set before.
void kfResetPointerBounds() { pointer().bounds = {0, 0, pointer().screen.right, pointer().screen.bottom}; }

void kfSetPointerPos() {
    auto [x, y] = popFromStart<2>();
    pointer().x = int16_t(x);
    pointer().y = int16_t(y);
}

void kfGetPointerPos() { pushFromStart({pointer().x, pointer().y}); }

void kfSetWorkArea() { pointer().workArea = popRect(); }
void kfGraphicsMode() { pushResult(graphicsMode()); }
void kfScreenWidth() { pushResult(pointer().screen.right); }
void kfScreenHeight() { pushResult(pointer().screen.bottom); }

void kfInputState() {
    // Polls first, so the answer is fresh even when a program asks again and again within its own
    // slice.
    pollInput();
    const PointerState& p = pointer();
    pushFromStart({p.x, p.y, p.visible, buttons().leftDown, buttons().rightDown});
}

void kfWindowShown() {
    auto [vector, window, left, top, right, bottom] = popFromStart<6>();
    const Rect rect{int16_t(left), int16_t(top), int16_t(right), int16_t(bottom)};
    // The window word carries both the window number and a flag; the flag is masked out before the
    // number is cut to a byte, and passed on as a separate argument.
    const WindowId id{uint8_t(vector), uint8_t(window & ~WINDOW_TAKES_EVERY_PRESS)};
    pushResult(windowStack().show(id, rect, (window & WINDOW_TAKES_EVERY_PRESS) != 0));
}

void kfWindowGone() {
    auto [vector, window] = popFromStart<2>();
    windowStack().remove({uint8_t(vector), uint8_t(window)});
}

void kfWindowInput() {
    const auto vector = uint8_t(popFromStart<1>()[0]);
    const PointerState& p = pointer();
    const ProcessTable& table = processTable();
    // The first row of the process table stands for the desktop. The count is tested first, so an
    // empty table makes no caller the desktop.
    const bool desktop = table.programCount > 0 && table.rows[0].vector == vector;
    const WindowStack::Input in =
        windowStack().inputFor(vector, desktop, p.x, p.y, buttons().leftDown != 0, buttons().clicked != 0);
    // The third result tells about window 0 of the calling vector, whichever window the input was
    // for.
    pushFromStart({int(in.input), in.window, windowStack().covered({vector, 0})});
}

void kfFrontWindow() {
    const uint8_t front = windowStack().frontVector(uint8_t(popFromStart<1>()[0]));
    pushFromStart({front, windowStack().takeRepaintOwed(), !keyBuffer().empty()});
}
void kfScreenPainted() { windowStack().painted(popRect()); }

void kfWindowCovered() {
    auto [vector, window] = popFromStart<2>();
    pushResult(windowStack().covered({uint8_t(vector), uint8_t(window)}));
}

void kfStackWindow() {
    const uint16_t place = popFromStart<1>()[0];
    const WindowStack& s = windowStack();
    // A place past the end gives a default id instead of an error, so a caller can walk the stack
    // by counting up from 0.
    const WindowId id = place < s.count() ? s.entry(place).id : WindowId{};
    pushFromStart({id.vector, id.window});
}

void kfIdleTime() {
    IdleClock& clock = idleClock();
    // Asking also moves the clock on, but does not count as input. The seconds are cut to the
    // limit below: 6500100 hundredths are 65001 seconds and are reported as 65000.
    const uint32_t seconds = clock.idleHundredths(hundredthsOfDay()) / 100;
    pushFromStart({int(seconds < IDLE_SECONDS_LIMIT ? seconds : IDLE_SECONDS_LIMIT), clock.inputs()});
}

void kfScreenSaver() { setSaverShown(popFromStart<1>()[0] != 0); }

void kfGetWorkArea() {
    const Rect& a = pointer().workArea;
    pushFromStart({a.left, a.top, a.right, a.bottom});
}

void kfHomeDirectory() {
    beginResults();
    pushString(homeDirectory());
}

void kfStartProgram() {
    char path[TEXT_CAPACITY + 1];
    resetCursor();
    popString(path, sizeof path);
    // The asker argument marks this start as a program's request; the starts at boot are made
    // without it.
    startProgram(path, StartAsker::Program);
}

void kfMessageBox() {
    char text[MESSAGE_CHARS + 1];
    resetCursor();
    popString(text, sizeof text);
    kernelMessage(text);
}

void kfKeyAvailable() {
    // Takes in waiting keys first, so a program that loops on this call sees new ones without the
    // main loop running. The mouse is not polled.
    pollKeyboard();
    pushResult(!keyBuffer().empty());
}

void kfReadKey() {
    // With no key waiting the mailbox stays as the caller left it, so a program should ask
    // kfKeyAvailable first. Keys are not polled here.
    if (keyBuffer().empty()) return;
    pushResult(keyBuffer().pop());
}

void kfLastStarted() { pushResult(processTable().lastStarted); }

void kfRegistryGet() {
    char key[REGISTRY_KEY_BYTES];
    resetCursor();
    popString(key, sizeof key);
    // The lookup comes before beginResults, working from the local copy of the key.
    const char* value = Registry::lookup(key);
    beginResults();
    pushString(value);
}

void kfRegistrySet() {
    char key[REGISTRY_KEY_BYTES], value[REGISTRY_VALUE_BYTES];
    resetCursor();
    popString(key, sizeof key);
    // The value follows the key in the mailbox, and the second pop goes on from where the first
    // one stopped, so the two must stay in this order.
    popString(value, sizeof value);
    Registry::update(key, value);
}

// Just raises the flag. The main loop tests it between rounds, so the round under way still runs
// to its end.
void kfShutdown() { requestStop(); }
void kfNothing() {}

// The text travels through the mailbox as a program's message would; it is taken out before
// the pointer is erased, since erasing sends pixels through the same mailbox.
void kfUnknown(uint8_t function) {
    resetCursor();
    pushString(TextBuilder(scratch(), SCRATCH_BYTES).text("Unknown kernel function #").decimal(function).text(" called").str());
    char text[MESSAGE_CHARS + 1];
    resetCursor();
    popString(text, sizeof text);
    // The pointer is taken off the screen while the box is up and drawn again afterwards, so the
    // two do not paint over each other.
    erasePointer();
    kernelMessage(text);
    drawPointer();
}

} // namespace morvel::kernel
