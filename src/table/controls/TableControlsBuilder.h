#pragma once

namespace paigow::engine {
class Node;
}

namespace paigow::table {

// Adds the table's controls to the table's canvas: the chip picker with its
// return layer, the deal button, the balance, the player counter, the logos,
// the back key and the screen-width measure. The picker's row of stacks
// ("AvailableChipSet") is left empty for the chips' builder to fill.
class TableControlsBuilder {
public:
    static constexpr const char* DealButtonName = "DealButton";
    static constexpr const char* ChipNavigationName = "ChipNavigation";
    static constexpr const char* ReturnLayerName = "ChipReturnLayer";
    static constexpr const char* LeftArrowName = "ChipArrowLeft";
    static constexpr const char* RightArrowName = "ChipArrowRight";
    static constexpr const char* MoneyTextName = "MoneyText";
    static constexpr const char* PlayerCountTextName = "PlayerCountText";

    static void Build(engine::Node& canvas);

private:
    static void BuildPicker(engine::Node& canvas);
    static void BuildDealButton(engine::Node& canvas);
    static void BuildMoneyText(engine::Node& canvas);
    static void BuildPlayerCount(engine::Node& canvas);
    static void BuildLogos(engine::Node& canvas);
    static void BuildScreenSetup(engine::Node& canvas);
};

}  // namespace paigow::table
