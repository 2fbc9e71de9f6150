#include "platform/runtime/scene.h"

#include <algorithm>

#include "platform/runtime/component.h"
#include "platform/runtime/frame_wake.h"
#include "platform/runtime/time.h"

namespace ruler::platform {

Scene::Scene(int screenWidth, int screenHeight)
    : root_(std::make_unique<Node>("")), width_(screenWidth), height_(screenHeight) {
    root_->scene_ = this;
    root_->pivot_ = {0, 0};
    current_ = this;
}

Scene::~Scene() {
    // Nothing is torn down through hooks at exit; just free.
    if (current_ == this) current_ = nullptr;
    routines_.clear();
    components_.clear();
    pendingAwake_.clear();
    root_.reset();
    deadNodes_.clear();
    deadComponents_.clear();
}

void Scene::SetScreenSize(int width, int height) {
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    Node::MarkChanged();
}

void Scene::Register(Component* c) {
    if (c->creationIndex_ != 0) return;  // already registered
    c->creationIndex_ = ++nextCreationIndex_;
    components_.push_back(c);
    pendingAwake_.push_back(c);
    if (buildDepth_ == 0) FlushAwake();
}

void Scene::FlushAwake() {
    // Awake hooks may create more components; those join the queue and run in turn.
    for (std::size_t i = 0; i < pendingAwake_.size(); ++i) {
        Component* c = pendingAwake_[i];
        if (!c->IsAlive() || c->awakened_) continue;
        c->awakened_ = true;
        c->Awake();
        if (c->IsAlive()) UpdateEnabledState(c);
    }
    pendingAwake_.clear();
}

void Scene::UpdateEnabledState(Component* c) {
    const bool should = c->awakened_ && c->IsAlive() && c->enabled_ && c->node_ && c->node_->ActiveInHierarchy();
    if (should && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        c->OnEnable();
    } else if (!should && c->enabledCalled_) {
        c->enabledCalled_ = false;
        StopRoutines(c);
        c->OnDisable();
    }
}

void Scene::Kill(Component* c) {
    if (!c->IsAlive()) return;
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
    }
    StopRoutines(c);
    if (c->awakened_) c->OnDestroy();
    c->MarkDead();
    std::erase(components_, c);
}

void Scene::Bury(std::unique_ptr<Node> node) { deadNodes_.push_back(std::move(node)); }
void Scene::Bury(std::unique_ptr<Component> component) { deadComponents_.push_back(std::move(component)); }

std::vector<Component*> Scene::AllComponents() const { return components_; }

template <class Visit>
void Scene::ForEachSnapshot(Visit&& visit) {
    // Hooks may create or destroy components: walk a copy. The copy reuses one buffer, so a
    // steady frame allocates nothing; a pass started from inside a hook takes its own.
    std::vector<Component*> own;
    std::vector<Component*>& snapshot = snapshotInUse_ ? own : snapshot_;
    const bool outer = !snapshotInUse_;
    snapshotInUse_ = true;
    snapshot.assign(components_.begin(), components_.end());
    for (Component* c : snapshot) visit(c);
    if (outer) snapshotInUse_ = false;
}

void Scene::StartPending() {
    FlushAwake();
    ForEachSnapshot([](Component* c) {
        if (!c->IsAlive() || c->started_ || !c->IsActiveAndEnabled()) return;
        c->started_ = true;
        c->Start();
    });
}

// The per-frame passes read the enabled state the scene keeps up to date (OnEnable ran and
// OnDisable has not), which is "alive, enabled and active in the hierarchy" without walking
// up the tree for every component every frame.
void Scene::RunUpdate() {
    ForEachSnapshot([](Component* c) {
        if (c->IsAlive() && c->started_ && c->enabledCalled_) c->Update();
    });
}

void Scene::RunLateUpdate() {
    ForEachSnapshot([](Component* c) {
        if (c->IsAlive() && c->started_ && c->enabledCalled_) c->LateUpdate();
    });
}

void Scene::AddRoutine(Component* owner, Routine routine) {
    // Like a call, a routine runs up to its first wait at once.
    if (!routine.Step(Time::RealtimeSinceStartup()) || !owner->IsAlive()) return;
    RequestWake(routine);
    routines_.push_back({owner, owner->AliveToken(), std::move(routine)});
}

void Scene::RequestWake(const Routine& routine) {
    const double wait = routine.ResumeAt() - Time::RealtimeSinceStartup();
    if (wait > 0) FrameWake::RequestIn(wait);
    else FrameWake::RequestFrame();
}

void Scene::StopRoutines(const Component* owner) {
    for (auto& r : routines_)
        if (r.owner == owner) r.owner = nullptr;  // dropped at the next step
}

void Scene::RunRoutines() {
    const double now = Time::RealtimeSinceStartup();
    // Routines started during this pass wait for the next frame.
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        auto& r = routines_[i];
        auto token = r.alive.lock();
        if (!r.owner || !token || !*token) {
            r.owner = nullptr;
            continue;
        }
        Routine routine = std::move(r.routine);
        const bool running = routine.Step(now);
        // The vector may have grown while the routine ran; index again.
        if (running && routines_[i].owner) routines_[i].routine = std::move(routine);
        else routines_[i].owner = nullptr;
    }
    std::erase_if(routines_, [](const RunningRoutine& r) { return r.owner == nullptr; });
    for (const RunningRoutine& r : routines_) RequestWake(r.routine);
}

void Scene::EndOfFrame() {
    FlushAwake();
    deadComponents_.clear();
    deadNodes_.clear();
}

void Scene::Frame() {
    StartPending();
    if (dispatchInput) dispatchInput();
    RunUpdate();
    RunRoutines();
    RunLateUpdate();
    EndOfFrame();
}

std::vector<Component*> Scene::ComponentsByClass(std::string_view className) const {
    std::vector<Component*> found;
    ForEachNode([&](Node& n) {
        for (auto& c : n.components_)
            if (c->IsAlive() && className == c->ClassName()) found.push_back(c.get());
    });
    return found;
}

void Scene::ForEachNode(const std::function<void(Node&)>& visit) const {
    std::vector<Node*> stack;
    for (auto it = root_->children_.rbegin(); it != root_->children_.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        visit(*n);
        for (auto it = n->children_.rbegin(); it != n->children_.rend(); ++it) stack.push_back(it->get());
    }
}

Node* Scene::FindNode(std::string_view key, bool activeOnly) const {
    Node* found = nullptr;
    ForEachNode([&](Node& n) {
        if (found || (activeOnly && !n.ActiveInHierarchy())) return;
        if (n.Name() == key) {
            found = &n;
            return;
        }
        const std::string path = n.Path();
        if (path == key || (path.size() > key.size() && path.ends_with(key) && path[path.size() - key.size() - 1] == '/'))
            found = &n;
    });
    return found;
}

}  // namespace ruler::platform
