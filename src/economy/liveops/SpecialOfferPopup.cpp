/*
 * Shows one special offer, sells it through the purchase manager and credits its chips. Show
 * parses the offer text into pack, and from then on the texts, the price and the credit come from
 * that copy, while the time left and the right to buy are checked against the offer the player
 * holds now. A press on buy sets inFlight, which hides the button, shows the spinner and blocks
 * closing until the manager answers. The manager's events are heard just between OnEnable and
 * OnDisable. Opening and a credited purchase raise the shared toggle, which the lobby button
 * follows.
 */
#include "economy/liveops/SpecialOfferPopup.h"

#include <algorithm>
#include <cstdint>

#include "economy/IGotCoinsPopup.h"
#include "economy/Orvane.h"
#include "economy/liveops/LiveOpsPackData.h"
#include "economy/purchase/PurchaseEvent.h"
#include "economy/purchase/PurchaseFailedEvent.h"
#include "economy/purchase/PurchaseManager.h"
#include "economy/rateus/RateUsPopup.h"
#include "economy/shop/Loader.h"
#include "engine/Audio.h"
#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "save/GlobalsAccessor.h"
#include "save/InvariantText.h"
#include "save/KelNetwork.h"
#include "save/KelTime.h"
#include "shell/AudioNames.h"
#include "shell/HapticFeedbackController.h"
#include "shell/PopupFrame.h"

