#pragma once
// An animation player: named states, each a set of keyframed tracks that drive properties
// of the player's node (position, opacity, scale, rotation). Play(name) starts a state from
// its beginning and applies its first values at once; each frame the player advances by the
// unscaled frame time times `speed` and applies the values there, so the same frame times
// give the same animation. A state holds its last values once it has run through. A
// disabled player (Component::SetEnabled) stands still.
//
// Position tracks are offsets from the node's anchored position at the player's creation
// (its resting place), so one state serves elements anywhere on a page; the other tracks
// are absolute values.
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/geometry.h"

namespace ruler::platform {

enum class AnimatedProperty { OffsetX, OffsetY, Opacity, Scale, Rotation };
enum class Easing { Linear, EaseOut, EaseInOut };

struct AnimationKey {
    float time = 0;  // seconds from the start of the state
    float value = 0;
};

struct AnimationTrack {
    AnimatedProperty property = AnimatedProperty::Opacity;
    std::vector<AnimationKey> keys;  // in time order
    Easing easing = Easing::Linear;  // between each pair of keys

    // The value at `time`: the first key's before it, the last key's after it.
    float Sample(float time) const;
};

struct AnimationState {
    std::string name;
    std::vector<AnimationTrack> tracks;
    // The time of the latest key of any track.
    float Length() const;
};

class Animator : public Component {
public:
    const char* ClassName() const override { return "Animator"; }
    void DumpState(StateWriter& w) const override;

    // Adds or replaces the state of that name.
    void AddState(AnimationState state);
    bool HasState(std::string_view name) const;
    // Starts the state from its beginning. A name without a state logs one debug line and
    // changes nothing.
    void Play(std::string_view name);

    float speed = 1;

    const std::string& CurrentState() const { return current_; }
    float StateTime() const { return time_; }
    // A state is playing until it has run through.
    bool IsPlaying() const { return playing_; }
    Vec2 RestPosition() const { return rest_; }

protected:
    void Awake() override;
    void Update() override;

private:
    const AnimationState* Find(std::string_view name) const;
    void Apply(const AnimationState& state);
    void CaptureRest();

    std::vector<AnimationState> states_;
    std::string current_;
    float time_ = 0;
    bool playing_ = false;
    Vec2 rest_{};
    bool hasRest_ = false;
};

}  // namespace ruler::platform
