/*
 * Builds the chip shop dialog and runs its three sources of chips: packs bought through the
 * purchase manager, a rewarded video and the timed free bonus. Build lays out the nodes and
 * registers the shop for its screen; Show then sets tiles, video button and texts from the current
 * state, and Update refreshes the free bonus and the balance. A press on a pack or the video only
 * starts the request, and the chips are paid later in the matching event handler. inFlight and
 * videoRequested tie those events to this shop's own request, and the close button does nothing
 * while the loader is shown.
 */
#include "economy/shop/ShopPopupNew.h"

#include <cstdint>
#include <cstdio>
#include <optional>

#include "economy/FirebaseEventCreator.h"
#include "economy/IAdManager.h"
#include "economy/IGotCoinsPopup.h"
#include "economy/Orvane.h"
#include "economy/freebonus/FreeBonus.h"
#include "economy/freebonus/NotEnoughCreditsPopup.h"
#include "economy/purchase/PurchaseEvent.h"
#include "economy/purchase/PurchaseFailedEvent.h"
#include "economy/purchase/PurchaseManager.h"
#include "economy/purchase/ShopItems.h"
#include "economy/rateus/RateUsPopup.h"
#include "economy/shop/Loader.h"
#include "economy/shop/ShopModule.h"
#include "economy/titledata/PlayFabTitleData.h"
#include "engine/Audio.h"
#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "save/GlobalsAccessor.h"
#include "save/KelNetwork.h"
#include "shell/AudioNames.h"
#include "shell/CurrencyFormatter.h"
#include "shell/PopupFrame.h"
#include "shell/scenes/LoaderCanvas.h"

