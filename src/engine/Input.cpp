/*
 * Turns queued pointer and key events into callbacks on the behaviours of nodes. ProcessEvents
 * works through the queue in order; every pointer event first passes through MoveTo, which settles
 * hover and then drag, before a press or release is delivered. Handlers may destroy or hide nodes,
 * so the pressed and hovered nodes are kept as NodeRefs and checked again after handlers have run.
 * The back key reaches no node and only sets a flag.
 */
#include "engine/Input.h"

#include "engine/Behaviour.h"
#include "engine/Node.h"
#include "engine/SceneManager.h"

namespace paigow::engine {

namespace {
// The last node in drawing order under the point: later candidates overwrite
// earlier ones.
void HitWalk(Node& node, Vector2 point, Node*& hit) {
    // An inactive node ends the walk for its whole subtree. One that is merely not interactable or
    // has no size does not: its children are still tested, and they are not clipped to its
    // rectangle.
    if (!node.ActiveInHierarchy()) return;
    const Vector2 size = node.Size();
    if (node.Interactable() && size.x > 0 && size.y > 0 && node.WorldRect().Contains(point)) {
        hit = &node;
    }
    for (std::size_t i = 0; i < node.ChildCount(); ++i) HitWalk(node.Child(i), point, hit);
}
}  // namespace

void Input::QueuePointerDown(Vector2 canvasPosition) {
    queue.push_back({Kind::Down, canvasPosition});
}

void Input::QueuePointerUp(Vector2 canvasPosition) {
    queue.push_back({Kind::Up, canvasPosition});
}

void Input::QueuePointerMove(Vector2 canvasPosition) {
    queue.push_back({Kind::Move, canvasPosition});
}

void Input::QueueBackKey() {
    queue.push_back({Kind::Back, {}});
}

Node* Input::HitTest(Vector2 canvasPosition) const {
    Node* hit = nullptr;
    // All roots share one hit, so any hit in a later root replaces one in an earlier root, however
    // deep that lies.
    for (Node* root : scenes.RootsInDrawOrder()) HitWalk(*root, canvasPosition, hit);
    return hit;
}

void Input::ProcessEvents() {
    // Cleared on every call, so the flag lasts from one call to the next.
    backKeyDown = false;
    std::vector<Queued> events;
    // Events queued by a handler land in the emptied queue and wait for the next call; pushing
    // them into the list being walked would invalidate the loop.
    events.swap(queue);
    for (const Queued& event : events) {
        switch (event.kind) {
            case Kind::Back:
                backKeyDown = true;
                break;
            case Kind::Move:
                MoveTo(event.position);
                break;
            case Kind::Down: {
                MoveTo(event.position);
                // Set after MoveTo, so the jump to the place of the press is hover only and not a
                // drag.
                pointerHeld = true;
                clickCancelled = false;
                // Asked again after MoveTo, whose enter and exit handlers may have changed what
                // lies here.
                Node* hit = HitTest(event.position);
                pressed = hit != nullptr ? hit->Ref() : NodeRef();
                if (hit != nullptr) Deliver(Kind::Down, *hit, event.position);
                break;
            }
            case Kind::Up: {
                // Still held at this point, so a release at a new place is delivered as a last
                // drag first, and a handler can still cancel the click.
                MoveTo(event.position);
                pointerHeld = false;
                Node* target = pressed.Get();
                // Cleared before the handlers run, so PressedNode is already null in the up and
                // click handlers.
                pressed = NodeRef();
                if (target == nullptr) break;
                // Taken before the up handler runs, so something that handler opens over the node
                // does not stop the click.
                Node* hit = HitTest(event.position);
                const NodeRef alive = target->Ref();
                Deliver(Kind::Up, *target, event.position);
                // The up handler may have switched the node off.
                if (!clickCancelled && hit == target && alive && target->ActiveInHierarchy() &&
                    target->Interactable()) {
                    Deliver(Kind::Click, *target, event.position);
                }
                break;
            }
            default:
                break;
        }
    }
}

void Input::MoveTo(Vector2 position) {
    // The first event has no earlier place to measure from; a zero delta keeps it from looking
    // like a leap from the origin.
    const Vector2 delta = pointerKnown ? position - pointerPosition : Vector2{};
    pointerPosition = position;
    pointerKnown = true;
    // Asked again even without a move: what lies under a still pointer may
    // have changed since (a dialog opened, a scene came).
    Hover(HitTest(position), position);
    if (pointerHeld && !(delta == Vector2{})) Drag(position, delta);
}

void Input::Hover(Node* hit, Vector2 position) {
    Node* previous = hovered.Get();
    if (previous == hit) return;
    // Updated before the handlers run, so HoveredNode already gives the new node during the exit
    // call.
    hovered = hit != nullptr ? hit->Ref() : NodeRef();
    // The exit handler may destroy or hide the node about to be entered.
    const NodeRef entering = hovered;
    if (previous != nullptr) Deliver(Kind::Exit, *previous, position);
    if (Node* next = entering.Get()) Deliver(Kind::Enter, *next, position);
}

void Input::Drag(Vector2 position, Vector2 delta) {
    Node* target = pressed.Get();
    if (target == nullptr) return;
    // Collected first: a handler may move or destroy nodes on the way up.
    std::vector<NodeRef> chain;
    for (Node* n = target; n != nullptr; n = n->Parent()) chain.push_back(n->Ref());
    // Every ancestor gets the same event, with the pressed node as its target rather than the
    // ancestor itself.
    const PointerEvent event{position, target, delta};
    for (const NodeRef& link : chain) {
        Node* n = link.Get();
        if (n == nullptr || !n->ActiveInHierarchy()) continue;
        // The link is checked before each behaviour because the one before may have destroyed the
        // node; the count is read again in case it changed.
        for (std::size_t i = 0; i < n->BehaviourCount() && link; ++i) {
            Behaviour& b = n->BehaviourAt(i);
            if (b.IsActiveAndEnabled()) b.OnDrag(event);
        }
    }
}

void Input::Deliver(Kind kind, Node& node, Vector2 position) {
    const PointerEvent event{position, &node, {}};
    const NodeRef alive = node.Ref();
    // The reference is tested after the count is read, but before the node's behaviours are
    // touched again.
    for (std::size_t i = 0; i < node.BehaviourCount() && alive; ++i) {
        Behaviour& b = node.BehaviourAt(i);
        if (!b.IsActiveAndEnabled()) continue;
        switch (kind) {
            case Kind::Down:
                b.OnPointerDown(event);
                break;
            case Kind::Up:
                b.OnPointerUp(event);
                break;
            case Kind::Click:
                b.OnPointerClick(event);
                break;
            case Kind::Enter:
                b.OnPointerEnter(event);
                break;
            case Kind::Exit:
                b.OnPointerExit(event);
                break;
            default:
                break;
        }
    }
    // Raised after all behaviours have heard the click, and only if the node outlived them.
    if (kind == Kind::Click && alive && node.clickEvent) node.clickEvent->Raise();
}

}  // namespace paigow::engine
