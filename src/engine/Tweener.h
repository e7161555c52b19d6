#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/Ease.h"
#include "engine/Event.h"
#include "engine/NodeRef.h"
#include "engine/TweenParams.h"
#include "engine/Vector3.h"

namespace paigow::engine {

class Clock;
class Log;
class Node;

// The tween facility: moves, scales, rotates and fades nodes over scaled
// time with the named ease curves. A tween is bound to its node: it stops
// when the node is destroyed, pauses while the node is inactive, and a newer
// tween of the same kind on the node (move, scale, rotate or fade) takes
// over from an older one when it begins.
//
// Timing: a tween does not advance in the frame it was asked for; from the
// next frame its "delay" runs down, then "onstart" is called and the value
// eases from where the node is then to the target over "time" seconds, with
// "onupdate" after every step and "oncomplete" after the last, which lands
// exactly on the target. Components not given keep the node's current value.
//
// Defaults: time 1, delay 0, easeType "easeOutExpo", islocal false (moves and
// turns are in world space unless islocal; scale is always local). "From"
// puts the node at the given values at once and eases back to where it was;
// "By" adds the given amounts (degrees for turns).
class Tweener {
public:
    enum class Property { Position, Scale, Rotation, Alpha };
    enum class Method { To, From, By };

    // One request, for whoever wants to see which keys were sent.
    struct Request {
        std::string operation;  // "MoveTo", "FadeFrom", ...
        Node* node;
        TweenParams params;
    };

    Tweener(const Clock& frameClock, const Log& appLog) : clock(frameClock), log(appLog) {}
    Tweener(const Tweener&) = delete;
    Tweener& operator=(const Tweener&) = delete;

    // Each returns the tween's id.
    std::uint64_t MoveTo(Node& node, const TweenParams& params);
    std::uint64_t MoveFrom(Node& node, const TweenParams& params);
    std::uint64_t MoveBy(Node& node, const TweenParams& params);
    std::uint64_t ScaleTo(Node& node, const TweenParams& params);
    std::uint64_t ScaleFrom(Node& node, const TweenParams& params);
    std::uint64_t ScaleBy(Node& node, const TweenParams& params);
    std::uint64_t RotateTo(Node& node, const TweenParams& params);
    std::uint64_t RotateFrom(Node& node, const TweenParams& params);
    std::uint64_t RotateBy(Node& node, const TweenParams& params);
    std::uint64_t FadeTo(Node& node, const TweenParams& params);
    std::uint64_t FadeFrom(Node& node, const TweenParams& params);
    std::uint64_t Tween(Node& node, Property property, Method method, const TweenParams& params);

    // For engine code: every component given, a plain completion callback.
    std::uint64_t MoveTo(Node& node, Vector3 position, float time, EaseType ease = Ease::kDefault,
                         std::function<void()> onComplete = {}, bool isLocal = false);
    std::uint64_t ScaleTo(Node& node, Vector3 scale, float time, EaseType ease = Ease::kDefault,
                          std::function<void()> onComplete = {});
    std::uint64_t RotateTo(Node& node, Vector3 degrees, float time, EaseType ease = Ease::kDefault,
                           std::function<void()> onComplete = {}, bool isLocal = true);
    std::uint64_t FadeTo(Node& node, float alpha, float time, EaseType ease = Ease::kDefault,
                         std::function<void()> onComplete = {});

    // Stops every tween of the node where it stands (no completion call).
    void Stop(Node& node);
    bool Stop(std::uint64_t id);
    void StopAll();
    bool IsRunning(std::uint64_t id) const;
    bool IsTweening(const Node& node) const { return CountFor(node) > 0; }
    std::size_t CountFor(const Node& node) const;
    std::size_t RunningCount() const;

    // The tweens phase of a frame.
    void Step();

    Event<const Request&> OnRequested;

private:
    struct Callback {
        std::variant<std::monostate, std::function<void()>, TweenCallback, std::string> action;
        NodeRef target;
        std::any params;
    };
    struct Active {
        std::uint64_t id = 0;
        NodeRef node;
        Property property = Property::Position;
        Method method = Method::To;
        std::optional<float> x, y, z;
        bool isLocal = false;
        float time = 1;
        float delay = 0;
        EaseType ease = Ease::kDefault;
        Vector3 from, to;
        double elapsed = 0;
        std::uint64_t requestFrame = 0;
        bool started = false;
        bool dead = false;
        Callback onStart, onUpdate, onComplete;
    };

    Callback ReadCallback(const TweenParams& params, const std::string& key) const;
    Vector3 Read(const Node& node, const Active& tween) const;
    void Write(Node& node, const Active& tween, Vector3 value) const;
    Vector3 Given(const Active& tween, Vector3 base) const;
    void Begin(std::size_t index, Node& node);
    void Invoke(const Callback& callback, Node& tweened) const;
    void Compact();

    const Clock& clock;
    const Log& log;
    std::vector<Active> tweens;
    std::uint64_t lastId = 0;
    int stepDepth = 0;
};

}  // namespace paigow::engine
