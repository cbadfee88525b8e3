#include "host/display/SdlDisplay.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <type_traits>

#include "host/display/KeyMap.h"
#include "host/display/WindowDisplay.h"
#include "host/display/XErrors.h"
#include "host/machine/Screenshot.h"

namespace host {

namespace {

constexpr const char* TITLE = "Morvel";
// Only drivers that show a window on the desktop; the others (framebuffer consoles, off-screen)
// either are not wanted or can block when no desktop is there. Wayland only in a Wayland
// session: without one its library complains on stderr before it gives up.
const char* videoDrivers() {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return wayland && *wayland ? "x11,wayland" : "x11";
}
constexpr int SCREENSHOT_COLOURS = 256;
constexpr int MAX_SCREENSHOTS = 999;

void setHints() {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, videoDrivers(), SDL_HINT_OVERRIDE);
    // Ctrl+C and termination stay the machine's business.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A release outside the window still reaches it.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "1");
    // The click that focuses the window is the program's click too.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // An idle shell is no reason to keep the screen awake, nor to turn the compositor off.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
}

uint32_t buttonMask(MouseButton button) {
    return button == MouseButton::Left ? SDL_BUTTON_LMASK : SDL_BUTTON_RMASK;
}

// The largest multiple of a mode that fits the usable area of the display a window opens on.
int fittingScale(int displayIndex, int width, int height) {
    SDL_Rect desktop{0, 0, width, height};
    if (SDL_GetDisplayUsableBounds(displayIndex, &desktop) != 0) desktop = SDL_Rect{0, 0, width, height};
    return Viewport::initialScale(desktop.w, desktop.h, width, height);
}

// morvel-NNN.png in `folder` (the current host directory when empty, made when missing), the
// first number not taken; empty, and `problem` set, when all are taken or the folder cannot be
// made.
std::filesystem::path freeScreenshotPath(const std::string& folder, std::string& problem) {
    std::error_code ec;
    std::filesystem::path dir = folder.empty() ? std::filesystem::current_path(ec) : std::filesystem::path(folder);
    if (!folder.empty() && !std::filesystem::is_directory(dir, ec)) {
        std::filesystem::create_directories(dir, ec);
        if (ec) {
            problem = "cannot make the folder " + folder + " (" + ec.message() + ")";
            return {};
        }
    }
    for (int n = 1; n <= MAX_SCREENSHOTS; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "morvel-%03d.png", n);
        std::filesystem::path path = dir / name;
        if (!std::filesystem::exists(path, ec) && !ec) return path;
    }
    problem = "morvel-001.png to morvel-" + std::to_string(MAX_SCREENSHOTS) + ".png all exist in " + dir.string();
    return {};
}

// An OpenGL renderer whose driver rasterises on the CPU (Mesa's llvmpipe, softpipe, swrast).
bool drawnByTheCpu(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned GL_RENDERER_NAME = 0x1F01; // GL_RENDERER
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(GL_RENDERER_NAME) : nullptr;
    if (name == nullptr) return false;
    const char* text = reinterpret_cast<const char*>(name);
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (std::strstr(text, software) != nullptr) return true;
    return false;
}

} // namespace

// The library's entry, looked up by name when the window is opened (host/display/WindowDisplay.h).
extern "C" [[gnu::visibility("default")]] Display* morvelOpenWindowDisplay(const WindowSettings& settings,
                                                                          std::string& error) {
    return SdlDisplay::open(settings, error).release();
}
static_assert(std::is_same_v<decltype(&morvelOpenWindowDisplay), WindowEntry>);

std::unique_ptr<SdlDisplay> SdlDisplay::open(const WindowSettings& settings, std::string& error) {
    setHints();
    keepXErrorsFromEndingTheShell();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot reach the display server: ") + SDL_GetError();
        SDL_Quit();
        return nullptr;
    }
    return std::unique_ptr<SdlDisplay>(new SdlDisplay(settings));
}

