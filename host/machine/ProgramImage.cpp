// What the dynamic loader reads of a shared object, and where: the file header, the segment
// table and every segment, the section table, and through the dynamic table the name, symbol,
// hash, version and relocation tables. Each must lie in the file (an address: in the memory of
// the loaded segments), and every sum is checked before it is formed. A well-formed foreign
// object still gets past this; the loader then refuses it itself (a missing library, no entry).
#include "host/machine/ProgramImage.h"

#include <elf.h>

#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#ifndef DT_RELR // older C libraries
#define DT_RELRSZ 35
#define DT_RELR 36
#define DT_RELRENT 37
#endif

namespace host {

namespace {

// The most address space one image may ask for; ours take a few megabytes.
constexpr uint64_t SPAN_LIMIT = uint64_t(1) << 30;
// The limit must stay above the largest tag looked up through tag(), which is DT_RELRENT at 37,
// because tags_ is an array of this size indexed by the tag itself.
constexpr int64_t STANDARD_TAGS = 38; // DT_NULL .. DT_RELRENT

// [offset, offset + length) within [0, total), without forming the sum.
bool fits(uint64_t offset, uint64_t length, uint64_t total) { return offset <= total && length <= total - offset; }

// Clearing the lowest set bit leaves nothing when there was just one: 8 & 7 is 0, but 12 & 11 is
// 8. Zero needs its own test, since 0 & (0 - 1) is 0 too.
bool powerOfTwo(uint64_t v) { return v != 0 && (v & (v - 1)) == 0; }

// One dynamic table entry. The flag keeps an absent entry apart from one whose value is zero.
struct Tag {
    uint64_t value = 0;
    bool present = false;
};

// Checks one image, once. The bytes are borrowed, not copied, so they must outlive the object.
// Each step leaves behind what later steps build on, and the first fault ends the check.
class ImageCheck {
public:
    ImageCheck(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}

    // The order matters. segments() fills loads_, without which inFile() and inMemory() find
    // nothing; sections() and readDynamic() record where the tables are; names() sets strings_,
    // the bound for every later name; symbols() sets symbolCount_, the bound for versions and
    // relocations. entry() comes last because it reads names and symbols relying on those checks.
    // The texts are literals, so they stay valid after the object is gone.
    const char* fault() {
        if (const char* f = header()) return f;
        if (const char* f = segments()) return f;
        if (const char* f = sections()) return f;
        if (const char* f = readDynamic()) return f;
        if (const char* f = names()) return f;
        if (const char* f = symbols()) return f;
        if (const char* f = versions()) return f;
        if (const char* f = relocations()) return f;
        return entry();
    }

private:
    template <class T>
    T read(uint64_t offset) const { // the caller made sure it fits
        T value;
        // Copied rather than cast, because an offset taken from the file need not be aligned for
        // T.
        std::memcpy(&value, bytes_ + offset, sizeof value);
        return value;
    }

    // The file offset of `length` bytes at `address`, when one loaded segment holds all of
    // them in the file.
    bool inFile(uint64_t address, uint64_t length, uint64_t& offset) const {
        for (const Elf64_Phdr& p : loads_)
            if (address >= p.p_vaddr && fits(address - p.p_vaddr, length, p.p_filesz)) {
                // The sum cannot wrap: the distance into the segment is at most p_filesz, and
                // segments() has checked that p_offset plus p_filesz stays in the file. With
                // p_vaddr 0x2000 and p_offset 0x1000, address 0x2010 is found at 0x1010.
                offset = p.p_offset + (address - p.p_vaddr);
                return true;
            }
        return false;
    }

    // Whether `length` bytes at `address` lie in the memory of one loaded segment, an
    // executable one for `code`.
    bool inMemory(uint64_t address, uint64_t length, bool code = false) const {
        // Measured against p_memsz, so the zero-filled tail that a segment has beyond its file
        // bytes counts here, while inFile() refuses it.
        for (const Elf64_Phdr& p : loads_)
            if (address >= p.p_vaddr && fits(address - p.p_vaddr, length, p.p_memsz) && (!code || (p.p_flags & PF_X)))
                return true;
        return false;
    }

    // Takes standard tags only, 0 to 37, and does not check the range. The GNU hash and version
    // tags have far larger numbers and are kept in fields of their own.
    const Tag& tag(int64_t t) const { return tags_[size_t(t)]; }

