// The browser machine's check of a program file: a side module is taken with its memory layout
// and data segments; a damaged, half-copied or foreign file is refused with a reason, and the
// check reads nothing outside the file.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/web/WasmImage.h"
#include "tests/TestSupport.h"

using host::wasm::ImageLayout;
using host::wasm::readImage;

namespace {

// --- assembling modules ------------------------------------------------------------------

std::string bytes(std::initializer_list<uint8_t> list) { return std::string(list.begin(), list.end()); }

// Unsigned LEB128, the form of wasm's sizes and indices: seven bits a byte, lowest first, with the
// top bit set while more follow. 300 becomes ac 02. The test stands at the end of the loop so that
// 0 still gives one byte.
std::string leb(uint64_t v) {
    std::string s;
    do {
        uint8_t b = v & 0x7f;
        v >>= 7;
        if (v != 0) b |= 0x80;
        s.push_back(char(b));
    } while (v != 0);
    return s;
}

// `v` in five bytes, as a linker writes lengths it fills in later.
std::string padded(uint32_t v) {
    // The first four bytes carry the continuation bit even when nothing but zeros follows, so 5
    // becomes 85 80 80 80 00. That is longer than needed but valid, since five bytes are the most
    // a 32-bit number may take.
    std::string s;
    for (int i = 0; i < 4; ++i, v >>= 7) s.push_back(char((v & 0x7f) | 0x80));
    s.push_back(char(v));
    return s;
}

// A length and then the bytes: the form of names, and also of a data segment's contents.
std::string str(std::string_view s) { return leb(s.size()) + std::string(s); }
// The length is worked out from the body, so a section with a wrong length has to be put together
// by hand.
std::string section(uint8_t id, const std::string& body) { return char(id) + leb(body.size()) + body; }
// A custom section has id 0 and starts its body with its name, which is counted in the section's
// length.
std::string custom(std::string_view name, const std::string& payload) { return section(0, str(name) + payload); }
// The parts inside a dylink.0 section are framed like sections: a type byte, a length, the
// payload.
std::string part(uint8_t type, const std::string& payload) { return char(type) + leb(payload.size()) + payload; }
// Both alignments are exponents of two: 3 stands for 8 bytes and 0 for no alignment beyond 1.
std::string memInfo(uint32_t memory, uint32_t memAlign, uint32_t table, uint32_t tableAlign) {
    return leb(memory) + leb(memAlign) + leb(table) + leb(tableAlign);
}
// Three parts: the memory layout, an empty list of needed libraries, and one export entry with its
// flags at 0.
std::string dylink0(const std::string& info) {
    return custom("dylink.0", part(1, info) + part(2, leb(0)) + part(3, leb(1) + str("dosProgramMain") + leb(0)));
}
// The description begins with the kind of import: 0 a function, 2 a memory, 3 a global.
std::string import(std::string_view module, std::string_view field, const std::string& desc) {
    return str(module) + str(field) + desc;
}

// A global import of type i32; the last byte, 0, makes it immutable.
const std::string I32_GLOBAL = bytes({0x03, 0x7f, 0x00});
const std::string SEGMENT_AT_BASE = bytes({0x00, 0x23, 0x01, 0x0b}); // active, global.get 1, end
const std::string FIRST = "Morvel!";
// 29 bytes against the 7 of the first. Both segments start at the base and overlap, so the larger
// one alone decides how much memory is needed, not their sum.
const std::string SECOND = "0123456789abcdefghijklmnopqrs";
constexpr uint32_t MEMORY = 40;

// A side module as the toolchain lays one out: 40 bytes of memory aligned to 8, two table
// entries, the memory base as the second imported global, and two data segments at the base,
// the second with its memory named.
struct Module {
    // The four magic bytes, a zero and "asm", and then version 1 as a little-endian 32-bit number.
    std::string header = bytes({0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00});
    std::string dylink = dylink0(memInfo(MEMORY, 3, 2, 0));
    // One function type: no parameters, one i32 result.
    std::string types = section(1, leb(1) + bytes({0x60, 0x00, 0x01, 0x7f}));
    // Globals are numbered apart from the other imports, so the table base is global 0 and the
    // memory base global 1, although they are the second and third import. The segments'
    // global.get 1 depends on this order.
    std::string imports = section(2, leb(4) + import("env", "memory", bytes({0x02, 0x00, 0x01})) +
                                          import("env", "__table_base", I32_GLOBAL) +
                                          import("env", "__memory_base", I32_GLOBAL) +
                                          import("env", "puts", bytes({0x00, 0x00})));
    std::string functions = section(3, leb(1) + leb(0));
    // One body of four bytes: no locals, i32.const 7, end. The count of bodies has to equal the
    // count in the function section.
    std::string code = section(10, leb(1) + leb(4) + bytes({0x00, 0x41, 0x07, 0x0b}));
    // The first segment's leading 0 means memory 0 without naming it; the second's leading 2 is
    // followed by the index of its memory, here 0 as well.
    std::string data = section(11, leb(2) + SEGMENT_AT_BASE + str(FIRST) + bytes({0x02, 0x00, 0x23, 0x01, 0x0b}) +
                                       str(SECOND));

