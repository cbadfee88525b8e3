// What is read of a side module before the runtime loads it: the header; the frame of every
// section (its kind, its length, and that it lies in the file, in the order a module keeps);
// the dynamic-link section, which must come first, with each of its parts exactly filling its
// length (the loader's reading of it relies on that); the imports, to know which global is the
// memory base the loader hands the module; the data segments, each of which must be placed at
// that base and fit in the memory the module asks for. The engine checks the code itself.
#include "host/web/WasmImage.h"

#include <cstring>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

namespace host::wasm {

namespace {

// The loader reads the first 24 bytes of a file as whole words, and throws for a shorter file
// whose length is no multiple of four.
constexpr size_t SHORTEST = 24;
constexpr uint32_t MEMORY_LIMIT = 64u << 20;
constexpr uint32_t TABLE_LIMIT = 1u << 20;
constexpr uint32_t ALIGN_LIMIT = 16; // 2^16 bytes or entries, a wasm page

enum Section : uint8_t { CUSTOM = 0, IMPORT = 2, FUNCTION = 3, EXPORT = 7, CODE = 10, DATA = 11, DATA_COUNT = 12 };
// Where each kind of section stands in a module, by its id: each once at most, in this order;
// custom sections anywhere.
constexpr uint8_t RANK[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 12, 13, 11, 6};

enum Dylink : uint8_t { MEM_INFO = 1, NEEDED = 2, EXPORT_INFO = 3 };
enum Import : uint8_t { FUNCTION_IMPORT = 0, TABLE_IMPORT = 1, MEMORY_IMPORT = 2, GLOBAL_IMPORT = 3, TAG_IMPORT = 4 };
constexpr uint8_t I32 = 0x7f;
constexpr uint8_t GLOBAL_GET = 0x23, I32_CONST = 0x41, END = 0x0b;

constexpr const char* DAMAGED_DYLINK = "its dynamic-link section is damaged";
constexpr const char* DAMAGED_IMPORTS = "its import section is damaged";
constexpr const char* DAMAGED_DATA = "its data section is damaged";
constexpr const char* NOT_AT_BASE = "a data segment lies elsewhere than at its memory base";

// A stretch of the file, read front to back; a read that does not fit leaves it as it was.
class Reader {
public:
    Reader() = default;
    Reader(const uint8_t* at, size_t size) : at_(at), left_(size) {}

    bool empty() const { return left_ == 0; }
    const uint8_t* here() const { return at_; }
    bool ranOut() const { return ranOut_; }

    bool byte(uint8_t& value) {
        if (left_ == 0) return out();
        value = *at_;
        skip(1);
        return true;
    }

    // An unsigned LEB128 number of 32 bits: five bytes at most, no bits set above the 32nd.
    bool u32(uint32_t& value) {
        const uint8_t* start = at_;
        const size_t left = left_;
        uint32_t v = 0;
        for (unsigned i = 0; i < 5; ++i) {
            uint8_t b = 0;
            if (!byte(b)) break;
            if (i == 4 && b > 0x0f) break;
            v |= uint32_t(b & 0x7f) << (7 * i);
            if ((b & 0x80) == 0) {
                value = v;
                return true;
            }
        }
        at_ = start;
        left_ = left;
        return false;
    }

    bool take(size_t length, Reader& part) {
        if (length > left_) return out();
        part = Reader(at_, length);
        skip(length);
        return true;
    }

    // A length, then that many bytes.
    bool name(std::string_view& text) {
        uint32_t length = 0;
        Reader part;
        if (!u32(length) || !take(length, part)) return false;
        text = std::string_view(reinterpret_cast<const char*>(part.here()), length);
        return true;
    }

private:
    bool out() {
        ranOut_ = true;
        return false;
    }
    void skip(size_t n) {
        at_ += n;
        left_ -= n;
    }

    const uint8_t* at_ = nullptr;
    size_t left_ = 0;
    bool ranOut_ = false;
};

class ModuleCheck {
public:
    explicit ModuleCheck(ImageLayout& layout) : layout_(layout) {}

