/*
 * Builds the dialog with one text for each table type and shows the one that fits the selected
 * table. Build also offers the dialog to the context as the interface the table uses, and the
 * destructor withdraws it. Asking for more chips closes the dialog first and then calls the
 * class-wide OpenShop, if one is set.
 */
#include "economy/freebonus/NotEnoughCreditsPopup.h"

#include <string>

#include "economy/FirebaseEventCreator.h"
#include "engine/Audio.h"
#include "engine/Context.h"
#include "engine/Node.h"
#include "rules/PaiGowPlayMode.h"
#include "save/GlobalsAccessor.h"
#include "shell/AudioNames.h"
#include "shell/HapticFeedbackController.h"
#include "shell/PopupFrame.h"

namespace paigow::economy {

namespace {

using shell::PopupFrame;

constexpr float NotEnoughWidth = 1000;
constexpr float NotEnoughHeight = 460;
constexpr float NotEnoughTextWidth = NotEnoughWidth - 160;

// Both texts are placed at the same spot with the same size, so they would overlap if Show did not
// switch one of them off.
engine::Node& AddText(engine::Node& content, std::string_view name, std::string_view text) {
    engine::Node& node = PopupFrame::AddNode(content, name, 0, 20, NotEnoughTextWidth, 160);
    node.SetText(std::string(text));
    return node;
}

}  // namespace

NotEnoughCreditsPopup& NotEnoughCreditsPopup::Build(engine::Node& popupCanvas) {
    const PopupFrame frame =
        PopupFrame::Build(popupCanvas, NodeName, NotEnoughWidth, NotEnoughHeight,
                          "NotEnoughCreditsTitle", "NOT ENOUGH CHIPS");
    engine::Node& content = frame.content;
    auto& popup = frame.dialog.AddBehaviour<NotEnoughCreditsPopup>();
    popup.contentHolder = &content;
    popup.fader = &frame.fader;
    popup.textClassic = &AddText(content, TextClassicName, ClassicText);
    popup.textFaceUp = &AddText(content, TextFaceUpName, FaceUpText);
    PopupFrame::AddCloseButton(content, CloseButtonName, NotEnoughWidth / 2 - 60,
                               NotEnoughHeight / 2 - 60, 80)
        .OnClick()
        .Subscribe([&popup] { popup.CloseButtonPressed(); });
    PopupFrame::AddButton(content, GetMoreCoinsButtonName, 0, -NotEnoughHeight / 2 + 70, 360, 84,
                          "GET MORE CHIPS")
        .OnClick()
        .Subscribe([&popup] { popup.GetMoreCoinsButtonPressed(); });

    // A dialog provided before the screen was made (a test's) keeps serving.
    engine::Context& context = popupCanvas.GetContext();
    if (context.Find<INotEnoughCreditsPopup>() == nullptr)
        context.ProvideReference<INotEnoughCreditsPopup>(popup);
    return popup;
}

NotEnoughCreditsPopup::~NotEnoughCreditsPopup() {
    // Gone with its screen: the table must not reach a dialog that is no more.
    engine::Context& run = context();
    // The comparison with this matters when another dialog was provided first: that one is not
    // ours to remove and stays in place.
    if (run.Find<INotEnoughCreditsPopup>() == this) run.Remove<INotEnoughCreditsPopup>();
}

void NotEnoughCreditsPopup::Show() {
    // There is no test for a dialog already open, so each call plays the sound, gives the feedback
    // and logs the event again.
    context().GetAudio().Play(shell::AudioNames::SND_NO_COINS, shell::AudioNames::SfxCategory,
                              false);
    shell::HapticFeedbackController::TriggerFeedback(context(), shell::iOSFeedbackType::Warning);
    InternalShow();
    context().Service<FirebaseEventCreator>().LogEvent(
        FirebaseEventCreator::NotEnoughChipsPopupShownEvent);
    // There is no default case: a new play mode needs its own, or the texts keep the state they
    // had before. Both text nodes must be set by now, as Build does.
    switch (context().Service<save::GlobalsAccessor>().SelectedTable()) {
        case rules::PaiGowPlayMode::Regular:
            textClassic->SetActive(true);
            textFaceUp->SetActive(false);
            break;
        case rules::PaiGowPlayMode::FaceUp:
            textClassic->SetActive(false);
            textFaceUp->SetActive(true);
            break;
    }
}

void NotEnoughCreditsPopup::GetMoreCoinsButtonPressed() {
    // A press that arrives while the dialog is not shown is dropped, so it cannot open the shop.
    if (!IsShown()) return;
    OnCloseButtonPressed();
    if (const auto& openShop = shared<NotEnoughCreditsPopup>().OpenShop) openShop();
}

}  // namespace paigow::economy
