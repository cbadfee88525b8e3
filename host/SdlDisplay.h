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

#include "host/ArgbPalette.h"
#include "host/Display.h"
#include "host/ShownFrame.h"
#include "host/Viewport.h"

namespace host {

class SdlDisplay : public Display {
public:
    // Reaches the display server; null with the reason in `error` when none answers.
    static std::unique_ptr<SdlDisplay> open(std::string& error);
    ~SdlDisplay() override;
    SdlDisplay(const SdlDisplay&) = delete;
    SdlDisplay& operator=(const SdlDisplay&) = delete;

    void graphicsStarted(int width, int height) override;
    void graphicsEnded() override;
    bool present(const uint8_t* pixels, int width, int height, const dos::DacEntry* dac,
                 const uint8_t* changedRows) override;
    void pump(InputSink& sink) override;
    bool wakesOnInput() const override { return true; }
    bool waitForInput(std::chrono::steady_clock::time_point until) override;
    bool isHeadless() const override { return false; }

private:

    SdlDisplay() = default;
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

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int width_ = 0, height_ = 0;          // the current graphics mode
    Viewport viewport_{1, 1};             // in the renderer's output pixels
    int windowWidth_ = 1, windowHeight_ = 1; // in the units of mouse events
    int outputWidth_ = 1, outputHeight_ = 1;
    ShownFrame frame_;                    // the frame last presented, and the rows not drawn yet
    ArgbPalette palette_;                 // and its DAC
    bool dirty_ = false;                  // the window needs drawing again
    int pointerX_ = -1, pointerY_ = -1;   // as last reported
    HeldButtons buttons_;
    bool swallowText_ = false;            // the key just pressed was delivered as a key
    bool windowFailed_ = false;
};

} // namespace host