    const char* read(Reader file) {
        bool first = true;
        uint8_t lastRank = 0;
        while (!file.empty()) {
            uint8_t id = 0;
            uint32_t length = 0;
            Reader body;
            if (!file.byte(id) || !file.u32(length))
                return file.ranOut() ? "it is cut short in a section header" : "a section length is badly encoded";
            if (id >= std::size(RANK)) return "it has a section of an unknown kind";
            if (!file.take(length, body)) return "a section runs past the end of the file";
            if (first) {
                first = false;
                if (const char* f = dynamicLink(id, body)) return f;
                continue;
            }
            if (id == CUSTOM) {
                std::string_view name;
                if (!body.name(name)) return "a custom section is damaged";
                continue;
            }
            if (RANK[id] <= lastRank) return "its sections are out of order or repeated";
            lastRank = RANK[id];
            const char* fault = nullptr;
            switch (id) {
            case IMPORT: fault = imports(body); break;
            case EXPORT: fault = exports(body); break;
            case FUNCTION:
                if (!body.u32(functions_)) fault = "its function section is damaged";
                break;
            case CODE:
                if (!body.u32(bodies_)) fault = "its code section is damaged";
                break;
            case DATA_COUNT:
                if (uint32_t n = 0; body.u32(n) && body.empty())
                    dataCount_ = n;
                else
                    fault = "its data count section is damaged";
                break;
            case DATA: fault = data(body); break;
            default: break;
            }
            if (fault != nullptr) return fault;
        }
        // A file cut off at the start of a section can still be framed well; it is found out
        // here by the code or the data it lacks. (The toolchain puts the zeroed part of the
        // memory in the data too: a module with memory and no data is a cut one.)
        if (functions_ != bodies_) return "its code does not match its functions";
        if (dataCount_ && *dataCount_ != layout_.data.size()) return "its data count does not match its data segments";
        if (layout_.memorySize > 0 && layout_.data.empty()) return "it has no data for the memory it asks for";
        return nullptr;
    }

private:
    const char* dynamicLink(uint8_t id, Reader body) {
        constexpr const char* NOT_SIDE = "it is a wasm module but not a side module";
        std::string_view name;
        if (id != CUSTOM) return NOT_SIDE;
        if (!body.name(name)) return "its first section is damaged";
        if (name == "dylink.0") {
            if (const char* f = subsections(body)) return f;
        } else if (name == "dylink") { // the form before the parts
            if (!memoryInfo(body) || !names(body, false) || !body.empty()) return DAMAGED_DYLINK;
        } else {
            return NOT_SIDE;
        }
        if (layout_.memoryAlign > ALIGN_LIMIT || layout_.tableAlign > ALIGN_LIMIT)
            return "its memory or table alignment is out of range";
        if (layout_.memorySize > MEMORY_LIMIT) return "it asks for more than 64 MB of memory";
        if (layout_.tableSize > TABLE_LIMIT) return "it asks for too large a function table";
        return nullptr;
    }

    // The parts the loader reads are read here to the last byte; others it passes over by
    // their length, as is done here.
    const char* subsections(Reader body) {
        bool layout = false;
        while (!body.empty()) {
            uint8_t type = 0;
            uint32_t length = 0;
            Reader part;
            if (!body.byte(type) || !body.u32(length) || !body.take(length, part)) return DAMAGED_DYLINK;
            bool whole = true;
            switch (type) {
            case MEM_INFO:
                whole = !layout && memoryInfo(part);
                layout = true;
                break;
            case NEEDED: whole = names(part, false); break;
            case EXPORT_INFO: whole = names(part, true); break;
            default: continue;
            }
            if (!whole || !part.empty()) return DAMAGED_DYLINK;
        }
        return layout ? nullptr : "its dynamic-link section gives no memory layout";
    }

    bool memoryInfo(Reader& part) {
        return part.u32(layout_.memorySize) && part.u32(layout_.memoryAlign) && part.u32(layout_.tableSize) &&
               part.u32(layout_.tableAlign);
    }

    // A count, then that many names, each with a number of flags after it if `flagged`.
    static bool names(Reader& part, bool flagged) {
        uint32_t count = 0;
        if (!part.u32(count)) return false;
        for (uint32_t i = 0; i < count; ++i) { // each takes a byte at least: the part bounds the loop
            std::string_view name;
            uint32_t flags = 0;
            if (!part.name(name) || (flagged && !part.u32(flags))) return false;
        }
        return true;
    }

    static bool limits(Reader& body) {
        uint8_t flags = 0;
        uint32_t value = 0;
        if (!body.byte(flags) || flags > 3 || !body.u32(value)) return false; // 1: a maximum; 2: shared
        return (flags & 1) == 0 || body.u32(value);
    }

