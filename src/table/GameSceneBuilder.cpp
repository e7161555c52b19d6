/*
 * Builds the table screen's node tree in code and links its behaviours by pointer. Register hands
 * Build to the scene manager; Build lays out hands, buttons and dealer on one canvas, then adds
 * the controls, chips, pay tables and result displays, and after them the popups. The order
 * matters, because later steps use what earlier ones made: the hint and the dealer need both
 * hands, and the popups and the shop look up nodes by name.
 */
#include "table/GameSceneBuilder.h"

#include <string>

#include "economy/bucket/BucketHandler.h"
#include "economy/bucket/GoldenBucketInfoPopup.h"
#include "economy/bucket/GoldenBucketMaxedOutPopup.h"
#include "economy/bucket/GoldenBucketModule.h"
#include "economy/freebonus/CollectFreeCoinsPopup.h"
#include "economy/freebonus/FreeBonusCheckup.h"
#include "economy/freebonus/NotEnoughCreditsPopup.h"
#include "economy/rateus/RateUsPopup.h"
#include "economy/shop/ShopPopupNew.h"
#include "engine/Context.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "table/chips/ChipSelectionLogic.h"
#include "table/chips/ChipTableBuilder.h"
#include "table/controls/BackToLobby.h"
#include "table/controls/ButtonLabel.h"
#include "table/controls/TableControlsBuilder.h"
#include "table/labels/ResultDisplayBuilder.h"
#include "table/paytables/PayTablesBuilder.h"
#include "table/presentation/TablePresentationBuilder.h"
#include "table/round/BestSplitHint.h"
#include "table/round/BetHandler.h"
#include "table/round/CardUI.h"
#include "table/round/Dealer.h"
#include "table/round/Hand.h"
#include "table/round/HouseWayButton.h"
#include "table/round/InstanceHandler.h"
#include "table/round/InterruptedRoundPopup.h"
#include "table/round/InterruptedRoundSettler.h"
#include "table/round/SplitButton.h"

