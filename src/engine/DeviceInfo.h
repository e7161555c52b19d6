#pragma once

#include <optional>
#include <string>

namespace paigow::engine {

// What the game knows of the machine it runs on, filled in by the platform
// when the app starts. Reached as context.Service<engine::DeviceInfo>(); a
// headless run gets these made-up values, which a test may change.
struct DeviceInfo {
    std::string model = "Headless Test Device";
    std::string operatingSystem = "Linux";
    // The system's major version number (the in-app review asks for it).
    int systemVersion = 6;
    std::string appVersion = "1.0.0";
    int screenWidth = 1920;
    int screenHeight = 1080;
    // Dots per inch; none when the display does not say.
    std::optional<float> dpi = 96.0f;
    // Frames per second the screen shows; 0 when unknown.
    int refreshRate = 60;
};

}  // namespace paigow::engine
