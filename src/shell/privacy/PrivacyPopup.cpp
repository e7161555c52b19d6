/*
 * Builds the consent dialog and turns its buttons into stored states. Show decides whether later
 * or refuse stands beside allow. Allow and refuse save a choice, run the handler's Init to
 * announce it and then close. Later closes without Init and saves a no only if the player was
 * never asked.
 */
#include "shell/privacy/PrivacyPopup.h"

#include <string>

#include "engine/Node.h"
#include "shell/PopupFrame.h"
#include "shell/privacy/PrivacyHandler.h"

namespace paigow::shell {

namespace {

using State = IPrivacyHandler::UserConsentStates;

constexpr float PrivacyWidth = 1160;
constexpr float PrivacyHeight = 520;
constexpr float PrivacyButtonWidth = 280;
constexpr float PrivacyButtonHeight = 84;
// Buttons centred at -200 and 200, each 280 wide, leave a gap of 120 between them.
constexpr float PrivacyButtonX = 200;

}  // namespace

PrivacyPopup& PrivacyPopup::Build(engine::Node& popupCanvas, PrivacyHandler& handler) {
    const PopupFrame frame = PopupFrame::Build(popupCanvas, NodeName, PrivacyWidth, PrivacyHeight,
                                               "PrivacyTitle", Title);
    PopupFrame::AddNode(frame.content, TextName, 0, 30, PrivacyWidth - 120, 240)
        .SetText(std::string(QuestionText));
    // Measured from the middle of the dialog: -260 + 70 = -190.
    const float buttonY = -PrivacyHeight / 2 + 70;
    engine::Node& allow =
        PopupFrame::AddButton(frame.content, AllowButtonName, PrivacyButtonX, buttonY,
                              PrivacyButtonWidth, PrivacyButtonHeight, "ALLOW");
    // Later and refuse share their place: only one of them is ever shown.
    engine::Node& later =
        PopupFrame::AddButton(frame.content, LaterButtonName, -PrivacyButtonX, buttonY,
                              PrivacyButtonWidth, PrivacyButtonHeight, "LATER");
    engine::Node& refuse =
        PopupFrame::AddButton(frame.content, RefuseButtonName, -PrivacyButtonX, buttonY,
                              PrivacyButtonWidth, PrivacyButtonHeight, "REFUSE");

    auto& popup = frame.dialog.AddBehaviour<PrivacyPopup>();
    popup.contentHolder = &frame.content;
    popup.fader = &frame.fader;
    popup.handler = &handler;
    popup.laterButton = &later;
    popup.refuseButton = &refuse;
    allow.OnClick().Subscribe([&popup] { popup.AllowButtonPressed(); });
    later.OnClick().Subscribe([&popup] { popup.OnCloseButtonPressed(); });
    refuse.OnClick().Subscribe([&popup] { popup.RefuseButtonPressed(); });
    return popup;
}

void PrivacyPopup::Show(bool fromOptions) {
    // Set at each showing, before the dialog appears, because the same dialog serves both the
    // options screen and the first question.
    laterButton->SetActive(!fromOptions);
    refuseButton->SetActive(fromOptions);
    InternalShow();
}

void PrivacyPopup::AllowButtonPressed() {
    if (blocker) return;
    // The save must come before Init, which reads the state back from the store; the other way
    // round, listeners would hear the earlier choice.
    handler->SaveUserConsentState(State::ConsentGivenYes);
    handler->Init();
    // Calls the base version by name, which passes by this class's own override and its rule for
    // an unanswered question.
    StandardPopup::OnCloseButtonPressed();
}

void PrivacyPopup::RefuseButtonPressed() {
    if (blocker) return;
    // A refusal withdraws whatever was chosen before, and ads and analytics
    // hear of it at once.
    handler->SaveUserConsentState(State::ConsentGivenNo);
    handler->Init();
    StandardPopup::OnCloseButtonPressed();
}

void PrivacyPopup::OnCloseButtonPressed() {
    if (blocker) return;
    // Only NotAsked turns into a no: a player who allowed earlier and now backs out of the dialog
    // keeps ConsentGivenYes.
    if (handler->GetSavedUserConsentState() == State::NotAsked)
        handler->SaveUserConsentState(State::ConsentGivenNo);
    StandardPopup::OnCloseButtonPressed();
}

}  // namespace paigow::shell
