/*
 * Translates tween requests into the named parameters that the engine's Tweener takes. Calls that
 * carry a KelTweenObject go through ToParams, which leaves out components that were not given; the
 * scale and fade shortcuts build a smaller table with AddTiming. Either way the Tweener is looked
 * up through the target node's context, and nothing is kept here between calls.
 */
#include "shell/KelTween.h"

#include <limits>
#include <stdexcept>
#include <string>

#include "engine/Context.h"
#include "engine/Tweener.h"

namespace paigow::shell {

namespace {
// Throws std::logic_error when the context has no Tweener, so every tween call, Stop included,
// needs one to be registered first.
engine::Tweener& TweenerOf(engine::Node& target) {
    auto* tweener = target.GetContext().Find<engine::Tweener>();
    if (tweener == nullptr) throw std::logic_error("tweens need a running app");
    return *tweener;
}

// The lowest and the highest float both mean "not given".
bool Given(float value) {
    // Exact comparison is right here, since the markers are assigned and never computed. Zero
    // counts as given: an x of 0 is sent.
    return value != std::numeric_limits<float>::lowest() &&
           value != std::numeric_limits<float>::max();
}

// Writes up to three keys built from one base name: "onstart" gives "onstart", "onstarttarget" and
// "onstartparams". Each is set on its own condition, so a target is sent even when the callback is
// empty.
void AddCallback(engine::TweenParams& params, const std::string& name,
                 const engine::TweenCallback& callback, engine::Node* target,
                 const std::any& callbackParams, bool sendParams) {
    if (callback) params.Set(name, callback);
    if (target != nullptr) params.Set(name + "target", target);
    if (sendParams && callbackParams.has_value()) params.Set(name + "params", callbackParams);
}

engine::TweenParams& AddTiming(engine::TweenParams& params, float time, float delay,
                               std::string_view easeType) {
    // The ease name is copied into a std::string, the type ToParams stores too, so the table does
    // not depend on the caller's text staying alive. The returned reference is the table passed
    // in.
    return params.Set("time", time).Set("delay", delay).Set("easeType", std::string(easeType));
}

void ScaleAllTo(engine::Node& target, float scale, float time, float delay,
                std::string_view easeType) {
    engine::TweenParams params;
    // One factor goes to all three axes, so a node scaled unevenly before ends up uniform.
    params.Set("x", scale).Set("y", scale).Set("z", scale);
    TweenerOf(target).ScaleTo(target, AddTiming(params, time, delay, easeType));
}
}  // namespace

// Time, delay, ease and islocal are sent even at their initial values; components and callback
// entries appear only when filled in.
engine::TweenParams KelTween::ToParams(const KelTweenObject& args) {
    engine::TweenParams params;
    if (Given(args.x)) params.Set("x", args.x);
    if (Given(args.y)) params.Set("y", args.y);
    if (Given(args.z)) params.Set("z", args.z);
    if (Given(args.alpha)) params.Set("alpha", args.alpha);
    AddCallback(params, "onstart", args.onstart, args.onstarttarget, args.onstartparams, true);
    AddCallback(params, "onupdate", args.onupdate, args.onupdatetarget, args.onupdateparams, true);
    AddCallback(params, "oncomplete", args.oncomplete, args.oncompletetarget, {}, false);
    // Set apart from the helper call above, which is told to send no parameters; the key follows
    // the same naming pattern.
    if (args.oncompleteparams.has_value()) params.Set("oncompleteparams", args.oncompleteparams);
    params.Set("time", args.time);
    params.Set("delay", args.delay);
    params.Set("easeType", args.easeType);
    params.Set("islocal", args.islocal);
    return params;
}

void KelTween::MoveTo(engine::Node& t, const KelTweenObject& a) {
    TweenerOf(t).MoveTo(t, ToParams(a));
}
void KelTween::MoveFrom(engine::Node& t, const KelTweenObject& a) {
    TweenerOf(t).MoveFrom(t, ToParams(a));
}
void KelTween::MoveBy(engine::Node& t, const KelTweenObject& a) {
    TweenerOf(t).MoveBy(t, ToParams(a));
}
void KelTween::ScaleTo(engine::Node& t, const KelTweenObject& a) {
    TweenerOf(t).ScaleTo(t, ToParams(a));
}
void KelTween::ScaleFrom(engine::Node& t, const KelTweenObject& a) {
    TweenerOf(t).ScaleFrom(t, ToParams(a));
}
void KelTween::ScaleBy(engine::Node& t, const KelTweenObject& a) {
    TweenerOf(t).ScaleBy(t, ToParams(a));
}
void KelTween::RotateTo(engine::Node& t, const KelTweenObject& a) {
    TweenerOf(t).RotateTo(t, ToParams(a));
}
void KelTween::RotateFrom(engine::Node& t, const KelTweenObject& a) {
    TweenerOf(t).RotateFrom(t, ToParams(a));
}
void KelTween::RotateBy(engine::Node& t, const KelTweenObject& a) {
    TweenerOf(t).RotateBy(t, ToParams(a));
}
void KelTween::FadeTo(engine::Node& t, const KelTweenObject& a) {
    TweenerOf(t).FadeTo(t, ToParams(a));
}
void KelTween::FadeFrom(engine::Node& t, const KelTweenObject& a) {
    TweenerOf(t).FadeFrom(t, ToParams(a));
}

void KelTween::ScaleIn(engine::Node& target, float time, float delay, std::string_view easeType) {
    // Ends at scale 1 on each axis, whatever scale the node had before.
    ScaleAllTo(target, 1.0f, time, delay, easeType);
}

void KelTween::ScaleOut(engine::Node& target, float time, float delay, std::string_view easeType) {
    ScaleAllTo(target, 0.0f, time, delay, easeType);
}

// Fading in and out differ only in the alpha the caller gives.
void KelTween::FadeIn(engine::Node& target, float time, float delay, std::string_view easeType,
                      float alpha) {
    engine::TweenParams params;
    params.Set("alpha", alpha);
    TweenerOf(target).FadeTo(target, AddTiming(params, time, delay, easeType));
}

void KelTween::FadeOut(engine::Node& target, float time, float delay, std::string_view easeType,
                       float alpha) {
    // The alpha is passed on unchanged, so a caller who wants the node to vanish must give 0
    // itself.
    FadeIn(target, time, delay, easeType, alpha);
}

void KelTween::Stop(engine::Node& target) {
    TweenerOf(target).Stop(target);
}

}  // namespace paigow::shell
