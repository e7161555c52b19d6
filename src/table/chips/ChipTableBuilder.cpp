/*
 * Builds the chip nodes under the canvas and wires them to the ChipSelectionLogic that runs them.
 * Build makes the spots, the dealer's area and the transition areas first, because the logic's
 * setup callback stores references to them. Inside that callback BuildStacks then creates one
 * stack per denomination and registers it in chipHandStacks. The doubling button comes last and is
 * published to the context at once.
 */
#include "table/chips/ChipTableBuilder.h"

#include <string>
#include <utility>

#include "engine/Color.h"
#include "engine/Context.h"
#include "engine/Node.h"
#include "table/chips/AffordableChips.h"
#include "table/chips/BetHolder.h"
#include "table/chips/ChipContainerObject.h"
#include "table/chips/ChipSelectionLogic.h"
#include "table/chips/ChipStackHolder.h"
#include "table/chips/X2Button.h"

namespace paigow::table {

namespace {
using BetType = BetHolder::Type;

// The rows of the unfolded and the folded picker.
constexpr float ArrowRowY = -320;
constexpr float LowerY = -405;
constexpr float ArrowX = 310;

struct SpotLook {
    BetType type;
    std::string_view name;
    float x;
    const char* sprite;
    // What the player calls the bet, written in the spot.
    const char* title;
};
// The rows must stay in the order of the BetHolder::Type values, because SpotArray finds an entry
// by using the type as an index. With two rows swapped, SpotName would return the other spot's
// name.
constexpr SpotArray<SpotLook> Spots{
    {BetType::Play, "BetHolder_Play", ChipTableBuilder::PlaySpotX, "spot_play", "PLAY"},
    {BetType::FortuneBonus, "BetHolder_FortuneBonus", ChipTableBuilder::SideSpotX, "spot_fortune",
     "FORTUNE\nBONUS"},
    {BetType::AceHighBonus, "BetHolder_AceHighBonus", ChipTableBuilder::SideSpotX, "spot_acehigh",
     "ACE-HIGH\nBONUS"},
};
constexpr engine::Color SpotTitleColor{1.0f, 0.92f, 0.62f, 0.9f};
constexpr float SpotTitleWidth = 100;
constexpr float SpotTitleLineHeight = 20;

engine::Node& Area(engine::Node& parent, std::string name, float x, float y) {
    engine::Node& area = parent.AddChild(std::move(name));
    area.SetLocalPosition({x, y, 0});
    return area;
}

// An area that already exists keeps its own position; x and y count only when a new one is made.
engine::Node& FindOrMakeArea(engine::Node& canvas, std::string_view name, float x, float y) {
    if (engine::Node* existing = canvas.FindChild(name)) return *existing;
    return Area(canvas, std::string(name), x, y);
}

// Returns the spot's stack area, which the setup callback stores in stackArea. The callback has to
// finish before AddChild returns, or the dereference at the end would hit null.
engine::Node& BuildSpot(engine::Node& spots, const SpotLook& look) {
    const std::string name(look.name);
    engine::Node* stackArea = nullptr;
    spots.AddChild(name, [&](engine::Node& spot) {
        spot.SetLocalPosition({look.x, ChipTableBuilder::SpotY, 0});
        auto& holder = spot.AddBehaviour<BetHolder>();
        holder.type = look.type;

        engine::Node& mask = spot.AddChild("ActivityMask");
        mask.SetImage("spot_mask");
        // 170 units against the button's 150, which leaves a rim of 10 on each side when both are
        // centred.
        mask.SetSize(ChipTableBuilder::SpotSize + 20, ChipTableBuilder::SpotSize + 20);
        holder.activityMask = &mask;

        engine::Node& button = spot.AddChild("Button");
        button.SetImage(look.sprite);
        button.SetSize(ChipTableBuilder::SpotSize, ChipTableBuilder::SpotSize);
        button.SetInteractable(true);
        holder.button = &button;

        engine::Node& title = Area(spot, "SpotName", 0, ChipTableBuilder::NameY);
        // The box grows with the title: "PLAY" has no line break and gets a height of 20,
        // "FORTUNE\nBONUS" gets 40.
        const bool twoLines = std::string_view(look.title).find('\n') != std::string_view::npos;
        title.SetSize(SpotTitleWidth, SpotTitleLineHeight * (twoLines ? 2.0f : 1.0f));
        title.SetText(std::string("<b>") + look.title + "</b>");
        title.SetColor(SpotTitleColor);

        engine::Node& frame = Area(spot, "HolderRect", 0, ChipTableBuilder::LabelY);
        frame.SetImage("panel");
        frame.SetColor({0, 0, 0, 0.6f});
        frame.SetSize(BetHolder::holderMinWidth, 44);
        holder.holderRect = &frame;
        engine::Node& value = frame.AddChild("Value");
        value.SetSize(BetHolder::holderMinWidth, 36);
        // The text a spot starts with, before any bet is written to it.
        value.SetText("$0");
        holder.value = &value;

        stackArea = &Area(spot, "Stack", 0, ChipTableBuilder::StackAreaY);
    });
    return *stackArea;
}

// Fills logic.chipHandStacks, so each denomination in the container has a stack there whether or
// not the picker shows it.
void BuildStacks(engine::Node& canvas, ChipSelectionLogic& logic) {
    // The path must match the node names used by the table's controls. If the row isn't found,
    // availableChipSet is left as an empty reference and each stack goes to the hidden parent.
    engine::Node* row = canvas.Find("ChipNavigation/ChipScrollView/ChipViewport/AvailableChipSet");
    engine::Node& hidden = canvas.AddChild(std::string(ChipTableBuilder::HiddenStacksName));
    hidden.SetActive(false);
    logic.availableChipSet = row != nullptr ? row->Ref() : engine::NodeRef();
    const auto& chips = logic.chipContainerObject.chips;
    for (std::size_t i = 0; i < chips.size(); ++i) {
        // The first HiddenDenominationCount entries are the ones kept out of the picker, so the
        // order of the chips list decides what the player can choose.
        const bool shown = i >= ChipContainerObject::HiddenDenominationCount && row != nullptr;
        engine::Node& parent = shown ? *row : hidden;
        const std::string name = "ChipStack_" + ChipContainerObject::ValueName(chips[i].betAmount);
        parent.AddChild(name, [&](engine::Node& stackObject) {
            auto& stack = stackObject.AddBehaviour<ChipStackHolder>();
            // The same test picks the parent and tells Init whether to build a picker chip, so a
            // stack under the inactive parent has none.
            stack.Init(chips[i], !shown);
            // Keyed by the exact bet amount, so lookups need the same double value as the chip
            // entry.
            logic.chipHandStacks[chips[i].betAmount] = &stack;
        });
    }
}
}  // namespace

std::string_view ChipTableBuilder::SpotName(int type) {
    // Takes a plain int, so the value may name no spot. Find checks the range: 2 gives the third
    // name, 3 gives null and so the general "BetHolder".
    const SpotLook* look = Spots.Find(static_cast<BetType>(type));
    return look != nullptr ? look->name : "BetHolder";
}

void ChipTableBuilder::Build(engine::Node& canvas) {
    engine::Node& spots = canvas.AddChild(std::string(SpotsName));
    engine::Node& dealerArea = Area(canvas, std::string(DealerAreaName), 0, DealerAreaY);
    SpotArray<engine::NodeRef> areas;
    // The areas are gathered by type here because the logic that needs them is only created
    // further down.
    for (const SpotLook& look : Spots) areas[look.type] = BuildSpot(spots, look).Ref();

    engine::Node& transitions = canvas.AddChild("ChipTransitions");
    engine::Node& upper = FindOrMakeArea(canvas, "UpperBackTransition", -220, ArrowRowY);
    engine::Node& lower = FindOrMakeArea(canvas, "LowerBackTransition", -175, LowerY);

    canvas.AddChild(std::string(LogicName), [&](engine::Node& holder) {
        auto& logic = holder.AddBehaviour<ChipSelectionLogic>();
        for (const BetType type : SpotArray<BetType>::Types) logic.spots[type].area = areas[type];
        logic.dealer = dealerArea.Ref();
        logic.upperBackTransition = upper.Ref();
        logic.lowerBackTransition = lower.Ref();
        // The four arrow areas form two mirrored pairs at x = -310 and 310, one pair at the height
        // of each picker row.
        logic.leftArrow = Area(transitions, "LeftArrowArea", -ArrowX, ArrowRowY).Ref();
        logic.rightArrow = Area(transitions, "RightArrowArea", ArrowX, ArrowRowY).Ref();
        logic.leftLowerArrow = Area(transitions, "LeftLowerArrowArea", -ArrowX, LowerY).Ref();
        logic.rightLowerArrow = Area(transitions, "RightLowerArrowArea", ArrowX, LowerY).Ref();
        // Runs after the references above are set and before AffordableChips is added, so the
        // stacks are registered by the time that behaviour joins the node.
        BuildStacks(canvas, logic);
        holder.AddBehaviour<AffordableChips>();
    });

    canvas.AddChild(X2Button::NodeName, [&](engine::Node& button) {
        button.SetImage("button_x2");
        button.SetLocalPosition({X2ButtonX, X2ButtonY, 0});
        button.SetSize(120, 90);
        button.SetInteractable(true);
        engine::Node& label = button.AddChild("X2ButtonLabel");
        label.SetSize(100, 60);
        label.SetText("x2");
        // Reachable before anything of the table wakes: the round controller
        // subscribes to its press when it is enabled.
        button.AddBehaviour<X2Button>().ProvideTo(canvas.GetContext());
    });
}

}  // namespace paigow::table