namespace paigow::table {

namespace {
constexpr float ButtonWidth = 220;
constexpr float ButtonHeight = 90;
// Used with both signs: split sits at 760, house way at -760. At 220 wide a button reaches out to
// 870, inside the canvas's half width of 975.
constexpr float ButtonX = 760;

// Makes a card-sized child placed relative to its parent. Callers keep the node's address in the
// hand or the dealer, so it has to live as long as they use it.
engine::Node& AddSpot(engine::Node& parent, std::string name, float x, float y) {
    engine::Node& spot = parent.AddChild(std::move(name));
    spot.SetLocalPosition({x, y, 0});
    spot.SetSize(CardUI::Width, CardUI::Height);
    return spot;
}

engine::Node& AddButton(engine::Node& parent, std::string_view name, std::string label, float x,
                        float y) {
    engine::Node& button = parent.AddChild(std::string(name));
    button.SetLocalPosition({x, y, 0});
    button.SetSize(ButtonWidth, ButtonHeight);
    // The node's name also picks the picture: "SplitButton" asks for "button_SplitButton", so
    // renaming a button changes its image too.
    button.SetImage("button_" + std::string(name));
    button.SetInteractable(true);
    ButtonLabel::Add(button, std::move(label));
    return button;
}
}  // namespace

void GameSceneBuilder::Register(engine::SceneManager& scenes) {
    scenes.RegisterScene(std::string(SceneName), [](engine::Scene& scene) { Build(scene); });
}

// Handed to the dealer as its card template. The default set-up must run first, since the lookup
// after it needs the CardUI on the node; without one the elevation is simply not set.
void GameSceneBuilder::CardPrefab(engine::Node& cardObject) {
    CardUI::DefaultPrefab(cardObject);
    if (auto* card = cardObject.GetBehaviour<CardUI>()) card->elevationDistance = CardElevation;
}

// Fills the hand's three lists: the slots for the dealt cards, two low-hand places and five
// high-hand places, all on the same row. Entries are added in index order, so position i in a list
// is the node numbered i, counted from the left.
Hand& GameSceneBuilder::BuildHand(engine::Node& table, std::string_view name, bool isPlayer,
                                  float rowY) {
    engine::Node& handObject = table.AddChild(std::string(name));
    Hand& hand = handObject.AddBehaviour<Hand>();
    hand.isPlayer = isPlayer;
    for (int i = 0; i < Hand::CardCount; ++i) {
        // The fixed 3 is the middle index of seven slots: i = 0 gives -330, i = 3 gives 0 and i =
        // 6 gives 330. Another card count would put the row off centre.
        const float x = (static_cast<float>(i) - 3) * SlotSpacing;
        engine::Node& slot = AddSpot(handObject, "CardHolder" + std::to_string(i), x, rowY);
        // The player's slots take the taps that pick cards.
        slot.SetInteractable(isPlayer);
        hand.cardHolders.push_back(&slot);
    }
    // The split places hang from the table, not from the hand's own node, so moving or hiding that
    // node does not affect them.
    engine::Node& places = table.AddChild(std::string(name) + "FinalPositions");
    for (int i = 0; i < 2; ++i) {
        // Low places land at -480 and -370, high ones at -180, -70, 40, 150 and 260. The step from
        // -370 to -180 is 190 instead of 110, which keeps the two groups apart.
        const float x = LowHandX + static_cast<float>(i) * SlotSpacing;
        hand.finalPositions.lowHandPositions.push_back(
            &AddSpot(places, "LowHand" + std::to_string(i), x, rowY));
    }
    for (int i = 0; i < 5; ++i) {
        const float x = HighHandX + static_cast<float>(i) * SlotSpacing;
        hand.finalPositions.highHandPositions.push_back(
            &AddSpot(places, "HighHand" + std::to_string(i), x, rowY));
    }
    return hand;
}

void GameSceneBuilder::BuildButtons(engine::Node& table) {
    engine::Node& split = AddButton(table, "SplitButton", "SPLIT", ButtonX, PlayerRowY);
    split.AddBehaviour<SplitButton>();

    engine::Node& houseWay = table.AddChild("HouseWay");
    // The parent carries the offset, so the button at 0, 0 inside it and the label, which is given
    // no position, belong to the same spot. The behaviour sits on the parent and gets both as
    // pointers.
    houseWay.SetLocalPosition({-ButtonX, PlayerRowY, 0});
    engine::Node& button = AddButton(houseWay, HouseWayButton::ButtonName, "HOUSE WAY", 0, 0);
    engine::Node& label = houseWay.AddChild(std::string(HouseWayButton::TextName));
    label.SetSize(ButtonWidth, ButtonHeight);
    label.SetText("HOUSE WAY SET");
    auto& behaviour = houseWay.AddBehaviour<HouseWayButton>();
    behaviour.houseWayButton = &button;
    behaviour.houseWayText = &label;
}

namespace {

// The shop beside the balance; while it is in front the back key is its own.
void BuildShop(engine::Node& canvas, engine::Node& popups) {
    // The shop button and the invitation both capture this reference, so the shop must live as
    // long as either can be tapped.
    economy::ShopPopupNew& shop = economy::ShopPopupNew::Build(popups);
    engine::Node& button = canvas.AddChild(std::string(economy::ShopPopupNew::ShopButtonName));
    // With a height of 64 the button's top edge is at 437, just under the canvas's upper edge at
    // 450.
    button.SetLocalPosition({-600, 405, 0});
    button.SetSize(170, 64);
    button.SetImage("button");
    button.SetInteractable(true);
    engine::Node& label = button.AddChild("ShopButtonLabel");
    label.SetSize(150, 50);
    label.SetText("<b>SHOP</b>");
    button.OnClick().Subscribe([&shop] { shop.OnGameShopButtonPressed(); });
    // Invited when the table opens and after a payout; the bonus itself is
    // collected in the shop.
    auto& invitation = economy::CollectFreeCoinsPopup::Build(popups);
    invitation.openShop = [&shop] { shop.Show(); };
    auto& checkup = canvas.AddChild("FreeBonusCheckup").AddBehaviour<economy::FreeBonusCheckup>();
    checkup.collectPopup = &invitation;
    checkup.Watch(canvas.GetContext().Shared<ChipSelectionLogic>().OnPayoutHandled);
    // Found by name, so the controls must already be on the canvas when the shop is built. If the
    // node or its behaviour is absent, the back key is just not told about the shop.
    if (engine::Node* back = canvas.FindChild("BackToLobby"))
        if (auto* backToLobby = back->GetBehaviour<BackToLobby>())
            backToLobby->shopScreen = shop.node().Ref();
}

// The bucket's tile beside the dealer, and the dialog it opens after a payout
// once it is full.
void BuildGoldenBucket(engine::Node& canvas, engine::Node& popups) {
    // Installed in the context first, so that it is in place before the dialogs and the tile are
    // made.
    economy::BucketHandler::Install(canvas.GetContext());
    economy::GoldenBucketMaxedOutPopup::Build(popups);
    economy::GoldenBucketInfoPopup::Build(popups);
    economy::GoldenBucketModule::Build(canvas, 560, 40);
}

}  // namespace

void GameSceneBuilder::Build(engine::Scene& scene) {
    engine::Node& canvas = scene.CreateRoot("Canvas");
    canvas.SetSize(CanvasWidth, CanvasHeight);
    // First: a round the last run left unpaid is settled before the balance
    // and the bets are shown.
    auto& settler =
        canvas.AddChild("InterruptedRoundSettler").AddBehaviour<InterruptedRoundSettler>();

    engine::Node& table = canvas.AddChild("Table");
    // Comes to x = 640 on the dealer's row, clear of the last card slot at 330.
    engine::Node& deck = AddSpot(table, "DeckHolder", 4 * SlotSpacing + 200, DealerRowY);
    Hand& dealerHand = BuildHand(table, "DealerHand", false, DealerRowY);
    Hand& playerHand = BuildHand(table, "PlayerHand", true, PlayerRowY);
    BuildButtons(table);
    // Shown only when the player has asked for it in the options.
    BestSplitHint::Build(table, playerHand, dealerHand);

    engine::Node& controller = table.AddChild("Dealer");
    Dealer& dealer = controller.AddBehaviour<Dealer>();
    // The dealer gets the template function and plain pointers to nodes and hands of this scene.
    // They are valid only while the scene's tree stands.
    dealer.cardPrefab = CardPrefab;
    dealer.deckHolder = &deck;
    dealer.PlayerHand = &playerHand;
    dealer.DealerHand = &dealerHand;
    auto& instances = table.AddChild("InstanceHandler").AddBehaviour<InstanceHandler>();
    instances.dealer = &dealer;

    TableControlsBuilder::Build(canvas);
    ChipTableBuilder::Build(canvas);
    PayTablesBuilder::Build(canvas);
    ResultDisplayBuilder::Build(canvas);
    // Last: its big-win overlay lies over the whole table.
    TablePresentationBuilder::Build(canvas);
    // Over the table and the pay tables' dialogs alike.
    engine::Node* popups = scene.Find(PayTablesBuilder::PopupCanvasName);
    // The popup canvas is looked up after the pay tables are built. If it is not found, each
    // dialog below falls back to the main canvas, so the pointers set here refer to a real popup
    // either way.
    instances.rateUsPopup = &economy::RateUsPopup::Build(popups != nullptr ? *popups : canvas);
    // The settler has been on the canvas since the start of Build but gets its dialog only here,
    // because the popup canvas is not known earlier.
    settler.popup = &InterruptedRoundPopup::Build(popups != nullptr ? *popups : canvas);
    // Where the deal button, the rebet and the doubling find it.
    economy::NotEnoughCreditsPopup::Build(popups != nullptr ? *popups : canvas);
    // Must follow the controls, or the back key would not be linked to the shop.
    BuildShop(canvas, popups != nullptr ? *popups : canvas);
    BuildGoldenBucket(canvas, popups != nullptr ? *popups : canvas);
}

}  // namespace paigow::table