namespace paigow::economy {

namespace {

using shell::PopupFrame;

constexpr float OfferWidth = 1200;
constexpr float OfferHeight = 700;

// The cast drops any fraction, so 1250.9 is formatted as 1250 chips; the amount must fit 64 bits.
std::string OfferChips(double amount) {
    return RateUsPopup::FormatChips(static_cast<std::int64_t>(amount));
}

}  // namespace

SpecialOfferPopup& SpecialOfferPopup::Build(engine::Node& popupCanvas) {
    const PopupFrame frame = PopupFrame::Build(popupCanvas, NodeName, OfferWidth, OfferHeight,
                                               "SpecialOfferTitle", "SPECIAL OFFER");
    engine::Node& content = frame.content;
    auto& popup = frame.dialog.AddBehaviour<SpecialOfferPopup>();
    popup.contentHolder = &content;
    popup.fader = &frame.fader;
    for (std::size_t i = 0; i < popup.coinIcons.size(); ++i)
        popup.coinIcons[i] = std::string(DefaultCoinIcons[i]);

    PopupFrame::AddNode(content, "SpecialOfferEndsIn", -90, OfferHeight / 2 - 150, 260, 50)
        .SetText("Ends in");
    popup.timerText =
        &PopupFrame::AddNode(content, TimerTextName, 110, OfferHeight / 2 - 150, 220, 50);
    popup.timerText->SetText("");
    popup.coinIcon = &PopupFrame::AddNode(content, CoinIconName, -330, 10, 230, 230);
    popup.coinIcon->SetImage(popup.coinIcons[0]);
    popup.coinsBaseText = &PopupFrame::AddNode(content, BaseCoinsTextName, 170, 110, 600, 60);
    popup.bonusText = &PopupFrame::AddNode(content, BonusTextName, 170, 30, 600, 60);
    popup.coinsNewText = &PopupFrame::AddNode(content, NewCoinsTextName, 170, -60, 600, 80);
    for (engine::Node* text : {popup.coinsBaseText, popup.bonusText, popup.coinsNewText})
        text->SetText("");

    popup.buttonBuy =
        &PopupFrame::AddButton(content, BuyButtonName, 0, -OfferHeight / 2 + 100, 340, 100, "");
    // Found by the name the button's label is expected to carry; were it null, Show would leave
    // the price out.
    popup.buyButtonText = popup.buttonBuy->FindChild(std::string(BuyButtonName) + "Label");
    popup.buttonBuy->OnClick().Subscribe([&popup] { popup.OnBuyButtonPressed(); });
    // Placed exactly where the buy button is: UpdateBuyButton hides that one while a purchase is
    // in flight, and the spinner turns in its stead.
    popup.spinner = &PopupFrame::AddNode(content, SpinnerName, 0, -OfferHeight / 2 + 100, 90, 90);
    popup.spinner->SetImage("chip_icon");
    popup.spinner->AddBehaviour<Loader>();
    popup.spinner->SetActive(false);
    PopupFrame::AddCloseButton(content, CloseButtonName, OfferWidth / 2 - 60, OfferHeight / 2 - 60,
                               80)
        .OnClick()
        .Subscribe([&popup] { popup.OnCloseButtonPressed(); });
    return popup;
}

std::string SpecialOfferPopup::BaseCoinsText(const LiveOpsPack& pack) {
    return "<s>" + OfferChips(pack.BaseCoins()) + "</s><sprite=0>";
}

std::string SpecialOfferPopup::BonusText(const LiveOpsPack& pack) {
    return "+ " + save::InvariantText::FormatDouble(pack.Bonus()) + "% BONUS";
}

std::string SpecialOfferPopup::NewCoinsText(const LiveOpsPack& pack) {
    return "<color=yellow><b>" + OfferChips(pack.RewardCoins()) + "</b></color><sprite=0>";
}

// The subscriptions last only while the dialog is enabled. Deferred and failed purchases share one
// handler, since both just end the wait without a credit.
void SpecialOfferPopup::OnEnable() {
    StandardPopup::OnEnable();
    PurchaseManager& purchases = Orvane(context()).purchase();
    whileVisible.Add(purchases.OnProductPurchasedEvent,
                     [this](const PurchaseEvent& e) { OnProductPurchased(e); });
    whileVisible.Add(purchases.OnPurchaseDeferredEvent,
                     [this](const PurchaseEvent& e) { OnPurchaseEnded(e.requester); });
    whileVisible.Add(purchases.OnProductPurchasedFailedEvent,
                     [this](const PurchaseFailedEvent& e) { OnPurchaseEnded(e.requester); });
    // This handler passes the dialog's own name, so a failed initialisation gets past the
    // requester check and ends the wait.
    whileVisible.Add(purchases.OnInitialisedFailedEvent,
                     [this](const PurchaseFailedEvent&) { OnPurchaseEnded(std::string(RequesterName)); });
}

void SpecialOfferPopup::OnDisable() {
    whileVisible.Clear();
    // A purchase still on its way is the pending check's to credit now.
    inFlight = false;
    SetSpinner(false);
    StandardPopup::OnDisable();
}

void SpecialOfferPopup::Update() {
    StandardPopup::Update();
    UpdateBuyButton();
    UpdateTime();
}

void SpecialOfferPopup::Show(const std::string& shownOffer) {
    engine::Log& log = context().GetLog();
    log.Info(std::string(ShowLog) + shownOffer);
    if (IsShown()) return;
    // Parsed before any field changes, so refused text leaves the dialog closed and the previous
    // pack in place.
    const std::optional<LiveOpsPack> parsed = LiveOpsPack::Parse(shownOffer);
    if (!parsed) {
        log.Warning(std::string(RefusedLog));
        return;
    }
    context().GetAudio().Play(shell::AudioNames::SND_GAME_UI_WIN, shell::AudioNames::SfxCategory,
                              false);
    shell::HapticFeedbackController::TriggerFeedback(context(),
                                                     shell::iOSFeedbackType::ImpactMedium);
    offerString = shownOffer;
    pack = parsed;
    inFlight = false;
    SetSpinner(false);
    if (coinIcon != nullptr)
        coinIcon->SetImage(coinIcons[static_cast<std::size_t>(
            LiveOpsPack::PricePointToIndex(pack->PricePoint()))]);
    shell::HapticFeedbackController::TriggerFeedback(context(), shell::iOSFeedbackType::Success);
    log.Info("PACK = " + LiveOpsPackData(context()).CurrentLiveOpsPack());
    if (coinsBaseText != nullptr) coinsBaseText->SetText(BaseCoinsText(*pack));
    if (bonusText != nullptr) bonusText->SetText(BonusText(*pack));
    if (coinsNewText != nullptr) coinsNewText->SetText(NewCoinsText(*pack));
    if (buyButtonText != nullptr) buyButtonText->SetText("<b>" + PriceText() + "</b>");
    context().Service<save::GlobalsAccessor>().SetHasSeenLiveOpsPack(true);
    // Button and timer are brought up to date before the dialog appears, so it does not open with
    // an earlier offer's state.
    UpdateBuyButton();
    UpdateTime();
    InternalShow();
    shared<SpecialOfferPopup>().OnToggleSpecialOffer.Raise(true);
}

// The store's own price is preferred, but only when the manager is ready and the product is
// available with a price text; otherwise the price string LiveOpsPack gives for the same ID is
// shown.
std::string SpecialOfferPopup::PriceText() const {
    if (!pack) return {};
    PurchaseManager& purchases = Orvane(context()).purchase();
    if (purchases.isReady) {
        const std::optional<PurchaseProduct> product = purchases.FindProduct(pack->PackID());
        if (product && product->availableToPurchase && !product->price.empty())
            return product->price;
    }
    return LiveOpsPack::GetPriceString(pack->PackID());
}

// Comparing the whole text catches an offer replaced while the dialog was open: the shown one then
// counts as over, even though PackIsActive may be true for its successor.
bool SpecialOfferPopup::ShownPackIsActive() const {
    const LiveOpsPackData data(context());
    return pack && data.CurrentLiveOpsPack() == pack->Text() && data.PackIsActive();
}

void SpecialOfferPopup::UpdateBuyButton() {
    if (buttonBuy == nullptr) return;
    const bool online = context().Shared<save::KelNetwork>().InternetReachable;
    // An offer whose 24 hours are over, or that the player holds no longer,
    // is not sold any more.
    buttonBuy->SetActive(online && Orvane(context()).purchase().isReady && !inFlight &&
                         ShownPackIsActive());
}

void SpecialOfferPopup::UpdateTime() {
    if (timerText == nullptr) return;
    // The first moment of a pack reads 24:00:00, which the timer's hours
    // of a day would show as 00:00:00.
    const int remaining = std::min(LiveOpsPackData(context()).RemainingSecond(),
                                   LiveOpsPackData::durationLiveOpsPack - 1);
    // The remaining seconds belong to the offer held now, so a replaced offer reads zero instead
    // of borrowing the new one's time.
    timerText->SetText(save::KelTime::FormatTimeForTimer(ShownPackIsActive() ? remaining : 0));
}

void SpecialOfferPopup::SetSpinner(bool on) {
    if (spinner != nullptr) spinner->SetActive(on);
}

// The offer is checked again here because the button's visibility dates from the last update.
// inFlight is set before BuyProduct, so that an answer raised during that call would clear it and
// not be overwritten afterwards.
void SpecialOfferPopup::OnBuyButtonPressed() {
    context().GetAudio().Play(shell::AudioNames::SND_BUTTON1, shell::AudioNames::SfxCategory,
                              false);
    if (!pack || inFlight || !ShownPackIsActive()) return;
    inFlight = true;
    SetSpinner(true);
    UpdateBuyButton();
    Orvane(context()).purchase().BuyProduct(pack->PackID(), std::string(RequesterName));
}

void SpecialOfferPopup::OnPurchaseEnded(const std::string& requester) {
    if (requester != RequesterName) return;
    inFlight = false;
    SetSpinner(false);
}

// The wait ends first, so that a purchase of another product or a refused credit still leaves a
// usable dialog. The rest follows the credit: without one there is no sound and no coins popup,
// and the offer stays.
void SpecialOfferPopup::OnProductPurchased(const PurchaseEvent& e) {
    if (e.requester != RequesterName) return;
    inFlight = false;
    SetSpinner(false);
    if (!pack || e.product.id != pack->PackID()) return;
    // The chips this dialog showed, in the one credit the manager allows.
    const std::optional<double> chips =
        Orvane(context()).purchase().CreditPurchase(e, pack->RewardCoins());
    if (!chips) return;
    context().GetAudio().Play(shell::AudioNames::SND_ADD_COINS, shell::AudioNames::SfxCategory,
                              false);
    if (IGotCoinsPopup* gotCoins = context().Find<IGotCoinsPopup>()) gotCoins->Show(*chips);
    const LiveOpsPackData data(context());
    // Bought, the offer ends; a newer one the player holds by now goes on.
    if (data.CurrentLiveOpsPack() == pack->Text()) data.EndPack();
    shared<SpecialOfferPopup>().OnToggleSpecialOffer.Raise(false);
    StandardPopup::OnCloseButtonPressed();
}

// Hiding the dialog drops its subscriptions and its inFlight mark, so a close during a purchase
// would miss the answer.
void SpecialOfferPopup::OnCloseButtonPressed() {
    if (inFlight) return;
    StandardPopup::OnCloseButtonPressed();
}

}  // namespace paigow::economy
