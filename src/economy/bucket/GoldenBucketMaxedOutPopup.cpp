/*
 * Runs the sale of the bucket from opening the dialog to crediting the chips. Show opens it,
 * subscribes to the purchase manager and fills in the current values. BuyButtonPressed notes the
 * product, raises the loader and asks the manager to buy; the answer comes back as an event
 * carrying the requester's name, by which the handlers tell this dialog's purchases from others. A
 * successful one is credited, closes the dialog and is then reported. Hide ends the subscriptions,
 * so purchase events reach the dialog only between Show and Hide.
 */
#include "economy/bucket/GoldenBucketMaxedOutPopup.h"

#include <cmath>
#include <cstdint>

#include "economy/IGotCoinsPopup.h"
#include "economy/Orvane.h"
#include "economy/bucket/BucketHandler.h"
#include "economy/bucket/GoldenBucket.h"
#include "economy/bucket/GoldenBucketInfoPopup.h"
#include "economy/purchase/PurchaseManager.h"
#include "economy/rateus/RateUsPopup.h"
#include "engine/Audio.h"
#include "engine/Context.h"
#include "engine/Node.h"
#include "save/GlobalsAccessor.h"
#include "save/IKelNetwork.h"
#include "save/IPlayFabDataSync.h"
#include "shell/AudioNames.h"
#include "shell/PopupFrame.h"

