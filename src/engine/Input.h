#pragma once

#include <vector>

#include "engine/NodeRef.h"
#include "engine/Vector2.h"

namespace paigow::engine {

class Node;
class SceneManager;

// Touch, the mouse and the back key. The platform queues what happened
// between frames (canvas coordinates); the frame loop hands it out in its
// platform-events phase: pointer down and up to the topmost interactable node
// under the pointer, and a click when the pointer goes down and up on the same
// node.
//
// Hover: the topmost interactable node under the pointer is the hovered one;
// when that changes, the old node hears OnPointerExit and the new one
// OnPointerEnter. A touch screen presses without moving first, so a press or a
// release somewhere new counts as a move there first. While a press lasts,
// every move is also a drag: the pressed node hears OnDrag, then its
// ancestors, so that a scrolling row hears the drags that start on the
// buttons it holds; one that takes the drag over calls CancelClick.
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
    void QueuePointerMove(Vector2 canvasPosition);
    void QueueBackKey();

    // --- the game's side ---
    // True only in the frame in which the back key went down.
    bool BackKeyDown() const { return backKeyDown; }
    bool IsPointerHeld() const { return pointerHeld; }
    Vector2 PointerPosition() const { return pointerPosition; }
    // The node that took the current press, or null.
    Node* PressedNode() const { return pressed.Get(); }
    // The node under the pointer that hears enter and exit, or null.
    Node* HoveredNode() const { return hovered.Get(); }
    // The current press ends without a click: something that scrolls has
    // taken the drag, and the button it started on must not fire.
    void CancelClick() { clickCancelled = true; }
    // The node that a pointer at that place would hit, or null.
    Node* HitTest(Vector2 canvasPosition) const;

    // The frame loop's part.
    void ProcessEvents();

private:
    enum class Kind { Down, Up, Click, Move, Enter, Exit, Back };
    struct Queued {
        Kind kind;
        Vector2 position;
    };

    // Hover and drag for the pointer reaching position.
    void MoveTo(Vector2 position);
    void Hover(Node* hit, Vector2 position);
    void Drag(Vector2 position, Vector2 delta);
    void Deliver(Kind kind, Node& node, Vector2 position);

    const SceneManager& scenes;
    std::vector<Queued> queue;
    NodeRef pressed;
    NodeRef hovered;
    Vector2 pointerPosition;
    bool pointerKnown = false;  // no event has placed the pointer yet
    bool pointerHeld = false;
    bool clickCancelled = false;
    bool backKeyDown = false;
};

}  // namespace paigow::engine
