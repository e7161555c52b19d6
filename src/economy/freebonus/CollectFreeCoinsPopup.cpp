/*
 * Lays out the invitation on a popup canvas and connects its two buttons to the behaviour that
 * Build returns. Build leaves the amount empty, and Show reads the current bonus from the title
 * data just before the dialog appears. Both buttons play the same click and end in
 * OnCloseButtonPressed; collecting differs in calling openShop first.
 */
#include "economy/freebonus/CollectFreeCoinsPopup.h"

#include <cstdint>

#include "economy/rateus/RateUsPopup.h"
#include "economy/titledata/PlayFabTitleData.h"
#include "engine/Audio.h"
#include "engine/Context.h"
#include "engine/Node.h"
#include "shell/AudioNames.h"
#include "shell/PopupFrame.h"

namespace paigow::economy {

namespace {

using shell::PopupFrame;

constexpr float CollectCoinsWidth = 900;
constexpr float CollectCoinsHeight = 440;

}  // namespace

// The cast drops any fraction of a chip before formatting, so 100000.9 reads as 100,000.
std::string CollectFreeCoinsPopup::InfoText(double chips) {
    return "Get your FREE <color=yellow>" +
           RateUsPopup::FormatChips(static_cast<std::int64_t>(chips)) + "</color><sprite=0>";
}

CollectFreeCoinsPopup& CollectFreeCoinsPopup::Build(engine::Node& popupCanvas) {
    const PopupFrame frame =
        PopupFrame::Build(popupCanvas, NodeName, CollectCoinsWidth, CollectCoinsHeight,
                          "CollectFreeCoinsTitle", "FREE BONUS");
    engine::Node& content = frame.content;
    auto& popup = frame.dialog.AddBehaviour<CollectFreeCoinsPopup>();
    popup.contentHolder = &content;
    popup.fader = &frame.fader;
    PopupFrame::AddNode(content, "CollectFreeCoinsIcon", 0, 70, 110, 110).SetImage("chip_icon");
    popup.infoText =
        &PopupFrame::AddNode(content, InfoTextName, 0, -40, CollectCoinsWidth - 160, 80);
    popup.infoText->SetText("");
    // This handler and the one below hold popup by reference, so the buttons must not outlive the
    // behaviour.
    PopupFrame::AddCloseButton(content, CloseButtonName, CollectCoinsWidth / 2 - 60,
                               CollectCoinsHeight / 2 - 60, 80)
        .OnClick()
        .Subscribe([&popup] { popup.CloseButtonPressed(); });
    PopupFrame::AddButton(content, CollectButtonName, 0, -CollectCoinsHeight / 2 + 70, 260, 84,
                          "COLLECT")
        .OnClick()
        .Subscribe([&popup] { popup.CollectPressed(); });
    return popup;
}

void CollectFreeCoinsPopup::Show() {
    if (infoText != nullptr)
        infoText->SetText(InfoText(context().Service<PlayFabTitleData>().TwoHourBonus()));
    InternalShow();
}

void CollectFreeCoinsPopup::CollectPressed() {
    context().GetAudio().Play(shell::AudioNames::SND_BUTTON1, shell::AudioNames::SfxCategory,
                              false);
    // Calling an empty std::function throws, hence the test. The shop is opened before the close
    // is requested, so openShop must cope with this dialog still being up.
    if (openShop) openShop();
    OnCloseButtonPressed();
}

void CollectFreeCoinsPopup::CloseButtonPressed() {
    context().GetAudio().Play(shell::AudioNames::SND_BUTTON1, shell::AudioNames::SfxCategory,
                              false);
    OnCloseButtonPressed();
}

}  // namespace paigow::economy
