// The machine runs program images: each a private instance with its own statics, handed
// over through QMPTR.DAT, resident on a vector, called by INT and simulated interrupts, and
// unloaded once it freed its memory and its code returned.
#include "host/machine/Programs.h"

#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host/machine/Drive.h"
#include "host/machine/Memory.h"
#include "host/machine/Vectors.h"
#include "platform/Files.h"
#include "platform/Interrupts.h"
#include "platform/Memory.h"
#include "platform/Process.h"
#include "protocol/Calls.h"
#include "protocol/Handover.h"
#include "protocol/Mailbox.h"
#include "protocol/SharedRecord.h"
#include "tests/TestSupport.h"
#include "tests/host/MachineFixture.h"
#include "tests/programs/ProbeEvents.h"

using namespace morvel;
using dos::DosError;

namespace dos {
// GoogleTest finds this by argument-dependent lookup, so it must stand in the namespace of
// DosError. Failed comparisons then show the error number.
inline void PrintTo(DosError e, std::ostream* os) { *os << "DosError(" << unsigned(e) << ")"; }
} // namespace dos

namespace {

// Filled by afterFreeHook with the number of images loaded when the hook runs. It is a global
// because the hook is a plain function put on a vector and cannot capture the test's state.
size_t imagesDuringUnload = 0;
void afterFreeHook(dos::Registers&) { imagesDuringUnload = host::Machine::current().programs().loadedImages(); }

// Plays the kernel's part for the probes: it owns the shared record and the mailbox, and the
// helpers below talk to programs through that mailbox.
class ProgramsTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        // The record and its mailbox are allocated in the machine's memory because programs reach
        // them by far address. `record` is that address, `shared` the test's own view of the same
        // bytes.
        record = dos::farMalloc(sizeof(SharedRecord));
        shared = dos::farObject<SharedRecord>(record);
        shared->mailbox = dos::farMalloc(sizeof(Mailbox));
        // The test's own push, pop and cursor calls work on this mailbox too, so it must be set
        // before any helper runs.
        useMailbox(dos::farObject<Mailbox>(shared->mailbox));
        // Lets the tests name probes without a path, and makes relative names such as QMPTR.DAT
        // refer to this folder.
        ASSERT_EQ(dos::changeDirectory("C:\\PROBES"), DosError::None);
    }
    void TearDown() override {
        // The mailbox lies in the machine's memory, so the pointer to it is dropped before the
        // base class cleans up.
        useMailbox(nullptr);
        MachineTest::TearDown();
    }

    // What the kernel does to start a program on a vector.
    dos::ExecResult start(const char* file, uint8_t vector) {
        // The program learns its vector from the code field and the version text from the mailbox
        // stack. Both must be in place before exec, as must the hand-over file, since the program
        // reads them while it starts.
        Mailbox* m = currentMailbox();
        m->code = vector;
        resetCursor();
        pushString("3.11");
        EXPECT_EQ(writeHandover(record), DosError::None);
        dos::ExecResult result;
        EXPECT_EQ(dos::exec(file, result), DosError::None);
        return result;
    }

    // Sends v to the program on `vector`, which answers v + 1 followed by its own vector. Pushing
    // and popping share one cursor, so it is rewound once before writing the question and once
    // more before reading the answer.
    uint16_t echo(uint8_t vector, uint16_t v, uint16_t* answeredBy) {
        resetCursor();
        pushValue(v);
        currentMailbox()->code = probe::ECHO;
        dos::interrupt(vector);
        resetCursor();
        uint16_t answer = popValue();
        *answeredBy = popValue();
        return answer;
    }

    // Asks for the probe's call count, which grows by one with each request. It goes through
    // simulateInterrupt, where echo uses dos::interrupt, so the two helpers cover both ways into a
    // handler.
    uint16_t counter(uint8_t vector) {
        currentMailbox()->code = probe::COUNTER;
        simulateInterrupt(vector);
        resetCursor();
        return popValue();
    }

    host::Programs& programs() { return machine->programs(); }

    dos::FarPtr record;
    SharedRecord* shared = nullptr;
};