    const char* imports(Reader body) {
        uint32_t count = 0;
        uint32_t globals = 0;
        if (!body.u32(count)) return DAMAGED_IMPORTS;
        for (uint32_t i = 0; i < count; ++i) {
            std::string_view module, field;
            uint8_t kind = 0, type = 0, mutability = 0;
            uint32_t index = 0;
            if (!body.name(module) || !body.name(field) || !body.byte(kind)) return DAMAGED_IMPORTS;
            bool whole = false;
            switch (kind) {
            case FUNCTION_IMPORT: whole = body.u32(index); break;
            case TABLE_IMPORT: whole = body.byte(type) && limits(body); break;
            case MEMORY_IMPORT: whole = limits(body); break;
            case GLOBAL_IMPORT:
                whole = body.byte(type) && body.byte(mutability) && mutability <= 1;
                if (whole && !memoryBase_ && module == "env" && field == "__memory_base" && type == I32 &&
                    mutability == 0)
                    memoryBase_ = globals;
                ++globals;
                break;
            case TAG_IMPORT: whole = body.byte(type) && type == 0 && body.u32(index); break;
            default: break;
            }
            if (!whole) return DAMAGED_IMPORTS;
        }
        return body.empty() ? nullptr : DAMAGED_IMPORTS;
    }

    // The names of its exported functions: the machine looks for its entry among them.
    const char* exports(Reader body) {
        constexpr const char* DAMAGED_EXPORTS = "its export section is damaged";
        constexpr uint8_t FUNCTION_EXPORT = 0, LAST_KIND = 4;
        uint32_t count = 0;
        if (!body.u32(count)) return DAMAGED_EXPORTS;
        for (uint32_t i = 0; i < count; ++i) {
            std::string_view name;
            uint8_t kind = 0;
            uint32_t index = 0;
            if (!body.name(name) || !body.byte(kind) || kind > LAST_KIND || !body.u32(index)) return DAMAGED_EXPORTS;
            if (kind == FUNCTION_EXPORT) layout_.functionExports.push_back(name);
        }
        return body.empty() ? nullptr : DAMAGED_EXPORTS;
    }

    // Each active segment starts at the memory base and no further: its address is the base
    // itself (`global.get` of the imported base, then the end). A fixed address would be one
    // of the main module's memory.
    const char* data(Reader body) {
        uint32_t count = 0;
        if (!body.u32(count)) return DAMAGED_DATA;
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t flags = 0, memory = 0, global = 0, length = 0;
            uint8_t op = 0, end = 0;
            Reader bytes;
            if (!body.u32(flags)) return DAMAGED_DATA;
            if (flags == 1) return "it has passive data segments, which are not supported";
            if (flags == 2 && !body.u32(memory)) return DAMAGED_DATA;
            if (flags > 2) return DAMAGED_DATA;
            if (memory != 0) return "a data segment is for another memory";
            if (!body.byte(op)) return DAMAGED_DATA;
            if (op == I32_CONST) return "a data segment lies at a fixed address, not at its memory base";
            if (op != GLOBAL_GET || !body.u32(global) || !body.byte(end) || end != END || !memoryBase_ ||
                global != *memoryBase_)
                return NOT_AT_BASE;
            if (!body.u32(length) || !body.take(length, bytes)) return DAMAGED_DATA;
            if (length > layout_.memorySize) return "a data segment lies past the memory it asks for";
            layout_.data.push_back(DataSegment{0, bytes.here(), length});
        }
        return body.empty() ? nullptr : DAMAGED_DATA;
    }

    ImageLayout& layout_;
    std::optional<uint32_t> memoryBase_; // its global's index
    std::optional<uint32_t> dataCount_;
    uint32_t functions_ = 0;
    uint32_t bodies_ = 0;
};

} // namespace

const char* readImage(const uint8_t* bytes, size_t size, ImageLayout& layout) {
    layout = ImageLayout{};
    if (bytes == nullptr || size == 0) return "the file is empty";
    if (size >= 4 && std::memcmp(bytes, "\x7f" "ELF", 4) == 0) return "it is an ELF image, not a wasm module";
    if (size < 4 || std::memcmp(bytes, "\0asm", 4) != 0) return "it is not a wasm module";
    if (size < 8) return "it is cut short in its header";
    if (std::memcmp(bytes + 4, "\1\0\0\0", 4) != 0) return "it is a wasm module of another version";
    if (size < SHORTEST) return "it is too short for a side module";
    ImageLayout read;
    if (const char* fault = ModuleCheck(read).read(Reader(bytes + 8, size - 8))) return fault;
    layout = std::move(read);
    return nullptr;
}

} // namespace host::wasm