namespace paigow::economy {

namespace {

using shell::PopupFrame;

constexpr float ShopWidth = 1700;
constexpr float ShopHeight = 800;
constexpr float TileWidth = 250;
constexpr float TileHeight = 330;
constexpr float TileGap = 18;

// The cast drops any fraction before grouping: 2500.9 becomes "2,500" followed by the sprite tag.
std::string ShopChips(double amount) {
    return RateUsPopup::FormatChips(static_cast<std::int64_t>(amount)) + "<sprite=0>";
}

// Makes a button with an empty caption and hands back its label through the last parameter, so the
// text can be set later. The label is looked up as the button's name plus "Label", and callers
// check it for null before use.
engine::Node& AddLabelled(engine::Node& parent, std::string_view name, float x, float y,
                          float width, float height, engine::Node*& label) {
    engine::Node& button = PopupFrame::AddButton(parent, name, x, y, width, height, "");
    label = button.FindChild(std::string(name) + "Label");
    return button;
}

ShopModule& BuildTile(engine::Node& content, ShopPopupNew& shop, const std::string& productID,
                      float x) {
    const std::string name = ShopPopupNew::ModuleName(productID);
    engine::Node& tile = PopupFrame::AddNode(content, name, x, 40, TileWidth, TileHeight);
    tile.SetImage("frame");
    auto& module = tile.AddBehaviour<ShopModule>();
    module.purchaseID = productID;
    module.shop = &shop;
    PopupFrame::AddNode(tile, name + "Icon", 0, 80, 100, 100).SetImage("chip_icon");
    // A product missing from the catalogue still gets a tile, with 0 chips and an empty price.
    const std::optional<ShopItem> item = ShopItems::GetItemforID(productID);
    module.baseCoinText = &PopupFrame::AddNode(tile, name + "Coins", 0, -10, TileWidth - 20, 50);
    module.baseCoinText->SetText("<b>" + ShopChips(item ? item->chips : 0) + "</b>");
    char price[32] = "";
    // Two decimals in every case: a price of 4.5 reads "$4.50". This is the text shown until
    // SetPriceString finds the product at the purchase manager.
    if (item) std::snprintf(price, sizeof price, "$%.2f", item->price);
    module.button_active =
        &AddLabelled(tile, name + "Buy", 0, -110, TileWidth - 40, 76, module.buyButtonText);
    // Lies exactly over the active button, so the tile looks the same in both states apart from
    // the fading. Activate and Deactivate show one of the two.
    module.button_inactive = &AddLabelled(tile, name + "BuyInactive", 0, -110, TileWidth - 40, 76,
                                          module.buyButtonInactiveText);
    module.button_inactive->SetAlpha(0.4f);
    module.button_inactive->SetInteractable(false);
    if (module.buyButtonText != nullptr)
        module.buyButtonText->SetText("<b>" + std::string(price) + "</b>");
    if (module.buyButtonInactiveText != nullptr)
        module.buyButtonInactiveText->SetText("<b>" + std::string(price) + "</b>");
    // Only the active button gets a click handler; the greyed one is also made non-interactable.
    module.button_active->OnClick().Subscribe([&module] { module.ButtonPressed(); });
    return module;
}

}  // namespace

// The order here is the order of the tiles from left to right. The list is built on the first call
// and shared afterwards, so the returned reference stays valid.
const std::vector<std::string>& ShopPopupNew::ShopProducts() {
    static const std::vector<std::string> products{"pack1", "pack2", "pack3",
                                                   "pack4", "pack5", "pack6"};
    return products;
}

// Also the prefix for the names of the tile's parts: "pack1" gives "ShopModule_pack1", and its buy
// button is "ShopModule_pack1Buy".
std::string ShopPopupNew::ModuleName(std::string_view productID) {
    return "ShopModule_" + std::string(productID);
}

ShopPopupNew& ShopPopupNew::Build(engine::Node& popupCanvas) {
    const PopupFrame frame = PopupFrame::Build(popupCanvas, NodeName, ShopWidth, ShopHeight,
                                               "ShopTitle", "GET MORE CHIPS");
    engine::Node& content = frame.content;
    auto& shop = frame.dialog.AddBehaviour<ShopPopupNew>();
    shop.contentHolder = &content;
    shop.fader = &frame.fader;
    PopupFrame::AddCloseButton(content, CloseButtonName, ShopWidth / 2 - 60, ShopHeight / 2 - 60,
                               80)
        .OnClick()
        .Subscribe([&shop] { shop.CloseButtonPressed(); });

    const auto count = static_cast<float>(ShopProducts().size());
    // Centres the row on x = 0. With six tiles the step is 250 + 18 = 268, so the first sits at -5
    // * 268 / 2 = -670 and the last at 670; the row is 1590 wide inside the 1700 of the dialog. A
    // seventh tile of this size would no longer fit.
    float x = -(count - 1) * (TileWidth + TileGap) / 2;
    for (const std::string& product : ShopProducts()) {
        shop.shopModules.push_back(&BuildTile(content, shop, product, x));
        x += TileWidth + TileGap;
    }

    // Works out to -400 + 110 = -290. The two collect buttons and the cooldown box below share one
    // position, which works because UpdateCollectFreeCoinsButton shows exactly one of them at a
    // time.
    constexpr float RowY = -ShopHeight / 2 + 110;
    shop.CollectCoinsButton =
        &AddLabelled(content, CollectCoinsButtonName, -380, RowY, 420, 110, shop.collectCoinsText);
    shop.CollectCoinsButton->OnClick().Subscribe([&shop] { shop.CollectCoinsButtonPressed(); });
    shop.CollectCoinsAndRateUsButton =
        &AddLabelled(content, CollectCoinsAndRateUsButtonName, -380, RowY, 420, 110,
                     shop.collectCoinsAndRateUsCoinsText);
    shop.CollectCoinsAndRateUsButton->OnClick().Subscribe(
        [&shop] { shop.CollectCoinsAndRateUsButtonPressed(); });
    shop.CollectCoinsCooldown =
        &PopupFrame::AddNode(content, CollectCoinsCooldownName, -380, RowY, 420, 110);
    shop.CollectCoinsCooldown->SetImage("frame");
    shop.collectCoinsCooldownText = &PopupFrame::AddNode(
        *shop.CollectCoinsCooldown, CollectCoinsCooldownTextName, 0, 0, 400, 90);

    shop.WatchVideoButton =
        &AddLabelled(content, WatchVideoButtonName, 380, RowY, 420, 110, shop.watchAdText);
    shop.WatchVideoButton->OnClick().Subscribe([&shop] { shop.WatchVideoButtonPressed(); });
    // Shares its place with the usable video button in the same way; UpdateVideoButton picks which
    // of the two is active.
    shop.WatchVideoInactive = &AddLabelled(content, WatchVideoInactiveName, 380, RowY, 420, 110,
                                           shop.watchAdTextInactive);
    shop.WatchVideoInactive->SetAlpha(0.4f);
    shop.WatchVideoInactive->SetInteractable(false);

    shop.balanceText = &PopupFrame::AddNode(content, BalanceTextName, -ShopWidth / 2 + 230,
                                            ShopHeight / 2 - 60, 380, 56);
    shop.balanceText->SetText("");
    shop.infoNoPurchase = &PopupFrame::AddNode(content, InfoNoPurchaseName, 0, ShopHeight / 2 - 150,
                                               ShopWidth - 200, 50);
    shop.infoNoPurchase->SetText("Every pack is yours for good: chips never expire.");
    shop.activityIndicatorSmall =
        &PopupFrame::AddNode(content, ActivityIndicatorName, 0, 40, 90, 90);
    shop.activityIndicatorSmall->SetImage("chip_icon");
    shop.activityIndicatorSmall->AddBehaviour<Loader>();
    // Hidden until Show finds the purchase manager not ready.
    shop.activityIndicatorSmall->SetActive(false);

    // The not-enough-chips dialog opens whichever shop the screen has, and
    // none once the screen is gone.
    engine::Context& run = popupCanvas.GetContext();
    // A shop built later replaces this entry. OpenShop looks the instance up at the time of the
    // call instead of capturing this shop, so it follows the replacement.
    run.Shared<ShopPopupNew>().instance = &shop;
    run.Shared<NotEnoughCreditsPopup>().OpenShop = [&run] {
        if (ShopPopupNew* open = run.Shared<ShopPopupNew>().instance)
            open->OnLobbyShopButtonPressed();
    };
    return shop;
}

ShopPopupNew::~ShopPopupNew() {
    engine::Context& run = context();
    // Clears the entry only if it is still this shop's; a newer shop may have registered before
    // the old one is destroyed, and must stay reachable.
    if (run.Shared<ShopPopupNew>().instance == this) run.Shared<ShopPopupNew>().instance = nullptr;
}

// Subscriptions fall into two groups. Those in whileVisible end in OnDisable and are made again on
// the next enable; those in videoOutcome survive a disable.
void ShopPopupNew::OnEnable() {
    StandardPopup::OnEnable();
    PurchaseManager& purchases = Orvane(context()).purchase();
    whileVisible.Add(purchases.OnInitialisedEvent, [this] { OnInitialised(); });
    whileVisible.Add(purchases.OnInitialisedFailedEvent,
                     [this](const PurchaseFailedEvent& e) { OnInitialisedFailed(e); });
    whileVisible.Add(purchases.OnProductPurchasedEvent,
                     [this](const PurchaseEvent& e) { OnProductPurchased(e); });
    whileVisible.Add(purchases.OnProductPurchasedFailedEvent,
                     [this](const PurchaseFailedEvent& e) { OnProductPurchasedFailed(e); });
    whileVisible.Add(purchases.OnPurchaseDeferredEvent,
                     [this](const PurchaseEvent& e) { OnPurchaseDeferred(e); });
    if (IAdManager* ads = Orvane(context()).ads()) {
        // A video's outcome is heard for as long as the shop is there: a
        // reward the network sends after the shop was closed is still paid.
        if (videoOutcomeFrom != ads) {
            videoOutcomeFrom = ads;
            videoOutcome.Clear();
            videoOutcome.Add(ads->OnUnskippableVideoAdFinished,
                             [this] { OnUnskippableVideoAdFinished(); });
            videoOutcome.Add(ads->OnUnskippableVideoAdAborted,
                             [this] { OnUnskippableVideoAdAborted(); });
            videoOutcome.Add(ads->OnUnskippableVideoAdOpened,
                             [this] { OnUnskippableVideoAdOpened(); });
        }
        // The flag passed along is ignored: UpdateVideoButton asks the ad manager itself and also
        // takes the connection into account.
        whileVisible.Add(ads->OnVideoAvailabilityChanged, [this](bool) { UpdateVideoButton(); });
    }
}

void ShopPopupNew::OnDisable() {
    whileVisible.Clear();
    StandardPopup::OnDisable();
}

// Polls each frame, so the countdown, the end of the cooldown and a balance changed elsewhere
// appear without an event.
void ShopPopupNew::Update() {
    StandardPopup::Update();
    UpdateCollectFreeCoinsButton();
    UpdateBalance();
}

void ShopPopupNew::UpdateBalance() {
    if (balanceText == nullptr) return;
    const double money = context().Service<save::GlobalsAccessor>().Money();
    balanceText->SetText("<sprite=0> <b>" + shell::CurrencyFormatter::Format(money, false) +
                         "</b>");
}

bool ShopPopupNew::Online() const {
    return context().Shared<save::KelNetwork>().InternetReachable;
}

// Sets every part of the shop from the current state, so nothing is left over from the last time
// it was open. Ready and online gives usable tiles; not ready but online gives greyed tiles, the
// spinner and a new attempt at initialising; offline gives greyed tiles and no spinner, ready or
// not.
void ShopPopupNew::Show() {
    UpdateCollectFreeCoinsButton();
    UpdateBalance();
    InternalShow();
    PurchaseManager& purchases = Orvane(context()).purchase();
    context().GetLog().Info(std::string("Shop: purchase manager ready = ") +
                            (purchases.isReady ? "true" : "false"));
    if (purchases.isReady) {
        SetShopButtonsActive(true);
        HideActivityIndicator();
    } else {
        ShowActivityIndicator();
        SetShopButtonsActive(false);
        // The attempt's result comes back through OnInitialised or OnInitialisedFailed, which take
        // the spinner down again.
        if (Online()) purchases.RetryInit();
    }
    // Must follow the block above, because it overrides what that block has just set.
    if (!Online()) {
        HideActivityIndicator();
        SetShopButtonsActive(false);
    }
    const std::string watchAd = "WATCH AD\n" + ShopChips(WatchAdChips);
    if (watchAdText != nullptr) watchAdText->SetText(watchAd);
    if (watchAdTextInactive != nullptr) watchAdTextInactive->SetText(watchAd);
    HideLoader();
    UpdateVideoButton();
    UpdateInfoText();
}

void ShopPopupNew::CloseButtonPressed() {
    // The loader stands for a purchase or video still under way, so the press is dropped, without
    // even a click sound.
    if (IsLoaderShown()) return;
    context().GetAudio().Play(shell::AudioNames::SND_BUTTON1, shell::AudioNames::SfxCategory,
                              false);
    OnCloseButtonPressed();
}

void ShopPopupNew::OnLobbyShopButtonPressed() {
    context().GetAudio().Play(shell::AudioNames::SND_BUTTON1, shell::AudioNames::SfxCategory,
                              false);
    Show();
}

void ShopPopupNew::OnGameShopButtonPressed() {
    OnLobbyShopButtonPressed();
}

void ShopPopupNew::SetShopButtonsActive(bool active) {
    for (ShopModule* module : shopModules) {
        // Active is only a request: a tile still stays greyed if its own product cannot be sold.
        if (active)
            module->Activate();
        else
            module->Deactivate();
    }
}

void ShopPopupNew::ShowActivityIndicator() {
    if (activityIndicatorSmall != nullptr) activityIndicatorSmall->SetActive(true);
}

void ShopPopupNew::HideActivityIndicator() {
    if (activityIndicatorSmall != nullptr) activityIndicatorSmall->SetActive(false);
}

void ShopPopupNew::UpdateVideoButton() {
    IAdManager* ads = Orvane(context()).ads();
    // All three are needed: an ad manager, a loaded video and a connection. Otherwise the greyed
    // button takes the place.
    const bool offered = ads != nullptr && ads->IsUnskippableVideoAdReady() && Online();
    if (WatchVideoButton != nullptr) WatchVideoButton->SetActive(offered);
    if (WatchVideoInactive != nullptr) WatchVideoInactive->SetActive(!offered);
}

void ShopPopupNew::UpdateInfoText() {
    if (infoNoPurchase != nullptr)
        infoNoPurchase->SetActive(!context().Service<save::GlobalsAccessor>().FirstPurchaseDone());
}

// One purchase at a time: while inFlight holds an ID, presses on any tile are ignored. The three
// purchase outcome handlers clear it.
void ShopPopupNew::ShopModuleButtonPressed(const std::string& purchaseID) {
    if (!inFlight.empty()) return;
    // Set before BuyProduct, so that an outcome raised inside the call can clear it and hide the
    // loader. In the other order such an outcome would be overwritten and the tiles would stay
    // blocked.
    inFlight = purchaseID;
    ShowLoader();
    Orvane(context()).purchase().BuyProduct(purchaseID, std::string(RequesterName));
}

void ShopPopupNew::OnInitialised() {
    HideLoader();
    HideActivityIndicator();
    // The connection may have gone while the manager was starting, in which case the tiles stay
    // greyed.
    SetShopButtonsActive(Online());
}

void ShopPopupNew::OnInitialisedFailed(const PurchaseFailedEvent&) {
    HideLoader();
    HideActivityIndicator();
    SetShopButtonsActive(false);
}

void ShopPopupNew::OnProductPurchased(const PurchaseEvent& e) {
    // The events reach every subscriber, so outcomes of purchases asked for under another
    // requester name are left alone.
    if (e.requester != RequesterName) return;
    // Released before crediting, so a delivery that pays nothing still unblocks the tiles.
    inFlight.clear();
    HideLoader();
    // The manager pays the catalogue's chips, the revenue and the analytics
    // event in one go, and only once: a delivery already credited answers
    // nothing here.
    const std::optional<double> chips = Orvane(context()).purchase().CreditPurchase(e);
    if (!chips) return;
    context().GetAudio().Play(shell::AudioNames::SND_ADD_COINS, shell::AudioNames::SfxCategory,
                              false);
    if (IGotCoinsPopup* gotCoins = context().Find<IGotCoinsPopup>()) gotCoins->Show(*chips);
    // The info line goes away once the first purchase is recorded.
    UpdateInfoText();
}

void ShopPopupNew::OnProductPurchasedFailed(const PurchaseFailedEvent& e) {
    if (e.requester != RequesterName) return;
    // Nothing was paid, so it is enough to let the player try again.
    inFlight.clear();
    HideLoader();
}

// A deferred purchase has no result yet. The shop is freed without paying; chips are paid only in
// OnProductPurchased.
void ShopPopupNew::OnPurchaseDeferred(const PurchaseEvent& e) {
    if (e.requester != RequesterName) return;
    inFlight.clear();
    HideLoader();
}

void ShopPopupNew::WatchVideoButtonPressed() {
    IAdManager* ads = Orvane(context()).ads();
    if (ads == nullptr) return;
    context().GetAudio().Play(shell::AudioNames::SND_BUTTON1, shell::AudioNames::SfxCategory,
                              false);
    ShowLoader();
    SetMusicVolume(0);
    // Set before the call, because the video handlers ignore any event that arrives while it is
    // false.
    videoRequested = true;
    ads->ShowUnskippableVideoAd();
}

void ShopPopupNew::SetMusicVolume(float volume) {
    // Skipped when the player has music off, so that the restore to 1 after a video does not turn
    // the category up against that setting.
    if (context().Service<save::GlobalsAccessor>().MusicOn())
        context().GetAudio().SetCategoryVolume(shell::AudioNames::MusicCategory, volume);
}

void ShopPopupNew::OnUnskippableVideoAdOpened() {
    if (!videoRequested) return;
    // The video itself is on screen now. The music stays muted and the request stays open until it
    // finishes or is aborted.
    HideLoader();
}

void ShopPopupNew::OnUnskippableVideoAdFinished() {
    // The shop of another screen asked for this video, and pays it.
    if (!videoRequested) return;
    // Cleared before paying, so one request pays at most once. An abort followed by a finish pays
    // WatchAdChips once, and a second finish returns above.
    videoRequested = false;
    SetMusicVolume(1);
    HideLoader();
    context().GetAudio().Play(shell::AudioNames::SND_ADD_COINS, shell::AudioNames::SfxCategory,
                              false);
    context().Service<save::GlobalsAccessor>().AddMoneyWithEvent(WatchAdChips,
                                                                 save::ChipsEarnedType::WatchedAd);
    if (IGotCoinsPopup* gotCoins = context().Find<IGotCoinsPopup>()) gotCoins->Show(WatchAdChips);
    UpdateVideoButton();
}

void ShopPopupNew::OnUnskippableVideoAdAborted() {
    // Still asked for: a reward may follow the close.
    if (!videoRequested) return;
    SetMusicVolume(1);
    context().GetLog().Warning(std::string(VideoAbortedLog));
    HideLoader();
    UpdateVideoButton();
}

bool ShopPopupNew::IsLoaderShown() const {
    const shell::LoaderCanvas* loader = context().Shared<shell::LoaderCanvas>().instance;
    // Without a loader canvas nothing counts as shown, so the shop can still be closed.
    return loader != nullptr && loader->IsActive();
}

void ShopPopupNew::ShowLoader() {
    if (shell::LoaderCanvas* loader = context().Shared<shell::LoaderCanvas>().instance)
        loader->Show();
}

void ShopPopupNew::HideLoader() {
    if (shell::LoaderCanvas* loader = context().Shared<shell::LoaderCanvas>().instance)
        loader->Hide();
}

void ShopPopupNew::UpdateCollectFreeCoinsButton() {
    const FreeBonus bonus(context());
    const bool online = Online();
    // Every call below passes exactly one true, as the three nodes overlap.
    auto show = [this](bool plain, bool rating, bool cooldown) {
        if (CollectCoinsButton != nullptr) CollectCoinsButton->SetActive(plain);
        if (CollectCoinsAndRateUsButton != nullptr) CollectCoinsAndRateUsButton->SetActive(rating);
        if (CollectCoinsCooldown != nullptr) CollectCoinsCooldown->SetActive(cooldown);
    };
    // Checked before the claim: with no connection or no trusted time the bonus is not offered at
    // all. Being offline decides the text even if the time is trusted.
    if (!online || !bonus.HasTrustedTime()) {
        show(false, false, true);
        collectCoinsCooldownText->SetText(
            std::string(online ? FreeBonus::ConnectingText : OfflineText));
        return;
    }
    if (bonus.IsClaimable()) {
        const std::string text =
            "COLLECT\n" + ShopChips(context().Service<PlayFabTitleData>().TwoHourBonus());
        // Both labels get the amount, since either button may be the one shown.
        collectCoinsText->SetText(text);
        collectCoinsAndRateUsCoinsText->SetText(text);
        // The rating button needs more hands than the threshold, not just as many, and a prompt
        // not yet shown; ForceShowReviewButton brings it up regardless of both.
        const auto& globals = context().Service<save::GlobalsAccessor>();
        const bool rating =
            (globals.PlayedHands() > save::GlobalsAccessor::FirstReviewPromptAfterPlays &&
             !globals.ReviewPromptShowed()) ||
            globals.ForceShowReviewButton;
        show(!rating, rating, false);
        return;
    }
    show(false, false, true);
    collectCoinsCooldownText->SetText(bonus.RemainingTimeText());
}

// Does not check the claim itself; both callers test IsClaimable directly before calling.
void ShopPopupNew::PayFreeBonus() {
    const FreeBonus bonus(context());
    // Booked before anything else: a second tap in the same frame finds the
    // bonus no longer claimable and pays nothing.
    bonus.Claimed();
    bonus.SetTimer();
    // Read once, so the amount added and the amount in the dialog are the same even if the title
    // data changes.
    const std::int32_t chips = context().Service<PlayFabTitleData>().TwoHourBonus();
    context().GetAudio().Play(shell::AudioNames::SND_ADD_COINS, shell::AudioNames::SfxCategory,
                              false);
    context().Service<save::GlobalsAccessor>().AddMoneyWithEvent(
        chips, save::ChipsEarnedType::HourlyFreeBonus);
    if (IGotCoinsPopup* gotCoins = context().Find<IGotCoinsPopup>()) gotCoins->Show(chips);
    // Switches to the countdown now instead of at the next frame's Update.
    UpdateCollectFreeCoinsButton();
}

void ShopPopupNew::CollectCoinsButtonPressed() {
    context().GetAudio().Play(shell::AudioNames::SND_BUTTON1, shell::AudioNames::SfxCategory,
                              false);
    // The button may have been drawn before the state changed, so the claim is tested again at the
    // press.
    if (!FreeBonus(context()).IsClaimable()) return;
    PayFreeBonus();
    context().Service<FirebaseEventCreator>().LogEvent(FirebaseEventCreator::BonusCollectedEvent);
}

void ShopPopupNew::CollectCoinsAndRateUsButtonPressed() {
    context().GetAudio().Play(shell::AudioNames::SND_BUTTON1, shell::AudioNames::SfxCategory,
                              false);
    if (!FreeBonus(context()).IsClaimable()) return;
    // A popup set on this shop goes before the one its screen registered. With neither, the press
    // ends here and the bonus stays unclaimed.
    RateUsPopup* rateUs =
        rateUsPopup != nullptr ? rateUsPopup : context().Shared<RateUsPopup>().instance;
    if (rateUs == nullptr) return;
    rateUs->Show([this] {
        // Runs at the submit, which can be long after the press. The bonus may have been collected
        // meanwhile, so it is tested a second time and then paid at most once.
        if (FreeBonus(context()).IsClaimable()) PayFreeBonus();
    });
}

}  // namespace paigow::economy
