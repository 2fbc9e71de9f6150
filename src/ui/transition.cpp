/*
 * Drives show and hide effects from one state number, where 0 is hidden and 1 is shown. Show, Hide
 * and Close set flags, and Update then eases the state towards its goal frame by frame. What
 * reaches the effects is the change in state, not the state itself, so they add to whatever
 * position and opacity the node has. The simple controller moves and fades by itself, while the
 * hub passes the change on to a list of effects.
 */
#include "ui/transition.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/frame_wake.h"
#include "platform/runtime/node.h"
#include "platform/harness/script_surface.h"
#include "platform/runtime/state_writer.h"
#include "platform/runtime/time.h"

namespace ruler::ui {
using platform::Node;
using platform::Vec2;

namespace {
// An unset optional means the component's own node, but a set reference whose node is gone gives
// null, and Move then does nothing.
Node* Target(const std::optional<platform::Ref<Node>>& tr, Node* own) { return tr ? tr->get() : own; }

// The vector is the whole offset between state 0 and state 1: with x at 200, a delta of 0.25 moves
// the node by 50, and the matching negative deltas bring it back.
void Move(Node* node, const platform::Vec3& v, float delta) {
    if (node) node->SetAnchoredPosition(node->AnchoredPosition() + Vec2{v.x * delta, v.y * delta});
}

void Fade(Node* group, float delta) {
    if (group) group->SetOpacity(group->Opacity() + delta);
}
}  // namespace

void TransitionAlphaCanvasGroup::UpdateState(float delta) { Fade(canvasGroup.get(), delta); }

void TransitionPosition::UpdateState(float delta) { Move(Target(tr, GetNode()), transitionPositionVector, delta); }

namespace detail {

// The state is left as it is, so a Show during a hide turns round from the point reached. The node
// is activated here because finishing a hide deactivates it.
void TransitionStateController::Show() {
    isTransitionActive = true;
    isTransitionIsShow = true;
    isTransitionIsClose = false;
    if (Node* node = GetNode()) node->SetActive(true);
}

// The node stays active until Update brings the state to 0, so the effect can be seen before it
// goes.
void TransitionStateController::Hide() {
    isTransitionActive = true;
    isTransitionIsShow = false;
    isTransitionIsClose = false;
}

void TransitionStateController::Close() {
    isTransitionActive = true;
    isTransitionIsShow = false;
    isTransitionIsClose = true;
}

// Jumps by applying the whole difference in one step, such as -1 when going from 1 to 0. It also
// stops a running transition, and does not change whether the node is active.
void TransitionStateController::SetStateImmediately(float state) {
    transitionStatePrev = transitionState;
    transitionState = state;
    isTransitionActive = false;
    isTransitionIsClose = false;
    transitionStateDelta = state - transitionStatePrev;
    ApplyDelta(transitionStateDelta);
}

void TransitionStateController::OnEnable() {
    if (!showOnEnable) return;
    // This must come before Show, since it clears isTransitionActive. It also takes back the
    // offset left by an earlier showing, so the effect starts from 0.
    SetStateImmediately(0);
    Show();
}

void TransitionStateController::Update() {
    // Holds the transition back for this many updates, and asks for a frame each time so that the
    // countdown goes on.
    if (firstUpdates > 0) {
        firstUpdates -= 1;
        platform::FrameWake::RequestFrame();
        return;
    }
    if (!isTransitionActive) return;
    platform::FrameWake::RequestFrame();
    transitionStatePrev = transitionState;
    // Each frame closes the fraction k of the remaining distance; a long frame cannot overshoot.
    const float k = std::min(platform::Time::UnscaledDeltaTime() * transitionSpeed, 1.0f);
    enum class End { None, Deactivate, Destroy } end = End::None;
    if (isTransitionIsShow) {
        transitionState = transitionState - (transitionState - 1) * k;
        // Easing alone would only creep towards 1, so the last thousandth is snapped. With k at
        // 0.5 the state goes 0, 0.5, 0.75 and so on, and the tenth step leaves 1/1024, which is
        // under the limit.
        if (std::fabs(transitionState - 1) < 0.001f) {
            isTransitionActive = false;
            transitionState = 1;
        }
    } else {
        transitionState = transitionState - k * transitionState;
        if (std::fabs(transitionState) < 0.001f) {
            isTransitionActive = false;
            transitionState = 0;
            // Both endings wait for state 0, and a Hide or Close called when the state is already
            // 0 ends on the next pass that gets this far.
            end = isTransitionIsClose ? End::Destroy : End::Deactivate;
        }
    }
    // The last change, snap included, is applied before the node goes, so the effects end
    // exactly one full offset away and a destroyed node gets no step after its destruction.
    transitionStateDelta = transitionState - transitionStatePrev;
    ApplyDelta(transitionStateDelta);
    if (end == End::Destroy) GetNode()->Destroy();
    else if (end == End::Deactivate) GetNode()->SetActive(false);
}

}  // namespace detail

void TransitionControllerHub::ApplyDelta(float delta) {
    // Empty references are skipped, so an effect that has gone does not stop the others.
    for (const auto& effect : transitions)
        if (Transition* t = effect.get()) t->UpdateState(delta);
}

void TransitionControllerSimple::Awake() { CanvasGroup(); }

// An assigned group wins over the node's own. The flag limits the search to one try, so an opacity
// group added to the node after that is not picked up.
Node* TransitionControllerSimple::CanvasGroup() {
    if (!canvasGroup && !lookedUpCanvasGroup_) {
        lookedUpCanvasGroup_ = true;
        if (Node* own = GetNode(); own && own->HasOpacityGroup()) canvasGroup = platform::Ref<Node>(own);
    }
    return canvasGroup ? canvasGroup->get() : nullptr;
}

void TransitionControllerSimple::ApplyDelta(float delta) {
    Move(Target(tr, GetNode()), transitionPositionVector, delta);
    Fade(CanvasGroup(), delta);
}

namespace {
// What scripts reach by name (see platform/harness/script_surface.h): the same operations on both kinds.
platform::ScriptSurface TransitionSurface(const char* className) {
    // Scripts bind to these strings, whose spelling differs from the members in places, so
    // renaming a member must leave its string alone.
    return std::move(platform::ScriptSurface(className)
                         .Op("Show", &TransitionController::Show)
                         .Op("Hide", &TransitionController::Hide)
                         .Op("Close", &TransitionController::Close)
                         .Op("SetStateImmediately", &TransitionController::SetStateImmediately)
                         .Field("translitionState", &detail::TransitionStateController::transitionState)
                         .Field("translitionSpeed", &detail::TransitionStateController::transitionSpeed)
                         .Field("translitionStateDelta", &detail::TransitionStateController::transitionStateDelta)
                         .Field("isTranslitionActive", &detail::TransitionStateController::isTransitionActive)
                         .Field("isTranslitionIsShow", &detail::TransitionStateController::isTransitionIsShow)
                         .Field("isTranslitionIsClose", &detail::TransitionStateController::isTransitionIsClose)
                         .Field("firstUpdates", &detail::TransitionStateController::firstUpdates));
}
const platform::ScriptSurface kSimpleSurface = TransitionSurface("TranslitionControllerSimple");
const platform::ScriptSurface kHubSurface = TransitionSurface("TranslitionControllerHub");
}  // namespace

}  // namespace ruler::ui
