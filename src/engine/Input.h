#pragma once

#include <vector>

#include "engine/NodeRef.h"
#include "engine/Vector2.h"

namespace paigow::engine {

class Node;
class SceneManager;

// Touch and the back key. The platform queues what happened between frames
// (canvas coordinates); the frame loop hands it out in its platform-events
// phase: pointer down and up to the topmost interactable node under the
// pointer, and a click when the pointer goes down and up on the same node.
//
// Topmost is drawn last: later siblings over earlier ones, children over
// their parent, roots by the scenes' draw order. Only nodes active in the
// hierarchy with a size take part; nodes that are not interactable let the
// pointer through to what lies below.
class Input {
public:
    explicit Input(const SceneManager& sceneManager) : scenes(sceneManager) {}

    // --- the platform's side (main thread) ---
    void QueuePointerDown(Vector2 canvasPosition);
    void QueuePointerUp(Vector2 canvasPosition);
    void QueueBackKey();

    // --- the game's side ---
    // True only in the frame in which the back key went down.
    bool BackKeyDown() const { return backKeyDown; }
    bool IsPointerHeld() const { return pointerHeld; }
    Vector2 PointerPosition() const { return pointerPosition; }
    // The node that took the current press, or null.
    Node* PressedNode() const { return pressed.Get(); }
    // The node that a pointer at that place would hit, or null.
    Node* HitTest(Vector2 canvasPosition) const;

    // The frame loop's part.
    void ProcessEvents();

private:
    enum class Kind { Down, Up, Click, Back };
    struct Queued {
        Kind kind;
        Vector2 position;
    };

    void Deliver(Kind kind, Node& node, Vector2 position);

    const SceneManager& scenes;
    std::vector<Queued> queue;
    NodeRef pressed;
    Vector2 pointerPosition;
    bool pointerHeld = false;
    bool backKeyDown = false;
};

}  // namespace paigow::engine
