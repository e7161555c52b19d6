#include "engine/Input.h"

#include "engine/Behaviour.h"
#include "engine/Node.h"
#include "engine/SceneManager.h"

namespace paigow::engine {

namespace {
// The last node in drawing order under the point: later candidates overwrite
// earlier ones.
void HitWalk(Node& node, Vector2 point, Node*& hit) {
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

void Input::QueueBackKey() {
    queue.push_back({Kind::Back, {}});
}

Node* Input::HitTest(Vector2 canvasPosition) const {
    Node* hit = nullptr;
    for (Node* root : scenes.RootsInDrawOrder()) HitWalk(*root, canvasPosition, hit);
    return hit;
}

void Input::ProcessEvents() {
    backKeyDown = false;
    std::vector<Queued> events;
    events.swap(queue);
    for (const Queued& event : events) {
        switch (event.kind) {
            case Kind::Back:
                backKeyDown = true;
                break;
            case Kind::Down: {
                pointerPosition = event.position;
                pointerHeld = true;
                Node* hit = HitTest(event.position);
                pressed = hit != nullptr ? hit->Ref() : NodeRef();
                if (hit != nullptr) Deliver(Kind::Down, *hit, event.position);
                break;
            }
            case Kind::Up: {
                pointerPosition = event.position;
                pointerHeld = false;
                Node* target = pressed.Get();
                pressed = NodeRef();
                if (target == nullptr) break;
                Node* hit = HitTest(event.position);
                Deliver(Kind::Up, *target, event.position);
                // The up handler may have switched the node off.
                if (hit == target && target->ActiveInHierarchy() && target->Interactable()) {
                    Deliver(Kind::Click, *target, event.position);
                }
                break;
            }
            case Kind::Click:
                break;
        }
    }
}

void Input::Deliver(Kind kind, Node& node, Vector2 position) {
    const PointerEvent event{position, &node};
    const NodeRef alive = node.Ref();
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
            case Kind::Back:
                break;
        }
    }
    if (kind == Kind::Click && alive && node.clickEvent) node.clickEvent->Raise();
}

}  // namespace paigow::engine
