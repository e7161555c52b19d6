/*
 * Turns tween requests into entries of one list and carries them on a little each time Step is
 * called. Every request method ends in Tween, which reads the parameter table once into an Active
 * entry; Step then waits out the delay, has Begin fix the start and the target, and writes eased
 * values to the node until the time is up. Callbacks may ask for or stop tweens while Step walks
 * the list, so entries are only marked dead during a step and Compact takes them out afterwards.
 */
#include "engine/Tweener.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace paigow::engine {

namespace {
constexpr float kDefaultTime = 1.0f;
// Frame times add up with rounding; a tween within this of its end has ended.
constexpr double kTimeTolerance = 1e-5;

// The rows follow the order of Property and the columns that of Method, so a change to either enum
// must be made here too; Rotation with By reads row 2, column 2, "RotateBy".
const char* OperationName(Tweener::Property property, Tweener::Method method) {
    static constexpr const char* kNames[4][3] = {{"MoveTo", "MoveFrom", "MoveBy"},
                                                 {"ScaleTo", "ScaleFrom", "ScaleBy"},
                                                 {"RotateTo", "RotateFrom", "RotateBy"},
                                                 {"FadeTo", "FadeFrom", "FadeBy"}};
    return kNames[static_cast<int>(property)][static_cast<int>(method)];
}

// A usable number; the lowest and highest floats stand for "not given".
std::optional<float> Component(const TweenParams& params, std::string_view key) {
    const std::optional<float> value = params.GetFloat(key);
    if (!value || !std::isfinite(*value) || *value == std::numeric_limits<float>::lowest() ||
        *value == std::numeric_limits<float>::max()) {
        return std::nullopt;
    }
    return value;
}
}  // namespace

std::uint64_t Tweener::MoveTo(Node& node, const TweenParams& params) {
    return Tween(node, Property::Position, Method::To, params);
}
std::uint64_t Tweener::MoveFrom(Node& node, const TweenParams& params) {
    return Tween(node, Property::Position, Method::From, params);
}
std::uint64_t Tweener::MoveBy(Node& node, const TweenParams& params) {
    return Tween(node, Property::Position, Method::By, params);
}
std::uint64_t Tweener::ScaleTo(Node& node, const TweenParams& params) {
    return Tween(node, Property::Scale, Method::To, params);
}
std::uint64_t Tweener::ScaleFrom(Node& node, const TweenParams& params) {
    return Tween(node, Property::Scale, Method::From, params);
}
std::uint64_t Tweener::ScaleBy(Node& node, const TweenParams& params) {
    return Tween(node, Property::Scale, Method::By, params);
}
std::uint64_t Tweener::RotateTo(Node& node, const TweenParams& params) {
    return Tween(node, Property::Rotation, Method::To, params);
}
std::uint64_t Tweener::RotateFrom(Node& node, const TweenParams& params) {
    return Tween(node, Property::Rotation, Method::From, params);
}
std::uint64_t Tweener::RotateBy(Node& node, const TweenParams& params) {
    return Tween(node, Property::Rotation, Method::By, params);
}
std::uint64_t Tweener::FadeTo(Node& node, const TweenParams& params) {
    return Tween(node, Property::Alpha, Method::To, params);
}
std::uint64_t Tweener::FadeFrom(Node& node, const TweenParams& params) {
    return Tween(node, Property::Alpha, Method::From, params);
}

