#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/Context.h"
#include "engine/DeviceInfo.h"
#include "engine/Log.h"
#include "shell/framework/CurrentPlatform.h"

namespace paigow::shell::framework_testing {

// A run of the app on the named platform, with its log captured: the
// platform is detected as on a device of that kind.
struct PlatformTestContext {
    explicit PlatformTestContext(std::string_view platform) {
        engine::DeviceInfo device;
        device.model = platform == CurrentPlatform::FIREOS ? "Amazon KFTRWI" : "Test Device";
        context.Provide<CurrentPlatform>(
            std::make_unique<CurrentPlatform>(SystemOf(platform), device, log));
    }

    static CurrentPlatform::System SystemOf(std::string_view platform) {
        using System = CurrentPlatform::System;
        if (platform == CurrentPlatform::EDITOR) return System::Editor;
        if (platform == CurrentPlatform::IOS) return System::IOS;
        if (platform == CurrentPlatform::DESKTOP) return System::Linux;
        return System::Android;
    }

    std::shared_ptr<engine::CapturingLogSink> logLines =
        std::make_shared<engine::CapturingLogSink>();
    engine::Log log{logLines};
    engine::Context context{engine::Context::Platform{.log = &log}};
};

}  // namespace paigow::shell::framework_testing
