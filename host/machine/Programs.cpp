#include "host/machine/Programs.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <typeinfo>

#include "host/machine/Drive.h"
#include "host/machine/ImageLoader.h"
#include "host/machine/Memory.h"
#include "host/machine/Vectors.h"

namespace host {

using dos::DosError;

namespace {

constexpr uint32_t BLOCK_BYTES = Programs::PSP_BYTES + Programs::HEAP_BYTES + Programs::STACK_BYTES;
constexpr uint16_t BLOCK_PARAGRAPHS = BLOCK_BYTES / 16;
constexpr uint16_t SHELL_PARAGRAPHS = 16;
constexpr uint16_t PSP_TOP_OF_MEMORY = 0x02;
constexpr uint16_t PSP_PARENT = 0x16;
constexpr uint16_t PSP_TRANSFER_AREA = 0x80; // the disk transfer area a program starts with

uint16_t paragraphsFor(size_t bytes) { return uint16_t((bytes + 15) / 16); }

void refuse(const std::string& program, const char* why) {
    std::fprintf(stderr, "morvel: %s is not a program of this machine: %s\n", program.c_str(), why);
}

// The exception being handled, in one line: its type and a standard exception's text.
std::string currentException() {
    std::string text = "an exception of unknown type";
    if (const std::type_info* type = abi::__cxa_current_exception_type()) {
        int status = 0;
        char* name = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
        text = status == 0 && name != nullptr ? name : type->name();
        std::free(name);
    }
    try {
        throw;
    } catch (const std::exception& e) {
        text += ": ";
        text += e.what();
    } catch (...) {
    }
    constexpr size_t LONGEST = 200;
    if (text.size() > LONGEST) text.resize(LONGEST);
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return text;
}

// The environment of a child: the variables, an empty one, a count of 1 and the program's path.
std::vector<uint8_t> environmentFor(const std::string& fullPath) {
    static const char variables[] = "COMSPEC=C:\\COMMAND.COM\0PATH=C:\\\0";
    std::vector<uint8_t> env(variables, variables + sizeof variables); // includes the final zero
    env.push_back(1);
    env.push_back(0);
    env.insert(env.end(), fullPath.begin(), fullPath.end());
    env.push_back(0);
    return env;
}

} // namespace

struct Programs::Image {
    int id = 0;
    std::string dosPath;
    uint16_t psp = 0;
    uint16_t environment = 0;
    std::unique_ptr<ImageInstance> code; // prepared at load, opened when it starts
    uint32_t heapNext = PSP_BYTES; // offsets from the prefix
    uint32_t heapEnd = PSP_BYTES + HEAP_BYTES;
    bool resident = false;
    bool pendingUnload = false;
};

Programs::Programs(Memory& memory, Vectors& vectors, Drive& drive)
    : memory_(memory), vectors_(vectors), drive_(drive), loader_(makeImageLoader()) {
    // The command interpreter's prefix: the parent of programs run from the prompt.
    memory_.allocate(SHELL_PARAGRAPHS, Memory::SYSTEM_OWNER, shellPsp_, nullptr);
    memory_.onFree = [this](uint16_t segment) { blockFreed(segment); };
    vectors_.afterReturn = [this] { collect(); };
    vectors_.onHandlerException = [this](int id) { return stopFaultyHandler(id); };
}

// A resident program whose handler throws is stopped where it failed: its vectors lead
// nowhere from now on, and whoever raised the event goes on as after an IRET.
bool Programs::stopFaultyHandler(int id) {
    try {
        throw;
    } catch (const ProgramEnd&) {
        return false;
#ifdef __GLIBCXX__
    } catch (const abi::__forced_unwind&) {
        return false;
#endif
    } catch (...) {
    }
    const Image* image = find(id);
    if (image == nullptr) return false;
    std::fprintf(stderr, "morvel: %s let an exception out of its interrupt handler: %s; its code is stopped\n",
                 image->dosPath.c_str(), currentException().c_str());
    vectors_.killImage(id);
    return true;
}

Programs::~Programs() {
    vectors_.afterReturn = nullptr;
    vectors_.onHandlerException = nullptr;
    memory_.onFree = nullptr;
    while (!images_.empty()) {
        unload(*images_.back());
        images_.pop_back();
    }
}

Programs::Image* Programs::find(int id) const {
    for (auto& image : images_)
        if (image->id == id) return image.get();
    return nullptr;
}

Programs::Image* Programs::running() const { return find(vectors_.runningImage()); }

int Programs::imageOf(const void* code) const {
    if (code == nullptr) return Vectors::MACHINE_IMAGE;
    for (auto& image : images_)
        if (image->code && image->code->holds(code)) return image->id;
    return Vectors::MACHINE_IMAGE;
}

uint16_t Programs::currentPsp() const { return processes_.empty() ? shellPsp_ : processes_.back(); }

dos::FarPtr Programs::transferArea() const {
    return transferArea_.isNull() ? dos::FarPtr{PSP_TRANSFER_AREA, currentPsp()} : transferArea_;
}

dos::FarPtr Programs::stackPointer() const {
    const Image* image = running();
    if (image == nullptr) return dos::FarPtr{uint16_t(SHELL_PARAGRAPHS * 16 - 2), shellPsp_};
    // The stack fills the top of the block; its pointer sits 1 KB below the end.
    return dos::FarPtr{uint16_t(BLOCK_BYTES - 1024), image->psp};
}

dos::FarPtr Programs::farMalloc(uint16_t bytes) {
    if (bytes == 0) return {};
    Image* image = running();
    if (image == nullptr) return hostHeap(bytes);
    uint32_t size = (uint32_t(bytes) + 1u) & ~1u; // word aligned
    if (size > image->heapEnd - image->heapNext) return {};
    dos::FarPtr address{uint16_t(image->heapNext), image->psp};
    image->heapNext += size;
    std::memset(memory_.at(address, size), 0, size);
    return address;
}

// Code outside any program (the machine's own tests and tools) gets blocks of its own.
dos::FarPtr Programs::hostHeap(uint16_t bytes) {
    uint16_t segment = 0;
    if (memory_.allocate(paragraphsFor(bytes), Memory::SYSTEM_OWNER, segment, nullptr) != DosError::None) return {};
    std::memset(memory_.at(dos::FarPtr{0, segment}, bytes), 0, bytes);
    return dos::FarPtr{0, segment};
}

uint32_t Programs::heapFree() const {
    const Image* image = running();
    if (image == nullptr) return memory_.largestFreeBytes();
    return image->heapEnd - image->heapNext;
}

std::vector<Programs::ImageRecord> Programs::imageList() const {
    std::vector<ImageRecord> list;
    for (const auto& image : images_) list.push_back({image->dosPath, image->psp, image->resident, image->pendingUnload});
    return list;
}

size_t Programs::residentImages() const {
    return size_t(std::count_if(images_.begin(), images_.end(), [](auto& i) { return i->resident; }));
}

DosError Programs::load(const char* path, std::unique_ptr<Image>& out) {
    auto image = std::make_unique<Image>();
    image->id = nextId_;
    if (DosError e = drive_.fullPath(path, image->dosPath); e != DosError::None) return e;
    std::vector<uint8_t> bytes;
    if (DosError e = drive_.readWhole(path, bytes, IMAGE_LIMIT_BYTES); e != DosError::None) {
        if (e == DosError::NotEnoughMemory)
            std::fprintf(stderr, "morvel: %s does not fit in memory: programs are at most %u MB\n",
                         image->dosPath.c_str(), unsigned(IMAGE_LIMIT_BYTES >> 20));
        return e;
    }
    if (const char* fault = loader_->fault(bytes.data(), bytes.size())) {
        refuse(image->dosPath, fault);
        return DosError::InvalidFormat;
    }

    std::vector<uint8_t> env = environmentFor(image->dosPath);
    if (memory_.allocate(paragraphsFor(env.size()), Memory::SYSTEM_OWNER, image->environment, nullptr) !=
        DosError::None)
        return DosError::NotEnoughMemory;
    if (memory_.allocate(BLOCK_PARAGRAPHS, Memory::SYSTEM_OWNER, image->psp, nullptr) != DosError::None) {
        memory_.free(image->environment);
        return DosError::NotEnoughMemory;
    }
    memory_.setOwner(image->psp, image->psp);
    memory_.setOwner(image->environment, image->psp);
    std::memcpy(memory_.at(dos::FarPtr{0, image->environment}, uint32_t(env.size())), env.data(), env.size());
    writePrefix(*image);

    image->code = loader_->prepare(image->dosPath, std::move(bytes));
    if (!image->code) {
        discard(*image);
        return DosError::NotEnoughMemory;
    }
    out = std::move(image);
    ++nextId_;
    return DosError::None;
}

void Programs::writePrefix(const Image& image) {
    uint8_t* psp = memory_.at(dos::FarPtr{0, image.psp}, PSP_BYTES);
    std::memset(psp, 0, PSP_BYTES);
    psp[0] = 0xCD; // INT 20h
    psp[1] = 0x20;
    uint16_t top = uint16_t(image.psp + BLOCK_PARAGRAPHS);
    std::memcpy(psp + PSP_TOP_OF_MEMORY, &top, 2);
    uint16_t parent = currentPsp();
    std::memcpy(psp + PSP_PARENT, &parent, 2);
    std::memcpy(psp + dos::PSP_ENVIRONMENT, &image.environment, 2);
    psp[dos::PSP_COMMAND_TAIL] = 0;      // an empty command line
    psp[dos::PSP_COMMAND_TAIL + 1] = 0x0D;
}

// Gives back what a load took when the program never ran.
void Programs::discard(Image& image) {
    image.code.reset();
    memory_.freeOwnedBy(image.psp);
}

DosError Programs::exec(const char* path, dos::ExecResult& result) {
    std::unique_ptr<Image> loaded;
    if (DosError e = load(path, loaded); e != DosError::None) return e;
    Image& image = *loaded;
    ++tallies_[image.dosPath].loaded;
    images_.push_back(std::move(loaded));

    ProgramEnd end{dos::ExitKind::Normal, 0, 0};
    bool ran = false; // its entry was called and it ended as a program ends
    {
        struct Running {
            Programs& p;
            dos::FarPtr parentArea;
            ~Running() {
                p.processes_.pop_back();
                p.transferArea_ = parentArea;
            }
        } running{*this, transferArea_};
        processes_.push_back(image.psp);
        transferArea_ = dos::FarPtr{PSP_TRANSFER_AREA, image.psp};
        Vectors::Activation active(vectors_, image.id); // its static constructors already run as this program
        std::string why;
        ProgramEntry entry = image.code->open(why) ? image.code->entry() : nullptr;
        if (entry == nullptr) {
            refuse(image.dosPath, why.c_str());
        } else {
            try {
                end.status = uint8_t(entry());
                ran = true;
            } catch (const ProgramEnd& e) {
                end = e;
                ran = true;
#ifdef __GLIBCXX__
            } catch (const abi::__forced_unwind&) {
                throw;
#endif
            } catch (...) {
                // Ended as DOS ends a program that could not run; the exception (its type may
                // live in the image) is gone before the image is unloaded.
                std::fprintf(stderr, "morvel: %s ended on an exception it did not catch: %s\n",
                             image.dosPath.c_str(), currentException().c_str());
            }
        }
    }
    if (ran && end.kind == dos::ExitKind::Resident) {
        stayResident(image, end.keepParagraphs);
    } else {
        memory_.freeOwnedBy(image.psp);
        removeImage(image);
        if (!ran) {
            collect();
            return DosError::InvalidFormat;
        }
    }
    result.status = end.status;
    result.kind = end.kind;
    collect();
    return DosError::None;
}

void Programs::stayResident(Image& image, uint16_t paragraphs) {
    image.resident = true;
    if (image.pendingUnload) return; // it already gave its block back
    // Never keep less than the heap in use: the program's data lives there.
    uint16_t least = paragraphsFor(image.heapNext);
    uint16_t keep = std::clamp(paragraphs, least, memory_.sizeOf(image.psp));
    memory_.resize(image.psp, keep, nullptr);
    image.heapEnd = std::min<uint32_t>(image.heapEnd, uint32_t(keep) * 16u);
}

void Programs::exit(uint8_t status) {
    if (processes_.empty()) std::abort(); // nothing to return to
    throw ProgramEnd{dos::ExitKind::Normal, status, 0};
}

void Programs::keepResident(uint8_t status, uint16_t paragraphs) {
    if (processes_.empty()) std::abort();
    throw ProgramEnd{dos::ExitKind::Resident, status, paragraphs};
}

void Programs::blockFreed(uint16_t segment) {
    for (auto& image : images_)
        if (image->psp == segment) {
            image->pendingUnload = true;
            vectors_.watchReturns(true);
        }
}

// Unloads every program that gave its block back once none of its code is running.
void Programs::collect() {
    for (size_t i = 0; i < images_.size();) {
        Image& image = *images_[i];
        if (image.resident && image.pendingUnload && !vectors_.isActive(image.id)) {
            removeImage(image);
        } else {
            ++i;
        }
    }
    vectors_.watchReturns(std::any_of(images_.begin(), images_.end(), [](auto& i) { return i->pendingUnload; }));
}

void Programs::removeImage(Image& image) {
    ++tallies_[image.dosPath].unloaded;
    unload(image);
    images_.erase(std::find_if(images_.begin(), images_.end(), [&](auto& p) { return p.get() == &image; }));
}

void Programs::unload(Image& image) {
    vectors_.killImage(image.id);
    image.code.reset();
}

} // namespace host
