#pragma once
// The desktop's colours as palette indices: ramp * 16 + shade. In the 16-colour mode the
// driver maps them itself.
namespace morvel::desktop {

constexpr int SHADES_PER_RAMP = 16;
constexpr int rampColour(int ramp, int shade) { return ramp * SHADES_PER_RAMP + shade; }

constexpr int RAMP_STANDARD = 0;
constexpr int RAMP_GREY = 1;
constexpr int RAMP_SKY_BLUE = 9;

// Sky blue ramp, shade 3 of the dark half: a deep, quiet blue.
constexpr int BACKGROUND = rampColour(RAMP_SKY_BLUE, 3);
// Grey ramp: shade 12 for faces, 15 (white) lit edges, 6 shaded edges.
constexpr int FACE = rampColour(RAMP_GREY, 12);
constexpr int MENU_FACE = rampColour(RAMP_GREY, 13);
constexpr int EDGE_LIGHT = rampColour(RAMP_GREY, 15);
constexpr int EDGE_DARK = rampColour(RAMP_GREY, 6);
// Standard colours: black labels; the message in dark blue (standard colour 1).
constexpr int LABEL = rampColour(RAMP_STANDARD, 0);
constexpr int MESSAGE = rampColour(RAMP_STANDARD, 1);

} // namespace morvel::desktop
