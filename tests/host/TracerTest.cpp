/*
 * Checks how a trace line is made from a 1024-byte block, and how calls inside calls are indented
 * in the trace file. Box lays out such a block; format() is tested on it directly, call() and
 * ret() through a file that is read back.
 */
#include "host/machine/Tracer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

struct Box {
    uint8_t bytes[1024] = {};
    // The closing zero counts as part of the text, so "#K P" takes five bytes from offset 2 and
    // leaves the cursor in byte 1 at 7.
    Box(uint8_t code, uint8_t target, const char* text) {
        bytes[1000] = code;
        bytes[1001] = target;
        size_t n = std::strlen(text) + 1;
        std::memcpy(bytes + 2, text, n);
        bytes[1] = uint8_t(2 + n);
    }
};

TEST(Tracer, CallLineShowsVectorCodeTargetAndTheBytesUpToTheCursor) {
    Box b(15, 0x91, "#K P");
    EXPECT_EQ(host::Tracer::format('>', 0x91, b.bytes),
              "> 0x91 code=15 target=0x91 in=23 4b 20 50 00 |#K P.");
    // A cursor at 2 stands at the start of the area, so no bytes are shown.
    b.bytes[1] = 2;
    EXPECT_EQ(host::Tracer::format('<', 0xA0, b.bytes), "< 0xa0 code=15 out= |");
}

TEST(Tracer, CursorThatWrappedPastTheAreaShowsAllOfIt) {
    Box b(15, 0x91, std::string(253, 'x').c_str());
    ASSERT_EQ(b.bytes[1], 0); // 2 + 254 wrapped
    std::string hex;
    for (int i = 0; i < 253; ++i) hex += "78 ";
    EXPECT_EQ(host::Tracer::format('>', 0x91, b.bytes),
              "> 0x91 code=15 target=0x91 in=" + hex + "00 |" + std::string(253, 'x') + ".");
}

TEST(Tracer, NestedCallsIndentTwoBlanksPerLevel) {
    auto file = std::filesystem::temp_directory_path() / ("morvel-trace-test-" + std::to_string(::getpid()) + ".txt");
    {
        // The tracer lives only in this block, so it is gone before the file is opened for
        // reading.
        host::Tracer t(file.string());
        Box outer(48, 0x91, "A");
        Box inner(1, 0x91, "");
        t.call(0x91, outer.bytes);
        t.call(0x93, inner.bytes);
        t.ret(0x93, inner.bytes);
        t.ret(0x91, outer.bytes);
    }
    std::ifstream in(file);
    std::string l1, l2, l3, l4;
    std::getline(in, l1);
    std::getline(in, l2);
    std::getline(in, l3);
    std::getline(in, l4);
    // rfind with position 0 only matches at the start of the line, so the indent is checked too. A
    // return is indented like its call.
    EXPECT_EQ(l1.rfind("> 0x91 code=48", 0), 0u);
    EXPECT_EQ(l2.rfind("  > 0x93 code=1", 0), 0u);
    EXPECT_EQ(l3.rfind("  < 0x93 code=1", 0), 0u);
    EXPECT_EQ(l4.rfind("< 0x91 code=48", 0), 0u);
    std::filesystem::remove(file);
}

} // namespace
