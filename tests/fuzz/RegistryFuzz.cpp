// The registry: a text from the input, then lookups and updates of keys from the input.
// Input: the text up to the first zero byte, then requests separated by zero bytes: "?PATH"
// looks PATH up, "=PATH\x01VALUE" sets it.
#include <cstring>
#include <string>

#include "kernel/Registry.h"
#include "tests/fuzz/FuzzSupport.h"

namespace Registry = morvel::Registry;

namespace {

constexpr uint8_t REQUEST_END = 0;
constexpr uint8_t VALUE_START = 1;

uint8_t scratch[Registry::AREA_BYTES];

// The value as an update stores it: up to a comma, at most MAX_VALUE characters.
std::string stored(const std::string& value) {
    return value.substr(0, value.find(',')).substr(0, Registry::MAX_VALUE);
}

void lookUp(const std::string& path) {
    const std::string before = Registry::text();
    const char* value = Registry::lookup(path.c_str());
    FUZZ_CHECK(std::strlen(value) <= Registry::MAX_VALUE);
    FUZZ_CHECK(before == Registry::text());
}

void update(const std::string& path, const std::string& value) {
    const std::string before = Registry::text();
    const Registry::UpdateResult result = Registry::update(path.c_str(), value.c_str());
    const std::string after = Registry::text();
    FUZZ_CHECK(after.size() <= Registry::TEXT_BYTES);
    if (result != Registry::UpdateResult::Updated) {
        FUZZ_CHECK(result != Registry::UpdateResult::NoScratch);
        FUZZ_CHECK(before == after);
        return;
    }
    // The same key now reads the new value.
    FUZZ_CHECK(Registry::lookup(path.c_str()) == stored(value));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    Registry::useScratch(scratch);
    const std::string text = in.until(REQUEST_END);
    if (!Registry::loadText(text.data(), text.size())) {
        FUZZ_CHECK(text.size() > Registry::TEXT_BYTES);
        return 0;
    }
    FUZZ_CHECK(std::strlen(Registry::text()) <= text.size());
    while (!in.empty()) {
        std::string request = in.until(REQUEST_END);
        if (request.empty()) continue;
        const char kind = request[0];
        request.erase(0, 1);
        if (kind == '=') {
            const size_t split = request.find(char(VALUE_START));
            if (split == std::string::npos) update(request, "");
            else update(request.substr(0, split), request.substr(split + 1));
        } else {
            lookUp(request);
        }
    }
    return 0;
}
