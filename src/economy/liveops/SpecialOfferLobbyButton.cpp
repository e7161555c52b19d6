/*
 * Builds the lobby's offer button and keeps it in step with the offer the player holds. Showing is
 * decided in CheckState, reached from Start and again on each toggle the dialog raises, while
 * Update counts down and hides the button when time runs out. Offer data is read afresh through
 * the context each time and not kept here, so a press opens the dialog on the offer held at that
 * moment.
 */
#include "economy/liveops/SpecialOfferLobbyButton.h"

#include <algorithm>

#include "economy/liveops/LiveOpsPackData.h"
#include "economy/liveops/SpecialOfferPopup.h"
#include "engine/Audio.h"
#include "engine/Context.h"
#include "engine/Node.h"
#include "save/KelTime.h"
#include "shell/AudioNames.h"
#include "shell/PopupFrame.h"

namespace paigow::economy {

namespace {
constexpr float OfferButtonWidth = 300;
constexpr float OfferButtonHeight = 150;
}  // namespace

SpecialOfferLobbyButton& SpecialOfferLobbyButton::Build(engine::Node& parent, float x, float y,
                                                        SpecialOfferPopup& offerPopup) {
    using shell::PopupFrame;
    engine::Node& holder =
        PopupFrame::AddNode(parent, HolderName, x, y, OfferButtonWidth, OfferButtonHeight);
    auto& lobbyButton = holder.AddBehaviour<SpecialOfferLobbyButton>();
    lobbyButton.offerPopup = &offerPopup;
    // Taken from the dialog's own default list, so button and dialog show the same coin for the
    // same price band.
    for (std::size_t i = 0; i < lobbyButton.coinSprites.size(); ++i)
        lobbyButton.coinSprites[i] = std::string(SpecialOfferPopup::DefaultCoinIcons[i]);
    engine::Node& button =
        PopupFrame::AddNode(holder, NodeName, 0, 0, OfferButtonWidth, OfferButtonHeight);
    button.SetImage("button_deal");
    button.SetInteractable(true);
    button.OnClick().Subscribe([&lobbyButton] { lobbyButton.OnSpecialOfferButtonPressed(); });
    lobbyButton.button = &button;
    lobbyButton.coinImage = &PopupFrame::AddNode(button, CoinImageName, -95, 0, 90, 90);
    lobbyButton.coinImage->SetImage(lobbyButton.coinSprites[0]);
    PopupFrame::AddNode(button, "SpecialOfferLobbyButtonLabel", 45, 28, 190, 50)
        .SetText("<b>SPECIAL\nOFFER</b>");
    lobbyButton.timerText = &PopupFrame::AddNode(button, TimerTextName, 45, -40, 190, 44);
    lobbyButton.timerText->SetText("");
    // Hidden until CheckState is told there is an offer to show.
    button.SetActive(false);
    return lobbyButton;
}

void SpecialOfferLobbyButton::Awake() {
    toggle = engine::ScopedSubscription(shared<SpecialOfferPopup>().OnToggleSpecialOffer,
                                        [this](bool state) { CheckState(state); });
}

void SpecialOfferLobbyButton::OnDestroy() {
    toggle.Reset();
}

void SpecialOfferLobbyButton::Start() {
    CheckState(LiveOpsPackData(context()).PackIsActive());
}

// The picture index must lie within the four sprites. Visibility is set before Update runs,
// because Update returns early on a hidden button; it also hides the button again if state is true
// but the pack has run out.
void SpecialOfferLobbyButton::CheckState(bool state) {
    const LiveOpsPackData data(context());
    if (coinImage != nullptr)
        coinImage->SetImage(coinSprites[static_cast<std::size_t>(
            LiveOpsPackData::PricePointToIndex(data.PricePoint()))]);
    if (button != nullptr) button->SetActive(state);
    Update();
}

void SpecialOfferLobbyButton::Update() {
    if (button == nullptr || !button->ActiveSelf()) return;
    const LiveOpsPackData data(context());
    if (!data.PackIsActive()) {
        button->SetActive(false);
        return;
    }
    // A full 24 hours would read 00:00:00, so the first second shows 23:59:59.
    if (timerText != nullptr)
        timerText->SetText(save::KelTime::FormatTimeForTimer(
            std::min(data.RemainingSecond(), LiveOpsPackData::durationLiveOpsPack - 1)));
}

void SpecialOfferLobbyButton::OnSpecialOfferButtonPressed() {
    context().GetAudio().Play(shell::AudioNames::SND_BUTTON1, shell::AudioNames::SfxCategory,
                              false);
    if (offerPopup != nullptr) offerPopup->Show(LiveOpsPackData(context()).CurrentLiveOpsPack());
}

}  // namespace paigow::economy
