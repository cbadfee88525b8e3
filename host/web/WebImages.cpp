#include "host/web/WebImages.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/machine/ImageLoader.h"
#include "host/web/WasmImage.h"

namespace host {

namespace web {

namespace {

constexpr const char* ENTRY_NAME = "dosProgramMain";
constexpr const char* CONSTRUCTORS = "__wasm_call_ctors";
constexpr const char* IMAGE_FOLDER = "/run-images";

// What the runtime's loader records of a loaded module (its `struct dso`, emscripten 3.1.6):
// where its data and its functions were placed. Read only; checked against the module's own
// dylink section before it is believed.
struct LoaderRecord {
    LoaderRecord *next, *prev;
    void (*onsuccess)(void*, void*);
    void (*onerror)(void*);
    void* userData;
    int flags;
    uint8_t memAllocated;
    void* memAddress;
    size_t memSize;
    void* tableAddress;
    size_t tableSize;
};

// One file's bytes and what the reader found in them; shared by every instance loaded from it.
struct ProgramFile {
    std::vector<uint8_t> bytes;
    wasm::ImageLayout layout;
};

struct Instance {
    std::shared_ptr<const ProgramFile> file;
    void* handle = nullptr;
    uint8_t* memory = nullptr; // where the loader put its memory and its functions
    uintptr_t tableBase = 0;
    ProgramEntry entry = nullptr;
    void (*constructors)() = nullptr;
    bool busy = false; // a start holds it
};

class Pool {
public:
    static Pool& get() {
        static Pool* pool = new Pool; // instances outlive every machine: the runtime keeps them
        return *pool;
    }

    // An instance for one start of `file`: an idle one of the same bytes, or room for a new one.
    // -1 when neither is there.
    int reserve(const std::shared_ptr<const ProgramFile>& file) {
        for (size_t i = 0; i < instances_.size(); ++i) {
            Instance& in = instances_[i];
            if (!in.busy && in.handle != nullptr && in.file->bytes == file->bytes) {
                in.busy = true;
                return int(i);
            }
        }
        for (size_t i = 0; i < instances_.size(); ++i) {
            Instance& in = instances_[i];
            if (!in.busy && in.handle == nullptr) { // a place a start gave up before loading
                in = Instance{file};
                in.busy = true;
                return int(i);
            }
        }
        if (instances_.size() >= MAX_INSTANCES) return -1;
        instances_.push_back(Instance{file});
        instances_.back().busy = true;
        return int(instances_.size() - 1);
    }

    // Loads or renews the reserved instance; its static constructors run (as the program).
    bool start(int slot, std::string& why) {
        Instance& in = instances_[size_t(slot)];
        if (in.handle == nullptr) return load(in, why);
        renew(in);
        return true;
    }

    void release(int slot) {
        Instance& in = instances_[size_t(slot)];
        in.busy = false;
        if (in.handle == nullptr) in.file.reset(); // never loaded: the place is free again
    }

    const Instance& at(int slot) const { return instances_[size_t(slot)]; }

    size_t loaded() const {
        size_t n = 0;
        for (const Instance& in : instances_) n += in.handle != nullptr;
        return n;
    }
    size_t idle() const {
        size_t n = 0;
        for (const Instance& in : instances_) n += in.handle != nullptr && !in.busy;
        return n;
    }

private:
    bool load(Instance& in, std::string& why) {
        const std::string name = std::string(IMAGE_FOLDER) + "/" + std::to_string(++copies_) + ".wasm";
        if (!writeCopy(name, in.file->bytes)) {
            why = "no room for its copy in memory";
            return false;
        }
        void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
        std::remove(name.c_str()); // the instance is made; the copy is not needed again
        if (handle == nullptr) {
            const char* error = dlerror();
            why = error != nullptr ? error : "it cannot be loaded";
            return false;
        }
        const auto* record = static_cast<const LoaderRecord*>(handle);
        const wasm::ImageLayout& layout = in.file->layout;
        if (record->memSize != layout.memorySize || record->tableSize != layout.tableSize ||
            (layout.memorySize != 0 && record->memAddress == nullptr)) {
            // Its instance exists now and cannot be taken back; it is never used.
            why = "the loader placed it otherwise than its own tables say";
            return false;
        }
        in.handle = handle;
        in.memory = static_cast<uint8_t*>(record->memAddress);
        in.tableBase = reinterpret_cast<uintptr_t>(record->tableAddress);
        in.constructors = reinterpret_cast<void (*)()>(dlsym(handle, CONSTRUCTORS));
        in.entry = reinterpret_cast<ProgramEntry>(dlsym(handle, ENTRY_NAME));
        if (in.entry == nullptr) {
            why = std::string("it has no entry ") + ENTRY_NAME;
            return false;
        }
        return true;
    }

