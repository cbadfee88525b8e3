#pragma once
// The task bar's parts drawn with the control library, in the desktop's own colours (look()):
// the bar is a panel, its buttons are push buttons, the message field and the clock are
// sunken labels. The control library's faces are shade 3 above a ramp base: the base is
// taken three below the bar's colour, so that every face shows exactly that colour.
#include "Paint.h"
#include "Rect.h"

namespace morvel::desktop {

void barPanel(const Rect& r);
// Raised, or sunken when pressed; an empty caption leaves the face empty for the caller.
void barButton(const Rect& r, const char* caption, bool pressed);
// The text cut at a whole character to the room the label gives it.
void sunkenField(const Rect& r, const char* text, int colour, Align align);

// Where the control library puts the baseline of a line of text in a control of that
// rectangle, for texts the desktop draws on a button itself.
int controlBaseline(const Rect& r);

} // namespace morvel::desktop
