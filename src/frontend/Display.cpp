/*
 * Opens either an SDL window with a renderer or a software renderer over a surface in memory, and
 * gives callers one object to draw through, present and read back. Both factories start from a
 * Display with null handles and fill them in step by step; returning null part way lets the
 * destructor undo just what was made. Later methods tell the two kinds apart by the handle that is
 * set: window for a window, target for a picture. Screenshots go from the renderer through
 * ReadPixels to SavePng in both kinds.
 */
#include "frontend/Display.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>

#include "engine/Log.h"

namespace paigow::frontend {

namespace {
// Smooth scaling of the art on any window size.
void PreferSmoothScaling() {
    // SDL reads this hint as a texture is created, so both factories set it before anyone can get
    // hold of the renderer.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
}

// A variable that is set but empty counts as not set.
bool Set(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// SDL falls back to these when no real screen answers; they show nothing.
bool ShowsNothing(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy";
}
}  // namespace

std::string Display::WhyNoScreen() {
    // A driver asked for by name (kmsdrm on a console) needs neither variable.
    if (!Set("SDL_VIDEODRIVER") && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY"))
        return "neither DISPLAY nor WAYLAND_DISPLAY is set";
    // This is only a first sieve; OpenWindow still looks at the driver SDL really started.
    return {};
}

// The renderer goes before the window or surface it draws on, and the video subsystem goes last.
// The null tests are needed because a factory may give up half way.
Display::~Display() {
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
    if (target != nullptr) SDL_FreeSurface(target);
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::unique_ptr<Display> Display::OpenWindow(const std::string& title, int width, int height,
                                             engine::Log& log) {
    // For failures that mean there is no screen at all; it adds the hint about what still works. A
    // window or renderer that cannot be made is logged below without that hint.
    const auto refuse = [&log](const std::string& why) {
        log.Error(std::string(NoScreenMessage) + ": " + why + ". " +
                  std::string(WithoutScreenHint));
    };
    if (const std::string why = WhyNoScreen(); !why.empty()) {
        refuse(why);
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not reach it.
    std::unique_ptr<Display> display(new Display(log));
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        refuse(std::string("SDL cannot start its video: ") + SDL_GetError());
        return nullptr;
    }
    // Set only after SDL has started its video, so the destructor's SDL_QuitSubSystem matches one
    // successful start.
    display->videoStarted = true;
    // SDL_VIDEODRIVER=dummy gets past WhyNoScreen, since the variable is set, and is turned away
    // here.
    if (const char* driver = SDL_GetCurrentVideoDriver();
        driver == nullptr || ShowsNothing(driver)) {
        refuse(std::string("SDL's video driver is '") + (driver != nullptr ? driver : "none") +
               "', which shows nothing");
        return nullptr;
    }
    // Touch is handled as touch; without this a tap would also arrive as a mouse click.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    PreferSmoothScaling();
    display->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                                       SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_RESIZABLE);
    if (display->window == nullptr) {
        log.Error(std::string("Cannot open the window: ") + SDL_GetError());
        return nullptr;
    }
    // SDL_RENDER_DRIVER, when set, chooses the renderer. Vsync where the
    // renderer has it; the frame loop also sleeps to the screen's rate, for
    // renderers without it and for frames that are not presented at all.
    display->renderer = SDL_CreateRenderer(display->window, -1, SDL_RENDERER_PRESENTVSYNC);
    // Second try without asking for vsync: with no flags SDL may take whichever renderer it can
    // make.
    if (display->renderer == nullptr)
        display->renderer = SDL_CreateRenderer(display->window, -1, 0);
    if (display->renderer == nullptr) {
        log.Error(std::string("Cannot draw in the window: ") + SDL_GetError());
        return nullptr;
    }
    // This governs SDL's own fills and lines; a texture carries its own blend mode.
    SDL_SetRenderDrawBlendMode(display->renderer, SDL_BLENDMODE_BLEND);
    return display;
}

// Leaves window null, which is what IsOffscreen tests, and videoStarted false, so the destructor
// does not touch SDL's video.
std::unique_ptr<Display> Display::Offscreen(int width, int height, engine::Log& log) {
    std::unique_ptr<Display> display(new Display(log));
    PreferSmoothScaling();
    display->target =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (display->target == nullptr) {
        log.Error(std::string("Cannot make the offscreen picture: ") + SDL_GetError());
        return nullptr;
    }
    // The renderer draws straight into target's pixels without owning them, so target has to
    // outlive it.
    display->renderer = SDL_CreateSoftwareRenderer(display->target);
    if (display->renderer == nullptr) {
        log.Error(std::string("Cannot draw offscreen: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(display->renderer, SDL_BLENDMODE_BLEND);
    return display;
}

// ARGB8888 is preferred when the renderer lists it, then the first listed format with alpha and
// four bytes a pixel. A list of RGB888 and ABGR8888 gives ABGR8888, because RGB888 fills four
// bytes but has no alpha. If nothing fits or the query fails, ARGB8888 is returned anyway.
std::uint32_t Display::PixelFormat() const {
    if (target != nullptr) return target->format->format;
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
        for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
            if (info.texture_formats[i] == SDL_PIXELFORMAT_ARGB8888)
                return SDL_PIXELFORMAT_ARGB8888;
        }
        for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
            if (SDL_ISPIXELFORMAT_ALPHA(info.texture_formats[i]) &&
                SDL_BYTESPERPIXEL(info.texture_formats[i]) == 4)
                return info.texture_formats[i];
        }
    }
    return SDL_PIXELFORMAT_ARGB8888;
}

// Asks about the screen the window is on now, so the answer can change when the window is moved.
// SDL gives a rate of 0 when it does not know it, which ends in the assumed 60 like a failed call.
int Display::RefreshRate() const {
    constexpr int assumed = 60;
    if (window == nullptr) return assumed;
    SDL_DisplayMode mode{};
    const int index = SDL_GetWindowDisplayIndex(window);
    if (index < 0 || SDL_GetCurrentDisplayMode(index, &mode) != 0 || mode.refresh_rate <= 0)
        return assumed;
    return mode.refresh_rate;
}

// A failed query sets both sizes to 0, which ReadPixels takes as nothing to read.
void Display::OutputSize(int& width, int& height) const {
    if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0) width = height = 0;
}

// SDL leaves the back buffer undefined after this, so the next frame must be drawn whole and
// pixels must be read before the call.
void Display::Present() {
    SDL_RenderPresent(renderer);
}

void Display::ToggleFullscreen() {
    if (window == nullptr) return;
    // The desktop flag includes the plain full-screen bit, so the nonzero test matches either kind
    // of full screen. The state is asked of SDL each time, not kept here.
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        log.Warning(std::string("Cannot change to full screen: ") + SDL_GetError());
}

SDL_Surface* Display::ReadPixels() const {
    int width = 0;
    int height = 0;
    OutputSize(width, height);
    // Also covers the failed size query, which comes back as 0 by 0.
    if (width <= 0 || height <= 0) return nullptr;
    SDL_Surface* shot =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (shot == nullptr) return nullptr;
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels,
                             shot->pitch) != 0) {
        SDL_FreeSurface(shot);
        return nullptr;
    }
    return shot;
}

