#pragma once
// What the parts of the desktop ask of the desktop as a whole. Desktop.cpp carries them out,
// so that the menu, the task bar and the desktop's own windows never call each other.
namespace morvel::desktop {

// Paints the background and the task bar anew, draws the desktop's own windows, and asks
// every program that is shown to draw itself again (the one in front last).
void repaintEverything();
// The same, at the start of the next slice (after a window has put back what it covered).
void repaintSoon();
// Starts a program from the menu with the busy pointer shown while the kernel loads it.
void startProgramFromMenu(int entry);

} // namespace morvel::desktop
