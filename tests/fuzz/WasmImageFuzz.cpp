// The browser machine's check of a program file: the bytes of a file that claims to be a side
// module. A refused file gets a reason; a taken one has every data segment inside the file and
// inside the memory it asks for, since a later start copies each segment there.
#include <cstring>
#include <memory>

#include "host/web/WasmImage.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly the input's size, so that a read past the file is an overflow.
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size == 0 ? 1 : size]);
    if (size > 0) std::memcpy(bytes.get(), data, size);
    host::wasm::ImageLayout layout;
    const char* fault = host::wasm::readImage(bytes.get(), size, layout);
    if (fault != nullptr) {
        FUZZ_CHECK(std::strlen(fault) > 0);
        FUZZ_CHECK(layout.data.empty() && layout.memorySize == 0);
        return 0;
    }
    const uint8_t* begin = bytes.get();
    const uint8_t* end = begin + size;
    for (const host::wasm::DataSegment& s : layout.data) {
        FUZZ_CHECK(s.bytes >= begin && s.bytes <= end && s.size <= size_t(end - s.bytes));
        FUZZ_CHECK(s.offset <= layout.memorySize && s.size <= layout.memorySize - s.offset);
    }
    return 0;
}