    const char* header() {
        // Must come before the read, which does no bounds check itself.
        if (size_ < sizeof(Elf64_Ehdr)) return "too short for a program header";
        header_ = read<Elf64_Ehdr>(0);
        const unsigned char* id = header_.e_ident;
        if (std::memcmp(id, ELFMAG, SELFMAG) != 0 || id[EI_CLASS] != ELFCLASS64 || id[EI_DATA] != ELFDATA2LSB ||
            header_.e_type != ET_DYN || header_.e_machine != EM_X86_64)
            return "not an x86-64 program image";
        if (id[EI_VERSION] != EV_CURRENT || header_.e_version != EV_CURRENT || header_.e_ehsize != sizeof(Elf64_Ehdr))
            return "its header is damaged";
        return nullptr;
    }

    const char* segments() {
        // PN_XNUM says that the true count is kept elsewhere, in the first section header.
        // Refusing it lets e_phnum be used as the count below, and the fixed entry size lets the
        // table be indexed by sizeof.
        if (header_.e_phentsize != sizeof(Elf64_Phdr) || header_.e_phnum == 0 || header_.e_phnum == PN_XNUM)
            return "its segment table is damaged";
        if (!fits(header_.e_phoff, uint64_t(header_.e_phnum) * sizeof(Elf64_Phdr), size_))
            return "its segment table lies outside the file";
        // Segments of other kinds may be listed ahead of the loaded ones they lie in, so they are
        // set aside until loads_ is complete.
        std::vector<Elf64_Phdr> others;
        unsigned dynamics = 0;
        for (uint64_t i = 0; i < header_.e_phnum; ++i) {
            const auto p = read<Elf64_Phdr>(header_.e_phoff + i * sizeof(Elf64_Phdr));
            if (p.p_type == PT_NULL) continue;
            // Applies to the dynamic segment as well, which is why readDynamic() can read from its
            // p_offset directly.
            if (!fits(p.p_offset, p.p_filesz, size_)) return "a segment lies outside the file";
            if (p.p_type != PT_LOAD) {
                if (p.p_type == PT_DYNAMIC) {
                    ++dynamics;
                    dynamic_ = p;
                }
                others.push_back(p);
                continue;
            }
            // With this, whatever inFile() accepts also lies in the memory of the same segment.
            if (p.p_filesz > p.p_memsz) return "a loaded segment is damaged";
            // An alignment of 0 or 1 asks for nothing. Otherwise address and file offset must
            // leave the same remainder, or the file could not be mapped in place: with alignment
            // 0x1000, address 0x3e10 and offset 0x2e10 match, as both leave 0xe10.
            if (p.p_align > 1 &&
                (!powerOfTwo(p.p_align) || p.p_align > SPAN_LIMIT || p.p_vaddr % p.p_align != p.p_offset % p.p_align))
                return "a loaded segment is misaligned";
            // The limit is on the end address, not just the size, so address sums over loaded
            // segments stay far from wrapping.
            if (!fits(p.p_vaddr, p.p_memsz, SPAN_LIMIT)) return "its segments ask for too much memory";
            // The segment before has passed the limit check, so its end can be formed here. A
            // segment may begin exactly where the last one ended.
            if (!loads_.empty() && p.p_vaddr < loads_.back().p_vaddr + loads_.back().p_memsz)
                return "its loaded segments overlap or are out of order";
            loads_.push_back(p);
        }
        if (loads_.empty()) return "it has no loaded segment";
        if (dynamics != 1) return "it has no single dynamic table";
        // The loader finds these in memory: each must be part of a loaded segment, the dynamic
        // table as the very bytes the file holds at its offset.
        for (const Elf64_Phdr& p : others) {
            uint64_t offset = 0;
            // This entry carries flags for the stack and describes no bytes of the image.
            if (p.p_type == PT_GNU_STACK) continue;
            // The relocation read-only range is compared by memory size, as it may cover more than
            // file bytes. The rest must be held in the file at the very offset the entry states;
            // an empty one may state any offset.
            if (p.p_type == PT_GNU_RELRO) {
                if (!inMemory(p.p_vaddr, p.p_memsz)) return "a segment lies outside its loaded segments";
            } else if (!inFile(p.p_vaddr, p.p_filesz, offset) || (p.p_filesz > 0 && offset != p.p_offset)) {
                return "a segment lies outside its loaded segments";
            }
        }
        // A whole, nonzero number of entries, so that the division in readDynamic() drops nothing.
        if (dynamic_.p_filesz == 0 || dynamic_.p_filesz % sizeof(Elf64_Dyn) != 0) return "its dynamic table is damaged";
        return nullptr;
    }

