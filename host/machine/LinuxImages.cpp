// Program images on Linux: shared objects. The dynamic loader hands out one object per name, so
// every start loads its own copy from a memory file (memfd), kept open while the instance lives
// and loaded through its /proc/self/fd path: two starts of one program have separate statics.
#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "host/machine/ImageLoader.h"
#include "host/machine/ProgramImage.h"

namespace host {

namespace {

constexpr const char* ENTRY_NAME = PROGRAM_ENTRY_NAME;

class SharedObject final : public ImageInstance {
public:
    SharedObject(int memfd) : memfd_(memfd) {}
    ~SharedObject() override {
        if (handle_) dlclose(handle_);
        ::close(memfd_);
    }

    bool open(std::string& why) override {
        std::string file = "/proc/self/fd/" + std::to_string(memfd_);
        handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle_ == nullptr) {
            const char* error = dlerror();
            why = error != nullptr ? error : "it cannot be loaded";
            return false;
        }
        return findEntry(why);
    }
    ProgramEntry entry() const override { return entry_; }
    bool holds(const void* code) const override {
        Dl_info info{};
        return base_ != nullptr && code != nullptr && dladdr(code, &info) != 0 && info.dli_fbase == base_;
    }

private:
    // The entry: a function the image itself exports under the entry name. Data of that name,
    // or whatever an indirect function of that name picks, would be jumped into blindly.
    bool findEntry(std::string& why) {
        void* address = dlsym(handle_, ENTRY_NAME);
        if (address == nullptr) {
            const char* error = dlerror();
            why = error != nullptr ? error : "it has no entry";
            return false;
        }
        link_map* own = nullptr;
        link_map* holder = nullptr;
        ElfW(Sym)* symbol = nullptr;
        Dl_info info{};
        if (dlinfo(handle_, RTLD_DI_LINKMAP, &own) != 0 ||
            dladdr1(address, &info, reinterpret_cast<void**>(&holder), RTLD_DL_LINKMAP) == 0 || holder != own ||
            dladdr1(address, &info, reinterpret_cast<void**>(&symbol), RTLD_DL_SYMENT) == 0 || symbol == nullptr ||
            info.dli_saddr != address || info.dli_sname == nullptr || std::strcmp(info.dli_sname, ENTRY_NAME) != 0 ||
            ELF64_ST_TYPE(symbol->st_info) != STT_FUNC) {
            why = std::string("its entry ") + ENTRY_NAME + " is not a function";
            return false;
        }
        base_ = info.dli_fbase;
        entry_ = reinterpret_cast<ProgramEntry>(address);
        return true;
    }

    int memfd_;
    void* handle_ = nullptr;
    const void* base_ = nullptr;
    ProgramEntry entry_ = nullptr;
};

class SharedObjectLoader final : public ImageLoader {
public:
    const char* fault(const uint8_t* bytes, size_t size) const override { return programImageFault(bytes, size); }

    std::unique_ptr<ImageInstance> prepare(const std::string& dosPath, std::vector<uint8_t> bytes) override {
        int memfd = memfd_create(dosPath.c_str(), MFD_CLOEXEC);
        if (memfd < 0) return nullptr;
        if (::write(memfd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) {
            ::close(memfd);
            return nullptr;
        }
        return std::make_unique<SharedObject>(memfd);
    }
};

} // namespace

std::unique_ptr<ImageLoader> makeImageLoader() { return std::make_unique<SharedObjectLoader>(); }

} // namespace host
