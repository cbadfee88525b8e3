#pragma once
// One step of the light that brings a hidden page into view: a column of 15 pixels.
namespace morvel::sysinfo {

constexpr int HIDDEN_TEXT = 201; // the page's colour, made black at set-up
constexpr int BAND_ROWS = 15;

// From (x, top) down: a pixel in the hidden colour takes the light's shade for its row, any
// other pixel becomes black. 15 pixel reads and 15 writes to the driver.
void revealBand(int x, int top);

} // namespace morvel::sysinfo