TEST_F(ProgramsTest, ProgramHandsOverHooksItsVectorAndStaysResident) {
    // Taken after SetUp has made its own allocations, so the difference below belongs to the
    // program alone.
    uint32_t freeBefore = dos::freeConventionalBytes();
    dos::ExecResult r = start("PROBE.EXE", 0x93);
    EXPECT_EQ(r.kind, dos::ExitKind::Resident);
    EXPECT_EQ(currentMailbox()->code, ANSWER_RESIDENT);
    EXPECT_EQ(currentMailbox()->target, ANSWER_TAG);
    EXPECT_TRUE(machine->drive().hostPath("QMPTR.DAT").empty()) << "the program deletes the hand-over file";
    EXPECT_EQ(programs().residentImages(), 1u);
    EXPECT_LT(dos::freeConventionalBytes(), freeBefore);
    uint16_t by = 0;
    EXPECT_EQ(echo(0x93, 299, &by), 300);
    EXPECT_EQ(by, 0x93);
}

TEST_F(ProgramsTest, EveryInstanceHasItsOwnCopyOfItsLibrariesAndStatics) {
    start("PROBE.EXE", 0x93);
    start("Probe.exe", 0x94); // the same image a second time
    start("twin.exe", 0x95);
    EXPECT_EQ(programs().residentImages(), 3u);
    // The second call on 0x93 gives 2 while 0x94, started from the same file, still begins at 1.
    // With shared statics it would have answered 3.
    EXPECT_EQ(counter(0x93), 1);
    EXPECT_EQ(counter(0x93), 2);
    EXPECT_EQ(counter(0x94), 1);
    EXPECT_EQ(counter(0x95), 1);
    uint16_t by = 0;
    // Only the second result matters here: which instance answered.
    echo(0x94, 1, &by);
    EXPECT_EQ(by, 0x94) << "each instance keeps its own vector";
}

TEST_F(ProgramsTest, ProgramsCallEachOtherThroughIntAndSimulatedInterruptsAndNest) {
    start("PROBE.EXE", 0x93);
    start("TWIN.EXE", 0x94);
    // The mailbox carries the target vector and then the value. The program on 0x93 passes 41 on
    // to 0x94, which answers 42 and its own vector, and the first program then adds 0x93. The
    // order of the answers thus shows the path of the nested call. Both ways of calling must give
    // the same result.
    for (uint8_t how : {probe::FORWARD_INT, probe::FORWARD_SIMULATED}) {
        resetCursor();
        pushValue(0x94);
        pushValue(41);
        currentMailbox()->code = how;
        dos::interrupt(0x93);
        resetCursor();
        EXPECT_EQ(popValue(), 42) << int(how);
        EXPECT_EQ(popValue(), 0x94);
        EXPECT_EQ(popValue(), 0x93);
    }
}

TEST_F(ProgramsTest, ProgramIsUnloadedOnlyAfterItsCodeReturnsFromTheInterrupt) {
    uint32_t freeBefore = dos::freeConventionalBytes();
    // Remembered from before the start, to show that unloading puts back what the vector held and
    // does not merely clear it.
    dos::FarPtr before = dos::getVector(0x93);
    start("PROBE.EXE", 0x93);
    // The hook counts the images while the probe is still inside its unload handler. The counter
    // starts at 0, so the 1 expected below also proves that the hook ran.
    dos::setVector(probe::AFTER_FREE_HOOK, dos::codeAddress(afterFreeHook));
    currentMailbox()->code = EV_UNLOAD;
    simulateInterrupt(0x93);
    EXPECT_EQ(imagesDuringUnload, 1u) << "still loaded while its handler runs";
    // The image goes once the interrupt has returned. Unloading it sooner would take away the code
    // that still has to return.
    EXPECT_EQ(programs().loadedImages(), 0u);
    EXPECT_EQ(dos::getVector(0x93), before);
    EXPECT_EQ(dos::freeConventionalBytes(), freeBefore) << "all its memory came back";
}

