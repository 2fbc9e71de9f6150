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
Node* Target(const std::optional<platform::Ref<Node>>& tr, Node* own) { return tr ? tr->get() : own; }

void Move(Node* node, const platform::Vec3& v, float delta) {
    if (node) node->SetAnchoredPosition(node->AnchoredPosition() + Vec2{v.x * delta, v.y * delta});
}

void Fade(Node* group, float delta) {
    if (group) group->SetOpacity(group->Opacity() + delta);
}
}  // namespace

void TranslitionAlphaCanvasGroup::UpdateState(float delta) { Fade(canvasGroup.get(), delta); }

void TranslitionPosition::UpdateState(float delta) { Move(Target(tr, GetNode()), translitionPositionVector, delta); }

namespace detail {

void TranslitionStateController::Show() {
    isTranslitionActive = true;
    isTranslitionIsShow = true;
    isTranslitionIsClose = false;
    if (Node* node = GetNode()) node->SetActive(true);
}

void TranslitionStateController::Hide() {
    isTranslitionActive = true;
    isTranslitionIsShow = false;
    isTranslitionIsClose = false;
}

void TranslitionStateController::Close() {
    isTranslitionActive = true;
    isTranslitionIsShow = false;
    isTranslitionIsClose = true;
}

void TranslitionStateController::SetStateImmediately(float state) {
    translitionStatePrev = translitionState;
    translitionState = state;
    isTranslitionActive = false;
    isTranslitionIsClose = false;
    translitionStateDelta = state - translitionStatePrev;
    ApplyDelta(translitionStateDelta);
}

void TranslitionStateController::OnEnable() {
    if (!showOnEnable) return;
    SetStateImmediately(0);
    Show();
}

void TranslitionStateController::Update() {
    if (firstUpdates > 0) {
        firstUpdates -= 1;
        platform::FrameWake::RequestFrame();
        return;
    }
    if (!isTranslitionActive) return;
    platform::FrameWake::RequestFrame();
    translitionStatePrev = translitionState;
    // Each frame closes the fraction k of the remaining distance; a long frame cannot overshoot.
    const float k = std::min(platform::Time::UnscaledDeltaTime() * translitionSpeed, 1.0f);
    enum class End { None, Deactivate, Destroy } end = End::None;
    if (isTranslitionIsShow) {
        translitionState = translitionState - (translitionState - 1) * k;
        if (std::fabs(translitionState - 1) < 0.001f) {
            isTranslitionActive = false;
            translitionState = 1;
        }
    } else {
        translitionState = translitionState - k * translitionState;
        if (std::fabs(translitionState) < 0.001f) {
            isTranslitionActive = false;
            translitionState = 0;
            end = isTranslitionIsClose ? End::Destroy : End::Deactivate;
        }
    }
    // The last change, snap included, is applied before the node goes, so the effects end
    // exactly one full offset away and a destroyed node gets no step after its destruction.
    translitionStateDelta = translitionState - translitionStatePrev;
    ApplyDelta(translitionStateDelta);
    if (end == End::Destroy) GetNode()->Destroy();
    else if (end == End::Deactivate) GetNode()->SetActive(false);
}

}  // namespace detail

void TranslitionControllerHub::ApplyDelta(float delta) {
    for (const auto& effect : translitions)
        if (Translition* t = effect.get()) t->UpdateState(delta);
}

void TranslitionControllerSimple::Awake() { CanvasGroup(); }

Node* TranslitionControllerSimple::CanvasGroup() {
    if (!canvasGroup && !lookedUpCanvasGroup_) {
        lookedUpCanvasGroup_ = true;
        if (Node* own = GetNode(); own && own->HasOpacityGroup()) canvasGroup = platform::Ref<Node>(own);
    }
    return canvasGroup ? canvasGroup->get() : nullptr;
}

void TranslitionControllerSimple::ApplyDelta(float delta) {
    Move(Target(tr, GetNode()), translitionPositionVector, delta);
    Fade(CanvasGroup(), delta);
}

namespace {
// What scripts reach by name (see platform/harness/script_surface.h): the same operations on both kinds.
platform::ScriptSurface TransitionSurface(const char* className) {
    return std::move(platform::ScriptSurface(className)
                         .Op("Show", &TranslitionController::Show)
                         .Op("Hide", &TranslitionController::Hide)
                         .Op("Close", &TranslitionController::Close)
                         .Op("SetStateImmediately", &TranslitionController::SetStateImmediately)
                         .Field("translitionState", &detail::TranslitionStateController::translitionState)
                         .Field("translitionSpeed", &detail::TranslitionStateController::translitionSpeed)
                         .Field("translitionStateDelta", &detail::TranslitionStateController::translitionStateDelta)
                         .Field("isTranslitionActive", &detail::TranslitionStateController::isTranslitionActive)
                         .Field("isTranslitionIsShow", &detail::TranslitionStateController::isTranslitionIsShow)
                         .Field("isTranslitionIsClose", &detail::TranslitionStateController::isTranslitionIsClose)
                         .Field("firstUpdates", &detail::TranslitionStateController::firstUpdates));
}
const platform::ScriptSurface kSimpleSurface = TransitionSurface("TranslitionControllerSimple");
const platform::ScriptSurface kHubSurface = TransitionSurface("TranslitionControllerHub");
}  // namespace

}  // namespace ruler::ui
