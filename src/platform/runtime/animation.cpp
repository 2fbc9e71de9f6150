#include "platform/runtime/animation.h"

#include <algorithm>

#include "platform/runtime/frame_wake.h"
#include "platform/runtime/log.h"
#include "platform/runtime/node.h"
#include "platform/runtime/state_writer.h"
#include "platform/runtime/time.h"

namespace ruler::platform {

namespace {
float Ease(Easing easing, float t) {
    switch (easing) {
        case Easing::Linear: return t;
        case Easing::EaseOut: return 1 - (1 - t) * (1 - t) * (1 - t);
        case Easing::EaseInOut: return t < 0.5f ? 4 * t * t * t : 1 - (-2 * t + 2) * (-2 * t + 2) * (-2 * t + 2) / 2;
    }
    return t;
}
}  // namespace

float AnimationTrack::Sample(float time) const {
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const AnimationKey& a = keys[i - 1];
        const AnimationKey& b = keys[i];
        if (time > b.time) continue;
        const float span = b.time - a.time;
        const float t = span > 0 ? (time - a.time) / span : 1;
        return a.value + (b.value - a.value) * Ease(easing, t);
    }
    return keys.back().value;
}

float AnimationState::Length() const {
    float length = 0;
    for (const AnimationTrack& track : tracks)
        if (!track.keys.empty()) length = std::max(length, track.keys.back().time);
    return length;
}

void Animator::Awake() { CaptureRest(); }

void Animator::CaptureRest() {
    if (hasRest_ || !GetNode()) return;
    rest_ = GetNode()->AnchoredPosition();
    hasRest_ = true;
}

void Animator::AddState(AnimationState state) {
    for (AnimationState& s : states_)
        if (s.name == state.name) {
            s = std::move(state);
            return;
        }
    states_.push_back(std::move(state));
}

bool Animator::HasState(std::string_view name) const { return Find(name) != nullptr; }

const AnimationState* Animator::Find(std::string_view name) const {
    for (const AnimationState& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

void Animator::Play(std::string_view name) {
    const AnimationState* state = Find(name);
    if (!state) {
        Log::Debug("Animator on " + (GetNode() ? GetNode()->Path() : std::string("?")) + ": no state \"" +
                   std::string(name) + "\"");
        return;
    }
    CaptureRest();  // played before the player woke
    current_ = state->name;
    time_ = 0;
    playing_ = true;
    Apply(*state);
}

void Animator::Update() {
    if (!playing_) return;
    const AnimationState* state = Find(current_);
    if (!state) {
        playing_ = false;
        return;
    }
    const float length = state->Length();
    time_ = std::clamp(time_ + Time::UnscaledDeltaTime() * speed, 0.0f, length);
    Apply(*state);
    if (time_ >= length) playing_ = false;
    else FrameWake::RequestFrame();
}

void Animator::Apply(const AnimationState& state) {
    Node* node = GetNode();
    if (!node) return;
    Vec2 position = node->AnchoredPosition();
    bool moved = false;
    for (const AnimationTrack& track : state.tracks) {
        const float v = track.Sample(time_);
        switch (track.property) {
            case AnimatedProperty::OffsetX:
                position.x = rest_.x + v;
                moved = true;
                break;
            case AnimatedProperty::OffsetY:
                position.y = rest_.y + v;
                moved = true;
                break;
            case AnimatedProperty::Opacity: node->SetOpacity(std::clamp(v, 0.0f, 1.0f)); break;
            case AnimatedProperty::Scale: node->SetScale({v, v}); break;
            case AnimatedProperty::Rotation: node->SetRotation(v); break;
        }
    }
    if (moved) node->SetAnchoredPosition(position);
}

void Animator::DumpState(StateWriter& w) const {
    w.Field("state", current_);
    w.Field("time", time_);
    w.Field("isPlaying", playing_);
    w.Field("speed", speed);
    w.Field("enabled", Enabled());
}

}  // namespace ruler::platform