TEST_F(ProgramsTest, CallIntoAnUnloadedProgramReturnsAtOnce) {
    start("PROBE.EXE", 0x93);
    dos::FarPtr stale = dos::getVector(0x93);
    currentMailbox()->code = EV_UNLOAD;
    simulateInterrupt(0x93);
    // Unloading restored the vector, so the old address is put back by hand to imitate a caller
    // that kept it.
    dos::setVector(0x93, stale);
    currentMailbox()->code = probe::COUNTER;
    // A marker: a handler that answered would rewind or move the cursor, so a 9 afterwards means
    // that no program code ran.
    currentMailbox()->cursor = 9;
    simulateInterrupt(0x93);
    EXPECT_EQ(currentMailbox()->cursor, 9);
}

TEST_F(ProgramsTest, ProgramRunFromThePromptEndsWithItsStatusAndFreesEverything) {
    uint32_t freeBefore = dos::freeConventionalBytes();
    dos::ExecResult r;
    // Runs the file directly, not through start(), so there is nothing to take over. The probe
    // then ends normally with its own status and does not stay resident.
    ASSERT_EQ(dos::exec("PROBE.EXE", r), DosError::None); // no hand-over file
    EXPECT_EQ(r.kind, dos::ExitKind::Normal);
    EXPECT_EQ(r.status, probe::NOT_STARTED_STATUS);
    ASSERT_EQ(dos::exec("EXIT.EXE", r), DosError::None);
    EXPECT_EQ(r.status, probe::EXIT_STATUS);
    EXPECT_EQ(programs().loadedImages(), 0u);
    EXPECT_EQ(dos::freeConventionalBytes(), freeBefore);
}

// A child starts with the transfer area of its own prefix; what it sets is gone when it ends.
TEST_F(ProgramsTest, AChildStartsWithItsOwnTransferAreaAndItsParentsComesBack) {
    const dos::FarPtr mine = dos::farMalloc(64);
    // The parent sets an area of its own first, so that after exec a restored address can be told
    // from one the child left behind.
    dos::setTransferArea(mine);
    dos::ExecResult r;
    ASSERT_EQ(dos::exec("DTA.EXE", r), DosError::None);
    EXPECT_EQ(r.status, 1) << "the child did not start with its prefix's area";
    EXPECT_EQ(dos::transferArea(), mine);
}

TEST_F(ProgramsTest, FilesThatAreNotProgramsFailToRun) {
    uint32_t freeBefore = dos::freeConventionalBytes();
    dos::ExecResult r;
    // Three different refusals: a file with the wrong contents, a name not in the folder, and a
    // folder that does not exist. In none of them may an image or memory be left over.
    EXPECT_EQ(dos::exec("NOTPROG.EXE", r), DosError::InvalidFormat);
    EXPECT_EQ(dos::exec("MISSING.EXE", r), DosError::FileNotFound);
    EXPECT_EQ(dos::exec("NODIR\\PROBE.EXE", r), DosError::PathNotFound);
    EXPECT_EQ(programs().loadedImages(), 0u);
    EXPECT_EQ(dos::freeConventionalBytes(), freeBefore);
}