    const char* sections() {
        // An image without section headers is accepted. dynsym_ then stays zeroed, and the symbols
        // are counted from the hash tables alone.
        if (header_.e_shoff == 0) return header_.e_shnum == 0 ? nullptr : "its section table is damaged";
        if (header_.e_shentsize != sizeof(Elf64_Shdr) || header_.e_shnum == 0 || header_.e_shnum >= SHN_LORESERVE ||
            (header_.e_shstrndx != SHN_UNDEF && header_.e_shstrndx >= header_.e_shnum))
            return "its section table is damaged";
        if (!fits(header_.e_shoff, uint64_t(header_.e_shnum) * sizeof(Elf64_Shdr), size_))
            return "its section table lies outside the file";
        for (uint64_t i = 0; i < header_.e_shnum; ++i) {
            const auto s = read<Elf64_Shdr>(header_.e_shoff + i * sizeof(Elf64_Shdr));
            // A SHT_NOBITS section takes no room in the file, so its size may rightly reach past
            // the end.
            if (s.sh_type != SHT_NULL && s.sh_type != SHT_NOBITS && !fits(s.sh_offset, s.sh_size, size_))
                return "a section lies outside the file";
            // Only noted here; countSymbols() uses it if it agrees with the dynamic table.
            if (s.sh_type == SHT_DYNSYM) dynsym_ = s;
        }
        return nullptr;
    }

    // Collects the entries up to DT_NULL, which must come within the segment; what follows it is
    // ignored. When a tag is repeated the last value wins, except for the name offsets, which are
    // all kept.
    const char* readDynamic() {
        const uint64_t count = dynamic_.p_filesz / sizeof(Elf64_Dyn);
        for (uint64_t i = 0; i < count; ++i) {
            const auto d = read<Elf64_Dyn>(dynamic_.p_offset + i * sizeof(Elf64_Dyn));
            const uint64_t value = d.d_un.d_val;
            switch (d.d_tag) {
            case DT_NULL: return nullptr;
            // These values are offsets into the name table, whose size may come in a later entry,
            // so names() checks them afterwards.
            case DT_NEEDED:
            case DT_SONAME:
            case DT_RPATH:
            case DT_RUNPATH: names_.push_back(value); break;
            case DT_GNU_HASH: gnuHash_ = {value, true}; break;
            case DT_VERSYM: versym_ = {value, true}; break;
            case DT_VERNEED: verneed_ = {value, true}; break;
            case DT_VERDEF: verdef_ = {value, true}; break;
            default:
                // The range test guards the array index. Tags outside it that have no case above
                // are passed over.
                if (d.d_tag >= 0 && d.d_tag < STANDARD_TAGS) tags_[size_t(d.d_tag)] = {value, true};
            }
        }
        return "its dynamic table has no end";
    }

    const char* names() {
        uint64_t offset = 0;
        // The last byte must be zero: then a name that starts below strings_ is sure to end inside
        // the table, and later checks need to compare only its start. The size is tested for zero
        // before 1 is taken from it, and inFile() sets the offset before it is used.
        const Tag& table = tag(DT_STRTAB);
        const Tag& size = tag(DT_STRSZ);
        if (!table.present || !size.present || size.value == 0 || !inFile(table.value, size.value, offset) ||
            bytes_[offset + size.value - 1] != 0)
            return "its name table is damaged";
        strings_ = size.value;
        stringsAt_ = offset;
        for (uint64_t name : names_)
            if (name >= strings_) return "its name table is damaged";
        return nullptr;
    }

