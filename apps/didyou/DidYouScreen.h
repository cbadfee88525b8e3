#pragma once
// What the Did You Know window shows: the window, its buttons, the start-up box, the eight tip
// lines and the picture, with their set-up, layout and drawing. The program's hooks (DidYou.cpp)
// drive one of these.
#include <cstdint>

#include "Picture.h"
#include "Tips.h"
#include "platform/FarPtr.h"
#include "ui/CheckBox.h"
#include "ui/KdeButton.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace morvel::didyou {

constexpr int WINDOW_WIDTH = 375, WINDOW_HEIGHT = 188;
constexpr const char* PICTURE_FILE = "DYKNOW.RAW";

struct Screen {
    Window window;
    KdeButton closeButton, nextButton, previousButton;
    CheckBox startupBox; // ticked while AutoRun names this program (Startup.h)
    Label tipLines[TIP_LINES];
    TipRandom random;
    int8_t lastTip = NO_TIP;
    uint16_t pictureBlock = 0; // 0: no picture
    // One row of the picture on its way from the block to the driver; taken once at set-up.
    dos::FarPtr rowBuffer{};

    // Everything of the loaded event but the first layout and drawing.
    void setUp(uint32_t seed, const char* pictureFile);
    void takeColours(); // the window, the buttons and the tip lines read the Colors keys again
    void loadPicture(const char* pictureFile);
    void layout();
    void redraw();
    void drawPicture();
    void pickTip();
    void showNextTip(); // pickTip, and every tip line drawn: the empty ones clear the old text
    void freePicture();
};

} // namespace morvel::didyou
