// The kernel's pointer: one drawPointer + erasePointer pair of the arrow from the drive's
// shapes file, against a minimal driver on 0xA0 that keeps a screen of palette indices.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "host/machine/Display.h"
#include "host/machine/Machine.h"
#include "kernel/KernelRecord.h"
#include "kernel/Pointer.h"
#include "lib/XmsLibrary.h"
#include "platform/Interrupts.h"
#include "platform/Memory.h"
#include "protocol/Calls.h"
#include "protocol/Mailbox.h"
#include "protocol/SharedRecord.h"

namespace {

constexpr int WIDTH = 640, HEIGHT = 480;
std::vector<uint8_t> screen(WIDTH * HEIGHT, 3);

enum : uint8_t { PUT_PIXEL = 7, GET_PIXEL = 8 };

// Takes its arguments from the mailbox in the order x, y and, for a write only, the colour. The
// coordinates are not checked, so callers must stay within 0..639 and 0..479; (320, 240) lands at
// index 240 * 640 + 320 = 153920.
void minimalDriver(dos::Registers&) {
    using namespace morvel;
    uint8_t op = currentMailbox()->code;
    resetCursor();
    int x = popValue(), y = popValue();
    if (op == PUT_PIXEL) screen[size_t(y) * WIDTH + size_t(x)] = uint8_t(popValue());
    if (op == GET_PIXEL) {
        // The reply goes where the request began, so the cursor returns to the start before the
        // value is pushed.
        resetCursor();
        pushValue(screen[size_t(y) * WIDTH + size_t(x)]);
    }
}

void BM_DrawAndErasePointer(benchmark::State& state) {
    host::MachineOptions o;
    o.driveRoot = MORVEL_DRIVE;
    o.headless = true;
    o.terminal = false;
    auto machine = std::make_unique<host::Machine>(o);
    xmsReset();
    using namespace morvel::kernel;
    // The order matters: extended memory is initialised only once the kernel record has been set
    // up.
    if (!setUpKernelRecord() || xmsInit().isNull()) {
        state.SkipWithError("no kernel record or XMS");
        return;
    }
    sharedRecord().systemBlock = xmsAlloc(morvel::SYSTEM_BLOCK_KB);
    std::ifstream in(std::filesystem::path(MORVEL_DRIVE) / "MORVEL/DATA/MOUSE.PTR", std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Gives the file its fixed size whatever was read: a short file is padded with 199, a missing
    // one becomes all 199, and a longer one is cut.
    file.resize(morvel::POINTER_FILE_BYTES, 199);
    dos::FarPtr buffer = dos::farMalloc(uint16_t(file.size()));
    std::copy(file.begin(), file.end(), dos::hostPointer(buffer, uint32_t(file.size())));
    xmsStore(sharedRecord().systemBlock, morvel::POINTER_SHAPES_OFFSET, buffer, uint32_t(file.size()));
    dos::setVector(morvel::VEC_GRAPHICS, dos::codeAddress(minimalDriver));
    PointerState& p = pointer();
    p = PointerState{};
    // The right and bottom edges are inclusive, hence 639 and 479.
    p.screen = p.bounds = p.workArea = {0, 0, WIDTH - 1, HEIGHT - 1};
    p.hotSpotX[0] = 7;
    p.hotSpotY[0] = 3;
    p.x = 320;
    p.y = 240;
    // Drawing and erasing are timed as a pair, so no iteration draws twice without an erase
    // between.
    for (auto _ : state) {
        drawPointer();
        erasePointer();
    }
    // Runs while the machine still exists, as it is destroyed only on return.
    morvel::useMailbox(nullptr);
    xmsReset();
}
BENCHMARK(BM_DrawAndErasePointer);

} // namespace
