// The program-image check: the bytes of a file that claims to be a program. Whatever they
// are, the check reads only them and answers a fault text or nothing.
#include <cstring>
#include <memory>

#include "host/machine/ProgramImage.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly the input's size, so that a read past the file is an overflow.
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size == 0 ? 1 : size]);
    if (size > 0) std::memcpy(bytes.get(), data, size);
    const char* fault = host::programImageFault(bytes.get(), size);
    if (fault != nullptr) FUZZ_CHECK(std::strlen(fault) > 0);
    return 0;
}