TEST_F(ProgramsTest, ChildGetsAPrefixWithAnEmptyCommandLineAndAnEnvironment) {
    start("PROBE.EXE", 0x93);
    // The probe's prefix is the block the loader made most recently: find it by its INT 20h.
    uint16_t psp = 0;
    // Looks for a block that is its own owner, which is how a program's prefix is recognised here.
    // sizeOf gives 0 where no block starts, and the scan steps by one paragraph and stops at the
    // first match.
    for (uint16_t s = host::Memory::FIRST_SEGMENT + 1; s < host::Memory::END_SEGMENT && !psp; ++s) {
        if (machine->memory().sizeOf(s) == 0 || machine->memory().ownerOf(s) != s) continue;
        psp = s;
    }
    ASSERT_NE(psp, 0);
    const uint8_t* p = dos::hostPointer(dos::FarPtr{0, psp}, 256);
    // 0xCD is the opcode of INT, the first byte of the INT 20h at the start of a prefix. Offset
    // 0x80 holds the length of the command tail, and an empty tail is just the carriage return
    // behind it.
    EXPECT_EQ(p[0], 0xCD);
    EXPECT_EQ(p[0x80], 0);
    EXPECT_EQ(p[0x81], 0x0D);
    // The environment's segment is stored low byte first at offset 0x2C: the bytes 34 12 would
    // give 0x1234.
    uint16_t env = uint16_t(p[0x2C] | p[0x2D] << 8);
    const char* e = reinterpret_cast<const char*>(dos::hostPointer(dos::FarPtr{0, env}, 16));
    // The comparison ends at the first zero byte, so it covers the first variable and says nothing
    // about those after it.
    EXPECT_STREQ(e, "COMSPEC=C:\\COMMAND.COM");
}

} // namespace

// ---- program files that are outside input ------------------------------------------------

namespace {

namespace fs = std::filesystem;

// A built program image, to be cut or damaged in one place.
struct Image {
    // The whole file. Positions passed to get and put are offsets into it, and neither checks
    // them: the caller must keep the value inside the bytes.
    std::vector<uint8_t> bytes;

