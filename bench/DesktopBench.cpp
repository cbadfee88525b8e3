// The desktop as the kernel runs it, alone, on the 1024 x 768 screen: a full repaint
// (EV_REDRAW: background and task bar) with each background pattern, and an idle slice, which
// reads the clock and the input and draws nothing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/BootedShell.h"
#include "host/machine/Console.h"
#include "host/machine/Machine.h"
#include "kernel/KernelMain.h"
#include "kernel/KernelRecord.h"
#include "kernel/ProcessTable.h"
#include "lib/XmsLibrary.h"
#include "protocol/Calls.h"
#include "protocol/Mailbox.h"

namespace fs = std::filesystem;

namespace {

const char* const PATTERNS[] = {"Solid", "Stripes", "Grid"};

// Binary mode keeps the line ends as they are, so writing the text back changes nothing but the
// replaced values. A file that cannot be opened gives an empty text, which replaceIn then rejects.
std::string readAll(const fs::path& p) {
    std::string text;
    if (std::FILE* f = std::fopen(p.c_str(), "rb")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}

// Replaces the first match only; without a match the text stays as it was.
bool replaceIn(std::string& text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at == std::string::npos) return false;
    text.replace(at, from.size(), to);
    return true;
}

// The desktop alone on the 1024 x 768 screen, its background in the given pattern.
class DesktopAlone {
public:
    // The lambda runs inside BootedShell's constructor, after the drive is copied and before the
    // kernel boots, so the boot sees the changed registry and the shipped drive stays untouched.
    explicit DesktopAlone(const char* pattern)
        : shell_([pattern](const fs::path& root) {
              const fs::path reg = root / "MORVEL" / "DATA" / "MORVEL.REG";
              std::string text = readAll(reg);
              // The key name is part of each search, so the same value under another key is not
              // hit. For "Solid" the second replacement puts back the same text but still proves
              // that the entry is there.
              if (!replaceIn(text, ",Resolution,= 640x480x256,", ",Resolution,= 1024x768x256,") ||
                  !replaceIn(text, ",Background Pattern,= Solid,", std::string(",Background Pattern,= ") + pattern + ","))
                  return false;
              std::FILE* f = std::fopen(reg.c_str(), "wb");
              if (f == nullptr) return false;
              const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
              // fclose comes first so that the file is closed even after a short write; its result
              // counts because buffered bytes may reach the disk only then.
              return std::fclose(f) == 0 && written;
          }) {}
    bool running() const { return shell_.booted(); }

private:
    BootedShell shell_;
};

void BM_DesktopRepaint1024(benchmark::State& state) {
    const char* pattern = PATTERNS[state.range(0)];
    state.SetLabel(pattern);
    // The boot happens here, ahead of the timed loop, so only the repaints are measured.
    DesktopAlone desktop(pattern);
    if (!desktop.running()) {
        state.SkipWithError("the kernel did not boot with its desktop");
        return;
    }
    for (auto _ : state) morvel::kernel::sendToDesktop(morvel::EV_REDRAW);
}
// Both ends are included: 0 to 2 are the indexes of PATTERNS, and a longer table needs a higher
// end.
BENCHMARK(BM_DesktopRepaint1024)->DenseRange(0, 2);

void BM_DesktopIdleSlice(benchmark::State& state) {
    DesktopAlone desktop("Solid");
    if (!desktop.running()) {
        state.SkipWithError("the kernel did not boot with its desktop");
        return;
    }
    for (auto _ : state) morvel::kernel::sendToDesktop(morvel::EV_SLICE);
}
BENCHMARK(BM_DesktopIdleSlice);

} // namespace
