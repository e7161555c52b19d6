#include "table/presentation/TablePresentationBuilder.h"

#include <string>

#include "engine/Color.h"
#include "engine/Node.h"
#include "table/GameSceneBuilder.h"
#include "table/presentation/BigWinAnimations.h"
#include "table/presentation/CharacterController.h"
#include "table/presentation/DealerAnimation.h"
#include "table/presentation/PlaceYourBetsTooltip.h"
#include "table/presentation/TutorialArrow.h"

namespace paigow::table {

namespace {
// Top right, beside the deck and under the player count; the top left
// holds the pay tables.
constexpr float FigureX = 830;
constexpr float FigureY = 300;
constexpr float FigureWidth = 120;
constexpr float FigureHeight = 160;
constexpr float BubbleWidth = 240;
constexpr float BubbleHeight = 90;
// The words keep inside the bubble's rounded body: its tail takes the left
// edge, its corners the rest of the rim.
constexpr float BubbleTextX = 6;
constexpr float BubbleTextWidth = 184;
constexpr float BubbleTextHeight = 62;
constexpr float TextHeight = 40;
// Lower place just over the folded picker, upper just over the unfolded one.
constexpr float HintHolderY = -420;
constexpr float HintLowerRise = 90;
constexpr float TutorialArrowY = -200;
constexpr float ArrowSize = 60;
// How far the big win's fader reaches, in canvases.
constexpr float FaderReach = 4;

CharacterController& AddFigure(engine::Node& parent, std::string name, std::string_view variant) {
    engine::Node& figure = parent.AddChild(std::move(name));
    figure.SetSize(FigureWidth, FigureHeight);
    engine::Node& mouth = figure.AddChild(std::string(CharacterController::MouthName));
    mouth.SetLocalPosition({0, FigureHeight / 4, 0});
    mouth.SetSize(FigureWidth / 4, FigureHeight / 10);
    auto& controller = figure.AddBehaviour<CharacterController>();
    controller.variant = std::string(variant);
    controller.mouth = &mouth;
    return controller;
}

constexpr engine::Color BubbleTextColor{0.12f, 0.12f, 0.16f, 1.0f};

void BuildDealerFigure(engine::Node& canvas) {
    engine::Node& holder = canvas.AddChild("DealerAnimation");
    holder.SetLocalPosition({FigureX, FigureY, 0});
    auto& regular = AddFigure(holder, "DealerRegular", CharacterController::RegularVariant);
    auto& faceup = AddFigure(holder, "DealerFaceup", CharacterController::FaceupVariant);
    engine::Node& bubble = holder.AddChild("DealerBubble");
    bubble.SetLocalPosition({0, -(FigureHeight / 2 + BubbleHeight / 2) + 10, 0});
    bubble.SetSize(BubbleWidth, BubbleHeight);
    bubble.SetImage(std::string(TablePresentationBuilder::BubbleSprite));
    engine::Node& text = bubble.AddChild("DealerText");
    text.SetLocalPosition({BubbleTextX, 0, 0});
    text.SetSize(BubbleTextWidth, BubbleTextHeight);
    text.SetText("");
    text.SetColor(BubbleTextColor);  // dark ink: the bubble itself is white
    auto& animation = holder.AddBehaviour<DealerAnimation>();
    animation.dealerRegular = &regular;
    animation.dealerFaceup = &faceup;
    animation.dealerText = &text;
}

engine::Node& AddPart(engine::Node& parent, std::string name, float width, float height,
                      std::string_view sprite = {}) {
    engine::Node& part = parent.AddChild(std::move(name));
    part.SetSize(width, height);
    if (!sprite.empty()) part.SetImage(std::string(sprite));
    return part;
}

void BuildBigWin(engine::Node& canvas) {
    engine::Node& holder = canvas.AddChild("BigWin");
    engine::Node& overlay = holder.AddChild("BigWinOverlay");
    // Past the canvas on every side: it dims the felt of a window of any shape.
    engine::Node& fader =
        AddPart(overlay, "BigWinFader", FaderReach * GameSceneBuilder::CanvasWidth,
                FaderReach * GameSceneBuilder::CanvasHeight, TablePresentationBuilder::FaderSprite);
    engine::Node& fireworks =
        AddPart(overlay, "BigWinFireworks", GameSceneBuilder::CanvasWidth,
                GameSceneBuilder::CanvasHeight, TablePresentationBuilder::FireworksSprite);
    engine::Node& header =
        AddPart(overlay, "BigWinHeader", 600, 160, TablePresentationBuilder::HeaderSprite);
    header.SetLocalPosition({0, 150, 0});
    // The words keep to the ribbon's face.
    AddPart(header, "BigWinHeaderText", 440, 84).SetText("BIG WIN!");
    engine::Node& amount = AddPart(overlay, "BigWinAmount", 600, 80);
    amount.SetText("");
    // On a dark shade of its own: it lies over the player's cards.
    engine::Node& hint = AddPart(overlay, "BigWinHideHint", 400, TextHeight + 16,
                                 TablePresentationBuilder::ShadeSprite);
    hint.SetLocalPosition({0, -150, 0});
    hint.SetText(std::string(TablePresentationBuilder::HideHintText));
    auto& bigWin = holder.AddBehaviour<BigWinAnimations>();
    bigWin.overlay = &overlay;
    bigWin.fader = &fader;
    bigWin.fireworks = &fireworks;
    bigWin.header = &header;
    bigWin.amountText = &amount;
    bigWin.hideHint = &hint;
}

void BuildPlaceYourBets(engine::Node& canvas) {
    engine::Node& holder = canvas.AddChild("PlaceYourBetsTooltip");
    holder.SetLocalPosition({0, HintHolderY, 0});
    engine::Node& text = AddPart(holder, "PlaceYourBetsText", 320, TextHeight);
    text.SetText("");
    auto& tooltip = holder.AddBehaviour<PlaceYourBetsTooltip>();
    tooltip.label = &text;
    tooltip.endPosLower = {0, HintLowerRise, 0};
}

void BuildTutorialArrow(engine::Node& canvas) {
    engine::Node& holder = canvas.AddChild("TutorialArrow");
    holder.SetLocalPosition({0, TutorialArrowY, 0});
    engine::Node& arrow = AddPart(holder, "TutorialArrowImage", ArrowSize, ArrowSize,
                                  TablePresentationBuilder::ArrowSprite);
    auto& behaviour = holder.AddBehaviour<TutorialArrow>();
    behaviour.arrow = &arrow;
    // The tutorial steps that open the chip picker.
    behaviour.shownSteps = {0, 7};
}
}  // namespace

void TablePresentationBuilder::Build(engine::Node& canvas) {
    BuildDealerFigure(canvas);
    BuildPlaceYourBets(canvas);
    BuildTutorialArrow(canvas);
    BuildBigWin(canvas);
}

}  // namespace paigow::table
