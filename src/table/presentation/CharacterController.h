#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Behaviour.h"

namespace paigow::engine {
class Node;
}

namespace paigow::table {

// The dealer's drawn figure: a pose and a mouth, each shown as a sprite the
// front end draws ("dealer_regular_deal", "dealer_mouth_smile").
class CharacterController : public engine::Behaviour {
public:
    enum class AnimState : std::int32_t { Idle = 0, Deal = 1, ThumbsUp = 2 };
    enum class MouthState : std::int32_t { Neutral = 0, Smile = 1, BigSmile = 2 };

    static constexpr std::string_view RegularVariant = "regular";
    static constexpr std::string_view FaceupVariant = "faceup";
    static constexpr std::string_view MouthName = "Mouth";

    // "dealer_<variant>_idle|deal|thumbsup"
    static std::string PoseSprite(std::string_view figureVariant, AnimState state);
    // "dealer_mouth_neutral|smile|bigsmile"
    static std::string MouthSprite(MouthState state);

    void SetAnimState(AnimState state);
    void SetMouthState(MouthState state);
    AnimState CurrentAnimState() const { return static_cast<AnimState>(animState); }
    MouthState CurrentMouthState() const { return mouthState; }

    // Set by the layout.
    std::string variant{RegularVariant};
    engine::Node* mouth = nullptr;

    // The figure animation's integer parameter.
    std::int32_t animState = 0;

protected:
    void Awake() override;

private:
    MouthState mouthState = MouthState::Neutral;
};

}  // namespace paigow::table
