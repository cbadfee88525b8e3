// The input script's parser: the input is a script. A script is either refused with a message
// that names it and a line, or read into commands that run; what they do must keep to the
// language's ranges.
#include <string>
#include <vector>

#include "host/machine/Script.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

const std::string NAME = "fuzz.scr";
constexpr int MOUSE_READS = 4096; // enough to reach the end of any short script's commands

struct Recorder : host::Script::Target {
    void scriptMove(int x, int y) override {
        FUZZ_CHECK(x >= 0 && x <= host::Script::MAX_COORDINATE);
        FUZZ_CHECK(y >= 0 && y <= host::Script::MAX_COORDINATE);
    }
    void scriptButton(host::MouseButton, bool) override {}
    void scriptKeys(const std::vector<uint8_t>& bytes) override { FUZZ_CHECK(!bytes.empty()); }
    void scriptShot(const host::Script& script, const host::Script::Command& c) override { file(script, c); }
    void scriptText(const host::Script& script, const host::Script::Command& c) override { file(script, c); }
    static void file(const host::Script& script, const host::Script::Command& c) {
        FUZZ_CHECK(script.name() == NAME);
        FUZZ_CHECK(!c.file.empty() && c.file.find_first_of(" \t\n\v\f\r") == std::string::npos);
        FUZZ_CHECK(c.line >= 1);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    host::Script script;
    std::string error;
    if (!host::Script::parse(text, NAME, script, error)) {
        FUZZ_CHECK(error.rfind(NAME + ":", 0) == 0);
        FUZZ_CHECK(error.size() > NAME.size() + 3);
        return 0;
    }
    FUZZ_CHECK(error.empty());
    Recorder recorder;
    for (int i = 0; i < MOUSE_READS && !script.finished(); ++i) script.mouseRead(recorder);
    return 0;
}
