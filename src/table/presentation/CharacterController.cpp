/*
 * Turns a pose and a mouth state into sprite names and sets them as node images. The states are
 * stored as well as drawn, and Awake draws the stored ones, so a mouth set before the child node
 * was found still appears.
 */
#include "table/presentation/CharacterController.h"

#include "engine/Node.h"

namespace paigow::table {

std::string CharacterController::PoseSprite(std::string_view figureVariant, AnimState state) {
    std::string sprite = "dealer_";
    sprite.append(figureVariant);
    switch (state) {
        case AnimState::Deal:
            return sprite + "_deal";
        case AnimState::ThumbsUp:
            return sprite + "_thumbsup";
        case AnimState::Idle:
            // Idle and unknown numbers cast from animState share the ending below, as in
            // "dealer_regular_idle".
            break;
    }
    return sprite + "_idle";
}

std::string CharacterController::MouthSprite(MouthState state) {
    switch (state) {
        case MouthState::Smile:
            return "dealer_mouth_smile";
        case MouthState::BigSmile:
            return "dealer_mouth_bigsmile";
        case MouthState::Neutral:
            break;
    }
    return "dealer_mouth_neutral";
}

void CharacterController::Awake() {
    if (mouth == nullptr) mouth = node().FindChild(MouthName);
    SetAnimState(CurrentAnimState());
    SetMouthState(mouthState);
}

void CharacterController::SetAnimState(AnimState state) {
    animState = static_cast<std::int32_t>(state);
    // The variant is read here, so a changed variant shows with the next pose.
    node().SetImage(PoseSprite(variant, state));
}

void CharacterController::SetMouthState(MouthState state) {
    mouthState = state;
    if (mouth != nullptr) mouth->SetImage(MouthSprite(state));
}

}  // namespace paigow::table
