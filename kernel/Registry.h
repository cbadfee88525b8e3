#pragma once
// The registry: the text of "Data\Morvel.reg" held in the kernel's data and searched afresh
// by key path on every call. Changes live only in this copy; the file is never written.
//
// A key path is one or more bracketed section names joined by "|", a comma, the entry name
// and a closing comma: "[HKEY_LOCAL_MACHINE]|[Config]|[Display],Driver,". An entry in the
// text reads ",Name,=" followed by one separator character, the value and a comma.
#include <cstddef>
#include <cstdint>

namespace morvel::Registry {

constexpr size_t TEXT_BYTES = 20480;          // usable text
constexpr size_t AREA_BYTES = TEXT_BYTES + 2; // the text, its zero and one spare byte
constexpr size_t MAX_COMPONENTS = 6;          // sections and the entry name together (lib/RegistryText)
constexpr size_t COMPONENT_BYTES = 25;        // one component and its zero
constexpr size_t RESULT_BYTES = 80;           // a value or the not-found text, and its zero
constexpr size_t MAX_VALUE = RESULT_BYTES - 1;

constexpr const char* FILE_NAME = "Data\\Morvel.reg";

enum class UpdateResult : uint8_t {
    Updated,
    NotFound,  // the key path is not in the text (or breaks the component limits)
    TextFull,  // the text would grow past TEXT_BYTES; nothing changed
    NoScratch, // the value changes length but no scratch buffer was given; nothing changed
};

// Reads the file from the current directory. A file that cannot be opened or read, or one
// longer than TEXT_BYTES, ends the program with status 1 after a message on the console.
void load();

// Replaces the text with `length` bytes (and a zero). False, with the text left as it was,
// when they do not fit.
bool loadText(const char* bytes, size_t length);

// The value of the key (at most MAX_VALUE characters), or "Subfunction <component> not
// found in registery". The result lives in one buffer that the next lookup overwrites.
const char* lookup(const char* keyPath);

// Sets the value of the first entry the key path finds. A value holds at most MAX_VALUE
// characters and no comma (the comma would end it); the rest is cut.
UpdateResult update(const char* keyPath, const char* value);

// The buffer (at least AREA_BYTES) that an update changing a value's length rebuilds
// through; the kernel passes its scratch buffer.
void useScratch(uint8_t* scratch);

// The text as it stands, for the kernel's tests and diagnostics.
const char* text();

} // namespace morvel::Registry
