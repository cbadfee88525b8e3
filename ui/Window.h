#pragma once
// The main window of an applet: frame, title bar with icon and three title buttons, a sunken
// client area and the bottom bar. A plain record, normally a global of the applet; the applet
// calls its operations from its hooks. The record's fields follow the library generation; the
// drawing differences are in WindowLook.h.
#include <cstdint>

#include "runtime/Generation.h"
#include "ui/WindowLook.h"

namespace morvel {

// Supplied by every applet that has a window: re-place the controls relative to the window's
// rectangle and draw the window and the controls again. pollMove and pollResize call it.
void layoutAndRedraw();

constexpr int WINDOW_TITLE_CHARS = 79;

enum TitleButton : int { BUTTON_MINIMIZE = 1, BUTTON_MAXIMIZE = 2, BUTTON_CLOSE = 3 };
enum TitleButtonState : uint8_t { BUTTON_ABSENT = 0, BUTTON_INERT = 1, BUTTON_ACTIVE = 2 };

// One slice of a title button's press-and-release machine, without any drawing.
struct TitleButtonStep {
    int16_t latch;   // the new latch
    int8_t redraw;   // -1 nothing, 1 the raised look, 0 the pressed look
    uint8_t clicked; // 1 when the click completed
};
TitleButtonStep titleButtonStep(int state, int latch, bool inside, bool down);

struct Window {
    int16_t x = 100, y = 100;
    int16_t width = 0, height = 0;
#if MORVEL_WINDOW_RESIZE
    int16_t minWidth = 131, minHeight = 110;
#endif
#if MORVEL_WINDOW_RAMPS
    uint8_t frameRamp = 1;
    uint8_t titleRamp = 10;
#endif
    int16_t savedX = 0, savedY = 0;
    char title[WINDOW_TITLE_CHARS + 1] = {};
    uint16_t icon = 0;
    uint8_t positioned = 0;
    uint16_t background = 0;
    uint8_t maximizeState = BUTTON_ACTIVE, minimizeState = BUTTON_ACTIVE, closeState = BUTTON_ACTIVE;
    int16_t closeOffset = 21, maximizeOffset = 36, minimizeOffset = 51;
    uint8_t titleShade = 160;
    char glyph[10][10] = {};
    int16_t closePressed = 0, maximizePressed = 0, minimizePressed = 0;
    // The size the held background was saved at (with savedX, savedY): a draw at the same
    // place and size may keep it, when the window stack says that nothing under the window
    // has changed since.
    int16_t savedWidth = 0, savedHeight = 0;
    // 1 from a draw until the window's background is put back (hidden, moved, closed): while
    // it is 0 nothing of the window is seen, and its program should not react where it was.
    uint8_t onScreen = 0;
    // The window's number among its program's windows in the window stack (0 the main one),
    // and whether it stands in the stack now.
    uint8_t stackWindow = 0;
    uint8_t inStack = 0;

    void init();
#if MORVEL_WINDOW_RAMPS
    void loadColors();
#endif
    void setBounds(int x, int y, int width, int height);
    void setTitle(const char* text);
    void setIcon(const char* fileName);
    void draw();
    void drawTitleBar();
    void drawTitleButton(int up, int which);
    int pollClose();
    int pollMaximize();
    int pollMinimize();
    int pollMove();
#if MORVEL_WINDOW_RESIZE
    int pollResize();
#endif
    void restoreBackground();
    void close();
    // Out of the window stack without drawing (put away): the windows under it take the
    // input where it was. `putBack`: it puts back what it saved, else its picture stays.
    void leaveStack(bool putBack);

private:
    int pollButton(int which);
    bool overButton(int which) const; // the pointer is on the button's hit rectangle
    uint8_t buttonState(int which) const;
    int buttonOffset(int which) const;
    void loadGlyph(int which); // the button's glyph into `glyph`
    // Shared by the drawings of the generations.
    bool beginDraw(); // savedX/savedY, in front of the stack, the held background; false when nothing is drawn
    void endDraw();
    int drawIcon(int top);    // the title's offset from L: with an icon 29, else 11
    void drawTitleText(int offset, int top, int colour, int shadow);
    int titleRoomRight() const; // the last column the title (its shadow too) may cover
};

} // namespace morvel