    // Copies the value out, because an offset in the file need not be aligned for T. The result is
    // a copy, and a change reaches the file only through put.
    template <class T>
    T get(uint64_t at) const {
        T value;
        std::memcpy(&value, bytes.data() + at, sizeof value);
        return value;
    }
    template <class T>
    void put(uint64_t at, const T& value) {
        std::memcpy(bytes.data() + at, &value, sizeof value);
    }
    // Read anew on each call, so the helpers below follow the header as it stands. A change to the
    // table fields must therefore come after the lookups that depend on them.
    Elf64_Ehdr header() const { return get<Elf64_Ehdr>(0); }
    // The file offsets of the segment headers of `type`, in table order.
    std::vector<uint64_t> segments(uint32_t type) const {
        std::vector<uint64_t> found;
        for (unsigned i = 0; i < header().e_phnum; ++i) {
            uint64_t at = header().e_phoff + i * sizeof(Elf64_Phdr);
            if (get<Elf64_Phdr>(at).p_type == type) found.push_back(at);
        }
        return found;
    }
    // Turns an address in the loaded image into a place in the file. With a segment at address
    // 0x2000 stored at offset 0x1000, 0x2010 gives 0x1010. It tests against the size in the file,
    // since the zeroed tail of a segment has no bytes there.
    uint64_t fileOffset(uint64_t address) const {
        for (uint64_t at : segments(PT_LOAD)) {
            auto p = get<Elf64_Phdr>(at);
            if (address >= p.p_vaddr && address < p.p_vaddr + p.p_filesz) return p.p_offset + address - p.p_vaddr;
        }
        ADD_FAILURE() << "no segment holds " << address;
        // ADD_FAILURE does not leave the function, so a value is still needed; the test is already
        // marked as failed.
        return 0;
    }
    // The file offsets of the dynamic entries with `tag`.
    std::vector<uint64_t> dynamic(int64_t tag) const {
        std::vector<uint64_t> found;
        auto table = get<Elf64_Phdr>(segments(PT_DYNAMIC).at(0));
        // Walks the whole segment and does not stop at the first DT_NULL, so spare end entries
        // behind it are found as well.
        for (uint64_t at = table.p_offset; at < table.p_offset + table.p_filesz; at += sizeof(Elf64_Dyn))
            if (get<Elf64_Dyn>(at).d_tag == tag) found.push_back(at);
        return found;
    }
    // Number and address share one union, so this serves DT_STRSZ, a size, as well as DT_RELA, an
    // address. With no such entry, at(0) throws.
    uint64_t dynamicValue(int64_t tag) const { return get<Elf64_Dyn>(dynamic(tag).at(0)).d_un.d_val; }
    void setDynamic(int64_t tag, uint64_t value) {
        auto entry = get<Elf64_Dyn>(dynamic(tag).at(0));
        entry.d_un.d_val = value;
        put(dynamic(tag).at(0), entry);
    }
};

Image loadImage(const fs::path& path) {
    std::string text = testing_support::readFile(path);
    return Image{std::vector<uint8_t>(text.begin(), text.end())};
}

void saveImage(const Image& image, const fs::path& path) {
    testing_support::writeFile(path, std::string(image.bytes.begin(), image.bytes.end()));
}

// One way to spoil an image. The reason must match the loader's message word for word, and apply
// works on a copy that was intact before.
struct Damage {
    const char* what;
    const char* reason; // as the refusal names it
    std::function<void(Image&)> apply;
};

// The entries aim at one check each. 40 bytes are fewer than the 64 of an ELF header; the cut
// segment table keeps one entry and 9 bytes of the next; an entry size of 32 is not the 56 of a
// 64-bit segment header. Offsets close to the largest 64-bit number make a sum of offset and size
// wrap round to a small one.
const Damage DAMAGES[] = {
    {"cut inside the header", "too short for a program header", [](Image& i) { i.bytes.resize(40); }},
    {"cut inside the segment table", "its segment table lies outside the file",
     [](Image& i) { i.bytes.resize(i.header().e_phoff + sizeof(Elf64_Phdr) + 9); }},
    {"cut inside the last loaded segment", "a segment lies outside the file",
     [](Image& i) { i.bytes.resize(i.get<Elf64_Phdr>(i.segments(PT_LOAD).back()).p_offset + 16); }},
    {"cut one byte short", "its section table lies outside the file", [](Image& i) { i.bytes.pop_back(); }},
    {"foreign machine", "not an x86-64 program image",
     [](Image& i) { i.put<Elf64_Half>(offsetof(Elf64_Ehdr, e_machine), EM_AARCH64); }},
    {"segment table offset wraps round", "its segment table lies outside the file",
     [](Image& i) { i.put<Elf64_Off>(offsetof(Elf64_Ehdr, e_phoff), ~uint64_t(0) - 15); }},
    {"segment entries of a foreign size", "its segment table is damaged",
     [](Image& i) { i.put<Elf64_Half>(offsetof(Elf64_Ehdr, e_phentsize), 32); }},
    {"loaded segment whose end wraps round", "a segment lies outside the file",
     [](Image& i) {
         uint64_t at = i.segments(PT_LOAD).back();
         auto p = i.get<Elf64_Phdr>(at);
         // ~offset + 1 is the negative of the offset, so the sum wraps to 16. A check that merely
         // compared this sum with the file's length would let the segment pass.
         p.p_filesz = ~p.p_offset + 1 + 16; // offset + size is 16
         // Kept equal, so that the memory size is not smaller than the file size and the end of
         // the segment is what gets refused.
         p.p_memsz = p.p_filesz;
         i.put(at, p);
     }},
    {"loaded segment asking for a terabyte", "its segments ask for too much memory",
     [](Image& i) {
         uint64_t at = i.segments(PT_LOAD).back();
         auto p = i.get<Elf64_Phdr>(at);
         // The size in the file stays as it was, so the segment still lies within the file and the
         // memory it asks for is the one thing wrong.
         p.p_memsz = uint64_t(1) << 40;
         i.put(at, p);
     }},
    {"loaded segments out of order", "its loaded segments overlap or are out of order",
     [](Image& i) {
         std::vector<uint64_t> loads = i.segments(PT_LOAD);
         auto first = i.get<Elf64_Phdr>(loads.front());
         // Swaps the first and last entries whole. Each still describes a valid part of the file,
         // but the addresses no longer ascend.
         i.put(loads.front(), i.get<Elf64_Phdr>(loads.back()));
         i.put(loads.back(), first);
     }},
    {"dynamic segment past the end", "a segment lies outside the file",
     [](Image& i) {
         uint64_t at = i.segments(PT_DYNAMIC).at(0);
         auto p = i.get<Elf64_Phdr>(at);
         // Leaves 8 bytes before the end of the file, half of one 16-byte dynamic entry.
         p.p_offset = i.bytes.size() - 8;
         i.put(at, p);
     }},
    {"section table past the end", "its section table lies outside the file",
     [](Image& i) { i.put<Elf64_Off>(offsetof(Elf64_Ehdr, e_shoff), i.bytes.size() - 10); }},
    {"section table offset wraps round", "its section table lies outside the file",
     [](Image& i) { i.put<Elf64_Off>(offsetof(Elf64_Ehdr, e_shoff), ~uint64_t(0) - 255); }},
    {"dynamic table without an end", "its dynamic table has no end",
     [](Image& i) {
         // Replaces all end entries, not just the first, because a spare one behind it would still
         // end the table.
         for (uint64_t at : i.dynamic(DT_NULL)) i.put(at, Elf64_Dyn{DT_DEBUG, {0}});
     }},
    {"name table longer than the file", "its name table is damaged",
     [](Image& i) { i.setDynamic(DT_STRSZ, i.bytes.size() * 4); }},
    {"symbol index with no buckets", "its symbol index is damaged",
     [](Image& i) { i.put<uint32_t>(i.fileOffset(i.dynamicValue(DT_GNU_HASH)), 0); }},
    {"relocation far outside the image", "a relocation lies outside its loaded segments",
     [](Image& i) {
         // DT_RELA holds an address in the loaded image, which has to become a file offset before
         // the first relocation can be changed.
         uint64_t at = i.fileOffset(i.dynamicValue(DT_RELA));
         auto r = i.get<Elf64_Rela>(at);
         // 2 to the 36 is 64 GB, far behind the segments of this small program.
         r.r_offset = uint64_t(1) << 36;
         i.put(at, r);
     }},
};

} // namespace

