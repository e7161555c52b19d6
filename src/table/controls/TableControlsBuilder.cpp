#include "table/controls/TableControlsBuilder.h"

#include <string>
#include <utility>

#include "engine/Node.h"
#include "table/chips/ChipNavigation.h"
#include "table/chips/MoneyTextUI.h"
#include "table/controls/AmbientHandler.h"
#include "table/controls/BackToLobby.h"
#include "table/controls/DealButton.h"
#include "table/controls/ParentObjectSetup.h"
#include "table/controls/PlayerCount.h"

namespace paigow::table {

namespace {
constexpr float CanvasWidth = 1950;
constexpr float CanvasHeight = 900;
// Where the picker's row lies unfolded between rounds, and folded while a
// round runs: low on the felt, its chips whole inside the canvas, so a window
// of any shape shows them on the felt.
constexpr float UnfoldedRowY = -320;
constexpr float FoldedRowY = -405;
constexpr ChipNavigation::Layout Folded{{500, 150}, {0, FoldedRowY}, -525, 87.5f, 75};
constexpr ChipNavigation::Layout Unfolded{{600, 150}, {0, UnfoldedRowY}, -660, 110, 80};
constexpr float MaskTop = -260;
constexpr float MaskHeight = 740;
// The balance: the chip icon, then the amount starting right after it.
constexpr float MoneyX = -780;
constexpr float MoneyY = 405;
constexpr float MoneyIconX = -110;
constexpr float MoneyIconSize = 48;
constexpr float MoneyGap = 6;
constexpr float MoneyTextWidth = 300;

engine::Node& AddImage(engine::Node& parent, std::string name, std::string sprite, float x, float y,
                       float width, float height) {
    engine::Node& n = parent.AddChild(std::move(name));
    n.SetImage(std::move(sprite));
    n.SetLocalPosition({x, y, 0});
    n.SetSize(width, height);
    return n;
}
}  // namespace

void TableControlsBuilder::Build(engine::Node& canvas) {
    BuildPicker(canvas);
    BuildDealButton(canvas);
    BuildMoneyText(canvas);
    BuildPlayerCount(canvas);
    BuildLogos(canvas);
    BuildScreenSetup(canvas);
}

void TableControlsBuilder::BuildPicker(engine::Node& canvas) {
    // Behind everything that can be touched: a tap on the bare table closes
    // the picker, a tap on a spot, card or button still reaches it.
    engine::Node& returnLayer = canvas.AddChild(ReturnLayerName);
    returnLayer.SetSize(CanvasWidth, CanvasHeight);
    returnLayer.SetInteractable(true);
    returnLayer.SendToBack();

    canvas.AddChild(ChipNavigationName, [&](engine::Node& holder) {
        auto& picker = holder.AddBehaviour<ChipNavigation>();
        picker.folded = Folded;
        picker.unfolded = Unfolded;
        picker.returnLayer = returnLayer.Ref();
        returnLayer.OnClick().Subscribe([&picker] { picker.OnReturnLayerPressed(); });

        // From just above the unfolded row down past the canvas's foot, so it
        // darkens the felt below the canvas in a window taller than 1950 x 900.
        engine::Node& mask = AddImage(holder, "ChipBackgroundMask", "chip_picker_mask", 0,
                                      MaskTop - MaskHeight / 2, CanvasWidth, MaskHeight);
        picker.backgroundMask = mask.Ref();

        engine::Node& scroll = holder.AddChild("ChipScrollView");
        engine::Node& port = scroll.AddChild("ChipViewport");
        engine::Node& row = port.AddChild("AvailableChipSet");
        picker.scrollView = scroll.Ref();
        picker.viewport = port.Ref();
        picker.availableChipSet = row.Ref();
        engine::Node& left =
            AddImage(holder, LeftArrowName, "arrow_left", -180, UnfoldedRowY, 60, 90);
        engine::Node& right =
            AddImage(holder, RightArrowName, "arrow_right", 180, UnfoldedRowY, 60, 90);
        left.SetInteractable(true);
        right.SetInteractable(true);
        left.OnClick().Subscribe([&picker] { picker.OnArrowPressed(-1); });
        right.OnClick().Subscribe([&picker] { picker.OnArrowPressed(+1); });
        picker.leftArrow = left.Ref();
        picker.rightArrow = right.Ref();
    });
}

void TableControlsBuilder::BuildDealButton(engine::Node& canvas) {
    canvas.AddChild(DealButtonName, [](engine::Node& button) {
        button.SetImage("button_deal");
        button.SetLocalPosition({760, -320, 0});
        button.SetSize(230, 96);
        button.SetInteractable(true);
        button.AddChild("DealButtonLabel").SetText("DEAL");
        button.AddBehaviour<DealButton>();
    });
}

void TableControlsBuilder::BuildMoneyText(engine::Node& canvas) {
    canvas.AddChild("MoneyDisplay", [](engine::Node& display) {
        display.SetLocalPosition({MoneyX, MoneyY, 0});
        AddImage(display, "MoneyChipIcon", "chip_icon", MoneyIconX, 0, MoneyIconSize,
                 MoneyIconSize);
        engine::Node& text = display.AddChild(MoneyTextName);
        // Written from the icon's edge, so a short amount sits by the icon too.
        const float left = MoneyIconX + MoneyIconSize / 2 + MoneyGap;
        text.SetLocalPosition({left + MoneyTextWidth / 2, 0, 0});
        text.SetSize(MoneyTextWidth, 50);
        text.SetTextAlignment(engine::Node::TextAlignment::Left);
        text.SetText("");
        display.AddBehaviour<MoneyTextUI>().moneyText = text.Ref();
    });
}

void TableControlsBuilder::BuildPlayerCount(engine::Node& canvas) {
    canvas.AddChild("PlayerCount", [](engine::Node& counter) {
        counter.SetLocalPosition({820, 405, 0});
        engine::Node& icon = AddImage(counter, "PlayerCountIcon", "players_icon", -40, 0, 40, 40);
        engine::Node& text = counter.AddChild(PlayerCountTextName);
        text.SetLocalPosition({20, 0, 0});
        text.SetSize(60, 40);
        text.SetText("");
        auto& count = counter.AddBehaviour<PlayerCount>();
        count.countText = text.Ref();
        count.icon = icon.Ref();
    });
}

namespace {
constexpr float LogoAlpha = 0.35f;
// The table's name printed at the top of the felt, on the dealer's side,
// above the dealer's results: no word of the round is ever written over it.
constexpr float LogoY = 412;
constexpr float LogoWidth = 250;
constexpr float LogoHeight = 72;
}  // namespace

void TableControlsBuilder::BuildLogos(engine::Node& canvas) {
    canvas.AddChild("TableLogo", [](engine::Node& holder) {
        holder.SetLocalPosition({0, LogoY, 0});
        holder.SetAlpha(LogoAlpha);
        auto& ambient = holder.AddBehaviour<AmbientHandler>();
        ambient.logos.push_back(
            AddImage(holder, "TableLogoGreen", "logo_0", 0, 0, LogoWidth, LogoHeight).Ref());
        ambient.logos.push_back(
            AddImage(holder, "TableLogoBlue", "logo_1", 0, 0, LogoWidth, LogoHeight).Ref());
    });
}

void TableControlsBuilder::BuildScreenSetup(engine::Node& canvas) {
    // Where chips flying back to the picker are parented: the first stack of
    // the unfolded picker and of the folded one.
    engine::Node& upper = canvas.AddChild("UpperBackTransition");
    upper.SetLocalPosition({-220, UnfoldedRowY, 0});
    engine::Node& lower = canvas.AddChild("LowerBackTransition");
    lower.SetLocalPosition({-175, FoldedRowY, 0});
    canvas.AddChild("ParentObjectSetup", [&](engine::Node& setup) {
        auto& measure = setup.AddBehaviour<ParentObjectSetup>();
        measure.upperBackTransition = upper.Ref();
        measure.lowerBackTransition = lower.Ref();
    });
    canvas.AddChild("BackToLobby", [](engine::Node& back) { back.AddBehaviour<BackToLobby>(); });
}

}  // namespace paigow::table