SdlDisplay::~SdlDisplay() {
    closeWindow();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

void SdlDisplay::graphicsStarted(int width, int height) {
    if (width <= 0 || height <= 0) return;
    width_ = width;
    height_ = height;
    frame_.forget();
    if (window_) {
        fitWindowTo(width, height);
    } else if (!openWindow(width, height)) {
        return;
    }
    if (!makeTexture(width, height)) {
        closeWindow();
        return;
    }
    refit();
}

void SdlDisplay::graphicsEnded() {
    buttons_.screenGone();
    closeWindow();
    frame_.forget();
    width_ = height_ = 0;
}

// The user's multiple as far as the desktop holds it; without one, the largest it holds.
int SdlDisplay::scaleFor(int displayIndex, int width, int height) {
    const int fitting = fittingScale(displayIndex, width, height);
    if (settings_.scale <= 0) return fitting;
    if (settings_.scale > fitting && !scaleCut_) {
        std::fprintf(stderr, "morvel: scale %d does not fit the desktop; the window opens at %d\n", settings_.scale,
                     fitting);
        scaleCut_ = true;
    }
    return std::min(settings_.scale, fitting);
}

bool SdlDisplay::openWindow(int width, int height) {
    int scale = scaleFor(0, width, height);
    uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * scale,
                               height * scale, flags);
    if (!window_ || !makeRenderer()) {
        // Said once: the machine runs on without a picture rather than stopping the programs.
        if (!windowFailed_) std::fprintf(stderr, "morvel: cannot open the window: %s\n", SDL_GetError());
        windowFailed_ = true;
        closeWindow();
        return false;
    }
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    return true;
}

// SDL's first renderer, unless its OpenGL is drawn by the CPU: then SDL's own software renderer
// on the window's plain X surface costs a fraction of it. The user's SDL_RENDER_DRIVER decides
// when it is set.
bool SdlDisplay::makeRenderer() {
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (renderer_ && !(chosen && *chosen) && drawnByTheCpu(renderer_)) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
    if (!renderer_) {
        // Otherwise the window's surface is itself a texture of the OpenGL renderer.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    return renderer_ != nullptr;
}

void SdlDisplay::closeWindow() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    forgetInput();
}

// A new mode in an open window: the window takes the new mode's size unless the user chose
// full screen.
void SdlDisplay::fitWindowTo(int width, int height) {
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) return;
    int scale = scaleFor(SDL_GetWindowDisplayIndex(window_), width, height);
    SDL_SetWindowSize(window_, width * scale, height * scale);
}

bool SdlDisplay::makeTexture(int width, int height) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 width, height);
    if (!texture_) std::fprintf(stderr, "morvel: cannot make the window's picture: %s\n", SDL_GetError());
    return texture_ != nullptr;
}

void SdlDisplay::refit() {
    if (!window_ || !renderer_) return;
    SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
    if (SDL_GetRendererOutputSize(renderer_, &outputWidth_, &outputHeight_) != 0) {
        outputWidth_ = windowWidth_;
        outputHeight_ = windowHeight_;
    }
    windowWidth_ = std::max(windowWidth_, 1);
    windowHeight_ = std::max(windowHeight_, 1);
    viewport_ = Viewport(width_, height_, settings_.fit ? Viewport::Scaling::Fill : Viewport::Scaling::WholeMultiples);
    viewport_.fit(outputWidth_, outputHeight_);
    if (texture_) {
        SDL_SetTextureScaleMode(texture_, viewport_.integerScale() ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    }
    dirty_ = true;
}

bool SdlDisplay::show(bool changed, bool) {
    if (!changed && !dirty_) return false;
    draw();
    return true;
}

bool SdlDisplay::drawable() const {
    if (!texture_ || frame_.empty()) return false;
    return !(SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED));
}

// The texture is brought up to date in the rows of the frame that changed since it was last
// drawn; the whole of it after an expose or a new size, when the renderer may have lost it.
void SdlDisplay::draw() {
    if (!drawable()) return;
    if (dirty_) frame_.staleAll();
    const ShownFrame::Band band = frame_.stale();
    void* texels = nullptr;
    int pitch = 0;
    SDL_Rect rows{0, band.top, width_, band.bottom - band.top + 1};
    if (!band.empty() && SDL_LockTexture(texture_, &rows, &texels, &pitch) == 0) {
        for (int y = 0; y < rows.h; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(texels) + size_t(y) * size_t(pitch));
            palette_.convert(frame_.row(band.top + y), row, size_t(width_));
        }
        SDL_UnlockTexture(texture_);
        frame_.drawn();
    }
    const ViewRect& r = viewport_.rect();
    SDL_Rect target{r.x, r.y, r.width, r.height};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
    dirty_ = false;
}

void SdlDisplay::pump(InputSink& sink) {
    buttons_.pumped(sink);
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event, sink);
    if (dirty_) draw();
}

bool SdlDisplay::waitForInput(std::chrono::steady_clock::time_point until) {
    // Whole milliseconds, rounded up: one wake a frame rather than a wait and a short sleep.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    // The event stays queued for pump.
    return left.count() > 0 && SDL_WaitEventTimeout(nullptr, int(left.count())) == 1;
}

