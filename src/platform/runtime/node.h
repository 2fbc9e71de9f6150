#pragma once
// Scene nodes: a tree in which each parent owns its children. Each node has an anchored
// rectangle layout in its parent's frame, an active flag, optional rect mask and opacity
// group, and the components attached to it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/geometry.h"
#include "platform/runtime/object.h"

namespace ruler::platform {

class Component;
class Scene;

class Node : public Object {
public:
    explicit Node(std::string name);
    ~Node() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // Names from the root joined by "/" (the scene root itself is not part of the path).
    std::string Path() const;

    Node* Parent() const { return parent_; }
    const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }
    Scene* GetScene() const { return scene_; }

    Node* CreateChild(std::string name);
    Node* AddChild(std::unique_ptr<Node> child);
    // Moves the node under `newParent`; keeps its on-screen position when asked (its pivot
    // stays where it was drawn), else keeps its anchored position.
    void SetParent(Node* newParent, bool keepWorldPosition = true);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();

    // Active flag of this node, and whether it and every ancestor are active.
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    // Layout (units of the parent's frame; the screen root's unit is one pixel).
    Vec2 AnchorMin() const { return anchorMin_; }
    Vec2 AnchorMax() const { return anchorMax_; }
    Vec2 Pivot() const { return pivot_; }
    Vec2 AnchoredPosition() const { return anchoredPosition_; }
    Vec2 SizeDelta() const { return sizeDelta_; }
    float Rotation() const { return rotation_; }
    Vec2 Scale() const { return scale_; }
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 pivot);
    void SetAnchoredPosition(Vec2 position);
    void SetSizeDelta(Vec2 size);
    void SetRotation(float degrees);
    void SetScale(Vec2 scale);
    // Convenience: anchors, pivot, position and size in one call.
    void SetLayout(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition, Vec2 sizeDelta);
    // Fill the parent completely.
    void Stretch();
    // Moves the node so that its pivot lands on `screenPoint` (screen pixels).
    void SetWorldPivot(Vec2 screenPoint);
    Vec2 WorldPivot() const { return WorldTransform().Apply({0, 0}); }

    // Makes this node a canvas: it fills the screen and its unit is `scale` pixels.
    void MakeCanvas(float scale);
    bool IsCanvas() const { return canvasScale_ > 0; }
    float CanvasScale() const { return canvasScale_; }

    // Rect mask: children draw and receive hits only inside this node's rectangle.
    bool IsMask() const { return isMask_; }
    void SetMask(bool mask);
    // Opacity group: multiplies the opacity of the whole subtree; blocks hits when 0 and
    // `blocksHitsWhenClear` says so (like an interactable flag).
    bool HasOpacityGroup() const { return hasOpacityGroup_; }
    float Opacity() const { return opacity_; }
    void SetOpacity(float opacity);

    // Size of the node's rectangle in its own units, given the parent's size.
    Vec2 RectSize() const;
    // The node's rectangle in its own frame: bottom-left at -pivot * size.
    Rect LocalRect() const;
    // Transform from this node's frame to screen pixels.
    Affine WorldTransform() const;
    // Axis-aligned bounding box of the rectangle on screen, in pixels.
    Rect WorldRect() const;
    // The visible part of the world rect after every ancestor mask.
    Rect ClipRect() const;

    // Components.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Finds a descendant by a path of names ("a/b/c"), or by a single name anywhere below.
    Node* Find(std::string_view path) const;
    Node* FindDescendant(std::string_view name) const;

    // Destroys the node and its subtree: it stops at once (no further hooks, routines or
    // callbacks), leaves the tree, and its memory is freed at the end of the frame.
    void Destroy();

    // Counter of visible changes anywhere, for redraw-on-change.
    static unsigned long long ChangeCount() { return changeCount_; }
    static void MarkChanged() { ++changeCount_; }

private:
    friend class Scene;
    friend class Component;
    void Attach(std::unique_ptr<Component> component);
    void SetSceneRecursive(Scene* scene);
    void PropagateActive(bool wasActive);
    void KillRecursive();
    Vec2 ParentSize() const;
    Vec2 AnchorReference() const;  // pivot point position in the parent's frame, without anchoredPosition
    Affine LocalTransform() const;

    std::string name_;
    Node* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_{};
    Vec2 sizeDelta_{100, 100};
    float rotation_ = 0;
    Vec2 scale_{1, 1};
    float canvasScale_ = 0;
    bool isMask_ = false;
    bool hasOpacityGroup_ = false;
    float opacity_ = 1;
    static inline unsigned long long changeCount_ = 0;
};

}  // namespace ruler::platform

#include "platform/runtime/component.h"

namespace ruler::platform {
template <class T>
T* Node::GetComponentInChildren() const {
    if (auto* t = GetComponent<T>()) return t;
    for (const auto& child : children_)
        if (auto* t = child->GetComponentInChildren<T>()) return t;
    return nullptr;
}
}  // namespace ruler::platform
