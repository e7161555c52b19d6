#pragma once

#include <cstdint>
#include <functional>

union SDL_Event;

namespace paigow::engine {
class App;
}

namespace paigow::frontend {

class Display;

// Turns the desktop's events into the engine's: the left mouse button and
// the first finger on a touch screen become pointer down and up in canvas
// units (the engine makes the click), Escape and the Android back key the
// back key, window focus and minimising the app's focus and pause; F11
// switches full screen. Closing the window quits.
class DesktopInput {
public:
    DesktopInput(engine::App& app, Display& display);

    // Handles every waiting event; false once the player has closed the game.
    bool Pump();
    void Handle(const SDL_Event& event);
    bool QuitRequested() const { return quit; }

private:
    void Pointer(bool down, float windowX, float windowY);
    void Window(const SDL_Event& event);

    engine::App& app;
    Display& display;
    bool quit = false;
    bool paused = false;
    bool fingerDown = false;
    std::int64_t finger = 0;
};

}  // namespace paigow::frontend
