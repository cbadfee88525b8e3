/*
 * Fills, places and draws a window of tips beside a picture. The picture goes from its file to the
 * scratch buffer and on to a block of extended memory; each drawing brings it back through
 * rowBuffer, one row at a time. setUp has to come first, then layout, which derives the controls'
 * places from the window's, then redraw. A new tip needs only showNextTip, as the controls stay
 * where they are.
 */
#include "DidYouScreen.h"

#include <cstring>

#include "lib/GraphicsClient.h"
#include "lib/XmsLibrary.h"
#include "platform/Files.h"
#include "platform/Memory.h"
#include "runtime/AppRuntime.h"
#include "runtime/KernelClient.h"
#include "ui/Panel.h"

namespace morvel::didyou {

namespace {
constexpr int CENTRED = -1;
}

void Screen::setUp(uint32_t seed, const char* pictureFile) {
    random.seed(seed);
    window.init();
    window.loadColors();
    closeButton.loadColors();
    nextButton.loadColors();
    previousButton.loadColors();
    window.setBounds(CENTRED, CENTRED, WINDOW_WIDTH, WINDOW_HEIGHT);
    closeButton.setCaption("Close");
    closeButton.fontSize = 2;
    nextButton.setCaption("Next");
    previousButton.setCaption("Previous");
    startupBox.setCaption("Run on startup");
    // drawPicture tests this buffer before use, so a failed allocation costs the picture and
    // nothing else.
    if (rowBuffer.isNull()) rowBuffer = dos::farMalloc(PICTURE_WIDTH);
    loadPicture(pictureFile);
    for (Label& line : tipLines) {
        line.loadColors();
        line.frameStyle = 1;
    }
    pickTip();
}

// Draws nothing itself, so a redraw has to follow. The picture's frame is not listed because
// drawPicture reads its colours anew each time.
void Screen::takeColours() {
    window.loadColors();
    closeButton.loadColors();
    nextButton.loadColors();
    previousButton.loadColors();
    for (Label& line : tipLines) line.loadColors();
}

// Fills the block from the file through the scratch buffer. The buffer is made transparent
// first, so that rows a short or unread file does not give show the window's colour, never
// what the scratch buffer or the block held before.
void Screen::loadPicture(const char* pictureFile) {
    pictureBlock = xmsAlloc(PICTURE_BLOCK_KB);
    if (pictureBlock == 0) return;
    char* staging = scratch();
    std::memset(staging, PICTURE_CLEAR, PICTURE_STORE_BYTES);
    dos::FileHandle file = 0;
    if (dos::openFile(pictureFile, dos::OpenMode::Read, file) != dos::DosError::None) {
        writeLog(LOG_NOT_OPENED);
    } else {
        uint32_t length = 0;
        const bool measured = dos::fileLength(file, length) == dos::DosError::None;
        // An unknown length is passed as one byte more than the scratch buffer holds, which the
        // plan counts as too long, so nothing is read.
        const PictureReadPlan plan = planPictureRead(measured ? length : SCRATCH_BYTES + 1u);
        uint16_t done = 0;
        bool fault = !measured || plan.fault;
        if (plan.readBytes > 0 &&
            (dos::readFile(file, staging, plan.readBytes, done) != dos::DosError::None || done != plan.readBytes))
            fault = true;
        dos::closeFile(file);
        if (fault) writeLog(LOG_LOAD_ERROR);
    }
    // Reached after a failed open or read too: the block then holds the transparent fill and
    // whatever bytes did arrive.
    if (!xmsStore(pictureBlock, 0, scratchAddress(), PICTURE_STORE_BYTES)) writeLog(LOG_LOAD_ERROR);
}

void Screen::layout() {
    const int X = window.x, Y = window.y, W = window.width, H = window.height;
    startupBox.setPosition(X + 10, Y + H - 28);
    // The three buttons hang on this one: at a width of 375 they start at X + 175, X + 240 and X +
    // 305.
    previousButton.setPosition(X + W - 200, Y + H - 34);
    nextButton.setPosition(previousButton.x + 65, previousButton.y);
    closeButton.setPosition(nextButton.x + 65, previousButton.y);
    for (int i = 0; i < TIP_LINES; ++i) tipLines[i].setBounds(X + 170, Y + 29 + 13 * i, 193, 12);
}

void Screen::redraw() {
    window.draw();
    closeButton.draw();
    nextButton.draw();
    startupBox.draw();
    previousButton.draw();
    for (Label& line : tipLines)
        if (line.text[0] != '\0') line.draw();
    drawPicture();
}

void Screen::drawPicture() {
    const int X = window.x, Y = window.y;
    hidePointer();
    Panel colours;
    colours.init();
    colours.loadColors();
    const int frame = colours.base;
    // The frame encloses the picture: columns 10 to 159 lie between its sides at 9 and 160, rows
    // 30 to 148 between 29 and 150.
    gfxLine(X + 9, Y + 29, X + 160, Y + 29, frame - 3);
    gfxLine(X + 9, Y + 29, X + 9, Y + 150, frame - 3);
    gfxLine(X + 160, Y + 29, X + 160, Y + 150, frame + 6);
    gfxLine(X + 9, Y + 150, X + 160, Y + 150, frame + 6);
    const uint8_t* row = dos::hostPointer(rowBuffer, PICTURE_WIDTH);
    if (pictureBlock != 0 && row != nullptr) {
        for (int r = 0; r < PICTURE_HEIGHT; ++r) {
            // A failed load ends the picture but not the method, since the pointer hidden above
            // must be shown again.
            if (!xmsLoad(rowBuffer, pictureBlock, uint32_t(r * PICTURE_WIDTH), PICTURE_WIDTH)) break;
            for (int c = 0; c < PICTURE_WIDTH; ++c) gfxPutPixel(X + 10 + c, Y + 30 + r, row[c]);
        }
    }
    showPointer();
}

void Screen::pickTip() {
    for (Label& line : tipLines) {
        line.drawn = 0;
        line.setText("");
    }
    // lastTip still holds the previous choice here. At first it is NO_TIP, which equals no tip
    // number, so the first draw is accepted.
    const int tip = chooseTip(random, lastTip);
    lastTip = int8_t(tip);
    for (int i = 0; i < TIP_LINES; ++i) tipLines[i].setText(tipLine(tip, i));
}

void Screen::showNextTip() {
    pickTip();
    for (Label& line : tipLines) line.draw();
}

void Screen::freePicture() {
    if (pictureBlock != 0) xmsFree(pictureBlock);
    // Zero marks the block as gone: a second call frees nothing, and drawPicture draws the frame
    // alone.
    pictureBlock = 0;
}

} // namespace morvel::didyou