bool Display::SavePng(const std::filesystem::path& file) const {
    SDL_Surface* shot = ReadPixels();
    if (shot == nullptr) {
        log.Error(std::string("Cannot read the screen: ") + SDL_GetError());
        return false;
    }
    // A screenshot is opaque; drop what alpha the renderer left.
    SDL_LockSurface(shot);
    // RGBA32 means the bytes lie as R, G, B, A on any machine, so alpha is at offset 3. Rows are
    // found by pitch, since they may be padded: with a pitch of 5120, pixel 5 of row 2 has its
    // alpha at 2 * 5120 + 5 * 4 + 3 = 10263.
    auto* bytes = static_cast<Uint8*>(shot->pixels);
    for (int y = 0; y < shot->h; ++y) {
        for (int x = 0; x < shot->w; ++x) bytes[y * shot->pitch + x * 4 + 3] = 255;
    }
    SDL_UnlockSurface(shot);
    // A folder that cannot be made is not reported by itself; the write below then fails and is
    // logged. A bare file name has no parent and skips this step.
    std::error_code error;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
    const bool saved = IMG_SavePNG(shot, file.string().c_str()) == 0;
    SDL_FreeSurface(shot);
    if (!saved) log.Error("Cannot write the screenshot " + file.string() + ": " + IMG_GetError());
    return saved;
}

}  // namespace paigow::frontend
