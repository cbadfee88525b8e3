// VGA.EXE, the graphics driver: started by the kernel with the ordinary hand-over, it hooks
// the vector it is offered and stays resident, serving drawing requests on it.
#include "env/graph/Driver.h"

#include "env/graph/Dispatch.h"
#include "env/graph/SavedArea.h"
#include "lib/XmsLibrary.h"
#include "platform/Console.h"
#include "platform/Interrupts.h"
#include "platform/Memory.h"
#include "platform/Process.h"
#include "protocol/Calls.h"
#include "protocol/Handover.h"
#include "protocol/Mailbox.h"
#include "protocol/SharedRecord.h"

namespace graph {

namespace {

constexpr const char* REQUIRED_VERSION = "3.11";
constexpr const char* NOT_FROM_KERNEL = "This program can only run from Morvel.\n";
constexpr unsigned KERNEL_VERSION_CHARACTERS = 5;
constexpr uint32_t STACK_MARGIN = 1024;

// The vector offered by the kernel in `code` at start; it is copied before the answers overwrite
// that field.
uint8_t ownVector = 0;
dos::FarPtr savedVector;
uint16_t ownPsp = 0;

// The mailbox named by the hand-over file, or null when the kernel did not start us.
morvel::Mailbox* kernelMailbox() {
    // Two steps lead to the mailbox: the hand-over gives the shared record's address, and the
    // record holds the mailbox's. A null at either step ends in null.
    dos::FarPtr record;
    if (morvel::readHandover(record) != dos::DosError::None) return nullptr;
    auto* shared = dos::farObject<morvel::SharedRecord>(record);
    return shared ? dos::farObject<morvel::Mailbox>(shared->mailbox) : nullptr;
}

bool kernelTooOld() {
    char kernel[KERNEL_VERSION_CHARACTERS + 1];
    morvel::resetCursor();
    // The kernel's version is the first text in the mailbox; the buffer holds five characters and
    // the zero.
    morvel::popString(kernel, sizeof kernel);
    return morvel::versionAbove(REQUIRED_VERSION, kernel);
}

void answerTooOld() {
    morvel::currentMailbox()->code = morvel::ANSWER_TOO_OLD;
    morvel::resetCursor();
    morvel::pushString(REQUIRED_VERSION);
}

[[noreturn]] void stayResident() {
    // The old vector must be read before the new one replaces it, since unloadDriver restores it.
    savedVector = dos::getVector(ownVector);
    dos::setVector(ownVector, dos::codeAddress(driverInterrupt));
    morvel::currentMailbox()->code = morvel::ANSWER_RESIDENT;
    morvel::currentMailbox()->target = morvel::ANSWER_TAG;
    // Keeps everything from the prefix to 1024 bytes above the current stack pointer. With the
    // stack at linear 0x2A000 and the prefix at segment 0x1000, that is 0x2A40 - 0x1000 = 0x1A40
    // paragraphs.
    uint32_t top = dos::stackPointer().linear() + STACK_MARGIN;
    dos::keepResident(0, uint16_t(top / dos::PARAGRAPH - ownPsp));
}

uint16_t environmentOf(uint16_t psp) {
    const uint8_t* prefix = dos::hostPointer(dos::FarPtr{0, psp}, dos::PSP_ENVIRONMENT + 2);
    // The segment is stored low byte first: 0x34, 0x12 gives 0x1234. An unreachable prefix gives
    // 0, and unloadDriver then frees no environment.
    return prefix ? uint16_t(prefix[dos::PSP_ENVIRONMENT] | prefix[dos::PSP_ENVIRONMENT + 1] << 8) : 0;
}

} // namespace

void unloadDriver() {
    dos::setVector(ownVector, savedVector);
    morvel::currentMailbox()->code = morvel::ANSWER_UNLOADED;
    // Read before ownPsp is freed, because the environment's segment is stored in that block.
    uint16_t environment = environmentOf(ownPsp);
    if (environment != 0) dos::freeMemory(environment);
    dos::freeMemory(ownPsp);
}

} // namespace graph

DOS_PROGRAM_ENTRY {
    using namespace graph;
    xmsInit();
    morvel::Mailbox* mailbox = kernelMailbox();
    // The driver's vector is the only one it takes: offered another, it is being started as a
    // program, and a second driver would take the screen from the first.
    if (mailbox == nullptr || mailbox->code != morvel::VEC_GRAPHICS) {
        dos::consolePrint(NOT_FROM_KERNEL);
        return 0;
    }
    morvel::useMailbox(mailbox);
    ownVector = mailbox->code;
    ownPsp = dos::currentPsp();
    if (kernelTooOld()) {
        answerTooOld();
        return 0;
    }
    prepareSavedAreas();
    stayResident();
}
