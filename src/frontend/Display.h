#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace paigow::engine {
class Log;
}

namespace paigow::frontend {

// Where the game is drawn: a resizable window, or an offscreen picture with
// no display at all (for screenshots and tests), both through SDL_Renderer.
class Display {
public:
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // What is said when there is no screen to show the game on, followed by
    // the reason; it names what works without one.
    static constexpr std::string_view NoScreenMessage = "No display to show the game on";
    static constexpr std::string_view WithoutScreenHint =
        "Without a display, paigow draws offscreen only: --screenshot PATH writes a PNG "
        "after --frames N frames (with --script FILE, after a scripted round); "
        "paigow-rules works in any terminal.";

    // Null (and logged) when no window or renderer can be made, or when the
    // only video driver shows nothing (offscreen or dummy): a window there
    // would run unseen for ever.
    static std::unique_ptr<Display> OpenWindow(const std::string& title, int width, int height,
                                               engine::Log& log);
    // Draws into memory with the software renderer; needs no video driver.
    static std::unique_ptr<Display> Offscreen(int width, int height, engine::Log& log);

    SDL_Renderer* Renderer() const { return renderer; }
    // The pixel format pictures are kept in so drawing them needs no conversion.
    std::uint32_t PixelFormat() const;
    // How often the window's screen refreshes (60 when it does not say).
    int RefreshRate() const;
    SDL_Window* Window() const { return window; }
    bool IsOffscreen() const { return window == nullptr; }
    void OutputSize(int& width, int& height) const;
    void Present();
    void ToggleFullscreen();
    // Writes what has been drawn since the last Present as a PNG; false (and
    // logged) when it cannot.
    bool SavePng(const std::filesystem::path& file) const;
    // What has been drawn, as an RGBA picture the caller frees.
    SDL_Surface* ReadPixels() const;

private:
    // Why a window could not be seen here; empty when it could.
    static std::string WhyNoScreen();

    explicit Display(engine::Log& gameLog) : log(gameLog) {}

    engine::Log& log;
    SDL_Window* window = nullptr;
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool videoStarted = false;
};

}  // namespace paigow::frontend
