#pragma once

#include <memory>
#include <string_view>

#include "engine/Sequence.h"
#include "engine/SequenceScheduler.h"
#include "shell/StandardPopup.h"

namespace paigow::engine {
class Node;
}

namespace paigow::shell {

// Asks twice before the player's cloud account is deleted, then deletes it
// (save::AccountDeletion) behind a busy indicator. While the deletion runs
// the dialog offers nothing to press and ignores the back key: the chain
// must not start twice nor be left half done.
class DeleteAccountPopup final : public StandardPopup {
public:
    struct Shared {
        bool IsOpen = false;
    };

    static constexpr std::string_view NodeName = "DeleteAccountPopup";
    static constexpr std::string_view TextName = "DeleteAccountText";
    static constexpr std::string_view YesButtonName = "DeleteAccountYesButton";
    static constexpr std::string_view NoButtonName = "DeleteAccountNoButton";
    static constexpr std::string_view LoaderName = "DeleteAccountLoader";
    static constexpr std::string_view FirstQuestion = "Do you want to delete your account?";
    static constexpr std::string_view Confirmation =
        "Are you sure you want to delete your account?\nIt will be gone permanently.";
    static constexpr float ConfirmationDelay = 0.2f;
    static constexpr float LoaderDegreesPerFrame = -6.0f;

    // The dialog, hidden, on popupCanvas.
    static DeleteAccountPopup& Build(engine::Node& popupCanvas);

    void Show();
    void OnYesButtonPressed();
    void OnNoButtonPressed();
    void BackButtonTrigger() override;
    void OnCloseButtonPressed() override;

    // 0: the first question; 1: the confirmation.
    int iteration = 0;
    engine::Node* loader = nullptr;
    engine::Node* text = nullptr;
    engine::Node* buttonYes = nullptr;
    engine::Node* buttonNo = nullptr;

protected:
    void Update() override;

private:
    engine::Sequence ShowConfirmation();
    void SetButtonsShown(bool shown);
    void Close();
    void PlayClick();

    bool deleting = false;
    engine::SequenceHandle confirmation;
    // Lets the end of a deletion see that the dialog is gone.
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
};

}  // namespace paigow::shell
