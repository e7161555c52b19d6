/*
 * Creates the card objects and animates them: turning, sliding, lifting and glowing. Create runs a
 * template on a new node, then gives the resulting behaviour its card, its pictures and a
 * face-down start. Turn, slide and lift each keep their own sequence handle, and starting one of
 * them again first stops its earlier run. The slide and the lift both write the node's world
 * position, so a slide also cancels a lift, while a turn changes only the rotation and the visible
 * side.
 */
#include "table/round/CardUI.h"

#include <utility>

#include "cards/CardBack.h"
#include "engine/Audio.h"
#include "engine/Node.h"
#include "shell/AudioNames.h"
#include "shell/LerpHelper.h"

namespace paigow::table {

namespace {
engine::Vector3 Lerp(engine::Vector3 from, engine::Vector3 to, float t) {
    return {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t,
            from.z + (to.z - from.z) * t};
}
}  // namespace

std::string CardUI::ObjectName(const cards::Card& card) {
    return "Card" + std::to_string(card.GlobalId());
}

void CardUI::DefaultPrefab(engine::Node& cardObject) {
    cardObject.SetSize(Width, Height);
    auto addPicture = [&cardObject](std::string_view name) -> engine::Node& {
        engine::Node& picture = cardObject.AddChild(std::string(name));
        picture.SetSize(Width, Height);
        return picture;
    };
    engine::Node& back = addPicture(BackName);
    engine::Node& face = addPicture(FaceName);
    engine::Node& glow = addPicture(HighlighterName);
    glow.SetImage(std::string(HighlighterSprite));
    glow.SetActive(false);
    auto& ui = cardObject.AddBehaviour<CardUI>();
    ui.faces.back = back.Ref();
    ui.faces.face = face.Ref();
    ui.highlighter = glow.Ref();
}

CardUI& CardUI::Create(const Prefab& cardPrefab, cards::CardPtr card, engine::Node& parent) {
    CardUI* made = nullptr;
    const int backId = cards::CardBack::CurrentCardback(parent.GetContext().Store());
    parent.AddChild(ObjectName(*card), [&](engine::Node& cardObject) {
        (cardPrefab ? cardPrefab : Prefab(DefaultPrefab))(cardObject);
        made = cardObject.GetBehaviour<CardUI>();
        // A custom template may leave out this behaviour, so one is added here. Its picture
        // references are then unset, and the sprite and side changes pass over them.
        if (made == nullptr) made = &cardObject.AddBehaviour<CardUI>();
        const int value = static_cast<int>(card->Type()) - 2;
        made->faces.Setup(value, card->Suit(), backId);
        // The pointer is moved away here, so the type and suit have to be read before this line.
        made->CardData = std::move(card);
        made->FlipCard(false, 0);
    });
    return *made;
}

void CardUI::FlipCard(bool faceUp, float time) {
    // The handle is emptied before the stop, so flipSequence no longer refers to the old turn
    // while that turn is being ended.
    if (flipSequence) StopSequence(std::exchange(flipSequence, {}));
    if (time <= 0) {
        ShowSide(faceUp);
        SetTurn(faceUp ? faceUpDegree : faceDownDegree);
        cardRevealed = faceUp;
        return;
    }
    PlayCue(shell::AudioNames::SND_CARD_FLIP);
    flipSequence = StartSequence(FlipRoutine(faceUp, time));
}

engine::Sequence CardUI::FlipRoutine(bool faceUp, float time) {
    bool sideSwitched = false;
    engine::Sequence turn = shell::LerpHelper::Interpolate(time, [&](float p) {
        // With the default 180 degrees, turning face up at p = 0.25 gives 135, still showing the
        // back. At p = 0.5 the angle is exactly 90 and nothing switches yet; the first step beyond
        // it shows the face.
        const float angle = faceUp ? faceDownDegree * (1 - p) : faceDownDegree * p;
        SetTurn(angle);
        // The other side comes into view once the card is past edge-on.
        if (!sideSwitched && (faceUp ? angle < 90 : angle > 90)) {
            ShowSide(faceUp);
            sideSwitched = true;
        }
    });
    co_await turn;
    // Set only after the whole turn, so during an animated flip cardRevealed still tells the
    // previous state.
    cardRevealed = faceUp;
}

void CardUI::MoveTo(float x, float y, float z, float time) {
    MoveTo(engine::Vector3{x, y, z}, time);
}

void CardUI::MoveTo(engine::Vector3 worldPosition, float time) {
    StopMotion();
    PlayCue(shell::AudioNames::SND_CARD_SLIDE);
    // Read after StopMotion, so a slide that interrupts another one continues from where the card
    // is now.
    const engine::Vector3 from = node().WorldPosition();
    moveSequence = StartSequence(shell::LerpHelper::Interpolate(
        time, shell::LerpEasing::EaseInAndOut, [this, from, worldPosition](float t) {
            node().SetWorldPosition(Lerp(from, worldPosition, t));
        }));
}

void CardUI::ElevateCard(bool selected) {
    if (elevateSequence) StopSequence(std::exchange(elevateSequence, {}));
    PlayCue(shell::AudioNames::SND_CARD_SLIDE);
    cardInTransition = true;
    const float from = elevation;
    const float to = selected ? elevationDistance : 0.0f;
    engine::Vector3 rest = node().WorldPosition();
    // The resting height is found by taking off the present lift. A card at y = 3.2 with elevation
    // 0.2 rests at 3, so a lift cut short can be reversed without the card drifting.
    rest.y -= elevation;
    elevateSequence = StartSequence(shell::LerpHelper::Interpolate(
        ElevateTime, shell::LerpEasing::EaseInAndOut,
        [this, rest, from, to](float t) {
            elevation = from + (to - from) * t;
            node().SetWorldPosition({rest.x, rest.y + elevation, rest.z});
        },
        [this] { cardInTransition = false; }));
    // With no sequence under way there may be no later step to lower the flag, so it is cleared
    // here.
    if (!elevateSequence) cardInTransition = false;
}

void CardUI::HighlightCard(bool on) {
    if (engine::Node* glow = highlighter.Get()) glow->SetActive(on);
}

void CardUI::StopMotion() {
    if (moveSequence) StopSequence(std::exchange(moveSequence, {}));
    if (elevateSequence) StopSequence(std::exchange(elevateSequence, {}));
    // The card's present height becomes its new resting height, from which the next ElevateCard
    // measures.
    elevation = 0;
    cardInTransition = false;
}

bool CardUI::FaceShown() const {
    const engine::Node* f = faces.face.Get();
    return f != nullptr && f->ActiveSelf();
}

bool CardUI::Highlighted() const {
    const engine::Node* glow = highlighter.Get();
    return glow != nullptr && glow->ActiveSelf();
}

void CardUI::ShowSide(bool faceUp) {
    if (engine::Node* f = faces.face.Get()) f->SetActive(faceUp);
    if (engine::Node* b = faces.back.Get()) b->SetActive(!faceUp);
}

void CardUI::SetTurn(float degrees) {
    engine::Vector3 rotation = node().LocalRotation();
    rotation.y = degrees;
    node().SetLocalRotation(rotation);
}

void CardUI::PlayCue(std::string_view cue) {
    context().GetAudio().Play(cue, shell::AudioNames::SfxCategory, false);
}

}  // namespace paigow::table
