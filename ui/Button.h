#pragma once
// The bevelled push button: a caption on a face inside a raised or sunken bevel. A press moves
// the face one pixel right and down (through a saved copy of it) and sinks the bevel; the
// release over the button is the click.
#include <cstdint>

#include "runtime/Generation.h"

namespace morvel {

constexpr unsigned BUTTON_CAPTION_CHARS = 79;

// Where the generations' buttons differ, in one place.
struct ButtonLook {
    uint8_t noFace;    // the face value that leaves the face undrawn
    uint8_t faceShade; // the face is filled in face + faceShade
    bool rampColours;  // bevels are shades of the face ramp (else four palette colours)
};

#if MORVEL_LIBRARY == MORVEL_LIBRARY_309
inline constexpr ButtonLook BUTTON_LOOK = {193, 0, false};
#else
inline constexpr ButtonLook BUTTON_LOOK = {255, 3, true};
#endif

enum ButtonState : int16_t { BUTTON_IDLE = 0, BUTTON_ARMED = 1, BUTTON_PRESSED = 2 };

// What one slice of a button's press machine asks to be drawn.
enum class ButtonAction : uint8_t {
    None,
    Press,   // the pressed look: save the face, put it one pixel further, sink the bevel
    Release, // the click: the raised look again, the saved face given back
    Leave,   // left while pressed: the raised look again, the saved face given back
};

// One slice of the press machine shared by Button and KdeButton, without any drawing.
struct ButtonStep {
    int16_t state;
    ButtonAction action;
    int clicked; // 1 when the click completed
};
ButtonStep buttonClickStep(int state, bool inside, bool down);

struct Button {
    int16_t x = 0, y = 0, width = 0, height = 0;
    int16_t style = 1; // 0 sunken bevel, 1 raised bevel, 2 no bevel (flat face)
    int16_t textColor = 0;
    int16_t state = BUTTON_IDLE;
    int16_t font = 6;
    int8_t hAlign = 1; // 0 left, 1 centred, 2 right, any other v: the caption starts at x + v
    int8_t vAlign = 1; // 0 top, 1 middle, 2 bottom, other: the baseline at y
#if MORVEL_LIBRARY == MORVEL_LIBRARY_309
    uint8_t darkEdge = 0;
    uint8_t lightEdge = 15;
    uint8_t shadow = 8;
    uint8_t face = 7;
#else
    uint8_t face = 1; // the face ramp's base colour
#endif
    char caption[BUTTON_CAPTION_CHARS + 1] = "Button";
    uint8_t fontSize = 1;
    uint16_t saved = 0; // the face saved while pressed; 0 when none is held
    Button* nextHeld = nullptr; // the program's list of buttons holding a saved face

    Button() = default;
    Button(const Button&) = default;
    Button& operator=(const Button&) = default;
    ~Button(); // a button gone while pressed leaves the list of held faces

    void init();
    void loadColors();
    void setBounds(int x, int y, int width, int height);
    // Copies the caption, cut to 79 characters; draws nothing.
    void setCaption(const char* text);
    void draw();
    void drawBevel(int up);
    int isMouseOver() const;
    int pollClick();
    // Gives back the face saved by a press that will never see its release, and leaves the
    // button idle; draws nothing.
    void forgetPress();
};

// Every press of the program's buttons still holding its saved face is forgotten (as
// Button::forgetPress): a window hidden or a program ended between a press and its release
// would otherwise keep the face's block for good, since a hidden window's buttons are not
// polled and an ended program's never again.
void forgetHeldPresses();

} // namespace morvel
