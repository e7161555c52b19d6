#pragma once

#include <string>
#include <string_view>

namespace paigow::engine {
class Context;
class Log;
struct DeviceInfo;
}  // namespace paigow::engine

namespace paigow::shell {

// The platform the game runs on, as the framework's managers choose their
// handlers by it, and whether the screen is a phone's or a tablet's. Reached
// as context.Service<shell::CurrentPlatform>(): made on first use from the
// run's engine::DeviceInfo and the system the game was built for.
class CurrentPlatform {
public:
    static constexpr std::string_view EDITOR = "Editor";
    static constexpr std::string_view IOS = "iOS";
    static constexpr std::string_view ANDROID = "Android";
    static constexpr std::string_view FIREOS = "FireOS";
    // Linux and every other desktop system: none of them has the phone
    // platforms' services, so the desktop gets handlers of its own.
    static constexpr std::string_view DESKTOP = "Desktop";
    static constexpr std::string_view PHONE = "PHONE";
    static constexpr std::string_view TABLET = "TABLET";

    // A screen at least this many inches across is a tablet's.
    static constexpr double TabletDiagonalInches = 6.0;
    // Taken when the display does not tell its dpi, so that the diagonal
    // stays a real size.
    static constexpr float DefaultDpi = 96.0f;

    // What the game was built for; the editor counts as a system of its own.
    enum class System { Editor, IOS, Android, Linux, Windows, MacOS, Unknown };
    static System BuildSystem();

    explicit CurrentPlatform(engine::Context& context);
    CurrentPlatform(System system, const engine::DeviceInfo& deviceInfo, const engine::Log& log);

    const std::string& platform() const { return platformName; }
    // PHONE or TABLET; empty on iOS, where the size is not asked.
    const std::string& device() const { return deviceType; }
    bool Is(std::string_view name) const { return platformName == name; }

    // The Amazon build runs on Android devices whose model does not say so.
    void SetPlatformToAmazon() { platformName = FIREOS; }

private:
    static std::string DetectPlatform(System system, const engine::DeviceInfo& deviceInfo,
                                      const engine::Log& log);
    static std::string DetectDevice(const engine::DeviceInfo& deviceInfo, const engine::Log& log);

    std::string platformName;
    std::string deviceType;
};

}  // namespace paigow::shell
