#pragma once
// How the host puts a program's code into its own process: a private instance of the image per
// start, its entry, and which instance a code address belongs to. The Linux machine maps shared
// objects (host/machine/LinuxImages.cpp); the browser machine loads wasm side modules
// (host/web/WebImages.cpp). Programs (host/machine/Programs.h) does the rest the same way on both.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

using ProgramEntry = int (*)();

// One start of a program. Destroying it unloads the code (on Linux its static destructors run
// then); it is destroyed only once none of its code is running.
class ImageInstance {
public:
    virtual ~ImageInstance() = default;
    // Maps the code; its static constructors run here, as the program. False, with `why`,
    // when it cannot be loaded or has no entry that is a function of its own.
    virtual bool open(std::string& why) = 0;
    virtual ProgramEntry entry() const = 0;
    // Whether `code` (a function of some image) belongs to this instance; never before it opened.
    virtual bool holds(const void* code) const = 0;
};

class ImageLoader {
public:
    virtual ~ImageLoader() = default;
    // Why `bytes` cannot be a program image of this machine, in a few words; nullptr when
    // every structure the loader will read lies where it will look for it.
    virtual const char* fault(const uint8_t* bytes, size_t size) const = 0;
    // Takes a checked image for one start; null when the host has no memory for it.
    virtual std::unique_ptr<ImageInstance> prepare(const std::string& dosPath, std::vector<uint8_t> bytes) = 0;
};

// The host's own loader.
std::unique_ptr<ImageLoader> makeImageLoader();

} // namespace host
