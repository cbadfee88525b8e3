#pragma once
// The real window, through SDL2: open from the first graphics mode until the screen returns to
// text, the frame integer-scaled with black borders, the host's pointer hidden over it (the
// kernel draws its own), and the window's mouse and keys delivered as the machine's input.
#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/display/ScreenDisplay.h"
#include "host/display/Viewport.h"
#include "host/display/WindowDisplay.h"

namespace host {

class SdlDisplay final : public ScreenDisplay {
public:
    // Reaches the display server; null with the reason in `error` when none answers.
    static std::unique_ptr<SdlDisplay> open(const WindowSettings& settings, std::string& error);
    ~SdlDisplay() override;
    SdlDisplay(const SdlDisplay&) = delete;
    SdlDisplay& operator=(const SdlDisplay&) = delete;

    void graphicsStarted(int width, int height) override;
    void graphicsEnded() override;
    void pump(InputSink& sink) override;
    bool waitForInput(std::chrono::steady_clock::time_point until) override;

private:
    bool showing() const override { return texture_ != nullptr; }
    bool show(bool changed, bool newPalette) override;

    explicit SdlDisplay(const WindowSettings& settings) : settings_(settings) {}
    int scaleFor(int displayIndex, int width, int height);
    bool openWindow(int width, int height);
    void closeWindow();
    void fitWindowTo(int width, int height);
    bool makeRenderer();
    bool makeTexture(int width, int height);
    void refit();
    void draw();
    bool drawable() const;

    void handle(const SDL_Event& event, InputSink& sink);
    void windowEvent(const SDL_WindowEvent& event, InputSink& sink);
    void keyDown(const SDL_KeyboardEvent& event, InputSink& sink);
    void textInput(const char* text, InputSink& sink);
    void movePointer(int windowX, int windowY, InputSink& sink);
    void mouseButton(const SDL_MouseButtonEvent& event, InputSink& sink);
    void releaseThoseLetGo(InputSink& sink);
    bool ours(uint32_t windowId) const;

    void toggleFullscreen();
    void saveScreenshot() const;

    const WindowSettings settings_;
    bool scaleCut_ = false; // the user's scale did not fit the desktop, which was said once
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    Viewport viewport_{1, 1};             // in the renderer's output pixels
    int windowWidth_ = 1, windowHeight_ = 1; // in the units of mouse events
    int outputWidth_ = 1, outputHeight_ = 1;
    bool dirty_ = false;                  // the window needs drawing again
    bool windowFailed_ = false;
};

} // namespace host
