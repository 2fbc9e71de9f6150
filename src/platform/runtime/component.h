#pragma once
// Base of every behaviour attached to a node. The scene calls the hooks in a fixed order:
//   Awake      once, when the component is created (after the template or page that
//              creates it is fully built, so its wired references are set);
//   OnEnable   after Awake when active, and whenever it becomes active and enabled;
//   Start      once, before the first frame in which it is active and enabled
//              (components start in creation order);
//   Update     every frame while active and enabled; then routines advance;
//   LateUpdate every frame after all Updates;
//   OnDisable  when it stops being active and enabled (also before OnDestroy);
//   OnDestroy  when its node or the component is destroyed.
#include <string>

#include "platform/runtime/object.h"

namespace ruler::platform {

class Node;
class Scene;
class StateWriter;
class Routine;

class Component : public Object {
public:
    ~Component() override = default;

    Node* GetNode() const { return node_; }
    Scene* GetScene() const;

    // The class name used by the dump and by script calls ("MainController").
    virtual const char* ClassName() const = 0;
    // Writes the component's public state for the dump; by default the fields its script
    // surface declares (none unless declared).
    virtual void DumpState(StateWriter& w) const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool HasStarted() const { return started_; }

    // Destroys only this component (at once for behaviour, freed at the end of the frame).
    void Destroy();

    // Runs a resumable routine owned by this component; it stops when the component is
    // destroyed or its node becomes inactive.
    void StartRoutine(Routine routine);
    void StopAllRoutines();

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Node;
    friend class Scene;
    Node* node_ = nullptr;
    bool enabled_ = true;
    bool awakened_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    unsigned long long creationIndex_ = 0;
};

}  // namespace ruler::platform
