#pragma once

#include <cstdint>
#include <functional>

#include "engine/Vector2.h"
#include "frontend/FramePacer.h"

union SDL_Event;

namespace paigow::engine {
class App;
}

namespace paigow::frontend {

class Display;

// Turns the desktop's events into the engine's: the left mouse button and
// the first finger on a touch screen become pointer down and up in canvas
// units (the engine makes the click), the mouse's and that finger's motion
// pointer moves (hover and drag), Escape and the Android back key the
// back key, window focus and minimising the app's focus and pause; F11
// switches full screen. Closing the window quits. It also keeps where the
// window is (in front, behind others, minimised), which paces the frames,
// and whether it has been uncovered or resized and must be drawn again.
class DesktopInput {
public:
    DesktopInput(engine::App& app, Display& display);

    // Handles every waiting event; false once the player has closed the game.
    bool Pump();
    void Handle(const SDL_Event& event);
    bool QuitRequested() const { return quit; }
    FramePacer::Window WindowState() const;
    // Whether the window showed again since the last call; the question clears it.
    bool TakeExposed();

private:
    enum class PointerChange { Down, Up, Move };
    void Pointer(PointerChange change, float windowX, float windowY);
    // A finger's place in parts of the window, as a pointer change.
    void Finger(PointerChange change, float x, float y);
    void Queue(PointerChange change, engine::Vector2 canvas);
    void Window(const SDL_Event& event);

    engine::App& app;
    Display& display;
    bool quit = false;
    bool paused = false;
    // A window is taken to be in front until told otherwise: without a window
    // manager no focus is ever given.
    bool focused = true;
    bool exposed = false;
    bool fingerDown = false;
    std::int64_t finger = 0;
};

}  // namespace paigow::frontend
