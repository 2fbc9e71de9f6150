#pragma once
// The scene: a screen-sized root node, every component in creation order, the routines they
// run, and the frame steps. One frame is:
//   StartPending -> input dispatch (buttons) -> Update -> routines -> LateUpdate -> end of frame
// where the end of frame frees what was destroyed during it.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/runtime/node.h"
#include "platform/runtime/routine.h"

namespace ruler::platform {

class Scene {
public:
    Scene(int screenWidth, int screenHeight);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Node* Root() const { return root_.get(); }
    int ScreenWidth() const { return width_; }
    int ScreenHeight() const { return height_; }
    void SetScreenSize(int width, int height);

    // Awake runs for components created inside a build scope only when the outermost scope
    // ends, so that a page or template is fully wired before its hooks run.
    class BuildScope {
    public:
        explicit BuildScope(Scene& scene) : scene_(scene) { ++scene_.buildDepth_; }
        ~BuildScope() {
            if (--scene_.buildDepth_ == 0) scene_.FlushAwake();
        }
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        Scene& scene_;
    };

    // Frame steps (the loop calls them in this order; tests may call them one by one).
    void StartPending();
    void RunUpdate();
    void RunRoutines();
    void RunLateUpdate();
    void EndOfFrame();
    // Hook run between StartPending and Update: the input dispatch.
    std::function<void()> dispatchInput;
    // One whole frame.
    void Frame();

    // Every live component in creation order.
    std::vector<Component*> AllComponents() const;
    // Every live component of a class name, in scene (tree) order.
    std::vector<Component*> ComponentsByClass(std::string_view className) const;
    // Every live node depth first in sibling order.
    void ForEachNode(const std::function<void(Node&)>& visit) const;
    // The first node whose name or path suffix matches, active ones first when asked.
    Node* FindNode(std::string_view nameOrPathSuffix, bool activeOnly = false) const;

    static Scene* Current() { return current_; }

private:
    friend class Node;
    friend class Component;
    void Register(Component* c);
    // Runs the destroy hooks and marks the component dead; memory stays until end of frame.
    void Kill(Component* c);
    // Calls OnEnable or OnDisable when "awake, alive, enabled and active" changed.
    void UpdateEnabledState(Component* c);
    void Bury(std::unique_ptr<Node> node);
    void Bury(std::unique_ptr<Component> component);
    void FlushAwake();
    template <class Visit>
    void ForEachSnapshot(Visit&& visit);
    void AddRoutine(Component* owner, Routine routine);
    static void RequestWake(const Routine& routine);  // when the window loop must run it next
    void StopRoutines(const Component* owner);

    struct RunningRoutine {
        Component* owner;
        std::weak_ptr<const bool> alive;
        Routine routine;
    };

    std::unique_ptr<Node> root_;
    int width_;
    int height_;
    int buildDepth_ = 0;
    unsigned long long nextCreationIndex_ = 0;
    std::vector<Component*> components_;       // creation order
    std::vector<Component*> pendingAwake_;
    std::vector<Component*> snapshot_;  // reused by the per-frame passes
    bool snapshotInUse_ = false;
    std::vector<RunningRoutine> routines_;
    std::vector<std::unique_ptr<Node>> deadNodes_;
    std::vector<std::unique_ptr<Component>> deadComponents_;
    static inline Scene* current_ = nullptr;
};

}  // namespace ruler::platform