bool SdlDisplay::ours(uint32_t windowId) const { return window_ && windowId == SDL_GetWindowID(window_); }

void SdlDisplay::handle(const SDL_Event& event, InputSink& sink) {
    switch (event.type) {
    case SDL_MOUSEMOTION:
        if (ours(event.motion.windowID)) movePointer(event.motion.x, event.motion.y, sink);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (ours(event.button.windowID) || event.type == SDL_MOUSEBUTTONUP) mouseButton(event.button, sink);
        break;
    case SDL_KEYDOWN:
        if (ours(event.key.windowID)) keyDown(event.key, sink);
        break;
    case SDL_TEXTINPUT:
        if (ours(event.text.windowID)) textInput(event.text.text, sink);
        break;
    case SDL_WINDOWEVENT:
        if (ours(event.window.windowID)) windowEvent(event.window, sink);
        break;
    default: break;
    }
}

void SdlDisplay::windowEvent(const SDL_WindowEvent& event, InputSink& sink) {
    switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED: refit(); break;
    case SDL_WINDOWEVENT_EXPOSED: dirty_ = true; break;
    case SDL_WINDOWEVENT_FOCUS_LOST: buttons_.releaseAll(sink); break;
    case SDL_WINDOWEVENT_ENTER:
    case SDL_WINDOWEVENT_LEAVE: releaseThoseLetGo(sink); break;
    // The programs decide: Esc asks the kernel to shut down, which closes the window.
    case SDL_WINDOWEVENT_CLOSE: sink.closeRequested(); break;
    default: break;
    }
}

void SdlDisplay::movePointer(int windowX, int windowY, InputSink& sink) {
    if (width_ <= 0 || height_ <= 0) return;
    int areaX = int(int64_t(windowX) * outputWidth_ / windowWidth_);
    int areaY = int(int64_t(windowY) * outputHeight_ / windowHeight_);
    reportPointer(viewport_.screenX(areaX), viewport_.screenY(areaY), sink);
}

void SdlDisplay::mouseButton(const SDL_MouseButtonEvent& event, InputSink& sink) {
    MouseButton button;
    if (event.button == SDL_BUTTON_LEFT) {
        button = MouseButton::Left;
    } else if (event.button == SDL_BUTTON_RIGHT) {
        button = MouseButton::Right;
    } else {
        return;
    }
    bool down = event.state == SDL_PRESSED;
    if (window_) movePointer(event.x, event.y, sink);
    buttons_.set(button, down, sink);
}


// The pointer crossed the window's edge: a button the pointer no longer holds down was let go
// where the window could not see it.
void SdlDisplay::releaseThoseLetGo(InputSink& sink) {
    if (!buttons_.anyDown()) return;
    uint32_t state = SDL_GetGlobalMouseState(nullptr, nullptr);
    for (MouseButton b : {MouseButton::Left, MouseButton::Right}) {
        if (!(state & buttonMask(b))) buttons_.set(b, false, sink);
    }
}

void SdlDisplay::keyDown(const SDL_KeyboardEvent& event, InputSink& sink) {
    const keymap::HostKey host = pressKey(event.keysym.sym, event.keysym.mod, sink);
    if (event.repeat) return;
    if (host == keymap::HostKey::ToggleFullscreen) toggleFullscreen();
    if (host == keymap::HostKey::Screenshot) saveScreenshot();
}

void SdlDisplay::textInput(const char* text, InputSink& sink) {
    if (!takeText()) return;
    for (char c : keymap::cp437FromUtf8(text)) sink.keyByte(uint8_t(c));
}

void SdlDisplay::toggleFullscreen() {
    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        std::fprintf(stderr, "morvel: cannot switch full screen: %s\n", SDL_GetError());
    refit();
}

void SdlDisplay::saveScreenshot() const {
    if (frame_.empty()) {
        std::fprintf(stderr, "morvel: no screenshot taken: nothing has been shown yet\n");
        return;
    }
    std::string problem;
    std::filesystem::path path = freeScreenshotPath(settings_.shotsFolder, problem);
    if (path.empty()) {
        std::fprintf(stderr, "morvel: no screenshot taken: %s\n", problem.c_str());
        return;
    }
    if (writeIndexedPng(path.string(), frame_.pixels(), width_, height_, palette_.dac(), SCREENSHOT_COLOURS)) {
        std::fprintf(stderr, "morvel: screenshot saved as %s\n", path.c_str());
    } else {
        std::fprintf(stderr, "morvel: could not write the screenshot %s\n", path.c_str());
    }
}

} // namespace host
