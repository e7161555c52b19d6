/*
 * Asks twice before deleting the account, then waits for the deletion to end. The first Yes moves
 * iteration from 0 to 1 and, after a pause, brings up the second question; the second Yes starts
 * AccountDeletion and shows a turning loader. No, the back key and the close press share one path,
 * and the popup's own endings run through Close, which resets the state for the next Show. While
 * deleting is set, the buttons and the back key do nothing.
 */
#include "shell/accounts/DeleteAccountPopup.h"

#include <memory>
#include <string>

#include "engine/Audio.h"
#include "engine/Context.h"
#include "engine/Node.h"
#include "save/AccountDeletion.h"
#include "shell/AudioNames.h"
#include "shell/PopupFrame.h"

namespace paigow::shell {

namespace {

constexpr float DeleteAccountWidth = 1000;
constexpr float DeleteAccountHeight = 520;
constexpr float DeleteAccountButtonWidth = 300;
constexpr float DeleteAccountButtonHeight = 110;

}  // namespace

DeleteAccountPopup& DeleteAccountPopup::Build(engine::Node& popupCanvas) {
    const PopupFrame frame =
        PopupFrame::Build(popupCanvas, NodeName, DeleteAccountWidth, DeleteAccountHeight,
                          "DeleteAccountTitle", "DELETE ACCOUNT");
    auto& popup = frame.dialog.AddBehaviour<DeleteAccountPopup>();
    popup.contentHolder = &frame.content;
    popup.fader = &frame.fader;
    popup.text =
        &PopupFrame::AddNode(frame.content, TextName, 0, 40, DeleteAccountWidth - 120, 200);
    popup.text->SetText("");
    popup.buttonYes =
        &PopupFrame::AddButton(frame.content, YesButtonName, -200, -DeleteAccountHeight / 2 + 110,
                               DeleteAccountButtonWidth, DeleteAccountButtonHeight, "YES");
    popup.buttonYes->OnClick().Subscribe([&popup] { popup.OnYesButtonPressed(); });
    popup.buttonNo =
        &PopupFrame::AddButton(frame.content, NoButtonName, 200, -DeleteAccountHeight / 2 + 110,
                               DeleteAccountButtonWidth, DeleteAccountButtonHeight, "NO");
    popup.buttonNo->OnClick().Subscribe([&popup] { popup.OnNoButtonPressed(); });
    // The loader takes the gap between the buttons: Yes spans -350 to -50, No 50 to 350, and the
    // loader -50 to 50 at the same height.
    popup.loader = &PopupFrame::AddNode(frame.content, LoaderName, 0,
                                        -DeleteAccountHeight / 2 + 110, 100, 100);
    popup.loader->SetImage("chip_icon");
    popup.loader->SetActive(false);
    return popup;
}

void DeleteAccountPopup::Show() {
    iteration = 0;
    text->SetText(std::string(FirstQuestion));
    SetButtonsShown(true);
    loader->SetActive(false);
    shared<DeleteAccountPopup>().IsOpen = true;
    InternalShow();
}

void DeleteAccountPopup::OnYesButtonPressed() {
    if (deleting) return;
    PlayClick();
    // The buttons vanish during the pause, so a quick double tap on Yes cannot answer the second
    // question before it can be read.
    if (iteration == 0) {
        iteration = 1;
        text->SetText("");
        SetButtonsShown(false);
        confirmation = StartSequence(ShowConfirmation());
        return;
    }
    // Nothing to press while the deletion runs: a second Yes would start a
    // second chain.
    SetButtonsShown(false);
    loader->SetActive(true);
    // Start's result tells whether a deletion is under way; if not, the popup closes at once. The
    // outcome itself is not looked at, so success and failure both just close the popup.
    deleting = context().Service<save::AccountDeletion>().Start(
        [this, alive = std::weak_ptr<int>(lifetime)](save::AccountDeletion::Outcome) {
            // The answer may arrive after the popup is gone, so this must come before any member
            // is touched.
            if (alive.expired()) return;
            deleting = false;
            Close();
        });
    if (!deleting) Close();
}

engine::Sequence DeleteAccountPopup::ShowConfirmation() {
    co_await engine::SecondsRealtime{ConfirmationDelay};
    // The sequence is about to end by itself; with the handle cleared, a later Close does not try
    // to stop it.
    confirmation = {};
    text->SetText(std::string(Confirmation));
    SetButtonsShown(true);
}

void DeleteAccountPopup::OnNoButtonPressed() {
    if (deleting) return;
    PlayClick();
    Close();
}

void DeleteAccountPopup::BackButtonTrigger() {
    OnNoButtonPressed();
}

// The base version would hide the popup without resetting iteration or the shared IsOpen flag, so
// the press is sent through Close instead.
void DeleteAccountPopup::OnCloseButtonPressed() {
    OnNoButtonPressed();
}

void DeleteAccountPopup::Close() {
    // During the pause the back key still works. A sequence left running would then put the second
    // question and the buttons back on a popup already closed.
    if (confirmation) StopSequence(confirmation);
    confirmation = {};
    iteration = 0;
    loader->SetActive(false);
    shared<DeleteAccountPopup>().IsOpen = false;
    Hide();
}

void DeleteAccountPopup::Update() {
    // The base has to run first and on every frame, as it is what reads the back key.
    StandardPopup::Update();
    if (!loader->ActiveSelf()) return;
    engine::Vector3 rotation = loader->LocalRotation();
    // A fixed step for each frame, so the turning speed follows the frame rate.
    rotation.z += LoaderDegreesPerFrame;
    loader->SetLocalRotation(rotation);
}

void DeleteAccountPopup::SetButtonsShown(bool shown) {
    buttonYes->SetActive(shown);
    buttonNo->SetActive(shown);
}

void DeleteAccountPopup::PlayClick() {
    context().GetAudio().Play(AudioNames::SND_BUTTON1, AudioNames::SfxCategory, false);
}

}  // namespace paigow::shell
