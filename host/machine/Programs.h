#pragma once
// Program images: loading a private instance of a program's shared object, its prefix and
// environment in the arena, its heap, exit and terminate-and-stay-resident, and unloading it
// once its memory block is freed and its code has returned.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "platform/FarPtr.h"
#include "platform/Process.h"

namespace host {

class Memory;
class Vectors;
class Drive;
class ImageLoader;

// Thrown by the machine when a program ends (exit or stay resident) and caught by the exec
// that started it, from any depth and across program images.
struct [[gnu::visibility("default")]] ProgramEnd {
    dos::ExitKind kind;
    uint8_t status;
    uint16_t keepParagraphs;
};

class Programs {
public:
    static constexpr uint32_t HEAP_BYTES = 32 * 1024;
    static constexpr uint32_t STACK_BYTES = 4 * 1024;
    static constexpr uint16_t PSP_BYTES = 256;
    // The longest program file the machine reads: our images are a few megabytes, sanitized
    // builds a few more. A longer file does not fit in memory (NotEnoughMemory), as DOS says of
    // a program larger than memory, and is never read.
    static constexpr uint32_t IMAGE_LIMIT_BYTES = 64u * 1024u * 1024u;

    Programs(Memory& memory, Vectors& vectors, Drive& drive);
    ~Programs();

    // A file that is no sound program image, whose entry is not a function, or whose entry
    // ends on an exception of its own fails to run (InvalidFormat), with a line on the host's
    // standard error naming it; what it took is given back and its vectors are dead.
    dos::DosError exec(const char* path, dos::ExecResult& result);
    [[noreturn]] void exit(uint8_t status);
    [[noreturn]] void keepResident(uint8_t status, uint16_t paragraphs);

    uint16_t currentPsp() const;
    // The disk transfer area (dos::setTransferArea): offset 80h of a program's prefix while it
    // starts; the one before comes back when exec returns.
    dos::FarPtr transferArea() const;
    void setTransferArea(dos::FarPtr area) { transferArea_ = area; }
    dos::FarPtr stackPointer() const;
    dos::FarPtr farMalloc(uint16_t bytes);
    uint32_t heapFree() const;

    // The image a handler's code belongs to.
    int imageOf(const void* code) const;

    size_t loadedImages() const { return images_.size(); }
    struct ImageRecord {
        std::string dosPath;
        uint16_t psp;
        bool resident;
        bool pendingUnload; // its block is given back; it goes once its code has returned
    };
    std::vector<ImageRecord> imageList() const; // in the order they were loaded
    // How often each program (by its full DOS path) was loaded and unloaded since power-on.
    struct RunTally {
        uint64_t loaded = 0, unloaded = 0;
    };
    const std::map<std::string, RunTally>& runTallies() const { return tallies_; }
    size_t residentImages() const;

private:
    struct Image;
    Image* find(int id) const;
    Image* running() const;
    void blockFreed(uint16_t segment);
    void collect();
    bool stopFaultyHandler(int id);
    void unload(Image& image);
    void removeImage(Image& image);
    void discard(Image& image);
    void writePrefix(const Image& image);
    void stayResident(Image& image, uint16_t paragraphs);
    dos::FarPtr hostHeap(uint16_t bytes);
    dos::DosError load(const char* path, std::unique_ptr<Image>& image);

    Memory& memory_;
    Vectors& vectors_;
    Drive& drive_;
    std::unique_ptr<ImageLoader> loader_;
    std::vector<std::unique_ptr<Image>> images_;
    std::vector<uint16_t> processes_; // the PSPs of programs being run, innermost last
    uint16_t shellPsp_ = 0;
    dos::FarPtr transferArea_; // null: the current program's prefix, at 80h
    int nextId_ = 1;
    std::map<std::string, RunTally> tallies_;
};

} // namespace host