std::uint64_t Tweener::Tween(Node& node, Property property, Method method,
                             const TweenParams& params) {
    // Raised before the table is read, so a listener that asks for a tween itself gets the lower
    // id. The table is copied into the Request only when someone listens.
    if (OnRequested.HasListeners()) {
        OnRequested.Raise(Request{OperationName(property, method), &node, params});
    }
    Active tween;
    tween.id = ++lastId;
    tween.node = node.Ref();
    tween.property = property;
    tween.method = method;
    if (property == Property::Alpha) {
        tween.x = Component(params, "alpha");
        if (!tween.x) tween.x = Component(params, "amount");
    } else {
        tween.x = Component(params, "x");
        tween.y = Component(params, "y");
        tween.z = Component(params, "z");
    }
    tween.isLocal = params.GetBool("islocal").value_or(false);
    // A negative time or delay counts as 0. With time 0 the tween lands on its target in the first
    // step after the delay.
    tween.time = std::max(0.0f, Component(params, "time").value_or(kDefaultTime));
    tween.delay = std::max(0.0f, Component(params, "delay").value_or(0.0f));
    if (const std::optional<std::string> name = params.GetString("easeType")) {
        if (const std::optional<EaseType> ease = Ease::FromName(*name)) {
            tween.ease = *ease;
        } else {
            log.Warning("Unknown ease type '" + *name + "', using " +
                        std::string(Ease::Name(Ease::kDefault)));
        }
    }
    tween.onStart = ReadCallback(params, "onstart");
    tween.onUpdate = ReadCallback(params, "onupdate");
    tween.onComplete = ReadCallback(params, "oncomplete");
    tween.requestFrame = clock.FrameCount();
    if (method == Method::From) {
        // Jump to the given values now and come back to where the node is.
        const Vector3 here = Read(node, tween);
        // The components and isLocal must be read by now, as Read and Write depend on them. With
        // only x 5 given and the node at (1, 2, 3), the target becomes (1, 2, 3) and the node
        // jumps to (5, 2, 3).
        tween.to = here;
        Write(node, tween, Given(tween, here));
    }
    tweens.push_back(std::move(tween));
    return lastId;
}

// Goes through the same table as the other requests, so OnRequested reports it too and the ease
// travels by name. An empty callback is left out.
std::uint64_t Tweener::MoveTo(Node& node, Vector3 position, float time, EaseType ease,
                              std::function<void()> onComplete, bool isLocal) {
    TweenParams params{{"x", position.x},
                       {"y", position.y},
                       {"z", position.z},
                       {"time", time},
                       {"easeType", std::string(Ease::Name(ease))},
                       {"islocal", isLocal}};
    if (onComplete) params.Set("oncomplete", std::move(onComplete));
    return MoveTo(node, params);
}

std::uint64_t Tweener::ScaleTo(Node& node, Vector3 scale, float time, EaseType ease,
                               std::function<void()> onComplete) {
    TweenParams params{{"x", scale.x},
                       {"y", scale.y},
                       {"z", scale.z},
                       {"time", time},
                       {"easeType", std::string(Ease::Name(ease))}};
    if (onComplete) params.Set("oncomplete", std::move(onComplete));
    return ScaleTo(node, params);
}

// Turns are local by default here, unlike in MoveTo, and "islocal" is always sent because Tween
// takes a missing one as false.
std::uint64_t Tweener::RotateTo(Node& node, Vector3 degrees, float time, EaseType ease,
                                std::function<void()> onComplete, bool isLocal) {
    TweenParams params{{"x", degrees.x},
                       {"y", degrees.y},
                       {"z", degrees.z},
                       {"time", time},
                       {"easeType", std::string(Ease::Name(ease))},
                       {"islocal", isLocal}};
    if (onComplete) params.Set("oncomplete", std::move(onComplete));
    return RotateTo(node, params);
}

std::uint64_t Tweener::FadeTo(Node& node, float alpha, float time, EaseType ease,
                              std::function<void()> onComplete) {
    TweenParams params{
        {"alpha", alpha}, {"time", time}, {"easeType", std::string(Ease::Name(ease))}};
    if (onComplete) params.Set("oncomplete", std::move(onComplete));
    return FadeTo(node, params);
}

// The companions are found by adding to the key: "onstart" leads to "onstarttarget" and
// "onstartparams". A value that is neither a callable nor text leaves the action empty, and Invoke
// then does nothing.
Tweener::Callback Tweener::ReadCallback(const TweenParams& params, const std::string& key) const {
    Callback callback;
    if (const TweenValue* value = params.Get(key)) {
        if (const auto* plain = std::get_if<std::function<void()>>(value)) {
            callback.action = *plain;
        } else if (const auto* withParams = std::get_if<TweenCallback>(value)) {
            callback.action = *withParams;
        } else if (const auto* method = std::get_if<std::string>(value)) {
            callback.action = *method;
        }
    }
    if (Node* target = params.GetNode(key + "target")) callback.target = target->Ref();
    callback.params = params.GetAny(key + "params");
    return callback;
}