TEST_F(ProgramsTest, DamagedImagesFailToRunAndTheMachineGoesOn) {
    const uint32_t freeBefore = dos::freeConventionalBytes();
    // Read once and left untouched. Each round damages a fresh copy, so faults do not add up.
    const Image exit = loadImage(drive / "PROBES" / "EXIT.EXE");
    for (const Damage& damage : DAMAGES) {
        SCOPED_TRACE(damage.what);
        Image bad = exit;
        damage.apply(bad);
        saveImage(bad, drive / "PROBES" / "BAD.EXE");
        dos::ExecResult r;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(dos::exec("BAD.EXE", r), DosError::InvalidFormat);
        const std::string errors = ::testing::internal::GetCapturedStderr();
        // Comparing the full line shows that the intended check refused the file; the error code
        // is the same for all the entries.
        EXPECT_EQ(errors, std::string("morvel: C:\\PROBES\\BAD.EXE is not a program of this machine: ") +
                              damage.reason + "\n");
        EXPECT_EQ(programs().loadedImages(), 0u);
        EXPECT_EQ(dos::freeConventionalBytes(), freeBefore);
        // The intact program runs after each refusal, which shows that the loader kept nothing
        // from the damaged one. ASSERT ends the test here, since later rounds would mean little on
        // a broken machine.
        ASSERT_EQ(dos::exec("EXIT.EXE", r), DosError::None) << "the machine still runs programs";
        EXPECT_EQ(r.status, probe::EXIT_STATUS);
    }
    EXPECT_EQ(dos::freeConventionalBytes(), freeBefore);
}

struct Throwing {
    const char* file;
    const char* message; // the whole line on standard error
};

