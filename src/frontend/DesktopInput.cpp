/*
 * Turns SDL's events into the game's own input, focus, pause and quit messages. Pump empties SDL's
 * queue through Handle, which sorts the events by type; mouse and finger positions are both
 * brought to canvas coordinates and meet in Queue. Window and app events also update the flags
 * that WindowState and TakeExposed report, which the frame loop reads for its pacing and
 * redrawing. DesktopGame::Frame pumps before the app's frame, so what is queued here is there when
 * that frame runs.
 */
#include "frontend/DesktopInput.h"

#include <SDL.h>

#include "engine/App.h"
#include "frontend/Display.h"
#include "frontend/Letterbox.h"

namespace paigow::frontend {

DesktopInput::DesktopInput(engine::App& gameApp, Display& gameDisplay)
    : app(gameApp), display(gameDisplay) {}

bool DesktopInput::Pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) Handle(event);
    // Once quit is set it is never cleared, so every later call returns false too.
    return !quit;
}

void DesktopInput::Pointer(PointerChange change, float windowX, float windowY) {
    // Window coordinates and drawing pixels differ on high-density screens.
    int pixelsWide = 0;
    int pixelsHigh = 0;
    display.OutputSize(pixelsWide, pixelsHigh);
    float x = windowX;
    float y = windowY;
    if (SDL_Window* window = display.Window()) {
        int windowWide = 0;
        int windowHigh = 0;
        SDL_GetWindowSize(window, &windowWide, &windowHigh);
        // A size of zero would divide by zero, so the position then stays unscaled. With a window
        // 1000 wide and an output of 2000 pixels, x = 300 becomes 600.
        if (windowWide > 0 && windowHigh > 0) {
            x *= static_cast<float>(pixelsWide) / static_cast<float>(windowWide);
            y *= static_cast<float>(pixelsHigh) / static_cast<float>(windowHigh);
        }
    }
    const engine::Vector2 canvas = Letterbox(pixelsWide, pixelsHigh).ToCanvas({x, y});
    Queue(change, canvas);
}

void DesktopInput::Queue(PointerChange change, engine::Vector2 canvas) {
    switch (change) {
        case PointerChange::Down:
            app.GetInput().QueuePointerDown(canvas);
            break;
        case PointerChange::Up:
            app.GetInput().QueuePointerUp(canvas);
            break;
        case PointerChange::Move:
            app.GetInput().QueuePointerMove(canvas);
            break;
    }
}

// SDL gives finger positions as fractions of the window, so they scale straight to output pixels
// without the window's size: 0.5 on an output 1920 wide is 960.
void DesktopInput::Finger(PointerChange change, float x, float y) {
    int w = 0;
    int h = 0;
    display.OutputSize(w, h);
    const engine::Vector2 canvas =
        Letterbox(w, h).ToCanvas({x * static_cast<float>(w), y * static_cast<float>(h)});
    Queue(change, canvas);
}

void DesktopInput::Window(const SDL_Event& event) {
    switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            app.QueueFocus(true);
            focused = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            app.QueueFocus(false);
            focused = false;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The renderer skips a frame that equals the last one, so lost or resized contents
            // need this flag to force a fresh drawing.
            exposed = true;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            // Minimising and hiding can both be reported for one change; the check queues a single
            // pause for them. The same flag serves the app's background events in Handle.
            if (!paused) app.QueuePause(true);
            paused = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            if (paused) app.QueuePause(false);
            paused = false;
            exposed = true;
            break;
        default:
            break;
    }
}

FramePacer::Window DesktopInput::WindowState() const {
    // Paused is asked first, as a minimised window counts as minimised whatever the focus flag
    // says.
    if (paused) return FramePacer::Window::Minimised;
    return focused ? FramePacer::Window::InFront : FramePacer::Window::Behind;
}

bool DesktopInput::TakeExposed() {
    const bool was = exposed;
    // Reading clears the flag, so several exposures since the last call lead to one redraw.
    exposed = false;
    return was;
}

void DesktopInput::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            // Only the first quit event is passed on. DesktopGame::Run gives the app one more
            // frame after Pump returns false, so that the queued quit is handled.
            if (!quit) app.QueueQuit();
            quit = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches come on their own below.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                break;
            Pointer(event.type == SDL_MOUSEBUTTONDOWN ? PointerChange::Down : PointerChange::Up,
                    static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            break;
        case SDL_MOUSEMOTION:
            // SDL can also report a touch as mouse movement; letting that through would move the
            // pointer twice for one finger.
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            Pointer(PointerChange::Move, static_cast<float>(event.motion.x),
                    static_cast<float>(event.motion.y));
            break;
        case SDL_FINGERDOWN:
            // One pointer: the first finger down leads until it lifts.
            if (fingerDown) break;
            fingerDown = true;
            // Later motion and lift events are matched against this id, so a second finger can
            // neither drag nor release the pointer.
            finger = event.tfinger.fingerId;
            Finger(PointerChange::Down, event.tfinger.x, event.tfinger.y);
            break;
        case SDL_FINGERMOTION:
            if (!fingerDown || event.tfinger.fingerId != finger) break;
            Finger(PointerChange::Move, event.tfinger.x, event.tfinger.y);
            break;
        case SDL_FINGERUP:
            if (!fingerDown || event.tfinger.fingerId != finger) break;
            // Frees the pointer for the next finger that goes down; one already resting on the
            // screen does not take over.
            fingerDown = false;
            Finger(PointerChange::Up, event.tfinger.x, event.tfinger.y);
            break;
        case SDL_KEYDOWN:
            // A held key sends repeats; without this check, holding F11 would keep switching
            // fullscreen on and off.
            if (event.key.repeat != 0) break;
            if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK)
                app.GetInput().QueueBackKey();
            else if (event.key.keysym.sym == SDLK_F11)
                display.ToggleFullscreen();
            break;
        case SDL_WINDOWEVENT:
            Window(event);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            if (!paused) app.QueuePause(true);
            paused = true;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            if (paused) app.QueuePause(false);
            paused = false;
            break;
        default:
            break;
    }
}

}  // namespace paigow::frontend
