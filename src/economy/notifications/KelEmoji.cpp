/*
 * Decides whether emoji may be used: yes on the desktop, on ANDROID and FIREOS from system version
 * 23 (22 gives no), and no on any other platform.
 */
#include "economy/notifications/KelEmoji.h"

#include "engine/Context.h"
#include "engine/DeviceInfo.h"
#include "shell/framework/CurrentPlatform.h"

namespace paigow::economy {

bool KelEmoji::IsSupported(engine::Context& context) {
    const auto& platform = context.Service<shell::CurrentPlatform>();
    if (platform.Is(shell::CurrentPlatform::DESKTOP)) return true;
    if (platform.Is(shell::CurrentPlatform::ANDROID) || platform.Is(shell::CurrentPlatform::FIREOS))
        return context.Service<engine::DeviceInfo>().systemVersion >= FirstAndroidLevelWithEmoji;
    return false;
}

}  // namespace paigow::economy
