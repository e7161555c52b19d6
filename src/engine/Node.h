#pragma once

#include <any>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Color.h"
#include "engine/Event.h"
#include "engine/NodeRef.h"
#include "engine/Rect.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"

namespace paigow::engine {

class Behaviour;
class Context;
class NodeLifecycle;
class Scene;

// A screen object. Nodes form trees inside a scene (or among the persistent
// nodes that outlive scene changes); a parent owns its children.
//
// Transform: the local position, z rotation and scale place a node inside its
// parent, so moving a panel moves what it holds. Rotation about y is the card
// turn; it passes down the tree but the renderer draws it as a horizontal
// squeeze, so it does not enter positions. The canvas is 1950 x 900 units,
// origin at its centre, y up; a node's size is centred on its position.
//
// Drawing order: a scene's roots in sibling order, each drawn before its
// children, later siblings over earlier ones. Hit testing follows it.
class Node {
    struct Key {};

public:
    // Where a text sits across its box; lines that fill the box look the same either way.
    enum class TextAlignment { Centre, Left, Right };

    Node(Key, Scene& scene, NodeLifecycle& lifecycle, Context& context, std::string name,
         bool isSceneRoot);
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // --- identity and tree ---
    const std::string& Name() const { return name; }
    void SetName(std::string newName) { name = std::move(newName); }
    // "Canvas/Panel/DealButton": the names from the scene root down to this node.
    std::string Path() const;
    // Null for a root of its scene.
    Node* Parent() const;
    Scene& GetScene() const { return *scene; }
    Context& GetContext() const { return *context; }
    NodeRef Ref() const { return NodeRef(const_cast<Node*>(this), lifeToken); }

    std::size_t ChildCount() const { return children.size(); }
    Node& Child(std::size_t index) const { return *children.at(index); }
    // The new child goes last among its siblings (drawn on top).
    Node& AddChild(std::string childName);
    // Builds a whole piece at once, like placing a prefab: the behaviours added
    // inside build are woken (Awake, OnEnable) only after build returns, so a
    // builder can set their fields first and they see the finished piece.
    Node& AddChild(std::string childName, const std::function<void(Node&)>& build);
    // A direct child by name.
    Node* FindChild(std::string_view childName) const;
    // A descendant by relative path "Panel/DealButton" (a plain name is a direct child).
    Node* Find(std::string_view path) const;
    // The first descendant with that name, depth first.
    Node* FindDescendant(std::string_view descendantName) const;
    bool IsDescendantOf(const Node& ancestor) const;

    // Moves the node under parent (null: a root of its scene), last among the
    // new siblings. With worldPositionStays it keeps its place, turn and size
    // on screen. Throws std::invalid_argument when parent is this node or
    // lies below it.
    void SetParent(Node* parent, bool worldPositionStays = true);

    int SiblingIndex() const;
    void SetSiblingIndex(int index);  // clamped to the sibling range
    void BringToFront();              // drawn over its siblings
    void SendToBack();

    // Roots of every loaded scene are drawn by ascending sort order, so an
    // overlay canvas can sit above the screens; ties keep scene order.
    int SortOrder() const { return sortOrder; }
    void SetSortOrder(int order) { sortOrder = order; }

    // --- activity ---
    bool ActiveSelf() const { return activeSelf; }
    // Active itself and every ancestor active.
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    void SetActive(bool active);

    // --- transform ---
    Vector3 LocalPosition() const { return localPosition; }
    void SetLocalPosition(Vector3 position) { localPosition = position; }
    Vector3 LocalScale() const { return localScale; }
    void SetLocalScale(Vector3 scale) { localScale = scale; }
    // Euler angles in degrees.
    Vector3 LocalRotation() const { return localRotation; }
    void SetLocalRotation(Vector3 degrees) { localRotation = degrees; }
    Vector3 WorldPosition() const;
    void SetWorldPosition(Vector3 position);
    Vector3 WorldScale() const;  // scale on screen (ignores skew from rotated parents)
    void SetWorldScale(Vector3 scale);
    Vector3 WorldRotation() const;
    void SetWorldRotation(Vector3 degrees);
    // The screen rectangle the node's size covers (rotation not applied).
    Rect WorldRect() const;