    // The number of symbols, from the hash tables and the symbol section: every index into the
    // symbol table lies below it. (The hash tables alone may leave out undefined symbols.)
    const char* countSymbols() {
        // The section's count is taken only when it describes the same table the dynamic entry
        // points to, with entries of the expected size.
        if (dynsym_.sh_type == SHT_DYNSYM && dynsym_.sh_addr == tag(DT_SYMTAB).value &&
            dynsym_.sh_entsize == sizeof(Elf64_Sym))
            symbolCount_ = dynsym_.sh_size / sizeof(Elf64_Sym);
        uint64_t offset = 0;
        if (tag(DT_HASH).present) {
            const uint64_t at = tag(DT_HASH).value;
            // First just the two counts, then, once they are known, the whole table: two words,
            // the buckets and the chains, 4 bytes each. The counts are widened to 64 bits before
            // they are added.
            if (!inFile(at, 8, offset)) return "its symbol index is damaged";
            const uint32_t buckets = read<uint32_t>(offset);
            const uint32_t chains = read<uint32_t>(offset + 4);
            const uint64_t words = uint64_t(buckets) + chains;
            if (buckets == 0 || !inFile(at, 8 + words * 4, offset)) return "its symbol index is damaged";
            // Buckets and chains both hold symbol indexes, and there is one chain word for each
            // symbol, so one bound serves for both.
            for (uint64_t i = 0; i < words; ++i)
                if (read<uint32_t>(offset + 8 + i * 4) >= chains) return "its symbol index is damaged";
            if (chains > symbolCount_) symbolCount_ = chains;
        }
        if (gnuHash_.present) {
            const uint64_t at = gnuHash_.value;
            if (!inFile(at, 16, offset)) return "its symbol index is damaged";
            const uint32_t buckets = read<uint32_t>(offset);
            const uint32_t first = read<uint32_t>(offset + 4);
            const uint32_t bloomWords = read<uint32_t>(offset + 8);
            const uint32_t bloomShift = read<uint32_t>(offset + 12);
            // The fixed header of four words, then the 8-byte filter words, then the buckets. The
            // chain words follow, and their number is stored nowhere; it has to be found by
            // walking them.
            const uint64_t tables = 16 + uint64_t(bloomWords) * 8 + uint64_t(buckets) * 4;
            if (buckets == 0 || !powerOfTwo(bloomWords) || bloomShift >= 64 || !inFile(at, tables, offset))
                return "its symbol index is damaged";
            // Symbols are sorted by bucket: each chain starts where the one before ended.
            const uint64_t bucketsAt = offset + 16 + uint64_t(bloomWords) * 8;
            // Symbols below `first` are not hashed, but they still count: if every bucket is
            // empty, the total is `first`.
            uint64_t next = first;
            for (uint64_t b = 0; b < buckets; ++b) {
                const uint32_t start = read<uint32_t>(bucketsAt + b * 4);
                // Zero marks an empty bucket.
                if (start == 0) continue;
                // Also keeps index - first below from going negative, as `next` starts at `first`
                // and never falls.
                if (start < next) return "its symbol index is damaged";
                uint64_t index = start;
                // The lowest bit of a chain word marks the end of its chain. With first 1 and
                // buckets 1, 0, 4, a chain of three words covers symbols 1 to 3 and leaves `next`
                // at 4, where the third bucket may start. A chain with no end mark runs out of the
                // segment's file bytes and is refused.
                for (bool last = false; !last; ++index) {
                    uint64_t word = 0;
                    if (!inFile(at + tables + (index - first) * 4, 4, word)) return "its symbol index is damaged";
                    last = (read<uint32_t>(word) & 1) != 0;
                }
                next = index;
            }
            // The largest of the counts is kept, so no source can shrink what another has shown.
            if (next > symbolCount_) symbolCount_ = next;
        }
        // A count from the section table alone is not enough.
        if (!tag(DT_HASH).present && !gnuHash_.present) return "it has no symbol index";
        return nullptr;
    }

    const char* symbols() {
        const Tag& table = tag(DT_SYMTAB);
        if (!table.present || (tag(DT_SYMENT).present && tag(DT_SYMENT).value != sizeof(Elf64_Sym)))
            return "its symbol table is damaged";
        if (const char* f = countSymbols()) return f;
        uint64_t offset = 0;
        // The product cannot wrap: the count is either a section size already divided by the entry
        // size, or comes from 32-bit indexes.
        if (!inFile(table.value, symbolCount_ * sizeof(Elf64_Sym), offset))
            return "its symbol table lies outside the file";
        for (uint64_t i = 0; i < symbolCount_; ++i)
            if (read<Elf64_Sym>(offset + i * sizeof(Elf64_Sym)).st_name >= strings_)
                return "its symbol table is damaged";
        return nullptr;
    }

