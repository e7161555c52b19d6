/*
 * Builds the tracking explanation and handles the player's answer to it. Both buttons end in
 * OnCloseButtonPressed, which notes the request in the store, closes the dialog and, for a player
 * within the EU, has the handler bring up the consent dialog. PrivacyHandler looks for that stored
 * note before it shows this dialog again.
 */
#include "shell/privacy/AppTrackingPopup.h"

#include <string>

#include "engine/Context.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "save/GlobalsAccessor.h"
#include "save/PlayerPrefKeysNotSync.h"
#include "shell/PopupFrame.h"
#include "shell/privacy/PrivacyHandler.h"

namespace paigow::shell {

namespace {

constexpr float TrackingWidth = 1000;
constexpr float TrackingHeight = 420;
constexpr float CloseSize = 72;

}  // namespace

AppTrackingPopup& AppTrackingPopup::Build(engine::Node& popupCanvas, PrivacyHandler& handler) {
    const PopupFrame frame = PopupFrame::Build(popupCanvas, NodeName, TrackingWidth, TrackingHeight,
                                               "AppTrackingTitle", "PERSONALIZED ADS");
    PopupFrame::AddNode(frame.content, TextName, 0, 20, TrackingWidth - 160, 160)
        .SetText(std::string(ExplanationText));
    engine::Node& next = PopupFrame::AddButton(frame.content, NextButtonName, 0,
                                               -TrackingHeight / 2 + 65, 240, 84, "NEXT");
    // The centre lies one button size in from the corner: x = 500 - 72 = 428 and y = 210 - 72 =
    // 138.
    engine::Node& close =
        PopupFrame::AddCloseButton(frame.content, CloseButtonName, TrackingWidth / 2 - CloseSize,
                                   TrackingHeight / 2 - CloseSize, CloseSize);

    auto& popup = frame.dialog.AddBehaviour<AppTrackingPopup>();
    popup.contentHolder = &frame.content;
    popup.fader = &frame.fader;
    popup.handler = &handler;
    next.OnClick().Subscribe([&popup] { popup.NextButtonPressed(); });
    close.OnClick().Subscribe([&popup] { popup.OnCloseButtonPressed(); });
    return popup;
}

void AppTrackingPopup::Show() {
    InternalShow();
}

void AppTrackingPopup::NextButtonPressed() {
    OnCloseButtonPressed();
}

void AppTrackingPopup::OnCloseButtonPressed() {
    // A press while blocker is set is dropped whole: nothing is stored and no consent dialog is
    // queued.
    if (blocker) return;
    RequestPermission();
    StandardPopup::OnCloseButtonPressed();
    if (context().Service<save::GlobalsAccessor>().UserWithinEU())
        handler->ShowGDPRPopup(false, true);
}

void AppTrackingPopup::RequestPermission() {
    context().GetLog().Info(RequestPermissionLog);
    // The handler tests only that the key exists, so storing 0 here would also count as answered.
    context().Store().SetInt(save::PlayerPrefKeysNotSync::AppTrackingRequestedKey, 1);
}

}  // namespace paigow::shell
