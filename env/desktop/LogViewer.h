#pragma once
// The kernel's log in a window of the desktop's own: the lines newest last, the view at the
// newest lines when it opens and following new ones while it stands at the bottom, a slider
// at the right and keys to scroll. Only the lines in view are read from the log's block.
#include <cstdint>

#include "DialogWindow.h"
#include "Dialogs.h"
#include "platform/FarPtr.h"
#include "ui/Label.h"
#include "ui/Slider.h"

namespace morvel::desktop {

constexpr int LOG_ROWS = 22;
constexpr int LOG_LINE_BYTES = 250; // 249 characters and the zero, as the kernel stores them
constexpr uint32_t LOG_SLOT_BYTES = 1024;

struct LogViewer {
    DialogWindow frame;
    Slider slider;
    Label status;
    uint16_t block = 0, lines = 0; // the kernel's answer as of the last look
    uint16_t blockKb = 0;          // and the block's size then
    int readable = 0;              // the lines that can be read from the block
    int topLine = 0;
    bool stale = false;            // the rows wait for the window to be in front
    dos::FarPtr buffer;            // one line's slot in conventional memory, taken once

    void open(const Rect& workArea); // drawn at once; again in front if it was open
    void draw();
    DialogResult slice();
    // Up, PgUp, PgDn, Home, End, Tab (a line down) scroll; Backspace closes.
    DialogResult key(int k);
    void close();
    void release();
    void takeColours(); // the Colors keys read again, as when it opened; draws nothing
    int lastTop() const { return readable > LOG_ROWS ? readable - LOG_ROWS : 0; }
};

} // namespace morvel::desktop