Vector3 Tweener::Read(const Node& node, const Active& tween) const {
    switch (tween.property) {
        case Property::Position:
            return tween.isLocal ? node.LocalPosition() : node.WorldPosition();
        case Property::Scale:
            return node.LocalScale();
        case Property::Rotation:
            return tween.isLocal ? node.LocalRotation() : node.WorldRotation();
        case Property::Alpha:
            return {node.Alpha(), 0, 0};
    }
    return {};
}

// Reads the node afresh at every call, so other code may move the components that were not given
// between steps. With only x given, a value of (5, 9, 9) on a node at (1, 2, 3) writes (5, 2, 3).
void Tweener::Write(Node& node, const Active& tween, Vector3 value) const {
    // Only the given components change; the rest stay free for others.
    const Vector3 current = Read(node, tween);
    const Vector3 value3{tween.x ? value.x : current.x, tween.y ? value.y : current.y,
                         tween.z ? value.z : current.z};
    switch (tween.property) {
        case Property::Position:
            if (tween.isLocal) {
                node.SetLocalPosition(value3);
            } else {
                node.SetWorldPosition(value3);
            }
            break;
        case Property::Scale:
            node.SetLocalScale(value3);
            break;
        case Property::Rotation:
            if (tween.isLocal) {
                node.SetLocalRotation(value3);
            } else {
                node.SetWorldRotation(value3);
            }
            break;
        case Property::Alpha:
            node.SetAlpha(value3.x);
            break;
    }
}

Vector3 Tweener::Given(const Active& tween, Vector3 base) const {
    return {tween.x.value_or(base.x), tween.y.value_or(base.y), tween.z.value_or(base.z)};
}

// Ends the other started tweens of the same property on the node, without their "oncomplete", so
// that two do not fight over one value. One still in its delay is left alone and takes over in its
// own turn when it begins.
void Tweener::Begin(std::size_t index, Node& node) {
    Active& tween = tweens[index];
    tween.started = true;
    for (Active& other : tweens) {
        if (&other != &tween && other.started && !other.dead && other.property == tween.property &&
            other.node.Is(&node)) {
            other.dead = true;
        }
    }
    const Vector3 here = Read(node, tween);
    tween.from = here;
    switch (tween.method) {
        case Method::To:
            tween.to = Given(tween, here);
            break;
        case Method::By:
            tween.to =
                here + Vector3{tween.x.value_or(0), tween.y.value_or(0), tween.z.value_or(0)};
            break;
        case Method::From:
            break;  // the target was kept when it was asked for
    }
}

