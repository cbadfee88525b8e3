#pragma once
// The hooks of an applet whose one window is all it shows, said once: the redraw hook is the
// applet's own drawing of the window and its controls, a hide puts back what the window
// covers, the applet agrees to be ended whenever it is asked, and unloading closes the window;
// a hide or an unload between a button's press and its release gives the pressed face back.
// Templates in a header, so that they are built with the applet, in its library generation,
// for its window (and, instantiated for a window of the applet's own, stay inside its image).
#include "runtime/Applet.h"
#include "ui/Button.h"
#include "ui/Window.h"

namespace morvel {

template <Window& window> struct WindowHooks {
    static void onHide() {
        forgetHeldPresses();
        window.restoreBackground();
    }
    static int onCloseQuery() { return 1; }
    static void onUnload() {
        forgetHeldPresses();
        window.close();
    }
};

// The applet record of such an applet: its name and the lowest kernel version it accepts, its
// set-up and slice hooks, `redraw`, which draws the window and its controls again, and
// `takeColours`, which makes them read the Colors keys again where set-up read them.
template <Window& window>
constexpr Applet windowApplet(const char* programName, const char* requiredVersion, void (*onCreate)(),
                              void (*onSlice)(), void (*redraw)(), void (*takeColours)() = nullptr) {
    using Hooks = WindowHooks<window>;
    return {programName, requiredVersion, onCreate,    onSlice,         redraw, Hooks::onHide, Hooks::onCloseQuery,
            Hooks::onUnload, nullptr,        nullptr,  takeColours};
}

} // namespace morvel
