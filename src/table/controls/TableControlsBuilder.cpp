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
        picker.returnLayer = returnLayer.Ref();
        returnLayer.OnClick().Subscribe([&picker] { picker.OnReturnLayerPressed(); });

        engine::Node& mask =
            AddImage(holder, "ChipBackgroundMask", "chip_picker_mask", 0, -380, CanvasWidth, 240);
        picker.backgroundMask = mask.Ref();

        engine::Node& scroll = holder.AddChild("ChipScrollView");
        engine::Node& port = scroll.AddChild("ChipViewport");
        engine::Node& row = port.AddChild("AvailableChipSet");
        picker.scrollView = scroll.Ref();
        picker.viewport = port.Ref();
        picker.availableChipSet = row.Ref();
        engine::Node& left = AddImage(holder, LeftArrowName, "arrow_left", -180, -320, 60, 90);
        engine::Node& right = AddImage(holder, RightArrowName, "arrow_right", 180, -320, 60, 90);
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
        display.SetLocalPosition({-780, 405, 0});
        AddImage(display, "MoneyChipIcon", "chip_icon", -110, 0, 48, 48);
        engine::Node& text = display.AddChild(MoneyTextName);
        text.SetSize(220, 50);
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
}  // namespace

void TableControlsBuilder::BuildLogos(engine::Node& canvas) {
    canvas.AddChild("TableLogo", [](engine::Node& holder) {
        holder.SetLocalPosition({0, 40, 0});
        // A watermark in the felt: hands' names and the round's result are
        // written over it and must read first.
        holder.SetAlpha(LogoAlpha);
        auto& ambient = holder.AddBehaviour<AmbientHandler>();
        ambient.logos.push_back(AddImage(holder, "TableLogoGreen", "logo_0", 0, 0, 420, 120).Ref());
        ambient.logos.push_back(AddImage(holder, "TableLogoBlue", "logo_1", 0, 0, 420, 120).Ref());
    });
}

void TableControlsBuilder::BuildScreenSetup(engine::Node& canvas) {
    // Where chips flying back to the picker are parented: the first stack of
    // the unfolded picker and of the folded one.
    engine::Node& upper = canvas.AddChild("UpperBackTransition");
    upper.SetLocalPosition({-220, -320, 0});
    engine::Node& lower = canvas.AddChild("LowerBackTransition");
    lower.SetLocalPosition({-175, -449, 0});
    canvas.AddChild("ParentObjectSetup", [&](engine::Node& setup) {
        auto& measure = setup.AddBehaviour<ParentObjectSetup>();
        measure.upperBackTransition = upper.Ref();
        measure.lowerBackTransition = lower.Ref();
    });
    canvas.AddChild("BackToLobby", [](engine::Node& back) { back.AddBehaviour<BackToLobby>(); });
}

}  // namespace paigow::table
