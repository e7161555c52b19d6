/*
 * Keeps a tree of nodes in which each parent owns its children, and derives activity, transform
 * and opacity from the chain of parents. World transforms are not stored: they are computed from
 * local values on each read, and the world setters turn a world value back into a local one.
 * Activity is stored per node, so changes to it pass through RefreshActive, which records the
 * nodes that flipped; their behaviours are synced after that walk. Parent() hides the scene's
 * root, while ownership and activity follow the raw parent field.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "engine/Behaviour.h"
#include "engine/NodeLifecycle.h"
#include "engine/RichText.h"
#include "engine/Scene.h"

namespace paigow::engine {

namespace {
constexpr float kDegreesToRadians = std::numbers::pi_v<float> / 180.0f;
// Divisors and determinants smaller than this count as zero.
constexpr float kSingular = 1e-12f;

// The 2D part of a transform: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    // Scales first, then rotates about z, then moves. With 90 degrees and scale (2, 3), the point
    // (1, 0) becomes (2, 0), then (0, 2), before the position is added.
    static Affine Local(Vector3 position, Vector3 rotation, Vector3 scale) {
        const float radians = rotation.z * kDegreesToRadians;
        const float cosine = std::cos(radians);
        const float sine = std::sin(radians);
        return {cosine * scale.x, sine * scale.x, -sine * scale.y,
                cosine * scale.y, position.x,     position.y};
    }
    // The right-hand map is applied first, hence parent * local in WorldAffine.
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Vector2 Apply(float x, float y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
};

Affine WorldAffine(const Node* node) {
    Affine local = Affine::Local(node->LocalPosition(), node->LocalRotation(), node->LocalScale());
    const Node* up = node->Parent();
    return up == nullptr ? local : WorldAffine(up) * local;
}

// Depth simply adds up along the parents; their scale and rotation do not affect it.
float WorldZ(const Node* node) {
    float z = 0;
    for (const Node* n = node; n != nullptr; n = n->Parent()) z += n->LocalPosition().z;
    return z;
}

float SafeDivide(float value, float by, float fallback) {
    return std::fabs(by) < kSingular ? fallback : value / by;
}

// Text() returns a reference, so a node without text needs a string that outlives the call.
const std::string kNoText;
}  // namespace

Node::Node(Key, Scene& owningScene, NodeLifecycle& owningLifecycle, Context& appContext,
           std::string nodeName, bool isSceneRoot)
    : name(std::move(nodeName)),
      scene(&owningScene),
      lifecycle(&owningLifecycle),
      context(&appContext),
      lifeToken(std::make_shared<char>()),
      sceneRoot(isSceneRoot) {}

Node::~Node() {
    // Children first, so a child's behaviours go before their parent's.
    children.clear();
    behaviours.clear();
}

// --- tree ---

std::string Node::Path() const {
    // Names run from the top-level node down, as in "Panel/Button/Icon"; the scene's root is left
    // out unless it is this node.
    std::string path = name;
    for (const Node* n = Parent(); n != nullptr; n = n->Parent()) path = n->name + "/" + path;
    return path;
}

// A top-level node answers null although its parent field points at the scene's root, so the
// root's transform and alpha do not reach its children.
Node* Node::Parent() const {
    return parent != nullptr && !parent->sceneRoot ? parent : nullptr;
}

const Node* Node::TransformParent() const {
    return Parent();
}

Node& Node::MakeChild(std::string childName) {
    children.push_back(
        std::make_unique<Node>(Key{}, *scene, *lifecycle, *context, std::move(childName), false));
    Node& child = *children.back();
    child.parent = this;
    // Set directly, without RefreshActive: a new child has no behaviours or children to tell.
    child.activeInHierarchy = activeInHierarchy && !tearingDown;
    return child;
}

Node& Node::AddChild(std::string childName) {
    return MakeChild(std::move(childName));
}

Node& Node::AddChild(std::string childName, const std::function<void(Node&)>& build) {
    NodeLifecycle::BuildScope scope(*lifecycle);
    Node& child = MakeChild(std::move(childName));
    if (build) build(child);
    return child;
}

Node* Node::FindChild(std::string_view childName) const {
    for (const auto& child : children) {
        if (child->name == childName) return child.get();
    }
    return nullptr;
}

// Empty parts are skipped, so "/a//b" finds the same node as "a/b". Among children of the same
// name the first is followed, with no return to try another. A path without any names gives null,
// not this node.
Node* Node::Find(std::string_view path) const {
    const Node* current = this;
    while (!path.empty() && current != nullptr) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (!part.empty()) current = current->FindChild(part);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return current == this ? nullptr : const_cast<Node*>(current);
}

// Depth first: a child's whole subtree is searched before its next sibling.
Node* Node::FindDescendant(std::string_view descendantName) const {
    for (const auto& child : children) {
        if (child->name == descendantName) return child.get();
        if (Node* found = child->FindDescendant(descendantName)) return found;
    }
    return nullptr;
}

// Follows the raw parent field, so the scene's root counts as an ancestor; a node is not its own
// descendant.
bool Node::IsDescendantOf(const Node& ancestor) const {
    for (const Node* n = parent; n != nullptr; n = n->parent) {
        if (n == &ancestor) return true;
    }
    return false;
}

void Node::SetParent(Node* newParent, bool worldPositionStays) {
    Reparent(newParent != nullptr ? *newParent : scene->RootNode(), worldPositionStays);
}

void Node::Reparent(Node& holder, bool worldPositionStays) {
    if (sceneRoot) throw std::logic_error("a scene's root cannot be moved");
    if (&holder == parent) return;
    // Such a move would make the node own itself through its children and cut the subtree off from
    // the scene.
    if (&holder == this || holder.IsDescendantOf(*this)) {
        throw std::invalid_argument("Node '" + name +
                                    "' cannot be moved under itself or one of its children");
    }
    // Read before the move, because afterwards the same calls would answer relative to the new
    // parent.
    const Vector3 position = WorldPosition();
    const Vector3 rotation = WorldRotation();
    const Vector3 scale = WorldScale();

    std::unique_ptr<Node> owned = DetachFromParent();
    holder.children.push_back(std::move(owned));
    parent = &holder;
    if (holder.scene != scene) SetSceneRecursive(*holder.scene);

    if (worldPositionStays) {
        SetWorldScale(scale);
        SetWorldRotation(rotation);
        SetWorldPosition(position);
    }
    // Behaviours are synced only after the walk, so their callbacks see the whole subtree in its
    // new state.
    std::vector<Node*> changed;
    RefreshActive(changed);
    for (Node* n : changed) n->SyncBehaviours();
}

// Needs a parent that lists this node. The caller must keep the returned pointer, or the node is
// destroyed, and must set the parent field, which still names the old holder.
std::unique_ptr<Node> Node::DetachFromParent() {
    auto& siblings = parent->children;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const std::unique_ptr<Node>& c) { return c.get() == this; });
    std::unique_ptr<Node> owned = std::move(*it);
    siblings.erase(it);
    return owned;
}

void Node::SetSceneRecursive(Scene& newScene) {
    scene = &newScene;
    for (auto& child : children) child->SetSceneRecursive(newScene);
}

int Node::SiblingIndex() const {
    if (parent == nullptr) return 0;
    const auto& siblings = parent->children;
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) return static_cast<int>(i);
    }
    return 0;
}

// Out-of-range indexes are clamped to the ends. The rotation keeps the others in order: in A B C
// D, moving A to 2 gives B C A D, and moving D to 1 gives A D B C.
void Node::SetSiblingIndex(int index) {
    if (parent == nullptr) return;
    auto& siblings = parent->children;
    const int last = static_cast<int>(siblings.size()) - 1;
    const auto from = static_cast<std::ptrdiff_t>(SiblingIndex());
    const auto to = static_cast<std::ptrdiff_t>(std::clamp(index, 0, last));
    if (from < to) {
        std::rotate(siblings.begin() + from, siblings.begin() + from + 1,
                    siblings.begin() + to + 1);
    } else if (to < from) {
        std::rotate(siblings.begin() + to, siblings.begin() + from, siblings.begin() + from + 1);
    }
}

void Node::BringToFront() {
    if (parent != nullptr) SetSiblingIndex(static_cast<int>(parent->children.size()) - 1);
}

void Node::SendToBack() {
    SetSiblingIndex(0);
}

void Node::CollectSubtree(std::vector<Node*>& out) {
    out.push_back(this);
    for (auto& child : children) child->CollectSubtree(out);
}

// --- activity ---

void Node::SetActive(bool active) {
    if (activeSelf == active) return;
    activeSelf = active;
    std::vector<Node*> changed;
    RefreshActive(changed);
    for (Node* n : changed) n->SyncBehaviours();
}

void Node::RefreshActive(std::vector<Node*>& changed) {
    const bool now = !tearingDown && activeSelf && (parent == nullptr || parent->activeInHierarchy);
    // The children's state depends on this one, so if it did not change, the walk can stop here. A
    // node switched off itself thus shields its subtree when its parent is switched on.
    if (now == activeInHierarchy) return;
    activeInHierarchy = now;
    changed.push_back(this);
    for (auto& child : children) child->RefreshActive(changed);
}

void Node::SyncBehaviours() {
    // By index: a callback may add behaviours to this node.
    for (std::size_t i = 0; i < behaviours.size(); ++i) behaviours[i]->Sync();
}

// --- transform ---

Vector3 Node::WorldPosition() const {
    const Node* up = TransformParent();
    if (up == nullptr) return localPosition;
    const Vector2 p = WorldAffine(up).Apply(localPosition.x, localPosition.y);
    return {p.x, p.y, WorldZ(up) + localPosition.z};
}

void Node::SetWorldPosition(Vector3 position) {
    const Node* up = TransformParent();
    if (up == nullptr) {
        localPosition = position;
        return;
    }
    const Affine w = WorldAffine(up);
    const float det = w.a * w.d - w.b * w.c;
    const float dx = position.x - w.tx;
    const float dy = position.y - w.ty;
    if (std::fabs(det) < kSingular) {
        // A parent scaled to nothing: place it by offset alone.
        localPosition.x = dx;
        localPosition.y = dy;
    } else {
        // Inverts the parent's 2x2 part. With a parent at (10, 0), scale 2 and no rotation, world
        // (14, 6) gives dx 4, dy 6 and det 4, so local (2, 3).
        localPosition.x = (w.d * dx - w.c * dy) / det;
        localPosition.y = (-w.b * dx + w.a * dy) / det;
    }
    localPosition.z = position.z - WorldZ(up);
}

// Multiplies axis by axis and ignores rotation, so under a rotated parent with uneven scale it is
// not the exact stretch.
Vector3 Node::WorldScale() const {
    const Node* up = TransformParent();
    if (up == nullptr) return localScale;
    const Vector3 s = up->WorldScale();
    return {s.x * localScale.x, s.y * localScale.y, s.z * localScale.z};
}

void Node::SetWorldScale(Vector3 scale) {
    const Node* up = TransformParent();
    if (up == nullptr) {
        localScale = scale;
        return;
    }
    const Vector3 s = up->WorldScale();
    // On an axis where the parent's scale is zero no local value can help, so the old one stays.
    localScale = {SafeDivide(scale.x, s.x, localScale.x), SafeDivide(scale.y, s.y, localScale.y),
                  SafeDivide(scale.z, s.z, localScale.z)};
}

// Angles are added without wrapping: 270 under 180 reads as 450.
Vector3 Node::WorldRotation() const {
    const Node* up = TransformParent();
    return up == nullptr ? localRotation : up->WorldRotation() + localRotation;
}

void Node::SetWorldRotation(Vector3 degrees) {
    const Node* up = TransformParent();
    localRotation = up == nullptr ? degrees : degrees - up->WorldRotation();
}

// Centred on the position and not turned by rotation. The absolute scale keeps the edges in order
// when mirrored: width 100 at scale -2 and x 0 spans -100 to 100.
Rect Node::WorldRect() const {
    const Vector3 p = WorldPosition();
    const Vector3 s = WorldScale();
    const float halfWidth = size.x * std::fabs(s.x) * 0.5f;
    const float halfHeight = size.y * std::fabs(s.y) * 0.5f;
    return {p.x - halfWidth, p.y - halfHeight, p.x + halfWidth, p.y + halfHeight};
}

// --- look ---

void Node::SetAlpha(float value) {
    alpha = std::clamp(value, 0.0f, 1.0f);
}

// Parents fade their children: 0.5 under 0.5 gives 0.25.
float Node::EffectiveAlpha() const {
    float product = 1;
    for (const Node* n = this; n != nullptr; n = n->Parent()) product *= n->alpha;
    return product;
}

const std::string& Node::Text() const {
    return text ? *text : kNoText;
}

std::string Node::PlainText() const {
    return text ? RichText::Strip(*text) : std::string();
}

// The event is made on first use, so nodes that nobody asks for one carry only an empty pointer.
Event<>& Node::OnClick() {
    if (!clickEvent) clickEvent = std::make_unique<Event<>>();
    return *clickEvent;
}

// --- behaviours ---

void Node::Attach(std::unique_ptr<Behaviour> behaviour) {
    // Taken before the pointer is moved into the list; the object itself stays where it is.
    Behaviour& added = *behaviour;
    added.owner = this;
    added.ctx = context;
    added.lifecycle = lifecycle;
    lifecycle->Register(added);
    behaviours.push_back(std::move(behaviour));
    // During a build the behaviour is handed to the lifecycle instead of being synced here, while
    // its node may still be half made.
    if (lifecycle->IsBuilding()) {
        added.holdActivation = true;
        lifecycle->Hold(added);
    } else {
        added.Sync();
    }
}

void Node::SendMessage(std::string_view method, const std::any& param) {
    if (!activeInHierarchy) return;
    // Reaches this node's behaviours only, not its children's. Going by index allows a handler to
    // add behaviours, which then receive the message too.
    for (std::size_t i = 0; i < behaviours.size(); ++i) behaviours[i]->OnMessage(method, param);
}

// Only queues the node, which stays in the tree for now; the flag keeps a repeated call from
// queueing it twice. On a scene's root it does nothing.
void Node::Destroy() {
    if (sceneRoot || destroyQueued || tearingDown) return;
    destroyQueued = true;
    lifecycle->QueueDestroy(*this);
}

}  // namespace paigow::engine
