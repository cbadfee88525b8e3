// The settings file's reader: the input is the file. Each line is either taken, within the
// ranges of its setting, or named with its number among the problems; nothing else comes of it.
#include <algorithm>
#include <string>
#include <vector>

#include "host/cli/Settings.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

const std::string NAME = "fuzz.conf";
const std::string HOME = "/home/fuzz";

bool folder(const std::string& path) { return path.empty() || path.starts_with("/"); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    host::CommandLine cl;
    std::vector<std::string> problems;
    host::readSettings(text, NAME, HOME, cl, problems);
    const size_t lines = size_t(std::count(text.begin(), text.end(), '\n')) + 1;
    FUZZ_CHECK(problems.size() <= lines);
    for (const std::string& problem : problems) {
        FUZZ_CHECK(problem.rfind(NAME + ":", 0) == 0);
        const size_t number = std::stoul(problem.substr(NAME.size() + 1));
        FUZZ_CHECK(number >= 1 && number <= lines);
        FUZZ_CHECK(problem.ends_with("; the line is left out"));
    }
    FUZZ_CHECK(cl.window.scale >= 0 && cl.window.scale <= host::WindowSettings::MAX_SCALE);
    FUZZ_CHECK(!(cl.window.fit && cl.window.scale != 0));
    FUZZ_CHECK(cl.machine.speed >= host::MachineOptions::MIN_SPEED && cl.machine.speed <= host::MachineOptions::MAX_SPEED);
    FUZZ_CHECK(folder(cl.window.shotsFolder));
    FUZZ_CHECK(folder(cl.machine.driveRoot));
    FUZZ_CHECK(cl.driveGiven == !cl.machine.driveRoot.empty());
    return 0;
}
