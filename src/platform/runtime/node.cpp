#include "platform/runtime/node.h"

#include <algorithm>

#include "platform/runtime/component.h"
#include "platform/runtime/scene.h"

namespace ruler::platform {

Node::Node(std::string name) : name_(std::move(name)) {}
Node::~Node() = default;

std::string Node::Path() const {
    if (!parent_) return {};
    std::string parentPath = parent_->Path();
    return parentPath.empty() ? name_ : parentPath + "/" + name_;
}

Node* Node::CreateChild(std::string name) { return AddChild(std::make_unique<Node>(std::move(name))); }

Node* Node::AddChild(std::unique_ptr<Node> child) {
    Node* raw = child.get();
    raw->parent_ = this;
    children_.push_back(std::move(child));
    raw->SetSceneRecursive(scene_);
    MarkChanged();
    return raw;
}

void Node::SetSceneRecursive(Scene* scene) {
    if (scene_ != scene) {
        scene_ = scene;
        for (auto& c : components_)
            if (scene_) scene_->Register(c.get());
    }
    for (auto& child : children_) child->SetSceneRecursive(scene);
}

void Node::SetParent(Node* newParent, bool keepWorldPosition) {
    if (!newParent || newParent == parent_ || !parent_) return;
    for (Node* p = newParent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    const bool wasActive = ActiveInHierarchy();
    const Vec2 worldPivot = WorldTransform().Apply({0, 0});
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& n) { return n.get() == this; });
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    parent_ = newParent;
    newParent->children_.push_back(std::move(self));
    if (keepWorldPosition) {
        const Vec2 inParent = newParent->WorldTransform().Inverse().Apply(worldPivot);
        anchoredPosition_ = inParent - AnchorReference();
    }
    PropagateActive(wasActive);
    MarkChanged();
}

int Node::SiblingIndex() const {
    if (!parent_) return 0;
    const auto& s = parent_->children_;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Node::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    const int from = SiblingIndex();
    const int to = std::clamp(index, 0, static_cast<int>(s.size()) - 1);
    if (from == to) return;
    std::unique_ptr<Node> self = std::move(s[from]);
    s.erase(s.begin() + from);
    s.insert(s.begin() + to, std::move(self));
    MarkChanged();
}

void Node::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()) - 1);
}

bool Node::ActiveInHierarchy() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->activeSelf_ || !n->IsAlive()) return false;
    return true;
}

void Node::SetActive(bool active) {
    if (activeSelf_ == active || !IsAlive()) return;
    const bool wasActive = ActiveInHierarchy();
    activeSelf_ = active;
    PropagateActive(wasActive);
    MarkChanged();
}

void Node::PropagateActive(bool wasActive) {
    if (wasActive == ActiveInHierarchy() || !scene_) return;
    // Collect first: enable and disable hooks may change the tree.
    std::vector<Component*> affected;
    std::vector<Node*> stack{this};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        for (auto& c : n->components_) affected.push_back(c.get());
        for (auto& child : n->children_) stack.push_back(child.get());
    }
    for (Component* c : affected) scene_->UpdateEnabledState(c);
}

void Node::SetAnchors(Vec2 min, Vec2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
    MarkChanged();
}
void Node::SetPivot(Vec2 pivot) {
    pivot_ = pivot;
    MarkChanged();
}
void Node::SetAnchoredPosition(Vec2 position) {
    if (anchoredPosition_ == position) return;
    anchoredPosition_ = position;
    MarkChanged();
}
void Node::SetSizeDelta(Vec2 size) {
    if (sizeDelta_ == size) return;
    sizeDelta_ = size;
    MarkChanged();
}
void Node::SetRotation(float degrees) {
    if (rotation_ == degrees) return;
    rotation_ = degrees;
    MarkChanged();
}
void Node::SetScale(Vec2 scale) {
    if (scale_ == scale) return;
    scale_ = scale;
    MarkChanged();
}
void Node::SetLayout(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition, Vec2 sizeDelta) {
    anchorMin_ = anchorMin;
    anchorMax_ = anchorMax;
    pivot_ = pivot;
    anchoredPosition_ = anchoredPosition;
    sizeDelta_ = sizeDelta;
    MarkChanged();
}
void Node::Stretch() { SetLayout({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}); }

