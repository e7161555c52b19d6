#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "cards/Card.h"
#include "engine/Behaviour.h"
#include "engine/NodeRef.h"
#include "engine/Sequence.h"
#include "engine/SequenceScheduler.h"
#include "engine/Vector3.h"
#include "table/round/CardFaces.h"

namespace paigow::table {

// One card object on the table: it shows a Card face up or face down, turns
// over, slides, lifts when picked and glows when it makes the Fortune Bonus.
// The turn is a rotation about the vertical axis, which the screen draws as a
// horizontal squeeze.
class CardUI : public engine::Behaviour {
public:
    // The card template: builds the pieces of one card object on the node it
    // is given (the face, the back, the highlighter and this behaviour).
    using Prefab = std::function<void(engine::Node&)>;

    static constexpr std::string_view FaceName = "Face";
    static constexpr std::string_view BackName = "Back";
    static constexpr std::string_view HighlighterName = "Highlighter";
    static constexpr std::string_view HighlighterSprite = "card_highlight";
    static constexpr float Width = 100;
    static constexpr float Height = 140;
    // Lifting and lowering a picked card takes the same time at every game speed.
    static constexpr float ElevateTime = 0.2f;

    // "Card<GlobalId>": the name of the object that shows that card.
    static std::string ObjectName(const cards::Card& card);
    // The table's card template.
    static void DefaultPrefab(engine::Node& cardObject);

    // Copies the template under parent for the card, with its face and the
    // player's chosen back; the new card lies face down.
    static CardUI& Create(const Prefab& cardPrefab, cards::CardPtr card, engine::Node& parent);

    // Turns the card: at once when time is 0 or less, else over time seconds.
    void FlipCard(bool faceUp, float time);
    // Slides the card to a place on screen with the ease-in-and-out curve.
    void MoveTo(float x, float y, float z, float time);
    void MoveTo(engine::Vector3 worldPosition, float time);
    // Lifts a picked card, or lowers it again, by elevationDistance.
    void ElevateCard(bool selected);
    void HighlightCard(bool on);
    // Stops a running slide or lift where the card is, and forgets the lift.
    void StopMotion();

    bool FaceShown() const;
    bool Highlighted() const;

    cards::CardPtr CardData;
    CardFaces faces;
    engine::NodeRef highlighter;
    float faceUpDegree = 0;
    float faceDownDegree = 180;
    float elevationDistance = 0.5f;
    bool cardInTransition = false;
    bool cardRevealed = false;

private:
    void ShowSide(bool faceUp);
    void SetTurn(float degrees);
    void PlayCue(std::string_view cue);
    engine::Sequence FlipRoutine(bool faceUp, float time);

    engine::SequenceHandle moveSequence;
    engine::SequenceHandle flipSequence;
    engine::SequenceHandle elevateSequence;
    // How far the card is lifted right now; lowering returns it to 0 even
    // when a lift was cut short.
    float elevation = 0;
};

}  // namespace paigow::table
