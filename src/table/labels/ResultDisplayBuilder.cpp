/*
 * Builds the frames, hand names, results, total bet, hints and banker chip around the card rows
 * already on the canvas. PlacesOf first finds a seat's hand and measures its split places into a
 * SeatPlaces, with fixed columns standing in where a hand or its places are absent. Build passes
 * both seats' measurements to the helpers, so frames, headers, names and results line up on the
 * same columns. The helpers create the nodes and fill in the pointers through which the behaviours
 * reach them.
 */
#include "table/labels/ResultDisplayBuilder.h"

#include <string>
#include <vector>

#include "engine/Node.h"
#include "table/GameSceneBuilder.h"
#include "table/labels/BankerChipUI.h"
#include "table/labels/CombinationLabel.h"
#include "table/labels/FinalHandPositions.h"
#include "table/labels/TooltipHandler.h"
#include "table/labels/TotalBetAndWin.h"
#include "table/labels/WinLoseLabel.h"
#include "table/round/CardUI.h"
#include "table/round/Hand.h"

namespace paigow::table {

namespace {
constexpr float LabelWidth = 340;
constexpr float LabelHeight = 34;
// Below a row of cards for the hand names, above it for the headers and,
// higher still, the results.
constexpr float NameOffset = -(CardUI::Height / 2 + 20);
constexpr float HeaderOffset = CardUI::Height / 2 + 20;
constexpr float ResultOffset = CardUI::Height / 2 + 50;
// Added once to the whole width and height, not once per edge: a frame is 16 wider and 16 taller
// than the row of cards it surrounds.
constexpr float FramePadding = 16;
constexpr float TotalResultY = 40;
// Enlarges the verdict label's box, not its node's scale: 340 by 34 becomes 748 by 74.8.
constexpr float TotalResultScale = 2.2f;
constexpr float TotalBetX = 760;
constexpr float TotalBetY = 60;
constexpr float HintsY = 10;
constexpr float BankerChipX = 480;
constexpr float BankerChipSize = 60;

// Where one seat's split places lie on the canvas.
struct SeatPlaces {
    Hand* hand = nullptr;
    float rowY = 0;
    // Halfway between the two low-hand slots, since a row is placed by its centre. The five
    // high-hand slots below have their centre at the third slot, two spacings in.
    float lowX = GameSceneBuilder::LowHandX + GameSceneBuilder::SlotSpacing / 2;
    float lowWidth = 2 * GameSceneBuilder::SlotSpacing;
    float highX = GameSceneBuilder::HighHandX + 2 * GameSceneBuilder::SlotSpacing;
    float highWidth = 5 * GameSceneBuilder::SlotSpacing;
};

// Walks the tree depth first, a node before its children, so hands are listed in tree order and
// PlacesOf takes the first one that fits. The list is added to, not cleared.
void CollectHands(engine::Node& from, std::vector<Hand*>& out) {
    if (auto* hand = from.GetBehaviour<Hand>()) out.push_back(hand);
    for (std::size_t i = 0; i < from.ChildCount(); ++i) CollectHands(from.Child(i), out);
}

// The span of a row of places: its centre x and its width with the cards.
void Span(const std::vector<engine::Node*>& places, float& centreX, float& width) {
    // Without places there is nothing to measure, and returning here leaves the caller's default
    // centre and width in force.
    if (places.empty()) return;
    float left = places.front()->WorldPosition().x;
    float right = left;
    for (engine::Node* place : places) {
        left = std::min(left, place->WorldPosition().x);
        right = std::max(right, place->WorldPosition().x);
    }
    centreX = (left + right) / 2;
    // The extremes are card centres, so half a card is missing at either end and one whole card
    // width is added. Places at x 100, 150 and 200 give a centre of 150 and a width of 100 plus
    // CardUI::Width.
    width = right - left + CardUI::Width;
}

// Starts from the fixed row and columns, then overwrites what the seat's hand can supply. The
// columns fall back separately: a hand with low places but no high ones yields a measured low
// column and the default high one.
SeatPlaces PlacesOf(engine::Node& canvas, bool isPlayer) {
    SeatPlaces seat;
    seat.rowY = isPlayer ? GameSceneBuilder::PlayerRowY : GameSceneBuilder::DealerRowY;
    std::vector<Hand*> hands;
    CollectHands(canvas, hands);
    for (Hand* hand : hands) {
        if (hand->isPlayer != isPlayer) continue;
        seat.hand = hand;
        const auto& low = hand->finalPositions.lowHandPositions;
        if (!low.empty()) seat.rowY = low.front()->WorldPosition().y;
        Span(low, seat.lowX, seat.lowWidth);
        Span(hand->finalPositions.highHandPositions, seat.highX, seat.highWidth);
        break;
    }
    return seat;
}

engine::Node& AddText(engine::Node& parent, std::string name, float x, float y,
                      std::string text = {}) {
    engine::Node& label = parent.AddChild(std::move(name));
    label.SetLocalPosition({x, y, 0});
    label.SetSize(LabelWidth, LabelHeight);
    label.SetText(std::move(text));
    return label;
}

void AddCombinationLabel(engine::Node& parent, std::string name, float x, float y,
                         CombinationLabel::Type type, CombinationLabel::HandType handType,
                         engine::Node* previewHolder) {
    engine::Node& label = AddText(parent, std::move(name), x, y);
    auto& behaviour = label.AddBehaviour<CombinationLabel>();
    behaviour.type = type;
    behaviour.handType = handType;
    behaviour.previewHolder = previewHolder;
}

engine::Node& AddResultLabel(engine::Node& parent, std::string name, float x, float y,
                             WinLoseLabel::LabelType type) {
    engine::Node& label = AddText(parent, std::move(name), x, y);
    label.AddBehaviour<WinLoseLabel>().labelType = type;
    return label;
}

void BuildHandLabels(engine::Node& group, const SeatPlaces& player, const SeatPlaces& dealer) {
    using SeatType = CombinationLabel::Type;
    using HandType = CombinationLabel::HandType;
    const float playerNamesY = player.rowY + NameOffset;
    // The holder sits at the same point as the preview label and carries no text or behaviour. The
    // three player labels share it, while the dealer's two, which have no preview beside them, get
    // null.
    engine::Node& previewHolder = group.AddChild("PlayerPreviewHolder");
    previewHolder.SetLocalPosition({0, playerNamesY, 0});
    AddCombinationLabel(group, "PlayerPreviewLabel", 0, playerNamesY, SeatType::Player,
                        HandType::Preview, &previewHolder);
    AddCombinationLabel(group, "PlayerLowHandLabel", player.lowX, playerNamesY, SeatType::Player,
                        HandType::LowHand, &previewHolder);
    AddCombinationLabel(group, "PlayerHighHandLabel", player.highX, playerNamesY, SeatType::Player,
                        HandType::HighHand, &previewHolder);
    const float dealerNamesY = dealer.rowY + NameOffset;
    AddCombinationLabel(group, "DealerLowHandLabel", dealer.lowX, dealerNamesY, SeatType::Dealer,
                        HandType::LowHand, nullptr);
    AddCombinationLabel(group, "DealerHighHandLabel", dealer.highX, dealerNamesY, SeatType::Dealer,
                        HandType::HighHand, nullptr);
}

void BuildResultLabels(engine::Node& group, const SeatPlaces& player, const SeatPlaces& dealer) {
    using LabelType = WinLoseLabel::LabelType;
    AddResultLabel(group, "PlayerLowResult", player.lowX, player.rowY + ResultOffset,
                   LabelType::PlayerLow);
    AddResultLabel(group, "PlayerHighResult", player.highX, player.rowY + ResultOffset,
                   LabelType::PlayerHigh);
    AddResultLabel(group, "DealerLowResult", dealer.lowX, dealer.rowY + ResultOffset,
                   LabelType::DealerLow);
    AddResultLabel(group, "DealerHighResult", dealer.highX, dealer.rowY + ResultOffset,
                   LabelType::DealerHigh);
    // The round's verdict is written large across the table's middle, so it
    // reads over the logo printed in the felt there.
    AddResultLabel(group, "TotalResult", 0, TotalResultY, LabelType::Total)
        .SetSize(TotalResultScale * LabelWidth, TotalResultScale * LabelHeight);
}

void BuildTotalBet(engine::Node& group) {
    engine::Node& total = group.AddChild("TotalBetAndWin");
    total.SetLocalPosition({TotalBetX, TotalBetY, 0});
    // One label height above the value, so the two boxes meet without overlapping: the caption is
    // at y 34 and the value at 0, both relative to the parent.
    AddText(total, "TotalBetCaption", 0, LabelHeight, "TOTAL BET");
    engine::Node& value = AddText(total, "TotalBetValue", 0, 0);
    total.AddBehaviour<TotalBetAndWin>().value = &value;
}

void BuildHints(engine::Node& group) {
    // Both hints lie at the same point under one parent. TooltipHandler fades the parent and
    // switches the hints on and off one by one.
    engine::Node& hints = group.AddChild("Tooltips");
    hints.SetLocalPosition({0, HintsY, 0});
    engine::Node& select = AddText(hints, "SelectCardsTooltip", 0, 0,
                                   std::string(ResultDisplayBuilder::SelectCardsHint));
    engine::Node& foul =
        AddText(hints, "FoulTooltip", 0, 0, std::string(ResultDisplayBuilder::FoulHint));
    select.SetSize(2 * LabelWidth, LabelHeight);
    foul.SetSize(2 * LabelWidth, LabelHeight);
    // The handler needs its labels before it wakes: its Awake hides them and records their
    // positions as the ones to return to after a shake.
    auto& handler = hints.AddBehaviour<TooltipHandler>();
    handler.selectCardsLabel = &select;
    handler.foulLabel = &foul;
}

engine::Node& AddFrame(engine::Node& parent, std::string name, float x, float y, float width) {
    engine::Node& frame = parent.AddChild(std::move(name));
    frame.SetLocalPosition({x, y, 0});
    frame.SetSize(width + FramePadding, CardUI::Height + FramePadding);
    frame.SetImage(std::string(ResultDisplayBuilder::FrameSprite));
    return frame;
}

void BuildFrames(engine::Node& frames, std::string prefix, const SeatPlaces& seat, bool isPlayer) {
    engine::Node& group = frames.AddChild(prefix + "HandFrames");
    auto& positions = group.AddBehaviour<FinalHandPositions>();
    positions.isPlayer = isPlayer;
    // With no hand the place lists stay empty, but the frames and headers are still made at the
    // seat's default columns.
    if (seat.hand != nullptr) {
        positions.lowHandPositions = seat.hand->finalPositions.lowHandPositions;
        positions.highHandPositions = seat.hand->finalPositions.highHandPositions;
    }
    positions.lowHandFrames.push_back(
        &AddFrame(group, prefix + "LowHandFrame", seat.lowX, seat.rowY, seat.lowWidth));
    positions.highHandFrames.push_back(
        &AddFrame(group, prefix + "HighHandFrame", seat.highX, seat.rowY, seat.highWidth));
    positions.headers.push_back(
        &AddText(group, prefix + "LowHandHeader", seat.lowX, seat.rowY + HeaderOffset, "LOW HAND"));
    positions.headers.push_back(&AddText(group, prefix + "HighHandHeader", seat.highX,
                                         seat.rowY + HeaderOffset, "HIGH HAND"));
    // Everything begins dim at 0.15, so the fade in FinalHandPositions::Start is a visible rise to
    // 1. The list relies on the pushes above: one frame per hand and two headers.
    for (engine::Node* element : {positions.lowHandFrames.front(), positions.highHandFrames.front(),
                                  positions.headers[0], positions.headers[1]}) {
        element->SetAlpha(positions.fadeOutValue);
    }
}

void BuildBankerChip(engine::Node& group, const SeatPlaces& player, const SeatPlaces& dealer) {
    // Two empty nodes mark where the chip can stand, and the chip is their sibling, so all three
    // share one coordinate space. It starts on the dealer's mark.
    engine::Node& holder = group.AddChild("BankerChipUI");
    engine::Node& dealerSeat = holder.AddChild("BankerChipDealerPosition");
    dealerSeat.SetLocalPosition({BankerChipX, dealer.rowY, 0});
    engine::Node& playerSeat = holder.AddChild("BankerChipPlayerPosition");
    playerSeat.SetLocalPosition({BankerChipX, player.rowY, 0});
    engine::Node& chip = holder.AddChild("BankerChip");
    chip.SetLocalPosition({BankerChipX, dealer.rowY, 0});
    chip.SetSize(BankerChipSize, BankerChipSize);
    chip.SetImage(std::string(BankerChipUI::SpriteName));
    auto& banker = holder.AddBehaviour<BankerChipUI>();
    banker.dealerPosition = &dealerSeat;
    banker.playerPosition = &playerSeat;
    banker.bankerChip = &chip;
}
}  // namespace

void ResultDisplayBuilder::Build(engine::Node& canvas) {
    // Before anything wakes, so every object of the table finds the labels' events.
    CombinationLabel::ProvideTo(canvas.GetContext());
    const SeatPlaces player = PlacesOf(canvas, true);
    const SeatPlaces dealer = PlacesOf(canvas, false);

    // The frames lie under everything else of the table.
    engine::Node& frames = canvas.AddChild(std::string(FramesGroupName));
    frames.SetSiblingIndex(0);
    BuildFrames(frames, "Player", player, true);
    BuildFrames(frames, "Dealer", dealer, false);

    // Neither this group nor the frames' group is given a position: the seats' world coordinates
    // are used as local ones beneath them, so moving a group would carry its contents away from
    // the cards.
    engine::Node& group = canvas.AddChild(std::string(GroupName));
    BuildHandLabels(group, player, dealer);
    BuildResultLabels(group, player, dealer);
    BuildTotalBet(group);
    BuildHints(group);
    BuildBankerChip(group, player, dealer);
}

}  // namespace paigow::table
