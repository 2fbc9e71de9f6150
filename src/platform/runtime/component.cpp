#include "platform/runtime/component.h"

#include <algorithm>

#include "platform/runtime/component_fields.h"
#include "platform/runtime/node.h"
#include "platform/runtime/scene.h"

namespace ruler::platform {

void Component::DumpState(StateWriter& w) const { ComponentFields::Write(ClassName(), *this, w); }

Scene* Component::GetScene() const { return node_ ? node_->GetScene() : nullptr; }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (Scene* s = GetScene()) s->UpdateEnabledState(this);
    Node::MarkChanged();
}

bool Component::IsActiveAndEnabled() const { return IsAlive() && enabled_ && node_ && node_->ActiveInHierarchy(); }

void Component::Destroy() {
    if (!IsAlive() || !node_) return;
    Scene* scene = GetScene();
    if (scene) scene->Kill(this);
    auto& list = node_->components_;
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& c) { return c.get() == this; });
    if (it != list.end() && scene) {
        std::unique_ptr<Component> self = std::move(*it);
        list.erase(it);
        scene->Bury(std::move(self));
    }
}

void Component::StartRoutine(Routine routine) {
    if (Scene* s = GetScene(); s && IsActiveAndEnabled()) s->AddRoutine(this, std::move(routine));
}

void Component::StopAllRoutines() {
    if (Scene* s = GetScene()) s->StopRoutines(this);
}

}  // namespace ruler::platform
