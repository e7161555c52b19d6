/*
 * Shows the player a short message about a problem with the save. Tell maps the problem to a text,
 * and Show writes it and opens the popup; the OK button closes it. After a damaged save the popup
 * also waits for cloud data and then opens again with a second text.
 */
#include "shell/SaveNoticePopup.h"

#include <string>

#include "engine/Context.h"
#include "engine/Node.h"
#include "save/PlayFabDataSync.h"
#include "shell/PopupFrame.h"

namespace paigow::shell {

namespace {

constexpr float SaveNoticeWidth = 1100;
constexpr float SaveNoticeHeight = 420;

}  // namespace

SaveNoticePopup& SaveNoticePopup::Build(engine::Node& popupCanvas) {
    const PopupFrame frame = PopupFrame::Build(popupCanvas, NodeName, SaveNoticeWidth,
                                               SaveNoticeHeight, "SaveNoticeTitle", "YOUR SAVE");
    engine::Node& message =
        PopupFrame::AddNode(frame.content, TextName, 0, 10, SaveNoticeWidth - 120, 160);
    message.SetText("");
    engine::Node& ok = PopupFrame::AddButton(frame.content, OkButtonName, 0,
                                             -SaveNoticeHeight / 2 + 65, 220, 80, "OK");

    auto& popup = frame.dialog.AddBehaviour<SaveNoticePopup>();
    popup.contentHolder = &frame.content;
    popup.fader = &frame.fader;
    popup.text = &message;
    ok.OnClick().Subscribe([&popup] { popup.OnCloseButtonPressed(); });
    return popup;
}

void SaveNoticePopup::Tell(SaveProblem problem) {
    switch (problem) {
        case SaveProblem::None:
            return;
        case SaveProblem::ReadOnly:
            Show(ReadOnlyText);
            return;
        case SaveProblem::Damaged:
            // Pressing OK does not end the wait set up below, so the second notice comes up even
            // after the first was closed.
            Show(DamagedText);
            // The fresh store holds no upload of this account, so the first
            // download after the login writes the cloud save over it.
            restored = engine::ScopedSubscription(
                node().GetContext().Service<save::PlayFabDataSync>().OnLoadedDataFromCloud, [this] {
                    // Ends the wait at the first download; otherwise each later one would bring
                    // the notice up again.
                    restored.Reset();
                    Show(RestoredText);
                });
            return;
    }
}

// If the notice is still open, the text is swapped in place and the opening animation plays again.
void SaveNoticePopup::Show(std::string_view message) {
    if (text != nullptr) text->SetText(std::string(message));
    InternalShow();
}

}  // namespace paigow::shell