// Entries are reached by index, because a callback that asks for a tween can make the list grow
// and move its elements in memory.
void Tweener::Step() {
    const float dt = clock.DeltaTime();
    const std::uint64_t frame = clock.FrameCount();
    // Entries stay put while callbacks run, even when one of them throws.
    struct StepScope {
        Tweener& owner;
        // A count and not a flag, so that a Step called from a callback leaves the outer Step's
        // list uncompacted.
        explicit StepScope(Tweener& t) : owner(t) { ++owner.stepDepth; }
        ~StepScope() {
            --owner.stepDepth;
            owner.Compact();
        }
        StepScope(const StepScope&) = delete;
        StepScope& operator=(const StepScope&) = delete;
    } scope(*this);
    // Tweens asked for by callbacks in this step begin in the next frame.
    const std::size_t count = tweens.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (tweens[i].dead) continue;
        Node* node = tweens[i].node.Get();
        if (node == nullptr) {
            tweens[i].dead = true;
            continue;
        }
        // Skipping here also leaves elapsed alone, so an inactive node holds up the delay as well
        // as the motion.
        if (tweens[i].requestFrame == frame || !node->ActiveInHierarchy()) continue;
        tweens[i].elapsed += static_cast<double>(dt);
        // The tolerance keeps rounding from costing a frame: with delay 0.1, an elapsed 0.099995
        // is already enough.
        if (tweens[i].elapsed + kTimeTolerance < static_cast<double>(tweens[i].delay)) continue;
        if (!tweens[i].started) {
            Begin(i, *node);
            Invoke(tweens[i].onStart, *node);
            if (tweens[i].dead || tweens[i].node.Get() == nullptr) continue;
        }
        const Active& tween = tweens[i];
        // Time left over from the delay is not lost: delay 0.5 and elapsed 0.52 give a run of 0.02
        // in the very first step.
        const double run = tween.elapsed - static_cast<double>(tween.delay);
        const double time = static_cast<double>(tween.time);
        // Also keeps a time of 0 away from the division below, and makes the last write use the
        // target itself rather than a rounded curve value.
        const bool finished = run + kTimeTolerance >= time;
        const Vector3 value = finished
                                  ? tween.to
                                  : Vector3::LerpUnclamped(
                                        tween.from, tween.to,
                                        Ease::Evaluate(tween.ease, static_cast<float>(run / time)));
        Write(*node, tween, value);
        Invoke(tweens[i].onUpdate, *node);
        if (finished && !tweens[i].dead) {
            // Marked before the call, so the callback already sees this tween as no longer running
            // and can chain the next one.
            tweens[i].dead = true;
            // A copy outside the list stays valid when the callback adds tweens and the list moves
            // in memory.
            Callback onComplete = tweens[i].onComplete;
            Invoke(onComplete, *node);
        }
    }
}

void Tweener::Invoke(const Callback& callback, Node& tweened) const {
    if (const auto* plain = std::get_if<std::function<void()>>(&callback.action)) {
        if (*plain) (*plain)();
    } else if (const auto* withParams = std::get_if<TweenCallback>(&callback.action)) {
        if (*withParams) (*withParams)(callback.params);
    } else if (const auto* method = std::get_if<std::string>(&callback.action)) {
        Node* target = callback.target ? callback.target.Get() : &tweened;
        if (target != nullptr) target->SendMessage(*method, callback.params);
    }
}

// Entries waiting in their delay are stopped too. From inside a callback this only marks them, and
// the running Step drops them when it ends.
void Tweener::Stop(Node& node) {
    for (Active& tween : tweens) {
        if (tween.node.Is(&node)) tween.dead = true;
    }
    Compact();
}

// Gives false for an id that is unknown or has already ended, which includes a tween's own id
// inside its "oncomplete".
bool Tweener::Stop(std::uint64_t id) {
    for (Active& tween : tweens) {
        if (tween.id == id && !tween.dead) {
            tween.dead = true;
            Compact();
            // Leaves the loop at once, since Compact may have erased elements and made its
            // iterators invalid.
            return true;
        }
    }
    return false;
}

void Tweener::StopAll() {
    for (Active& tween : tweens) tween.dead = true;
    Compact();
}

bool Tweener::IsRunning(std::uint64_t id) const {
    return std::any_of(tweens.begin(), tweens.end(), [&](const Active& t) {
        return t.id == id && !t.dead && t.node.Get() != nullptr;
    });
}

std::size_t Tweener::CountFor(const Node& node) const {
    return static_cast<std::size_t>(
        std::count_if(tweens.begin(), tweens.end(),
                      [&](const Active& t) { return !t.dead && t.node.Is(&node); }));
}

std::size_t Tweener::RunningCount() const {
    return static_cast<std::size_t>(
        std::count_if(tweens.begin(), tweens.end(),
                      [](const Active& t) { return !t.dead && t.node.Get() != nullptr; }));
}

// Removing entries would shift the indexes a running Step relies on, so it waits for the outermost
// StepScope, which calls this again. The rest keep their order, so older requests are stepped
// first.
void Tweener::Compact() {
    if (stepDepth > 0) return;
    std::erase_if(tweens, [](const Active& t) { return t.dead || t.node.Get() == nullptr; });
}

}  // namespace paigow::engine
