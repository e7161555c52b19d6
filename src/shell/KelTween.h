/*
 * Offers static calls that start or stop tweens on a node, plus the ease names those calls accept.
 * A caller either fills a KelTweenObject and hands it to a move, scale, rotate or fade call, or
 * uses a shortcut that takes time, delay and ease directly. The class holds no state of its own:
 * each request goes to the Tweener found through the target node, which must therefore belong to a
 * context that has one.
 */
#pragma once

#include <array>
#include <string_view>

#include "engine/Node.h"
#include "engine/TweenParams.h"
#include "shell/KelTweenObject.h"

namespace paigow::shell {

// Turns a few arguments into a request to the engine's tween facility.
class KelTween {
public:
    // The same value as in KelTweenObject, repeated so that callers can mark a component as absent
    // through this class. The largest float is treated as absent too.
    static constexpr float NotGiven = KelTweenObject::NotGiven;

    // These are the texts sent under the "easeType" key, so changing one changes the request
    // itself. The constants stand in the same order as EaseTypes, where easeInQuad is at index 0,
    // linear at 21 and easeInOutElastic at 31. A new name must be added to that array as well, and
    // its size of 32 raised.
    static constexpr std::string_view easeInQuad = "easeInQuad";
    static constexpr std::string_view easeOutQuad = "easeOutQuad";
    static constexpr std::string_view easeInOutQuad = "easeInOutQuad";
    static constexpr std::string_view easeInCubic = "easeInCubic";
    static constexpr std::string_view easeOutCubic = "easeOutCubic";
    static constexpr std::string_view easeInOutCubic = "easeInOutCubic";
    static constexpr std::string_view easeInQuart = "easeInQuart";
    static constexpr std::string_view easeOutQuart = "easeOutQuart";
    static constexpr std::string_view easeInOutQuart = "easeInOutQuart";
    static constexpr std::string_view easeInQuint = "easeInQuint";
    static constexpr std::string_view easeOutQuint = "easeOutQuint";
    static constexpr std::string_view easeInOutQuint = "easeInOutQuint";
    static constexpr std::string_view easeInSine = "easeInSine";
    static constexpr std::string_view easeOutSine = "easeOutSine";
    static constexpr std::string_view easeInOutSine = "easeInOutSine";
    static constexpr std::string_view easeInExpo = "easeInExpo";
    static constexpr std::string_view easeOutExpo = "easeOutExpo";
    static constexpr std::string_view easeInOutExpo = "easeInOutExpo";
    static constexpr std::string_view easeInCirc = "easeInCirc";
    static constexpr std::string_view easeOutCirc = "easeOutCirc";
    static constexpr std::string_view easeInOutCirc = "easeInOutCirc";
    static constexpr std::string_view linear = "linear";
    static constexpr std::string_view spring = "spring";
    static constexpr std::string_view easeInBounce = "easeInBounce";
    static constexpr std::string_view easeOutBounce = "easeOutBounce";
    static constexpr std::string_view easeInOutBounce = "easeInOutBounce";
    static constexpr std::string_view easeInBack = "easeInBack";
    static constexpr std::string_view easeOutBack = "easeOutBack";
    static constexpr std::string_view easeInOutBack = "easeInOutBack";
    static constexpr std::string_view easeInElastic = "easeInElastic";
    static constexpr std::string_view easeOutElastic = "easeOutElastic";
    static constexpr std::string_view easeInOutElastic = "easeInOutElastic";

    // Every ease name, in the game's order.
    static constexpr std::array<std::string_view, 32> EaseTypes = {
        easeInQuad,     easeOutQuad,     easeInOutQuad,  easeInCubic, easeOutCubic,  easeInOutCubic,
        easeInQuart,    easeOutQuart,    easeInOutQuart, easeInQuint, easeOutQuint,  easeInOutQuint,
        easeInSine,     easeOutSine,     easeInOutSine,  easeInExpo,  easeOutExpo,   easeInOutExpo,
        easeInCirc,     easeOutCirc,     easeInOutCirc,  linear,      spring,        easeInBounce,
        easeOutBounce,  easeInOutBounce, easeInBack,     easeOutBack, easeInOutBack, easeInElastic,
        easeOutElastic, easeInOutElastic};

    // The calls taking a KelTweenObject differ only in the Tweener method they reach. The record
    // is turned into a separate table during the call and is not changed, so one record can serve
    // several targets.
    static void MoveTo(engine::Node& target, const KelTweenObject& args);
    static void MoveFrom(engine::Node& target, const KelTweenObject& args);
    static void MoveBy(engine::Node& target, const KelTweenObject& args);
    static void ScaleTo(engine::Node& target, const KelTweenObject& args);
    static void ScaleFrom(engine::Node& target, const KelTweenObject& args);
    static void ScaleBy(engine::Node& target, const KelTweenObject& args);
    static void RotateTo(engine::Node& target, const KelTweenObject& args);
    static void RotateFrom(engine::Node& target, const KelTweenObject& args);
    static void RotateBy(engine::Node& target, const KelTweenObject& args);
    // Takes its level from the record's alpha; x, y and z are still sent if they were filled in.
    static void FadeTo(engine::Node& target, const KelTweenObject& args);
    static void FadeFrom(engine::Node& target, const KelTweenObject& args);

    // Brings all three axes to 1 from whatever scale the node has; it does not set a starting
    // scale first. ScaleOut does the same toward 0.
    static void ScaleIn(engine::Node& target, float time, float delay, std::string_view easeType);
    static void ScaleOut(engine::Node& target, float time, float delay, std::string_view easeType);
    // The alpha is the level to end at, so 1 gives full opacity. No starting alpha is sent, and
    // neither are callbacks; use FadeTo with a record when a completion callback is needed.
    static void FadeIn(engine::Node& target, float time, float delay, std::string_view easeType,
                       float alpha);
    static void FadeOut(engine::Node& target, float time, float delay, std::string_view easeType,
                        float alpha);

    // Needs a Tweener as the starting calls do, and throws std::logic_error without one.
    static void Stop(engine::Node& target);

    // The parameter table a record turns into.
    static engine::TweenParams ToParams(const KelTweenObject& args);
};

}  // namespace paigow::shell
