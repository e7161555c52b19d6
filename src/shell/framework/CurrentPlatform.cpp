/*
 * Settles two texts when the object is constructed: the platform's name and the screen's size
 * class. The system chosen by the preprocessor goes through DetectPlatform first, and DetectDevice
 * then measures the screen unless the name is iOS. Everything after that only reads the stored
 * texts, apart from the switch to the Amazon name.
 */
#include "shell/framework/CurrentPlatform.h"

#include <cmath>

#include "engine/Context.h"
#include "engine/DeviceInfo.h"
#include "engine/Log.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace paigow::shell {

// Order matters: Android compilers also define __linux__, so __ANDROID__ has to be tested before
// it. Editor is never returned here; it can only come in through the other constructor.
CurrentPlatform::System CurrentPlatform::BuildSystem() {
#if defined(__ANDROID__)
    return System::Android;
#elif defined(__APPLE__) && TARGET_OS_IPHONE
    return System::IOS;
#elif defined(__APPLE__)
    return System::MacOS;
#elif defined(_WIN32)
    return System::Windows;
#elif defined(__linux__) || defined(__unix__)
    return System::Linux;
#else
    return System::Unknown;
#endif
}

CurrentPlatform::CurrentPlatform(engine::Context& context)
    : CurrentPlatform(BuildSystem(), context.Service<engine::DeviceInfo>(), context.GetLog()) {}

CurrentPlatform::CurrentPlatform(System system, const engine::DeviceInfo& deviceInfo,
                                 const engine::Log& log)
    : platformName(DetectPlatform(system, deviceInfo, log)) {
    // Is() reads platformName, which the initializer list has already filled.
    if (!Is(IOS)) deviceType = DetectDevice(deviceInfo, log);
}

std::string CurrentPlatform::DetectPlatform(System system, const engine::DeviceInfo& deviceInfo,
                                            const engine::Log& log) {
    switch (system) {
        case System::Editor:
            return std::string(EDITOR);
        case System::IOS:
            return std::string(IOS);
        case System::Android:
            if (deviceInfo.model.find("Amazon") != std::string::npos) return std::string(FIREOS);
            return std::string(ANDROID);
        case System::Linux:
        case System::Windows:
        case System::MacOS:
            return std::string(DESKTOP);
        case System::Unknown:
            break;
    }
    // Only Unknown breaks out of the switch to here; it is logged and then treated as Android.
    log.Warning("Unsupported platform: " + deviceInfo.model);
    return std::string(ANDROID);
}

std::string CurrentPlatform::DetectDevice(const engine::DeviceInfo& deviceInfo,
                                          const engine::Log& log) {
    // A missing dpi becomes 0 and so takes the same fallback as a zero or negative one.
    float dpi = deviceInfo.dpi.value_or(0.0f);
    // Also catches NaN: a diagonal divided by nothing would be infinite.
    if (!(dpi > 0.0f)) {
        log.Warning("Screen dpi unknown, taking " + std::to_string(static_cast<int>(DefaultDpi)));
        dpi = DefaultDpi;
    }
    // Pixels over dpi give inches: 1080 x 1920 at 400 dpi is about 2203 / 400 = 5.5, a phone; at
    // the default 96 dpi it is about 22.9, a tablet.
    const double diagonal = std::hypot(static_cast<double>(deviceInfo.screenWidth),
                                       static_cast<double>(deviceInfo.screenHeight)) /
                            static_cast<double>(dpi);
    return std::string(diagonal >= TabletDiagonalInches ? TABLET : PHONE);
}

}  // namespace paigow::shell