    // The dynamic-link section has to come first, and the numbered sections follow in rising
    // order. A test replaces or empties one string and leaves the rest of the module whole.
    std::string file() const { return header + dylink + types + imports + functions + code + data; }
};

// The count is given apart from the segments, so that a test can claim more of them than it
// supplies.
std::string dataWith(const std::string& segments, uint32_t count = 1) { return section(11, leb(count) + segments); }

// The file in a buffer of exactly its size, so that a read past its end is an overflow.
struct Checked {
    // The layout's segments point into this buffer, so they are valid only as long as it lives.
    // Moving the struct keeps the vector's storage and with it the pointers; a copy would still
    // point into the original.
    std::vector<uint8_t> file;
    ImageLayout layout;
    const char* fault;
};

Checked check(const std::string& file) {
    Checked c{std::vector<uint8_t>(file.begin(), file.end()), {}, nullptr};
    // A value that no test module asks for. Tests of refused files expect 0 here, so they fail if
    // a refusal leaves the old layout standing.
    c.layout.memorySize = 99; // left from an earlier file
    c.fault = readImage(c.file.data(), c.file.size(), c.layout);
    return c;
}

// Goes by the segment's size and not by a terminator, because the data may hold zero bytes. An
// index past the last segment throws.
std::string segmentText(const Checked& c, size_t i) {
    const auto& s = c.layout.data.at(i);
    return std::string(reinterpret_cast<const char*>(s.bytes), s.size);
}

// --- what is taken -------------------------------------------------------------------------

TEST(WasmImage, ASideModuleGivesItsLayoutAndItsSegmentsInTheFile) {
    const Checked c = check(Module().file());
    ASSERT_EQ(c.fault, nullptr) << c.fault;
    EXPECT_EQ(c.layout.memorySize, MEMORY);
    // The exponent is passed on as the file has it, 3 and not 8.
    EXPECT_EQ(c.layout.memoryAlign, 3u);
    EXPECT_EQ(c.layout.tableSize, 2u);
    EXPECT_EQ(c.layout.tableAlign, 0u);
    ASSERT_EQ(c.layout.data.size(), 2u);
    EXPECT_EQ(c.layout.data[0].offset, 0u);
    EXPECT_EQ(segmentText(c, 0), FIRST);
    // Offsets count from the memory base, so both segments are at 0.
    EXPECT_EQ(c.layout.data[1].offset, 0u);
    EXPECT_EQ(segmentText(c, 1), SECOND);
    // The data section is the last one and ends with the second segment, so that segment's end
    // must be the end of the buffer. A copy of the bytes would fail here.
    EXPECT_EQ(c.layout.data[1].bytes + SECOND.size(), c.file.data() + c.file.size()) << "its bytes are the file's";
}

// Made with em++ 3.1.6 (`em++ -Os -fno-rtti -fvisibility=hidden -sSIDE_MODULE=1 -fPIC`) from:
//     struct Shape { virtual int sides() const { return 0; } };
//     struct Triangle : Shape { int sides() const override { return 3; } };
//     static int twice(int v) { return 2 * v; }
//     static int (*volatile step)(int) = twice;
//     static const char* const greeting = "Side by side";
//     static int calls = 5;
//     static int zeroed[7];
//     static Triangle triangle;
//     extern "C" __attribute__((visibility("default"))) int dosProgramMain() {
//         const Shape* s = &triangle;
//         zeroed[calls % 7] += s->sides();
//         calls = step(calls);
//         return calls + greeting[calls % 12];
//     }
// The toolchain puts all of the memory, the zeroed part too, in one segment at the base.
std::string fixture() { return testing_support::readFile(MORVEL_SOURCE_DIR "/tests/host/fixtures/side-module.wasm"); }
// Where the id byte of the fixture's data section stands; the cuts below are counted from it.
constexpr size_t FIXTURE_DATA_SECTION = 409;

TEST(WasmImage, TheToolchainsSideModuleIsTakenWithItsOneSegmentOverItsWholeMemory) {
    const Checked c = check(fixture());
    ASSERT_EQ(c.file.size(), 493u);
    ASSERT_EQ(c.fault, nullptr) << c.fault;
    EXPECT_EQ(c.layout.memorySize, 76u);
    EXPECT_EQ(c.layout.memoryAlign, 4u);
    EXPECT_EQ(c.layout.tableSize, 2u);
    EXPECT_EQ(c.layout.tableAlign, 0u);
    ASSERT_EQ(c.layout.data.size(), 1u);
    EXPECT_EQ(c.layout.data[0].offset, 0u);
    EXPECT_EQ(c.layout.data[0].size, 76u);
    // The length is given because the text includes its terminating zero, at which a plain string
    // literal would stop.
    EXPECT_EQ(segmentText(c, 0).substr(0, 13), std::string("Side by side\0", 13));
    // 409 plus eight bytes: section id, section length, segment count, the segment's leading 0,
    // three bytes of address expression and the segment's size. The 76 data bytes from 417 on end
    // at 493, the size of the file.
    EXPECT_EQ(c.layout.data[0].bytes, c.file.data() + 417);
    // Its exports: the constructors, the entry, a member function; its vtable is no function.
    const std::vector<std::string_view> functions{"__wasm_call_ctors", "dosProgramMain", "_ZNK8Triangle5sidesEv"};
    EXPECT_EQ(c.layout.functionExports, functions);
}

TEST(WasmImage, TheToolchainsSideModuleCutAnywhereIsRefused) {
    const std::string whole = fixture();
    // The loop stops one byte short of the whole file, which would be taken.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        const Checked c = check(whole.substr(0, cut));
        ASSERT_NE(c.fault, nullptr) << "cut at " << cut;
        EXPECT_GT(std::strlen(c.fault), 0u);
        EXPECT_TRUE(c.layout.data.empty() && c.layout.memorySize == 0) << "a refused file leaves no layout";
    }
    // Here the sections before the cut are whole, and only the missing data for the 76 bytes of
    // memory gives the cut away.
    EXPECT_STREQ(check(whole.substr(0, FIXTURE_DATA_SECTION)).fault, "it has no data for the memory it asks for");
    // One byte more leaves a section id without its length.
    EXPECT_STREQ(check(whole.substr(0, FIXTURE_DATA_SECTION + 1)).fault, "it is cut short in a section header");
    // Nine bytes leave the id, the length and 7 bytes of a body that claims 82.
    EXPECT_STREQ(check(whole.substr(0, FIXTURE_DATA_SECTION + 9)).fault, "a section runs past the end of the file");
}

