#pragma once
// The desktop's default colours as palette indices: ramp * 16 + shade. In the 16-colour mode
// the driver maps them itself; the shades below were chosen so that the map keeps them apart
// (silver faces become light grey, their edges white and black, the background dark blue).
namespace morvel::desktop {

constexpr int SHADES_PER_RAMP = 16;
constexpr int rampColour(int ramp, int shade) { return ramp * SHADES_PER_RAMP + shade; }

constexpr int RAMP_STANDARD = 0;
constexpr int RAMP_GREY = 1;
constexpr int RAMP_SKY_BLUE = 9;

// Sky blue ramp, shade 3 of the dark half: a deep, quiet blue behind the applets' light blue
// windows and dark teal title bars.
constexpr int BACKGROUND = rampColour(RAMP_SKY_BLUE, 3);
// Grey ramp: shade 11 (silver) for faces, 14 lit edges, 2 shaded edges.
constexpr int FACE = rampColour(RAMP_GREY, 11);
constexpr int MENU_FACE = FACE;
constexpr int EDGE_LIGHT = rampColour(RAMP_GREY, 14);
constexpr int EDGE_DARK = rampColour(RAMP_GREY, 2);
// A hidden program's name: mid grey, still readable on silver.
constexpr int DIM_LABEL = rampColour(RAMP_GREY, 6);
// The highlighted menu entry: a darker sky blue under white text.
constexpr int HIGHLIGHT = rampColour(RAMP_SKY_BLUE, 5);
constexpr int HIGHLIGHT_TEXT = rampColour(RAMP_GREY, 15);
// Standard colours: black labels; the message in dark blue (standard colour 1).
constexpr int LABEL = rampColour(RAMP_STANDARD, 0);
constexpr int MESSAGE = rampColour(RAMP_STANDARD, 1);

} // namespace morvel::desktop
