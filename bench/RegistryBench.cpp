// Registry::lookup of the last key of a full 20 KB registry: every lookup searches the text
// from its start, so this is the cost of the slowest colour read an applet can make.
#include <benchmark/benchmark.h>

#include <string>
#include "kernel/Registry.h"

namespace {

constexpr const char* LAST_KEY = "[HKEY_LOCAL_MACHINE]|[Config]|[Display]|[Colors],13,";

// Sections and entries like the drive's registry, repeated up to the size limit, with the
// wanted entry as the very last one.
std::string fullRegistry() {
    const std::string tail = "        ,13,= 15,\r\n";
    std::string text = "[HKEY_LOCAL_MACHINE]\r\n  [Config]\r\n    [Display]\r\n      [Colors]\r\n";
    for (int n = 0; text.size() < morvel::Registry::TEXT_BYTES - tail.size(); ++n) {
        std::string entry = "        ,Entry" + std::to_string(n) + ",= Data\\Programs\\PROGRAM.EXE,\r\n";
        if (text.size() + entry.size() > morvel::Registry::TEXT_BYTES - tail.size()) break;
        text += entry;
    }
    return text + tail;
}

void BM_RegistryLookupOfTheLastKey(benchmark::State& state) {
    const std::string text = fullRegistry();
    if (!morvel::Registry::loadText(text.data(), text.size())) {
        state.SkipWithError("the registry text does not fit");
        return;
    }
    state.counters["textBytes"] = double(text.size());
    for (auto _ : state) benchmark::DoNotOptimize(morvel::Registry::lookup(LAST_KEY));
    if (std::string(morvel::Registry::lookup(LAST_KEY)) != "15") state.SkipWithError("the key was not found");
}
BENCHMARK(BM_RegistryLookupOfTheLastKey);

} // namespace