namespace paigow::economy {

namespace {

using shell::PopupFrame;

constexpr float MaxedOutWidth = 900;
constexpr float MaxedOutHeight = 640;

void PlayButtonSound(engine::Context& context) {
    context.GetAudio().Play(shell::AudioNames::SND_BUTTON1, shell::AudioNames::SfxCategory, false);
}

}  // namespace

GoldenBucketMaxedOutPopup& GoldenBucketMaxedOutPopup::Build(engine::Node& popupCanvas) {
    const PopupFrame frame = PopupFrame::Build(popupCanvas, NodeName, MaxedOutWidth, MaxedOutHeight,
                                               HeaderName, HeaderText);
    engine::Node& content = frame.content;
    auto& popup = frame.dialog.AddBehaviour<GoldenBucketMaxedOutPopup>();
    popup.contentHolder = &content;
    popup.fader = &frame.fader;
    // The header is looked up by the name handed to the frame above; Init skips it if the lookup
    // finds nothing.
    popup.headerText = content.FindDescendant(HeaderName);

    PopupFrame::AddCloseButton(content, CloseButtonName, MaxedOutWidth / 2 - 60,
                               MaxedOutHeight / 2 - 60, 80)
        .OnClick()
        .Subscribe([&popup] { popup.OnCloseButtonPressed(); });
    engine::Node& info = PopupFrame::AddButton(content, InfoButtonName, -MaxedOutWidth / 2 + 70,
                                               MaxedOutHeight / 2 - 60, 80, 80, "?");
    info.OnClick().Subscribe([&popup] { popup.InfoButtonPressed(); });

    popup.bucket = &GoldenBucket::Build(content, PictureName, -200, 30, 260);
    popup.maxBadge = &PopupFrame::AddNode(content, MaxBadgeName, -110, 150, 150, 60);
    popup.maxBadge->SetImage("button_deal");
    popup.maxBadge->SetText("<b>FULL</b>");
    popup.maxBadge->SetActive(false);

    PopupFrame::AddNode(content, "GoldenBucketCaption", 170, 130, 400, 50)
        .SetText("Your bucket holds");
    popup.coinAmountText = &PopupFrame::AddNode(content, CoinAmountName, 170, 60, 420, 80);

    popup.buyButton = &PopupFrame::AddButton(content, BuyButtonName, 170, -80, 300, 90, "");
    popup.buyButton->OnClick().Subscribe([&popup] { popup.BuyButtonPressed(); });
    // The button's label is looked up as "GoldenBucketBuyButtonLabel". Without it the button still
    // works, but ActivateButton has nowhere to write the price.
    popup.buyButtonText = popup.buyButton->FindDescendant(std::string(BuyButtonName) + "Label");

    // Spans the whole 900 by 640 dialog and is interactable, so that it takes the taps meant for
    // the buttons under it while a purchase is pending.
    popup.loader = &PopupFrame::AddNode(content, LoaderName, 0, 0, MaxedOutWidth, MaxedOutHeight);
    popup.loader->SetImage("shade");
    popup.loader->SetText("<b>Please wait...</b>");
    popup.loader->SetInteractable(true);
    popup.loader->SetActive(false);

    popup.shared<GoldenBucketMaxedOutPopup>().instance = frame.dialog.Ref();
    return popup;
}

GoldenBucketMaxedOutPopup* GoldenBucketMaxedOutPopup::Shared::Instance() const {
    engine::Node* node = instance.Get();
    return node != nullptr ? node->GetBehaviour<GoldenBucketMaxedOutPopup>() : nullptr;
}

void GoldenBucketMaxedOutPopup::Show(engine::Context& context) {
    GoldenBucketMaxedOutPopup* popup = context.Shared<GoldenBucketMaxedOutPopup>().Instance();
    if (popup == nullptr) return;
    popup->InternalShow();
    // Init reads the store's state itself, so a store that was ready before the dialog opened
    // needs no event; one that becomes ready later reaches OnInitialised through these listeners.
    popup->ListenToPurchases();
    popup->Init();
}

std::string GoldenBucketMaxedOutPopup::FormatCoins(double coins) {
    // Rounds down before formatting, so 12345.9 shows as 12,345 and the text does not promise a
    // chip the bucket has not fully gathered.
    return RateUsPopup::FormatChips(static_cast<std::int64_t>(std::floor(coins))) + "<sprite=0>";
}

void GoldenBucketMaxedOutPopup::ListenToPurchases() {
    // Showing the dialog while it is already open would otherwise subscribe it twice, and each
    // purchase event would be handled twice.
    purchaseListeners.Clear();
    PurchaseManager& manager = Orvane(context()).purchase();
    purchaseListeners.Add(manager.OnInitialisedEvent, [this] { OnInitialised(); });
    purchaseListeners.Add(manager.OnInitialisedFailedEvent,
                          [this](const PurchaseFailedEvent& e) { OnInitialisedFailed(e); });
    purchaseListeners.Add(manager.OnProductPurchasedEvent,
                          [this](const PurchaseEvent& e) { OnProductPurchased(e); });
    purchaseListeners.Add(manager.OnPurchaseDeferredEvent,
                          [this](const PurchaseEvent& e) { OnPurchaseDeferred(e); });
    purchaseListeners.Add(manager.OnProductPurchasedFailedEvent,
                          [this](const PurchaseFailedEvent& e) { OnProductPurchasedFailed(e); });
}

bool GoldenBucketMaxedOutPopup::StoreReady() const {
    // Both conditions must hold: the purchase manager has finished starting up, and the device is
    // not known to be offline.
    if (!Orvane(context()).purchase().isReady) return false;
    const auto* network = context().Find<save::IKelNetwork>();
    // Without a watcher there is nothing that says the device is offline.
    return network == nullptr || network->InternetReachable();
}

void GoldenBucketMaxedOutPopup::Init() {
    // Reads everything afresh from the handler, since the bucket may have filled or been emptied
    // since the dialog was last shown.
    auto& handler = context().Service<BucketHandler>();
    if (coinAmountText != nullptr) coinAmountText->SetText(FormatCoins(handler.BucketCoinValue()));
    if (headerText != nullptr) headerText->SetText(std::string(HeaderText));
    if (bucket != nullptr) bucket->Init();
    if (maxBadge != nullptr) maxBadge->SetActive(handler.BucketMaxedOut());
    ActivateButton(StoreReady());
}

// Sets the button's look and its price together. The price is blank while the button is inactive,
// and also when the manager does not know the product, in which case the button stays active
// without a price.
void GoldenBucketMaxedOutPopup::ActivateButton(bool active) {
    if (buyButton != nullptr) {
        buyButton->SetInteractable(active);
        buyButton->SetAlpha(active ? 1.0f : DisabledAlpha);
    }
    if (buyButtonText == nullptr) return;
    std::string price;
    if (active) {
        // StoreID follows the player's segment, so the product is looked up on each call and not
        // kept from Build.
        const auto product =
            Orvane(context()).purchase().FindProduct(context().Service<BucketHandler>().StoreID());
        if (product) price = product->price;
    }
    buyButtonText->SetText(price);
}

void GoldenBucketMaxedOutPopup::InfoButtonPressed() {
    PlayButtonSound(context());
    GoldenBucketInfoPopup::Show(context());
}

void GoldenBucketMaxedOutPopup::BuyButtonPressed() {
    // Covers calls that do not come from a tap, so that a disabled button starts no purchase.
    if (buyButton != nullptr && !buyButton->Interactable()) return;
    PlayButtonSound(context());
    if (loader != nullptr) loader->SetActive(true);
    // Set before BuyProduct, as is the loader, so that an answer raised during the call already
    // finds the product to match and the loader to take down. Keeping the ID also means the answer
    // is compared with what was asked for, even if the segment, and with it StoreID, changes
    // meanwhile.
    pendingProduct = context().Service<BucketHandler>().StoreID();
    Orvane(context()).purchase().BuyProduct(pendingProduct, std::string(Requester));
}

void GoldenBucketMaxedOutPopup::Hide() {
    purchaseListeners.Clear();
    if (loader != nullptr) loader->SetActive(false);
    // Find allows for a context without a handler. Disarming here stops later payouts from opening
    // the dialog until it is armed again.
    if (auto* handler = context().Find<BucketHandler>()) handler->RemoveListenerMaxedOutPopup();
    StandardPopup::Hide();
}

void GoldenBucketMaxedOutPopup::OnInitialised() {
    // Asks StoreReady again and does not just pass true, because the store may have started while
    // the device is offline.
    ActivateButton(StoreReady());
}

// Nothing changes here: Init has already disabled the button if the store was not ready.
void GoldenBucketMaxedOutPopup::OnInitialisedFailed(const PurchaseFailedEvent&) {}

void GoldenBucketMaxedOutPopup::OnProductPurchased(const PurchaseEvent& purchase) {
    // Another screen's purchase, or a product that is no bucket, is not ours
    // to pay: crediting it here would empty the bucket for a pack.
    if (purchase.requester != Requester || purchase.product.id != pendingProduct) return;
    // Cleared before crediting, so a repeat of the same event no longer matches and is not
    // credited a second time.
    pendingProduct.clear();
    if (loader != nullptr) loader->SetActive(false);
    PurchaseManager& manager = Orvane(context()).purchase();
    // Paying a bucket product also empties the bucket.
    const auto chips = manager.CreditPurchase(purchase);
    // Without credited chips the dialog stays open with its loader down, and no reward is reported
    // or shown.
    if (!chips) return;
    Hide();
    auto& handler = context().Service<BucketHandler>();
    // Has to follow CreditPurchase, since it reports a purchase whose chips have already been
    // paid.
    handler.RewardBucketPurchase(purchase);
    context().GetAudio().Play(shell::AudioNames::SND_ADD_COINS, shell::AudioNames::SfxCategory,
                              false);
    if (auto* gotCoins = context().Find<IGotCoinsPopup>()) gotCoins->Show(*chips);
    auto& globals = context().Service<save::GlobalsAccessor>();
    // The flag is written on the first purchase only. It comes before the upload so that it is
    // already set when the upload starts.
    if (!globals.FirstPurchaseDone()) globals.SetFirstPurchaseDone(true);
    if (auto* sync = context().Find<save::IPlayFabDataSync>()) sync->UploadPlayerPrefKeys();
}

// A deferred purchase has no outcome yet, so nothing is credited and the bucket keeps its chips;
// only the wait ends, giving the player the dialog back.
void GoldenBucketMaxedOutPopup::OnPurchaseDeferred(const PurchaseEvent& purchase) {
    if (purchase.requester != Requester) return;
    pendingProduct.clear();
    if (loader != nullptr) loader->SetActive(false);
}

// Failures from other requesters are ignored, so they cannot take down the loader of a purchase
// this dialog is still waiting for.
void GoldenBucketMaxedOutPopup::OnProductPurchasedFailed(const PurchaseFailedEvent& failure) {
    if (failure.requester != Requester) return;
    pendingProduct.clear();
    if (loader != nullptr) loader->SetActive(false);
}

}  // namespace paigow::economy