void Node::SetWorldPivot(Vec2 screenPoint) {
    if (!parent_) return;
    SetAnchoredPosition(parent_->WorldTransform().Inverse().Apply(screenPoint) - AnchorReference());
}

void Node::MakeCanvas(float scale) {
    canvasScale_ = scale > 0 ? scale : 1;
    pivot_ = {0, 0};
    MarkChanged();
}

void Node::SetMask(bool mask) {
    isMask_ = mask;
    MarkChanged();
}

void Node::SetOpacity(float opacity) {
    hasOpacityGroup_ = true;
    if (opacity_ == opacity) return;
    opacity_ = opacity;
    MarkChanged();
}

Vec2 Node::ParentSize() const {
    if (parent_) return parent_->RectSize();
    if (scene_) return {static_cast<float>(scene_->ScreenWidth()), static_cast<float>(scene_->ScreenHeight())};
    return sizeDelta_;
}

Vec2 Node::RectSize() const {
    if (!parent_) return ParentSize();
    if (IsCanvas()) {
        const Vec2 screen = scene_ ? Vec2{static_cast<float>(scene_->ScreenWidth()), static_cast<float>(scene_->ScreenHeight())}
                                   : sizeDelta_;
        return {screen.x / canvasScale_, screen.y / canvasScale_};
    }
    const Vec2 p = ParentSize();
    return {(anchorMax_.x - anchorMin_.x) * p.x + sizeDelta_.x, (anchorMax_.y - anchorMin_.y) * p.y + sizeDelta_.y};
}

Rect Node::LocalRect() const {
    const Vec2 size = RectSize();
    if (!parent_ || IsCanvas()) return {0, 0, size.x, size.y};
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vec2 Node::AnchorReference() const {
    if (!parent_) return {0, 0};
    const Rect pr = parent_->LocalRect();
    const float ax = anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x;
    const float ay = anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y;
    return {pr.x + ax * pr.w, pr.y + ay * pr.h};
}

Affine Node::LocalTransform() const {
    if (!parent_) return {};
    if (IsCanvas()) return {canvasScale_, 0, 0, canvasScale_, 0, 0};
    return Affine::Translation(AnchorReference() + anchoredPosition_).Then(Affine::RotationScale(rotation_, scale_));
}

Affine Node::WorldTransform() const {
    return parent_ ? parent_->WorldTransform().Then(LocalTransform()) : LocalTransform();
}

Rect Node::WorldRect() const {
    const Affine t = WorldTransform();
    const Rect r = LocalRect();
    const Vec2 corners[4] = {t.Apply({r.x, r.y}), t.Apply({r.x + r.w, r.y}), t.Apply({r.x, r.y + r.h}),
                             t.Apply({r.x + r.w, r.y + r.h})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vec2& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Node::ClipRect() const {
    Rect r = WorldRect();
    for (const Node* p = parent_; p; p = p->parent_)
        if (p->isMask_) r = Rect::Intersect(r, p->WorldRect());
    return r;
}

Node* Node::Find(std::string_view path) const {
    const Node* n = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Node* next = nullptr;
        for (const auto& child : n->children_)
            if (child->name_ == part) {
                next = child.get();
                break;
            }
        if (!next) return nullptr;
        n = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Node*>(n);
}

Node* Node::FindDescendant(std::string_view name) const {
    for (const auto& child : children_) {
        if (child->name_ == name) return child.get();
        if (Node* found = child->FindDescendant(name)) return found;
    }
    return nullptr;
}

void Node::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->node_ = this;
    components_.push_back(std::move(component));
    if (scene_) scene_->Register(raw);
}

void Node::KillRecursive() {
    std::vector<Component*> comps;
    for (auto& c : components_) comps.push_back(c.get());
    for (Component* c : comps)
        if (scene_) scene_->Kill(c);
    std::vector<Node*> kids;
    for (auto& child : children_) kids.push_back(child.get());
    for (Node* child : kids)
        if (child->IsAlive()) child->KillRecursive();
    MarkDead();
}

void Node::Destroy() {
    if (!IsAlive() || !parent_) return;
    KillRecursive();
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& n) { return n.get() == this; });
    if (it != siblings.end()) {
        std::unique_ptr<Node> self = std::move(*it);
        siblings.erase(it);
        if (scene_) scene_->Bury(std::move(self));
        // Without a scene the node is freed here; nothing may run after this line.
    }
    MarkChanged();
}

}  // namespace ruler::platform
