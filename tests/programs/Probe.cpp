// A test program: hands over like a program of the shell, hooks the vector it is offered and
// answers test events, so that the machine's tests can drive it.
#include <cstdint>

#include "platform/Files.h"
#include "platform/Interrupts.h"
#include "platform/Memory.h"
#include "platform/Process.h"
#include "protocol/Calls.h"
#include "protocol/Handover.h"
#include "protocol/Mailbox.h"
#include "protocol/SharedRecord.h"
#include "tests/programs/ProbeEvents.h"

using namespace morvel;

namespace {

uint8_t ownVector = 0;
dos::FarPtr savedVector;
uint16_t ownPsp = 0;
int counter = 0; // each loaded instance has its own

void answerEcho() {
    resetCursor();
    uint16_t v = popValue();
    resetCursor();
    pushValue(v + 1);
    pushValue(ownVector);
}

void forward(bool simulated) {
    resetCursor();
    uint8_t peer = uint8_t(popValue());
    uint16_t v = popValue();
    resetCursor();
    pushValue(v);
    currentMailbox()->code = probe::ECHO;
    if (simulated) {
        simulateInterrupt(peer);
    } else {
        dos::interrupt(peer);
    }
    resetCursor();
    uint16_t answer = popValue();
    uint16_t peerVector = popValue();
    resetCursor();
    pushValue(answer);
    pushValue(peerVector);
    pushValue(ownVector);
}

void answerCounter() {
    ++counter;
    resetCursor();
    pushValue(counter);
}

void unload() {
    dos::setVector(ownVector, savedVector);
    uint16_t env = 0;
    const uint8_t* psp = dos::hostPointer(dos::FarPtr{0, ownPsp}, 256);
    env = uint16_t(psp[dos::PSP_ENVIRONMENT] | psp[dos::PSP_ENVIRONMENT + 1] << 8);
    dos::freeMemory(env);
    dos::freeMemory(ownPsp);
    // Still running here: the machine must keep the image until this handler returns.
    dos::interrupt(probe::AFTER_FREE_HOOK);
}

void handler(dos::Registers&) {
    switch (currentMailbox()->code) {
    case probe::ECHO: answerEcho(); break;
    case probe::FORWARD_INT: forward(false); break;
    case probe::FORWARD_SIMULATED: forward(true); break;
    case probe::COUNTER: answerCounter(); break;
    case EV_UNLOAD: unload(); break;
    default: break;
    }
}

} // namespace

DOS_PROGRAM_ENTRY {
    dos::FarPtr record;
    if (readHandover(record) != dos::DosError::None) return probe::NOT_STARTED_STATUS;
    auto* shared = dos::farObject<SharedRecord>(record);
    useMailbox(dos::farObject<Mailbox>(shared->mailbox));
    ownVector = currentMailbox()->code;
    ownPsp = dos::currentPsp();
    savedVector = dos::getVector(ownVector);
    dos::setVector(ownVector, dos::codeAddress(handler));
    currentMailbox()->code = ANSWER_RESIDENT;
    currentMailbox()->target = ANSWER_TAG;
    dos::FarPtr sp = dos::stackPointer();
    uint16_t keep = uint16_t((sp.linear() + 1024) / 16 - ownPsp);
    dos::keepResident(0, keep);
}
