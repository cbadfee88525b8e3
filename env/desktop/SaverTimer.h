#pragma once
// When the screen saver starts and ends, and how its box bounces: the parts without any call,
// kept apart so that they can be tried alone.
#include <cstdint>

#include "Rect.h"
#include "lib/SaverSettings.h"

namespace morvel::desktop {

// The box of the bouncing picture: where it is, where it goes, and its colour.
struct BouncingBox {
    Rect at;
    int dx = 0, dy = 0;
    int colourIndex = 0; // into BOX_COLOURS
};
constexpr int BOX_SIDE = 40;
constexpr int BOX_STEP = 4;             // pixels a step, each way
constexpr int BOX_STEP_HUNDREDTHS = 5;  // a step every 50 ms of the time of day, at most one a slice
constexpr int BOX_COLOUR_COUNT = 6;
// Full hues of the system palette: red, yellow, green, cyan, blue, violet.
constexpr int BOX_COLOURS[BOX_COLOUR_COUNT] = {39, 71, 103, 135, 167, 183};
constexpr int SAVER_BLACK = 0;

// The box at its start: left of the middle of the screen and a little above it, going right and
// down, red.
BouncingBox firstBox(const Rect& screen);
// One step on: the box turns back at each edge of the screen it would cross, and takes the next
// colour when it does.
BouncingBox nextBox(const BouncingBox& box, const Rect& screen);

enum class SaverStep : uint8_t { None, Start, End };

// When the saver starts and ends, from the kernel's idle time asked every slice.
class SaverTimer {
public:
    // `seconds` without input and the kernel's count of inputs, now.
    SaverStep step(const saver::Settings& settings, int seconds, int inputs);
    bool running() const { return running_; }

private:
    bool running_ = false;
    int inputsAtStart_ = 0;
};

} // namespace morvel::desktop