// Every cut of a module is refused, also one at the start of a section that leaves the sections
// before it whole.
TEST(WasmImage, EveryCutOfAModuleIsRefused) {
    // Unlike the fixture, this module has two data segments, so there are also cuts between them
    // and inside the second.
    const std::string file = Module().file();
    for (size_t cut = 0; cut < file.size(); ++cut) {
        const Checked c = check(file.substr(0, cut));
        ASSERT_NE(c.fault, nullptr) << "cut at " << cut;
        EXPECT_GT(std::strlen(c.fault), 0u);
    }
}

// --- what is refused, and why ---------------------------------------------------------------

struct Case {
    // Names the case in a failure message, as the cases run in one loop.
    const char* what;
    std::string file;
    const char* reason; // nullptr: taken
};

// Starts from a fresh valid module on each call, so one case cannot affect another. It takes a
// plain function pointer, which a lambda converts to only if it captures nothing.
Module with(void (*change)(Module&)) {
    Module m;
    change(m);
    return m;
}

// Most cases spoil one thing in a module that is otherwise taken, so that the reason can come from
// that thing alone. Limits come in pairs, the last value taken and the first one refused, such as
// an alignment of 2^16 and of 2^17.
std::vector<Case> cases() {
    // 64 bytes in all, the size of the header of a 64-bit ELF file.
    const std::string elf = bytes({0x7f, 'E', 'L', 'F', 0x02, 0x01, 0x01, 0x00}) + std::string(56, '\0');
    const std::string typeBody = leb(1) + bytes({0x60, 0x00, 0x01, 0x7f});
    // Puts hand-written length bytes before a body of 5 bytes. The six-byte length also comes to 5
    // but is longer than a 32-bit number may be. In 85 80 80 80 10 the last byte sets bit 32; a
    // reader that dropped that bit would get 5 and wrongly take the file.
    auto withTypeLength = [&](const std::string& length) {
        Module m;
        m.types = char(1) + length + typeBody;
        return m.file();
    };
    // The eight header bytes: the first four are the magic, so a case can keep those and change
    // the version, or cut inside the version.
    const std::string head = Module().header;
    return {
        // Files of another kind.
        {"empty", "", "the file is empty"},
        {"ELF image", elf, "it is an ELF image, not a wasm module"},
        {"text", "REM Starts the shell\r\nMORVEL.EXE\r\n", "it is not a wasm module"},
        {"wrong magic", "\x01" + Module().file().substr(1), "it is not a wasm module"},
        {"cut in its header", head.substr(0, 6), "it is cut short in its header"},
        {"another version", head.substr(0, 4) + bytes({0x02, 0x00, 0x00, 0x00}) + Module().file().substr(8),
         "it is a wasm module of another version"},
        {"header and a section only", head + custom("dylink", memInfo(0, 0, 0, 0) + leb(0)),
         "it is too short for a side module"},

        // The frame of the sections.
        {"length of five bytes", withTypeLength(padded(uint32_t(typeBody.size()))), nullptr},
        {"overlong length", withTypeLength(bytes({0x85, 0x80, 0x80, 0x80, 0x80, 0x00})),
         "a section length is badly encoded"},
        {"length past 32 bits", withTypeLength(bytes({0x85, 0x80, 0x80, 0x80, 0x10})),
         "a section length is badly encoded"},
        {"length past the end", Module().file() + bytes({0x00, 0x09, 0x01, 'x'}),
         "a section runs past the end of the file"},
        {"unknown section", Module().file() + section(14, "?"), "it has a section of an unknown kind"},
        {"custom section after the data", Module().file() + custom("name", "\x01"), nullptr},
        {"custom section with its name cut", Module().file() + section(0, bytes({0x05, 'n'})),
         "a custom section is damaged"},
        {"imports before types", with([](Module& m) { std::swap(m.types, m.imports); }).file(),
         "its sections are out of order or repeated"},
        {"types twice", with([](Module& m) { m.imports = m.types; }).file(),
         "its sections are out of order or repeated"},
        {"no data section", with([](Module& m) { m.data.clear(); }).file(), "it has no data for the memory it asks for"},
        {"no memory and no data",
         with([](Module& m) {
             // With no memory asked for, a missing data section is no fault; the two table entries
             // do not call for one.
             m.dylink = dylink0(memInfo(0, 0, 2, 0));
             m.data.clear();
         }).file(),
         nullptr},
        {"no code for its function", with([](Module& m) { m.code.clear(); }).file(),
         "its code does not match its functions"},

        // The dynamic-link section.
        {"no dynamic-link section", with([](Module& m) { m.dylink.clear(); }).file(),
         "it is a wasm module but not a side module"},
        {"dynamic-link section second",
         with([](Module& m) { m.dylink = custom("producers", bytes({0x00})) + m.dylink; }).file(),
         "it is a wasm module but not a side module"},
        {"older dynamic-link form",
         with([](Module& m) { m.dylink = custom("dylink", memInfo(MEMORY, 2, 1, 0) + leb(1) + str("libc.so")); })
             .file(),
         nullptr},
        {"older form with a name cut",
         with([](Module& m) { m.dylink = custom("dylink", memInfo(MEMORY, 2, 1, 0) + leb(2) + str("libc.so")); })
             .file(),
         "its dynamic-link section is damaged"},
        {"no memory layout", with([](Module& m) { m.dylink = custom("dylink.0", part(2, leb(0))); }).file(),
         "its dynamic-link section gives no memory layout"},
        {"memory layout with a byte more",
         with([](Module& m) { m.dylink = dylink0(memInfo(MEMORY, 3, 2, 0) + bytes({0x00})); }).file(),
         "its dynamic-link section is damaged"},
        {"memory layout twice",
         with([](Module& m) { m.dylink = custom("dylink.0", part(1, memInfo(MEMORY, 3, 2, 0)) +
                                                          part(1, memInfo(MEMORY, 3, 2, 0))); })
             .file(),
         "its dynamic-link section is damaged"},
        {"part longer than the section",
         with([](Module& m) { m.dylink = custom("dylink.0", part(1, memInfo(MEMORY, 3, 2, 0)) + "\x04\x09"); })
             .file(),
         "its dynamic-link section is damaged"},
        {"more needed names than it holds",
         with([](Module& m) {
             // The list claims three names and holds one, so reading the second would run past the
             // end of the part.
             m.dylink = custom("dylink.0", part(1, memInfo(MEMORY, 3, 2, 0)) + part(2, leb(3) + str("a.so")));
         }).file(),
         "its dynamic-link section is damaged"},
        {"export flags missing",
         with([](Module& m) {
             // An export entry is a name followed by flags; here the part ends right after the
             // name.
             m.dylink = custom("dylink.0", part(1, memInfo(MEMORY, 3, 2, 0)) + part(3, leb(1) + str("main")));
         }).file(),
         "its dynamic-link section is damaged"},
        {"part of another kind passed over",
         with([](Module& m) { m.dylink = custom("dylink.0", part(4, "\xff\xff") + part(1, memInfo(MEMORY, 3, 2, 0))); })
             .file(),
         nullptr},
        {"memory aligned to 2^16", with([](Module& m) { m.dylink = dylink0(memInfo(MEMORY, 16, 2, 0)); }).file(),
         nullptr},
        {"memory aligned to 2^17", with([](Module& m) { m.dylink = dylink0(memInfo(MEMORY, 17, 2, 0)); }).file(),
         "its memory or table alignment is out of range"},
        {"table aligned to 2^17", with([](Module& m) { m.dylink = dylink0(memInfo(MEMORY, 3, 2, 17)); }).file(),
         "its memory or table alignment is out of range"},
        {"64 MB of memory", with([](Module& m) { m.dylink = dylink0(memInfo(64u << 20, 3, 2, 0)); }).file(), nullptr},
        {"a byte over 64 MB", with([](Module& m) { m.dylink = dylink0(memInfo((64u << 20) + 1, 3, 2, 0)); }).file(),
         "it asks for more than 64 MB of memory"},
        {"table too large", with([](Module& m) { m.dylink = dylink0(memInfo(MEMORY, 3, (1u << 20) + 1, 0)); }).file(),
         "it asks for too large a function table"},

        // The imports and the data.
        {"a byte after its imports", with([](Module& m) { m.imports = section(2, leb(0) + "!"); }).file(),
         "its import section is damaged"},
        {"import of an unknown kind",
         with([](Module& m) { m.imports = section(2, leb(1) + import("env", "x", "\x07")); }).file(),
         "its import section is damaged"},
        {"segment exactly filling the memory",
         with([](Module& m) { m.dylink = dylink0(memInfo(uint32_t(SECOND.size()), 3, 2, 0)); }).file(), nullptr},
        {"segment past the memory",
         with([](Module& m) { m.dylink = dylink0(memInfo(uint32_t(SECOND.size()) - 1, 3, 2, 0)); }).file(),
         "a data segment lies past the memory it asks for"},
        {"passive segment", with([](Module& m) { m.data = dataWith("\x01" + str(FIRST)); }).file(),
         "it has passive data segments, which are not supported"},
        {"fixed address", with([](Module& m) { m.data = dataWith(bytes({0x00, 0x41, 0x08, 0x0b}) + str(FIRST)); }).file(),
         "a data segment lies at a fixed address, not at its memory base"},
        {"at the table base", with([](Module& m) { m.data = dataWith(bytes({0x00, 0x23, 0x00, 0x0b}) + str(FIRST)); }).file(),
         "a data segment lies elsewhere than at its memory base"},
        {"past the memory base",
         with([](Module& m) {
             // The expression adds 8 to the memory base: global.get 1, i32.const 8, i32.add, end.
             // It starts like the accepted one, so the check has to see that the end follows at
             // once.
             m.data = dataWith(bytes({0x00, 0x23, 0x01, 0x41, 0x08, 0x6a, 0x0b}) + str(FIRST));
         }).file(),
         "a data segment lies elsewhere than at its memory base"},
        {"memory base not imported",
         with([](Module& m) {
             // Global 1 exists here but is the stack pointer, so the index alone is not enough:
             // the import behind it must be the memory base.
             m.imports = section(2, leb(2) + import("env", "__table_base", I32_GLOBAL) +
                                        import("env", "__stack_pointer", bytes({0x03, 0x7f, 0x01})));
         }).file(),
         "a data segment lies elsewhere than at its memory base"},
        {"memory base mutable",
         with([](Module& m) {
             // Right name and right index, but the last byte, 1, makes the global mutable.
             m.imports = section(2, leb(2) + import("env", "__table_base", I32_GLOBAL) +
                                        import("env", "__memory_base", bytes({0x03, 0x7f, 0x01})));
         }).file(),
         "a data segment lies elsewhere than at its memory base"},
        {"segment of another memory",
         with([](Module& m) { m.data = dataWith(bytes({0x02, 0x01, 0x23, 0x01, 0x0b}) + str(FIRST)); }).file(),
         "a data segment is for another memory"},
        {"segment of an unknown form", with([](Module& m) { m.data = dataWith("\x03" + str(FIRST)); }).file(),
         "its data section is damaged"},
        {"more segments than it holds", with([](Module& m) { m.data = dataWith(SEGMENT_AT_BASE + str(FIRST), 2); }).file(),
         "its data section is damaged"},
        {"a byte after its segments", with([](Module& m) { m.data = dataWith(SEGMENT_AT_BASE + str(FIRST) + "!"); }).file(),
         "its data section is damaged"},
        {"data count of its segments", with([](Module& m) { m.code = section(12, leb(2)) + m.code; }).file(), nullptr},
        {"data count of one more", with([](Module& m) { m.code = section(12, leb(3)) + m.code; }).file(),
         "its data count does not match its data segments"},
    };
}

TEST(WasmImage, EachDamageIsRefusedWithItsReason) {
    for (const Case& k : cases()) {
        const Checked c = check(k.file);
        // A case without a reason must be taken; the checks further down are for refused files and
        // would read a null reason.
        if (k.reason == nullptr) {
            EXPECT_EQ(c.fault, nullptr) << k.what << ": " << c.fault;
            continue;
        }
        ASSERT_NE(c.fault, nullptr) << k.what;
        EXPECT_STREQ(c.fault, k.reason) << k.what;
        // A refusal must clear the layout however far the reading got, including the size that
        // check() put there beforehand.
        EXPECT_TRUE(c.layout.data.empty() && c.layout.memorySize == 0) << k.what << ": a refused file leaves no layout";
    }
}

} // namespace