    // --- look ---
    float Alpha() const { return alpha; }
    void SetAlpha(float value);  // clamped to 0..1
    // Alpha as drawn: the product of this node's and its ancestors' alphas.
    float EffectiveAlpha() const;
    Color GetColor() const { return color; }
    void SetColor(Color value) { color = value; }
    bool HasText() const { return text.has_value(); }
    // Rich text, as given; empty when the node has no text.
    const std::string& Text() const;
    void SetText(std::string value) { text = std::move(value); }
    void ClearText() { text.reset(); }
    // The text without rich-text tags.
    std::string PlainText() const;
    TextAlignment GetTextAlignment() const { return textAlignment; }
    void SetTextAlignment(TextAlignment value) { textAlignment = value; }
    const std::string& Image() const { return image; }
    void SetImage(std::string sprite) { image = std::move(sprite); }
    Vector2 Size() const { return size; }
    void SetSize(float width, float height) { size = {width, height}; }
    void SetSize(Vector2 value) { size = value; }

    // --- touch ---
    // Only interactable nodes take pointer events; others let them through.
    bool Interactable() const { return interactable; }
    void SetInteractable(bool value) { interactable = value; }
    // Raised after the behaviours' OnPointerClick when this node is clicked.
    Event<>& OnClick();

    // --- behaviours ---
    template <typename T, typename... Args>
    T& AddBehaviour(Args&&... args) {
        static_assert(std::is_base_of_v<Behaviour, T>);
        auto behaviour = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *behaviour;
        Attach(std::move(behaviour));
        return added;
    }
    template <typename T>
    T* GetBehaviour() const {
        for (const auto& b : behaviours) {
            if (auto* found = dynamic_cast<T*>(b.get())) return found;
        }
        return nullptr;
    }
    // This node's first T, else the first among its descendants, depth first.
    template <typename T>
    T* GetBehaviourInChildren() const {
        if (T* own = GetBehaviour<T>()) return own;
        for (const auto& child : children) {
            if (T* found = child->template GetBehaviourInChildren<T>()) return found;
        }
        return nullptr;
    }
    std::size_t BehaviourCount() const { return behaviours.size(); }
    Behaviour& BehaviourAt(std::size_t index) const { return *behaviours.at(index); }

    // Calls OnMessage(method, param) on this node's behaviours (for tween
    // callbacks named by method).
    void SendMessage(std::string_view method, const std::any& param = {});

    // Destroys the node and everything below it at the end of this frame
    // (OnDisable, then OnDestroy, for every behaviour, parents first).
    void Destroy();
    bool IsDestroying() const { return destroyQueued || tearingDown; }

private:
    friend class Behaviour;
    friend class NodeLifecycle;
    friend class Scene;
    friend class SceneManager;
    friend class Input;

    void Attach(std::unique_ptr<Behaviour> behaviour);
    Node& MakeChild(std::string childName);
    // Moves this node under holder (a node or a scene's hidden root).
    void Reparent(Node& holder, bool worldPositionStays);
    void SetSceneRecursive(Scene& newScene);
    // Recomputes activeInHierarchy below and including this node; collects
    // the nodes whose state changed, parents first.
    void RefreshActive(std::vector<Node*>& changed);
    void SyncBehaviours();
    void CollectSubtree(std::vector<Node*>& out);
    std::unique_ptr<Node> DetachFromParent();
    bool IsSceneRoot() const { return sceneRoot; }
    // The parent as the transform sees it (null for roots).
    const Node* TransformParent() const;

    std::string name;
    Scene* scene;
    NodeLifecycle* lifecycle;
    Context* context;
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
    std::vector<std::unique_ptr<Behaviour>> behaviours;
    std::shared_ptr<const void> lifeToken;
    std::unique_ptr<Event<>> clickEvent;

    Vector3 localPosition;
    Vector3 localScale = Vector3::One();
    Vector3 localRotation;
    Vector2 size;
    std::optional<std::string> text;
    TextAlignment textAlignment = TextAlignment::Centre;
    std::string image;
    Color color;
    float alpha = 1;
    int sortOrder = 0;
    bool activeSelf = true;
    bool activeInHierarchy = true;
    bool interactable = false;
    bool sceneRoot = false;
    bool destroyQueued = false;
    bool tearingDown = false;
};

}  // namespace paigow::engine