    const char* versions() {
        uint64_t offset = 0;
        // One 2-byte version number for each symbol, hence the need to count symbols first.
        if (versym_.present && !inFile(versym_.value, symbolCount_ * 2, offset)) return "its version table is damaged";
        // Both lists are walked by their links until a zero one, as the loader walks them.
        for (uint64_t at = verneed_.value; verneed_.present;) {
            if (!inFile(at, sizeof(Elf64_Verneed), offset)) return "its version table is damaged";
            const auto need = read<Elf64_Verneed>(offset);
            if (need.vn_version != VER_NEED_CURRENT || need.vn_file >= strings_) return "its version table is damaged";
            // The inner list ends at its stated count or at a zero link, whichever comes first.
            for (uint64_t aux = at + need.vn_aux, n = 0; n < need.vn_cnt; ++n) {
                if (!inFile(aux, sizeof(Elf64_Vernaux), offset)) return "its version table is damaged";
                const auto version = read<Elf64_Vernaux>(offset);
                if (version.vna_name >= strings_) return "its version table is damaged";
                if (version.vna_next == 0) break;
                aux += version.vna_next;
            }
            if (need.vn_next == 0) break;
            at += need.vn_next;
        }
        // The same walk for the versions the image defines; here the names stand only in the inner
        // entries.
        for (uint64_t at = verdef_.value; verdef_.present;) {
            if (!inFile(at, sizeof(Elf64_Verdef), offset)) return "its version table is damaged";
            const auto def = read<Elf64_Verdef>(offset);
            if (def.vd_version != VER_DEF_CURRENT) return "its version table is damaged";
            for (uint64_t aux = at + def.vd_aux, n = 0; n < def.vd_cnt; ++n) {
                if (!inFile(aux, sizeof(Elf64_Verdaux), offset)) return "its version table is damaged";
                const auto version = read<Elf64_Verdaux>(offset);
                if (version.vda_name >= strings_) return "its version table is damaged";
                if (version.vda_next == 0) break;
                aux += version.vda_next;
            }
            if (def.vd_next == 0) break;
            at += def.vd_next;
        }
        return nullptr;
    }

    // Every place a relocation writes lies in the loaded segments, every symbol it names in
    // the symbol table; the start and end functions and arrays lie in the image too.
    const char* relocations() {
        if (tag(DT_RELAENT).present && tag(DT_RELAENT).value != sizeof(Elf64_Rela))
            return "its relocation table is damaged";
        // The PLT relocations are read as Elf64_Rela below, so the table must say that it has that
        // form.
        if (tag(DT_JMPREL).present && (!tag(DT_PLTREL).present || tag(DT_PLTREL).value != DT_RELA))
            return "its relocation table is damaged";
        if (const char* f = relocationsWithAddends(DT_RELA, DT_RELASZ)) return f;
        if (const char* f = relocationsWithAddends(DT_JMPREL, DT_PLTRELSZ)) return f;
        if (const char* f = relativeRelocations()) return f;
        // One byte is enough to show that the address falls in an executable segment.
        for (int64_t code : {DT_INIT, DT_FINI})
            if (tag(code).present && !inMemory(tag(code).value, 1, true))
                return "its start or end code lies outside it";
        for (auto [array, size] : {std::pair{DT_INIT_ARRAY, DT_INIT_ARRAYSZ}, std::pair{DT_FINI_ARRAY, DT_FINI_ARRAYSZ},
                                   std::pair{DT_PREINIT_ARRAY, DT_PREINIT_ARRAYSZ}}) {
            // An array that is absent is fine, but one that is present needs its size, in whole
            // 8-byte addresses.
            if (!tag(array).present) continue;
            if (!tag(size).present || tag(size).value % sizeof(uint64_t) != 0 ||
                !inMemory(tag(array).value, tag(size).value))
                return "its start or end code lies outside it";
        }
        return nullptr;
    }

    // The entry must be there before the file is handed to the dynamic loader, which runs the
    // image's start code as it maps it: a file without one is no program, and none of its code
    // may run. It is a function the image defines and exports, in its code.
    const char* entry() const {
        uint64_t offset = 0;
        // The result needs no test, since symbols() has already accepted the same range; the call
        // is made for the offset.
        inFile(tag(DT_SYMTAB).value, symbolCount_ * sizeof(Elf64_Sym), offset);
        const size_t length = std::strlen(PROGRAM_ENTRY_NAME);
        for (uint64_t i = 0; i < symbolCount_; ++i) {
            const auto s = read<Elf64_Sym>(offset + i * sizeof(Elf64_Sym));
            // The comparison covers the closing zero, so a longer name with the same beginning
            // does not match. The name has 14 characters and needs 15 bytes: in a table of 100
            // bytes it may start at 85 but not at 86.
            if (s.st_name + length >= strings_ ||
                std::memcmp(bytes_ + stringsAt_ + s.st_name, PROGRAM_ENTRY_NAME, length + 1) != 0)
                continue;
            // An undefined symbol of this name is only a reference, so the search goes on to a
            // definition.
            if (s.st_shndx == SHN_UNDEF) continue;
            // The first definition decides; a later one is not looked for when this one is unfit.
            if (ELF64_ST_TYPE(s.st_info) != STT_FUNC || ELF64_ST_BIND(s.st_info) != STB_GLOBAL ||
                ELF64_ST_VISIBILITY(s.st_other) != STV_DEFAULT || !inMemory(s.st_value, 1, true))
                return "its entry dosProgramMain is not a function";
            return nullptr;
        }
        return "it has no entry dosProgramMain";
    }

