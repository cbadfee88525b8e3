// A test program that takes what a program takes (a vector, a memory block, heap) and then lets
// an exception out of its entry: a standard one, or with OWN_EXCEPTION a type of its own whose
// type information lives only in this image.
#include <stdexcept>

#include "platform/Interrupts.h"
#include "platform/Memory.h"
#include "platform/Process.h"
#include "tests/programs/ProbeEvents.h"

namespace {

void answer(dos::Registers& regs) { regs.ax = probe::THROW_ANSWER; }

struct Refusal {
    int code;
};

} // namespace

DOS_PROGRAM_ENTRY {
    dos::setVector(probe::THROW_VECTOR, dos::codeAddress(answer));
    uint16_t segment = 0;
    dos::allocateMemory(64, segment);
    dos::farMalloc(1000);
#ifdef OWN_EXCEPTION
    throw Refusal{3};
#else
    throw std::runtime_error("gave up\nhalfway");
#endif
}
