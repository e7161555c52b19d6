/*
 * Presents a waiting gift and settles it in one of two ways. Show displays the amount and raises
 * OnOpened; the claim button then collects the gift through PendingLiveOpsGift and passes the
 * result to the got-coins dialog, while the close button forfeits it. Both handlers ignore presses
 * when the dialog is not shown or its blocker is set, so a gift is settled by the first press that
 * counts.
 */
#include "economy/liveops/CoinGiftPopup.h"

#include <optional>

#include "economy/IGotCoinsPopup.h"
#include "economy/liveops/PendingLiveOpsGift.h"
#include "economy/rateus/RateUsPopup.h"
#include "engine/Audio.h"
#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "shell/AudioNames.h"
#include "shell/HapticFeedbackController.h"
#include "shell/PopupFrame.h"

namespace paigow::economy {

namespace {

using shell::PopupFrame;

constexpr float CoinGiftWidth = 900;
constexpr float CoinGiftHeight = 500;

}  // namespace

CoinGiftPopup& CoinGiftPopup::Build(engine::Node& popupCanvas) {
    const PopupFrame frame = PopupFrame::Build(popupCanvas, NodeName, CoinGiftWidth, CoinGiftHeight,
                                               "CoinGiftTitle", "A GIFT FOR YOU");
    engine::Node& content = frame.content;
    auto& popup = frame.dialog.AddBehaviour<CoinGiftPopup>();
    popup.contentHolder = &content;
    popup.fader = &frame.fader;
    PopupFrame::AddNode(content, "CoinGiftLine", 0, 120, CoinGiftWidth - 160, 50)
        .SetText("The casino sends you free chips:");
    PopupFrame::AddNode(content, "CoinGiftIcon", 0, 35, 110, 110).SetImage("chip_icon");
    popup.coinsText = &PopupFrame::AddNode(content, CoinsTextName, 0, -60, CoinGiftWidth - 160, 80);
    popup.coinsText->SetText("");
    PopupFrame::AddCloseButton(content, CloseButtonName, CoinGiftWidth / 2 - 60,
                               CoinGiftHeight / 2 - 60, 80)
        .OnClick()
        .Subscribe([&popup] { popup.OnCloseButtonPressed(); });
    PopupFrame::AddButton(content, ClaimButtonName, 0, -CoinGiftHeight / 2 + 75, 280, 90, "CLAIM")
        .OnClick()
        .Subscribe([&popup] { popup.OnClaimButtonPressed(); });
    return popup;
}

std::string CoinGiftPopup::CoinsText(std::int64_t coins) {
    return "<color=yellow><b>" + RateUsPopup::FormatChips(coins) + "</b></color><sprite=0>";
}

void CoinGiftPopup::Show(std::int64_t coins) {
    context().GetLog().Info(std::string(ShowLog) + std::to_string(coins));
    // The request is logged even when the dialog is already open, but the amount on screen stays
    // as it was and OnOpened is not raised again.
    if (IsShown()) return;
    context().GetAudio().Play(shell::AudioNames::SND_GAME_UI_WIN, shell::AudioNames::SfxCategory,
                              false);
    shell::HapticFeedbackController::TriggerFeedback(context(),
                                                     shell::iOSFeedbackType::ImpactMedium);
    coinAmount = static_cast<double>(coins);
    if (coinsText != nullptr) coinsText->SetText(CoinsText(coins));
    InternalShow();
    // Raised last, so listeners find the dialog with its text set and its showing already begun.
    shared<CoinGiftPopup>().OnOpened.Raise();
}

void CoinGiftPopup::OnClaimButtonPressed() {
    // A second press while the dialog closes finds nothing waiting.
    if (!IsShown() || blocker) return;
    auto& audio = context().GetAudio();
    audio.Play(shell::AudioNames::SND_BUTTON1, shell::AudioNames::SfxCategory, false);
    // The amount confirmed below is the one Claim returns, not the one Show was given. An empty
    // result means nothing was claimed: the dialog then closes without the coin sound or a
    // confirmation.
    const std::optional<std::int64_t> claimed = PendingLiveOpsGift(context()).Claim();
    if (claimed) {
        audio.Play(shell::AudioNames::SND_ADD_COINS, shell::AudioNames::SfxCategory, false);
        // The confirmation is optional: with no such dialog in the context, the claim still stands
        // and this popup closes as usual.
        if (auto* gotCoins = context().Find<IGotCoinsPopup>())
            gotCoins->Show(static_cast<double>(*claimed));
    }
    // Hide is called directly because this class's OnCloseButtonPressed would go on to forfeit the
    // gift.
    Hide();
}

void CoinGiftPopup::OnCloseButtonPressed() {
    // The same guard as for claiming keeps a late close press from reaching Forfeit while the
    // dialog is on its way out after a claim.
    if (!IsShown() || blocker) return;
    PendingLiveOpsGift(context()).Forfeit();
    // The qualified name calls the base class's closing; without it the method would call itself.
    StandardPopup::OnCloseButtonPressed();
}

}  // namespace paigow::economy