    // The memory as the module's data segments lay it out, then its constructors.
    static void renew(Instance& in) {
        std::memset(in.memory, 0, in.file->layout.memorySize);
        for (const wasm::DataSegment& s : in.file->layout.data) std::memcpy(in.memory + s.offset, s.bytes, s.size);
        if (in.constructors != nullptr) in.constructors();
    }

    static bool writeCopy(const std::string& name, const std::vector<uint8_t>& bytes) {
        if (::mkdir(IMAGE_FOLDER, 0700) != 0 && errno != EEXIST) return false;
        std::FILE* f = std::fopen(name.c_str(), "wb");
        if (f == nullptr) return false;
        const bool whole = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        if (std::fclose(f) == 0 && whole) return true;
        std::remove(name.c_str());
        return false;
    }

    std::vector<Instance> instances_;
    unsigned copies_ = 0;
};

class SideModule final : public ImageInstance {
public:
    explicit SideModule(int slot) : slot_(slot) {}
    ~SideModule() override { Pool::get().release(slot_); }

    bool open(std::string& why) override {
        opened_ = Pool::get().start(slot_, why);
        return opened_;
    }
    ProgramEntry entry() const override { return opened_ ? Pool::get().at(slot_).entry : nullptr; }
    // A function of a module is an index into the one function table; the module's own
    // functions sit in the stretch the loader gave it.
    bool holds(const void* code) const override {
        if (!opened_) return false;
        const Instance& in = Pool::get().at(slot_);
        const auto index = reinterpret_cast<uintptr_t>(code);
        return index >= in.tableBase && index - in.tableBase < in.file->layout.tableSize;
    }

private:
    int slot_;
    bool opened_ = false;
};

class SideModuleLoader final : public ImageLoader {
public:
    const char* fault(const uint8_t* bytes, size_t size) const override {
        wasm::ImageLayout layout;
        if (const char* fault = wasm::readImage(bytes, size, layout)) return fault;
        // Data of that name, called, would stop the whole machine on a trap.
        const auto& names = layout.functionExports;
        if (std::find(names.begin(), names.end(), std::string_view(ENTRY_NAME)) == names.end())
            return "its entry dosProgramMain is not a function it exports";
        return nullptr;
    }

    std::unique_ptr<ImageInstance> prepare(const std::string& dosPath, std::vector<uint8_t> bytes) override {
        auto file = std::make_shared<ProgramFile>();
        file->bytes = std::move(bytes);
        if (wasm::readImage(file->bytes.data(), file->bytes.size(), file->layout) != nullptr) return nullptr;
        const int slot = Pool::get().reserve(file);
        if (slot < 0) {
            std::fprintf(stderr, "morvel: %s cannot start: the page already holds %zu program instances\n",
                         dosPath.c_str(), MAX_INSTANCES);
            return nullptr;
        }
        return std::make_unique<SideModule>(slot);
    }
};

} // namespace

size_t instancesLoaded() { return Pool::get().loaded(); }
size_t instancesIdle() { return Pool::get().idle(); }

} // namespace web

std::unique_ptr<ImageLoader> makeImageLoader() { return std::make_unique<web::SideModuleLoader>(); }

} // namespace host
