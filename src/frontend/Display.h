#pragma once

#include <filesystem>
#include <memory>
#include <string>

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

    // Null (and logged) when no window or renderer can be made.
    static std::unique_ptr<Display> OpenWindow(const std::string& title, int width, int height,
                                               engine::Log& log);
    // Draws into memory with the software renderer; needs no video driver.
    static std::unique_ptr<Display> Offscreen(int width, int height, engine::Log& log);

    SDL_Renderer* Renderer() const { return renderer; }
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
    explicit Display(engine::Log& gameLog) : log(gameLog) {}

    engine::Log& log;
    SDL_Window* window = nullptr;
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool videoStarted = false;
};

}  // namespace paigow::frontend
