#include "lobby/LobbySceneBuilder.h"

#include <string>
#include <utility>

#include "economy/bucket/BucketHandler.h"
#include "economy/bucket/GoldenBucketInfoPopup.h"
#include "economy/bucket/GoldenBucketMaxedOutPopup.h"
#include "economy/bucket/LobbyGoldenBucket.h"
#include "economy/freebonus/FreeBonusButton.h"
#include "economy/liveops/CoinGiftPopup.h"
#include "economy/liveops/GrabEventHandler.h"
#include "economy/liveops/SpecialOfferLobbyButton.h"
#include "economy/liveops/SpecialOfferPopup.h"
#include "economy/purchase/PendingPurchaseCheck.h"
#include "economy/rateus/RateUsPopup.h"
#include "economy/shop/ShopPopupNew.h"
#include "economy/social/FacebookLoginButton.h"
#include "engine/Color.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "lobby/LobbyBalance.h"
#include "shell/options/OptionsPopup.h"
#include "shell/scenes/ChangeSceneButton.h"
#include "shell/scenes/LobbyScene.h"
#include "shell/scenes/SceneNames.h"
#include "table/round/InterruptedRoundPopup.h"
#include "table/round/InterruptedRoundSettler.h"

namespace paigow::lobby {

namespace {

constexpr engine::Color kGold{0.95f, 0.80f, 0.40f, 1};
constexpr engine::Color kPale{0.86f, 0.92f, 0.88f, 1};

constexpr float CardWidth = 600;
constexpr float CardHeight = 540;

engine::Node& Add(engine::Node& parent, std::string name, float x, float y, float width,
                  float height) {
    engine::Node& node = parent.AddChild(std::move(name));
    node.SetLocalPosition({x, y, 0});
    node.SetSize(width, height);
    return node;
}

struct TableCard {
    std::string_view name;
    float x;
    const char* picture;
    const char* label;
    const char* line;
    shell::ChangeSceneButton::SceneType scene;
};

// One table to choose: the whole card is the button; what lies on it only shows.
void BuildTableCard(engine::Node& canvas, const TableCard& table) {
    engine::Node& card = Add(canvas, std::string(table.name), table.x, -40, CardWidth, CardHeight);
    card.SetImage("frame");
    card.SetInteractable(true);
    Add(card, std::string(table.name) + "Picture", 0, 122, 336, 210).SetImage(table.picture);
    engine::Node& label = Add(card, std::string(table.name) + "Label", 0, -10, 520, 70);
    label.SetText(std::string("<b>") + table.label + "</b>");
    label.SetColor(kGold);
    engine::Node& line = Add(card, std::string(table.name) + "Line", 0, -85, 520, 80);
    line.SetText(table.line);
    line.SetColor(kPale);
    engine::Node& play = Add(card, std::string(table.name) + "Play", 0, -195, 300, 86);
    play.SetImage("button_deal");
    Add(play, std::string(table.name) + "PlayLabel", 0, 0, 280, 60).SetText("<b>PLAY</b>");
    card.AddBehaviour<shell::ChangeSceneButton>().scene = table.scene;
}

// The bucket beside the tables, with the dialogs that sell and explain it.
void BuildGoldenBucket(engine::Node& canvas, engine::Node& popups) {
    economy::BucketHandler::Install(canvas.GetContext());
    economy::GoldenBucketMaxedOutPopup::Build(popups);
    economy::GoldenBucketInfoPopup::Build(popups);
    economy::LobbyGoldenBucket::Build(canvas, 800, -40);
}

// Facebook below the tables (invitations once signed in) and at the foot of
// the options (logging out once signed in).
void BuildFacebookButtons(engine::Node& canvas, shell::OptionsPopup& options) {
    economy::FacebookLoginButton::Build(canvas, "LobbyFacebookButton", 0, -385, 480, 72, false);
    // The options' foot: the button on the left with its note beside it,
    // the player id moved to the right to make room.
    auto& inOptions = economy::FacebookLoginButton::Build(
        *options.contentHolder, "OptionsFacebookButton", -590, -352, 320, 56, true);
    inOptions.freeChipsNote->SetLocalPosition({345, 0, 0});
    inOptions.freeChipsNote->SetSize(340, 30);
    options.playerIdText->SetLocalPosition({400, -352, 0});
    options.playerIdText->SetSize(620, 34);
}

}  // namespace

void LobbySceneBuilder::Register(engine::SceneManager& scenes) {
    scenes.RegisterScene(std::string(shell::SceneNames::Lobby), Build);
}

void LobbySceneBuilder::Build(engine::Scene& scene) {
    engine::Node& canvas = scene.CreateRoot("LobbyCanvas");
    canvas.SetSize(1950, 900);
    // First: a round the last run left unpaid is settled before the balance
    // is shown, so the player never sees it without the stake.
    auto& settler =
        canvas.AddChild("InterruptedRoundSettler").AddBehaviour<table::InterruptedRoundSettler>();

    engine::Node& title = Add(canvas, "LobbyTitle", 0, 360, 1000, 110);
    title.SetText("<b>PAI GOW POKER</b>");
    title.SetColor(kGold);
    engine::Node& choose = Add(canvas, "LobbyChooseTable", 0, 280, 900, 50);
    choose.SetText("Choose your table");
    choose.SetColor(kPale);

    engine::Node& balanceBox = Add(canvas, "LobbyBalanceBox", 700, 370, 460, 90);
    balanceBox.SetImage("frame");
    Add(balanceBox, std::string(BalanceText), 0, 0, 420, 60).AddBehaviour<LobbyBalance>();

    engine::Node& options = Add(canvas, std::string(OptionsButton), -760, 370, 300, 90);
    options.SetImage("button");
    options.SetInteractable(true);
    Add(options, std::string(OptionsButton) + "Icon", -100, 0, 60, 60).SetImage("icon_gear");
    Add(options, std::string(OptionsButton) + "Label", 30, 0, 200, 60).SetText("<b>OPTIONS</b>");

    using Scene = shell::ChangeSceneButton::SceneType;
    BuildTableCard(canvas, {RegularTableButton, -340, "lobby_table_0", "CLASSIC",
                            "Fortune Bonus side bet,\nthe banker chip moves", Scene::GameClassic});
    BuildTableCard(canvas,
                   {FaceUpTableButton, 340, "lobby_table_1", "FACE UP",
                    "The dealer's cards face up,\nAce-High Bonus side bet", Scene::GameFaceUp});

    canvas.AddBehaviour<shell::LobbyScene>();
    // From the first lobby on, once logged in, deliveries no screen waits
    // for are credited (the check stays for the whole run).
    scene.CreateRoot("PendingPurchaseCheck").AddBehaviour<economy::PendingPurchaseCheck>();

    engine::Node& popups = scene.CreateRoot(std::string(PopupCanvas));
    popups.SetSize(1950, 900);
    popups.SetSortOrder(PopupSortOrder);
    settler.popup = &table::InterruptedRoundPopup::Build(popups);
    shell::OptionsPopup& optionsPopup = shell::OptionsPopup::Build(popups);
    options.OnClick().Subscribe([&optionsPopup] { optionsPopup.Show(); });
    BuildFacebookButtons(canvas, optionsPopup);

    engine::Node& shopButton =
        Add(canvas, std::string(economy::ShopPopupNew::ShopButtonName), 700, 270, 300, 80);
    shopButton.SetImage("button");
    shopButton.SetInteractable(true);
    Add(shopButton, "ShopButtonIcon", -100, 0, 56, 56).SetImage("chip_icon");
    Add(shopButton, "ShopButtonLabel", 30, 0, 200, 60).SetText("<b>SHOP</b>");
    economy::FreeBonusButton::Build(canvas, -700, 270);
    economy::ShopPopupNew& shop = economy::ShopPopupNew::Build(popups);
    // The lobby has no table whose rating dialog the shop could borrow.
    shop.rateUsPopup = &economy::RateUsPopup::Build(popups);
    shopButton.OnClick().Subscribe([&shop] { shop.OnLobbyShopButtonPressed(); });
    BuildGoldenBucket(canvas, popups);
    // The operators' gifts and special offers, asked for while the lobby shows.
    economy::CoinGiftPopup& giftPopup = economy::CoinGiftPopup::Build(popups);
    economy::SpecialOfferPopup& offerPopup = economy::SpecialOfferPopup::Build(popups);
    economy::SpecialOfferLobbyButton::Build(canvas, -800, -40, offerPopup);
    economy::GrabEventHandler::Build(canvas, offerPopup, giftPopup);
}

}  // namespace paigow::lobby