    // Takes the tags of a table and of its size in bytes. An absent table is no fault.
    const char* relocationsWithAddends(int64_t table, int64_t size) {
        if (!tag(table).present) return nullptr;
        uint64_t offset = 0;
        if (!tag(size).present || tag(size).value % sizeof(Elf64_Rela) != 0 ||
            !inFile(tag(table).value, tag(size).value, offset))
            return "its relocation table is damaged";
        for (uint64_t i = 0; i < tag(size).value / sizeof(Elf64_Rela); ++i) {
            const auto r = read<Elf64_Rela>(offset + i * sizeof(Elf64_Rela));
            // Looked up in memory, not in the file, because a relocation may fill a word in the
            // zero-filled tail of a segment.
            if (!inMemory(r.r_offset, sizeof(uint64_t))) return "a relocation lies outside its loaded segments";
            if (ELF64_R_SYM(r.r_info) >= symbolCount_) return "its relocation table is damaged";
        }
        return nullptr;
    }

    // The packed form: an address, then bitmaps of the 63 words that follow it.
    const char* relativeRelocations() {
        // Even entries are addresses and odd ones are bitmaps, whose lowest bit is only the
        // marker. After address 0x4000, `where` is 0x4008; the bitmap 0xB has bits 1 and 3 set and
        // so names the words at 0x4008 and 0x4018. `where` then moves on by 63 words to 0x4200,
        // ready for another bitmap.
        if (!tag(DT_RELR).present) return nullptr;
        uint64_t offset = 0;
        const uint64_t size = tag(DT_RELRSZ).value;
        if (!tag(DT_RELRSZ).present || size % sizeof(uint64_t) != 0 ||
            (tag(DT_RELRENT).present && tag(DT_RELRENT).value != sizeof(uint64_t)) ||
            !inFile(tag(DT_RELR).value, size, offset))
            return "its relocation table is damaged";
        uint64_t where = 0;
        bool started = false;
        for (uint64_t i = 0; i < size / sizeof(uint64_t); ++i) {
            const uint64_t entry = read<uint64_t>(offset + i * sizeof(uint64_t));
            if ((entry & 1) == 0) {
                if (!inMemory(entry, sizeof(uint64_t))) return "a relocation lies outside its loaded segments";
                where = entry + sizeof(uint64_t);
                started = true;
                continue;
            }
            // A bitmap has meaning only relative to an address that came before it.
            if (!started) return "its relocation table is damaged";
            for (unsigned bit = 1; bit < 64; ++bit)
                if ((entry >> bit) & 1)
                    if (!inMemory(where + (bit - 1) * sizeof(uint64_t), sizeof(uint64_t)))
                        return "a relocation lies outside its loaded segments";
            where += 63 * sizeof(uint64_t);
        }
        return nullptr;
    }

    const uint8_t* bytes_;
    uint64_t size_;
    Elf64_Ehdr header_{};
    // In ascending order without overlap, each ending within SPAN_LIMIT.
    std::vector<Elf64_Phdr> loads_;
    Elf64_Phdr dynamic_{};
    Elf64_Shdr dynsym_{};
    Tag tags_[STANDARD_TAGS];
    Tag gnuHash_, versym_, verneed_, verdef_;
    // Offsets into the name table, held until names() knows its size.
    std::vector<uint64_t> names_;
    // The name table's size in bytes; a valid name offset is below it.
    uint64_t strings_ = 0;
    uint64_t stringsAt_ = 0; // the name table's place in the file
    uint64_t symbolCount_ = 0;
};

} // namespace

// A null pointer is answered before anything is read, whatever the size says.
const char* programImageFault(const uint8_t* bytes, size_t size) {
    if (bytes == nullptr) return "too short for a program header";
    return ImageCheck(bytes, size).fault();
}

} // namespace host