TEST_F(ProgramsTest, AnEntryThatThrowsEndsTheProgramAndGivesBackWhatItTook) {
    // The first exception carries a message, which follows its type name. For the second the line
    // ends after the type name.
    const Throwing cases[] = {
        {"THROW.EXE", "morvel: C:\\PROBES\\THROW.EXE ended on an exception it did not catch: "
                      "std::runtime_error: gave up halfway\n"},
        {"THROWOWN.EXE", "morvel: C:\\PROBES\\THROWOWN.EXE ended on an exception it did not catch: "
                         "(anonymous namespace)::Refusal\n"},
    };
    const uint32_t freeBefore = dos::freeConventionalBytes();
    for (const Throwing& c : cases) {
        SCOPED_TRACE(c.file);
        dos::ExecResult r;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(dos::exec(c.file, r), DosError::InvalidFormat);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.message);
        EXPECT_EQ(programs().loadedImages(), 0u);
        EXPECT_EQ(dos::freeConventionalBytes(), freeBefore) << "its block, environment and the block it allocated";
        dos::Registers regs;
        // Interrupt handlers answer in AX, so a 1 that comes back unchanged shows that no handler
        // of the ended program was reached.
        regs.ax = 1;
        dos::interrupt(probe::THROW_VECTOR, regs);
        EXPECT_EQ(regs.ax, 1) << "the vector it hooked leads nowhere";
        ASSERT_EQ(dos::exec("EXIT.EXE", r), DosError::None);
        EXPECT_EQ(r.status, probe::EXIT_STATUS);
    }
    uint16_t by = 0;
    start("PROBE.EXE", 0x93);
    EXPECT_EQ(echo(0x93, 5, &by), 6) << "a resident program after them works";
}

// A resident program whose handler throws is stopped there: the caller goes on as after an
// IRET, later calls lead nowhere, and other programs keep running.
TEST_F(ProgramsTest, AHandlerThatThrowsStopsItsProgramAndTheCallerGoesOn) {
    dos::ExecResult r;
    ASSERT_EQ(dos::exec("THROWHND.EXE", r), DosError::None);
    EXPECT_EQ(r.kind, dos::ExitKind::Resident);
    dos::Registers regs;
    dos::interrupt(probe::THROW_VECTOR, regs);
    // Proves that the handler was hooked and working, so the silence after the exception is due to
    // the stop.
    EXPECT_EQ(regs.ax, probe::THROW_ANSWER) << "the first call is answered";
    ::testing::internal::CaptureStderr();
    regs.ax = 1;
    dos::interrupt(probe::THROW_VECTOR, regs);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "morvel: C:\\PROBES\\THROWHND.EXE let an exception out of its interrupt handler: "
              "std::out_of_range: no second answer; its code is stopped\n");
    // An interrupt clears the flag on entry and IRET brings it back. The exception skips the
    // handler's own return, so the machine has to restore the flag itself.
    EXPECT_TRUE(dos::interruptsEnabled()) << "the interrupt flag comes back with the return";
    ::testing::internal::CaptureStderr();
    regs.ax = 1;
    dos::interrupt(probe::THROW_VECTOR, regs);
    EXPECT_EQ(regs.ax, 1) << "its vector leads nowhere now";
    // Nothing is reported a second time: the call no longer gets as far as the stopped code.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(dos::exec("EXIT.EXE", r), DosError::None);
    EXPECT_EQ(r.status, probe::EXIT_STATUS);
}

