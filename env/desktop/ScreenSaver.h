#pragma once
// The screen saver: after the idle minutes of its settings (no key, no button, no move of the
// mouse, as the kernel counts them) it takes the whole screen, black or with a box bouncing
// over black, the pointer hidden; the next input of any kind ends it, and the desktop paints
// everything anew. The input that ends it does nothing else: a key is taken from the buffer,
// and a press belongs to the saver's window, which is gone by its release.
#include <cstdint>

#include "Rect.h"
#include "SaverTimer.h"
#include "lib/SaverSettings.h"

namespace morvel::desktop {

// The desktop's saver: its settings from the registry, its timer and its picture.
class ScreenSaver {
public:
    // The three keys of the desktop's section; a missing or empty one keeps its default without
    // a word, anything else with a log line.
    void load();
    const saver::Settings& settings() const { return settings_; }

    // Asks the kernel how long the user has been away: whether the saver is to start or end now.
    SaverStep poll();
    bool running() const { return timer_.running(); }
    // Takes the screen: joins the window stack in front of everything, taking every press, hides
    // the pointer and paints the picture.
    void start(const Rect& screen);
    // Gives the screen back: leaves the stack, drops the keys typed, has everything painted anew
    // and shows the pointer again.
    void end();
    // The picture's next step, when its time has come.
    void animate();
    // Paints the whole picture again (something drew over it).
    void paint();

private:
    saver::Settings settings_;
    SaverTimer timer_;
    Rect screen_;
    BouncingBox box_;
    int32_t lastStep_ = 0; // hundredths of the day of the box's last step
    bool hidPointer_ = false;
};

} // namespace morvel::desktop
