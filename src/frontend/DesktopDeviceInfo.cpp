/*
 * Gathers what can be learned about the machine, the kernel, the build and the screen into one
 * engine::DeviceInfo. Read calls the helpers in turn, and each source has its own fallback, so a
 * missing file or a screen that cannot be queried still leaves a usable record. Nothing is kept
 * between calls.
 */
#include "frontend/DesktopDeviceInfo.h"

#include <SDL.h>
#include <sys/utsname.h>

#include <charconv>
#include <fstream>
#include <string>

#include "frontend/Display.h"

#ifndef PAIGOW_VERSION
#error "PAIGOW_VERSION is set from the project's version by the build"
#endif

namespace paigow::frontend {

namespace {

constexpr std::string_view Blanks = " \t\r\n\v\f";

// The result is a view into text, so the caller's string must outlive it. Text of blanks alone
// gives an empty view.
std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(Blanks);
    return text.substr(first, last - first + 1);
}

void ReadScreen(const Display& display, engine::DeviceInfo& info) {
    SDL_Window* window = display.Window();
    const int index = window != nullptr ? SDL_GetWindowDisplayIndex(window) : -1;
    SDL_DisplayMode mode{};
    if (index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0) {
        info.screenWidth = mode.w;
        info.screenHeight = mode.h;
        info.refreshRate = mode.refresh_rate;
    } else {
        display.OutputSize(info.screenWidth, info.screenHeight);
        // Zero stands for an unknown rate; DesktopGame::Start then puts the display's own rate in
        // its place.
        info.refreshRate = 0;
    }
    float dpi = 0;
    if (index >= 0 && SDL_GetDisplayDPI(index, &dpi, nullptr, nullptr) == 0 && dpi > 0) {
        info.dpi = dpi;
    } else {
        info.dpi.reset();
    }
}

}  // namespace

engine::DeviceInfo DesktopDeviceInfo::Read(const Display& display) {
    engine::DeviceInfo info;
    info.model = ModelFrom(ProductNameFile);
    // Not the made-up version of a headless run when the kernel will not say.
    info.systemVersion = 0;
    utsname system{};
    if (uname(&system) == 0) {
        info.operatingSystem = std::string(system.sysname) + " " + system.release;
        info.systemVersion = MajorVersion(system.release);
    }
    info.appVersion = PAIGOW_VERSION;
    ReadScreen(display, info);
    return info;
}

std::string DesktopDeviceInfo::ModelFrom(const std::filesystem::path& productNameFile) {
    // The name is the file's one line.
    std::ifstream in(productNameFile);
    std::string text;
    std::getline(in, text);
    const std::string_view model = Trimmed(text);
    return std::string(model.empty() ? UnknownModel : model);
}

int DesktopDeviceInfo::MajorVersion(std::string_view release) {
    int major = 0;
    // Parsing stops at the first character that is no digit, so "6.1.0" gives 6. No leading
    // number, a negative one or one too large for int gives 0.
    const auto parsed = std::from_chars(release.data(), release.data() + release.size(), major);
    return parsed.ec == std::errc() && major >= 0 ? major : 0;
}

}  // namespace paigow::frontend
