#pragma once
// The display of a run without a window: nothing is shown and nothing is typed; a script, if
// any, is the input.
#include "host/machine/Display.h"

namespace host {

class HeadlessDisplay : public Display {
public:
    void graphicsStarted(int width, int height) override;
    void graphicsEnded() override;
    bool present(const uint8_t* pixels, int width, int height, const dos::DacEntry* dac,
                 const uint8_t* changedRows) override;
    void pump(InputSink& sink) override;
    bool isHeadless() const override { return true; }
};

} // namespace host
