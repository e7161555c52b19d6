#pragma once

#include <string_view>

#include "shell/StandardPopup.h"

namespace paigow::engine {
class Node;
}

namespace paigow::shell {

class PrivacyHandler;

// Explains what tracking means for the ads before the platform asks for it.
// Next and close both make the platform's request, once per device; players
// in the EU are then asked for their consent.
class AppTrackingPopup final : public StandardPopup {
public:
    static constexpr std::string_view NodeName = "AppTrackingPopup";
    static constexpr std::string_view TextName = "AppTrackingText";
    static constexpr std::string_view NextButtonName = "AppTrackingNextButton";
    static constexpr std::string_view CloseButtonName = "AppTrackingCloseButton";
    static constexpr std::string_view ExplanationText =
        "By allowing tracking, if you see ads, these ads will be personalized.";
    // The platform's request: this platform has no tracking permission, so
    // the request is only noted.
    static constexpr std::string_view RequestPermissionLog = "RequestPermission";

    // The dialog, hidden, on popupCanvas.
    static AppTrackingPopup& Build(engine::Node& popupCanvas, PrivacyHandler& handler);

    void Show();
    void NextButtonPressed();
    // Close, and the back key: the same as next.
    void OnCloseButtonPressed() override;

    PrivacyHandler* handler = nullptr;

private:
    void RequestPermission();
};

}  // namespace paigow::shell
