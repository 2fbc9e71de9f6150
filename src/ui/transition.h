#pragma once
// Show and hide transitions. A controller owns one number, the transition state, from 0
// (hidden) to 1 (shown); each frame it moves the state towards its goal and passes the
// change of the state to its effects, which add it, scaled, to a position and an opacity.
// Effects are additive, so the layout values are those of state 1 and other code's offsets
// stay. Show brings a node in, Hide takes it out and deactivates it, Close takes it out and
// destroys it.
#include <optional>
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/geometry.h"
#include "platform/runtime/object.h"

namespace ruler::platform {
class Node;
}

namespace ruler::ui {

// One effect driven by a TransitionControllerHub.
class Transition : public platform::Component {
public:
    const char* ClassName() const override { return "Translition"; }
    virtual void UpdateState(float /*delta*/) {}
};

// Adds the change to an opacity group's opacity.
class TransitionAlphaCanvasGroup : public Transition {
public:
    const char* ClassName() const override { return "TranslitionAlphaCanvasGroup"; }
    void UpdateState(float delta) override;

    platform::Ref<platform::Node> canvasGroup;  // a node with an opacity group
};

// Adds the change times a vector to a node's position (the own node unless `tr` is set).
class TransitionPosition : public Transition {
public:
    const char* ClassName() const override { return "TranslitionPosition"; }
    void UpdateState(float delta) override;

    std::optional<platform::Ref<platform::Node>> tr;
    platform::Vec3 transitionPositionVector;
};

// What users of transitions call, whatever the kind.
class TransitionController : public platform::Component {
public:
    const char* ClassName() const override { return "TranslitionController"; }
    virtual void SetStateImmediately(float /*state*/) {}
    virtual void Show() {}
    virtual void Hide() {}
    virtual void Close() {}
};

namespace detail {

// The state machine both controllers share; they differ in how a change is applied.
class TransitionStateController : public TransitionController {
public:
    float transitionState = 1;
    float transitionSpeed = 1;
    float transitionStatePrev = 0;
    float transitionStateDelta = 0;
    bool showOnEnable = false;
    bool isTransitionActive = false;
    bool isTransitionIsShow = false;
    bool isTransitionIsClose = false;
    float firstUpdates = 30;  // frames still to skip after creation

    void SetStateImmediately(float state) override;
    void Show() override;
    void Hide() override;
    void Close() override;

protected:
    void OnEnable() override;
    void Update() override;
    virtual void ApplyDelta(float delta) = 0;
};

}  // namespace detail

// Drives any number of separate effects, in order.
class TransitionControllerHub : public detail::TransitionStateController {
public:
    const char* ClassName() const override { return "TranslitionControllerHub"; }

    std::vector<platform::Ref<Transition>> transitions;

protected:
    void ApplyDelta(float delta) override;
};

// Moves and fades its own node (or `tr`) by itself. Without an opacity group, set or found
// on its own node at creation, it moves without fading.
class TransitionControllerSimple : public detail::TransitionStateController {
public:
    TransitionControllerSimple() {
        transitionSpeed = 10;
        showOnEnable = true;
    }
    const char* ClassName() const override { return "TranslitionControllerSimple"; }

    std::optional<platform::Ref<platform::Node>> tr;
    platform::Vec3 transitionPositionVector;
    std::optional<platform::Ref<platform::Node>> canvasGroup;

protected:
    void Awake() override;
    void ApplyDelta(float delta) override;

private:
    platform::Node* CanvasGroup();
    bool lookedUpCanvasGroup_ = false;
};

}  // namespace ruler::ui
