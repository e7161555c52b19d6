#pragma once

#include <string_view>

#include "shell/StandardPopup.h"

namespace paigow::engine {
class Node;
}

namespace paigow::shell {

class PrivacyHandler;

// Asks the player to allow personalised ads and the measuring of play.
// Allow stores the consent and applies it. Elsewhere than the options
// screen the player may put the question off (later), which counts as a
// no until a choice is made; from the options screen the player may refuse,
// which withdraws a consent given before.
class PrivacyPopup final : public StandardPopup {
public:
    static constexpr std::string_view NodeName = "PrivacyPopup";
    static constexpr std::string_view TextName = "PrivacyText";
    static constexpr std::string_view AllowButtonName = "PrivacyAllowButton";
    static constexpr std::string_view LaterButtonName = "PrivacyLaterButton";
    static constexpr std::string_view RefuseButtonName = "PrivacyRefuseButton";
    static constexpr std::string_view Title = "YOUR PRIVACY";
    static constexpr std::string_view QuestionText =
        "May we use data about how you play to show you ads that suit you\n"
        "and to learn how the game is played?\n"
        "You can change your choice at any time in the options.";

    // The dialog, hidden, on popupCanvas.
    static PrivacyPopup& Build(engine::Node& popupCanvas, PrivacyHandler& handler);

    void Show(bool fromOptions);
    void AllowButtonPressed();
    void RefuseButtonPressed();
    // Later, and the back key: a no only while nothing was chosen before.
    void OnCloseButtonPressed() override;

    PrivacyHandler* handler = nullptr;
    engine::Node* laterButton = nullptr;
    engine::Node* refuseButton = nullptr;
};

}  // namespace paigow::shell