TEST_F(ProgramsTest, AnEntryThatIsNoFunctionOfTheImageIsNeverCalled) {
    const uint32_t freeBefore = dos::freeConventionalBytes();
    // Both files do have a symbol named dosProgramMain; without one the message would be that
    // there is no entry. It is the kind of symbol that is refused.
    for (const char* file : {"DATAMAIN.EXE", "IFUNC.EXE"}) {
        SCOPED_TRACE(file);
        dos::ExecResult r;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(dos::exec(file, r), DosError::InvalidFormat);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), std::string("morvel: C:\\PROBES\\") + file +
                                                               " is not a program of this machine: its entry "
                                                               "dosProgramMain is not a function\n");
        EXPECT_EQ(programs().loadedImages(), 0u);
        EXPECT_EQ(dos::freeConventionalBytes(), freeBefore);
    }
    dos::ExecResult r;
    ASSERT_EQ(dos::exec("EXIT.EXE", r), DosError::None);
    EXPECT_EQ(r.status, probe::EXIT_STATUS);
}

// The dynamic loader runs an image's start code as it maps it: a file without an entry is
// refused from its tables alone, before any of its code can run.
TEST_F(ProgramsTest, AFileWithoutAnEntryIsRefusedBeforeItsStartCodeRuns) {
    // The process number keeps test runs side by side from sharing a mark, and removing the file
    // first keeps a leftover from an earlier run from looking like a failure.
    const fs::path mark = fs::temp_directory_path() / ("morvel-constructor-mark-" + std::to_string(::getpid()));
    fs::remove(mark);
    ::setenv("MORVEL_CONSTRUCTOR_MARK", mark.c_str(), 1);
    dos::ExecResult r;
    ::testing::internal::CaptureStderr();
    // The path of the mark is in the environment before this call, because start code would run
    // during the load and not after it.
    EXPECT_EQ(dos::exec("NOENTRY.EXE", r), DosError::InvalidFormat);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "morvel: C:\\PROBES\\NOENTRY.EXE is not a program of this machine: it has no entry dosProgramMain\n");
    ::unsetenv("MORVEL_CONSTRUCTOR_MARK");
    EXPECT_FALSE(fs::exists(mark)) << "its start code ran";
    EXPECT_EQ(programs().loadedImages(), 0u);
}

// A file length and the error that exec must answer for it.
struct Oversized {
    uint64_t bytes;
    DosError error;
};

// Sparse files: nothing of them is on the disk, and none of them is read past the limit.
TEST_F(ProgramsTest, AProgramFileLargerThanTheLimitDoesNotFitInMemory) {
    const uint64_t limit = host::Programs::IMAGE_LIMIT_BYTES;
    // Exactly at the limit the file passes the size check and fails on its contents, which are
    // zeros; one byte more and the size decides. 3 GB is beyond a signed 32-bit length. 5 GB is
    // beyond an unsigned one and, cut to 32 bits, would look like 1 GB. The casts make the shifts
    // 64 bits wide, as 5 << 30 does not fit an int.
    const Oversized cases[] = {
        {limit, DosError::InvalidFormat}, // read, and no program
        {limit + 1, DosError::NotEnoughMemory},
        {uint64_t(3) << 30, DosError::NotEnoughMemory},
        {uint64_t(5) << 30, DosError::NotEnoughMemory}, // longer than DOS can describe
    };
    const uint32_t freeBefore = dos::freeConventionalBytes();
    const fs::path big = drive / "PROBES" / "BIG.EXE";
    for (const Oversized& c : cases) {
        SCOPED_TRACE(c.bytes);
        testing_support::writeFile(big, "");
        // Extends the empty file without writing data; the added range reads as zeros.
        fs::resize_file(big, c.bytes);
        dos::ExecResult r;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(dos::exec("BIG.EXE", r), c.error);
        const std::string errors = ::testing::internal::GetCapturedStderr();
        // The file at the limit is refused for its contents, with another message, so the size
        // message is compared just for the larger ones.
        if (c.error == DosError::NotEnoughMemory) {
            EXPECT_EQ(errors, "morvel: C:\\PROBES\\BIG.EXE does not fit in memory: programs are at most 64 MB\n");
        }
        fs::remove(big);
        EXPECT_EQ(dos::freeConventionalBytes(), freeBefore);
        ASSERT_EQ(dos::exec("EXIT.EXE", r), DosError::None);
    }
}
