// A test program that plays the kernel for the graphics driver: it hands the driver over,
// draws a scene through the graphics client, waits for Esc while polling the mouse (so a
// script can take its picture), closes graphics and unloads the driver.
#include <cstdint>

#include "lib/GraphicsClient.h"
#include "platform/Console.h"
#include "platform/Files.h"
#include "platform/Interrupts.h"
#include "platform/Memory.h"
#include "platform/Mouse.h"
#include "platform/Process.h"
#include "protocol/Calls.h"
#include "protocol/Handover.h"
#include "protocol/KernelFunctions.h"
#include "protocol/Mailbox.h"
#include "protocol/SharedRecord.h"
#include "tests/programs/DriverScene.h"

using namespace morvel;

namespace {

constexpr uint8_t ESC = 27;
constexpr uint16_t MOUSE_STATUS = 3;

// The driver asks for its mode key; the answer is the registry's not-found text.
void kernel(dos::Registers&) {
    Mailbox* m = currentMailbox();
    if (m->target != VEC_KERNEL) {
        simulateInterrupt(m->target);
        return;
    }
    if (m->code != KF_REGISTRY_GET) return;
    resetCursor();
    popString();
    resetCursor();
    pushString("Subfunction ,Resolution,= not found in registery");
}

bool startDriver(dos::FarPtr record) {
    if (dos::changeDirectory(scene::DRIVER_DIRECTORY) != dos::DosError::None) return false;
    currentMailbox()->code = VEC_GRAPHICS;
    resetCursor();
    pushString("3.11");
    dos::ExecResult result;
    return writeHandover(record) == dos::DosError::None && dos::exec("VGA.EXE", result) == dos::DosError::None &&
           currentMailbox()->code == ANSWER_RESIDENT;
}

void drawScene() {
    gfxSetPaletteEntry(scene::ORANGE, 63, 32, 0);
    gfxBar(0, 0, 639, 479, 1, scene::BACKGROUND);
    gfxBar(40, 40, 200, 120, 1, scene::ORANGE);
    gfxLine(0, 479, 639, 0, scene::WHITE);
    gfxRectangle(300, 50, 400, 150, scene::YELLOW);
    gfxText(50, 200, "Morvel 3.11", scene::WHITE, 6, 1);
    gfxText(50, 240, "Size two", scene::YELLOW, 6, 2);
    gfxSetViewport(450, 300, 600, 400, 1);
    gfxBar(0, 0, 1000, 1000, 1, scene::RED); // clipped to the viewport
    gfxResetViewport();
    uint16_t area = gfxSaveArea(40, 40, 80, 80);
    gfxPutArea(500, 40, area);
    gfxFreeArea(area);
}

void waitForEsc() {
    for (;;) {
        if (dos::keyWaiting() && dos::readKey() == ESC) return;
        dos::Registers regs;
        regs.ax = MOUSE_STATUS;
        dos::interrupt(dos::VEC_MOUSE, regs);
    }
}

} // namespace

DOS_PROGRAM_ENTRY {
    dos::FarPtr record = dos::farMalloc(sizeof(SharedRecord));
    SharedRecord* shared = dos::farObject<SharedRecord>(record);
    shared->mailbox = dos::farMalloc(sizeof(Mailbox));
    shared->scratch = dos::farMalloc(SCRATCH_BYTES);
    useMailbox(dos::farObject<Mailbox>(shared->mailbox));
    dos::FarPtr savedKernel = dos::getVector(VEC_KERNEL);
    dos::setVector(VEC_KERNEL, dos::codeAddress(kernel));
    if (!startDriver(record) || gfxInit() != 1) {
        dos::consolePrint("The graphics driver did not start.\n");
        dos::setVector(VEC_KERNEL, savedKernel);
        return 1;
    }
    drawScene();
    waitForEsc();
    gfxClose();
    currentMailbox()->code = EV_DRIVER_UNLOAD;
    simulateInterrupt(VEC_GRAPHICS);
    bool unloaded = currentMailbox()->code == ANSWER_UNLOADED;
    dos::setVector(VEC_KERNEL, savedKernel);
    return unloaded ? 0 : 2;
}
