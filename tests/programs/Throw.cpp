// A test program that takes what a program takes (a vector, a memory block, heap) and then lets
// an exception out of its entry: a standard one, or with OWN_EXCEPTION a type of its own whose
// type information lives only in this image. With HANDLER_THROWS it stays resident instead,
// and its handler answers once and then throws on every later call.
#include <stdexcept>

#include "platform/Interrupts.h"
#include "platform/Memory.h"
#include "platform/Process.h"
#include "tests/programs/ProbeEvents.h"

namespace {

#ifdef HANDLER_THROWS
int calls = 0;
#endif

void answer(dos::Registers& regs) {
    regs.ax = probe::THROW_ANSWER;
#ifdef HANDLER_THROWS
    if (++calls > 1) throw std::out_of_range("no second answer");
#endif
}

struct Refusal {
    int code;
};

} // namespace

DOS_PROGRAM_ENTRY {
    dos::setVector(probe::THROW_VECTOR, dos::codeAddress(answer));
    uint16_t segment = 0;
    dos::allocateMemory(64, segment);
    dos::farMalloc(1000);
#if defined(HANDLER_THROWS)
    dos::keepResident(0, 0);
#elif defined(OWN_EXCEPTION)
    throw Refusal{3};
#else
    throw std::runtime_error("gave up\nhalfway");
#endif
}
