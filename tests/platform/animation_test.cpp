// The animation player: states by name, values that follow the frame times, offsets from
// the element's resting place, speed and the enabled switch.
#include <gtest/gtest.h>

#include "platform/runtime/animation.h"
#include "platform/runtime/log.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/time.h"

namespace {

using namespace ruler::platform;

// Plays one state with two tracks on a node and steps the clock by hand to see which values arrive
// on which frame. SetUp resets the static clock and log and builds the node at (100, 50); each
// test then calls StartPending itself before it plays anything. Frames moves the clock on and runs
// the scene, and the tests read the result from the node and the animator.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Log::Clear();
        scene = std::make_unique<Scene>(400, 400);
        Scene::BuildScope build(*scene);
        node = scene->Root()->CreateChild("element");
        node->SetAnchoredPosition({100, 50});
        animator = node->AddComponent<Animator>();
        animator->AddState({"slide",
                            {{AnimatedProperty::OffsetX, {{0, 80}, {0.5f, 0}}, Easing::Linear},
                             {AnimatedProperty::Opacity, {{0, 0}, {0.25f, 1}}, Easing::Linear}}});
    }
    // BeginFrame comes first so that the scene runs with the new frame time. A step of 0.125 is
    // exact in binary, so four of them add up to exactly 0.5, the last key of the slide.
    void Frames(int n, float dt = 0.125f) {
        for (int i = 0; i < n; ++i) {
            Time::BeginFrame(dt);
            scene->Frame();
        }
    }
    std::unique_ptr<Scene> scene;
    Node* node = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, PlayAppliesTheFirstValuesAndFollowsTheFrameTime) {
    scene->StartPending();
    animator->Play("slide");
    EXPECT_EQ(node->AnchoredPosition(), (Vec2{180, 50}));
    EXPECT_EQ(node->Opacity(), 0);
    struct Step {
        float x, opacity;
        bool playing;
    } steps[] = {{160, 0.5f, true}, {140, 1, true}, {120, 1, true}, {100, 1, false}, {100, 1, false}};
    // The offset falls from 80 to 0 in 0.5 seconds, so the first frame gives 100 + 60 = 160.
    // Opacity is done after 0.25 seconds and holds at 1 while the longer track runs on.
    for (const Step& s : steps) {
        Frames(1);
        EXPECT_FLOAT_EQ(node->AnchoredPosition().x, s.x);
        EXPECT_FLOAT_EQ(node->Opacity(), s.opacity);
        EXPECT_EQ(animator->IsPlaying(), s.playing);
    }
    // Played again, it starts over from the same resting place.
    animator->Play("slide");
    EXPECT_EQ(node->AnchoredPosition(), (Vec2{180, 50}));
}

TEST_F(AnimatorTest, SpeedAndEnabledScaleTime) {
    scene->StartPending();
    animator->speed = 2;
    animator->Play("slide");
    // At double speed one frame counts as 0.25 seconds, half of the slide: 100 + 40 = 140.
    Frames(1);
    EXPECT_FLOAT_EQ(node->AnchoredPosition().x, 140);
    animator->SetEnabled(false);
    // Time that passes while disabled is not made up later: the state still counts as playing, and
    // the next enabled frame goes on from 0.25 to 0.5.
    Frames(3);
    EXPECT_FLOAT_EQ(node->AnchoredPosition().x, 140);
    EXPECT_TRUE(animator->IsPlaying());
    animator->SetEnabled(true);
    Frames(1);
    EXPECT_FLOAT_EQ(node->AnchoredPosition().x, 100);
}

TEST_F(AnimatorTest, AnUnknownStateChangesNothing) {
    scene->StartPending();
    animator->Play("slide");
    Frames(1);
    animator->Play("fly");
    EXPECT_EQ(animator->CurrentState(), "slide");
    EXPECT_FLOAT_EQ(node->AnchoredPosition().x, 160);
    ASSERT_FALSE(Log::Lines().empty());
    EXPECT_EQ(Log::Lines().back(), "Animator on element: no state \"fly\"");
}

TEST(AnimationTrackSample, ClampsOutsideTheKeysAndEases) {
    const AnimationTrack track{AnimatedProperty::Opacity, {{0.5f, 0}, {1.5f, 1}}, Easing::EaseOut};
    EXPECT_EQ(track.Sample(0), 0);
    EXPECT_EQ(track.Sample(2), 1);
    EXPECT_FLOAT_EQ(track.Sample(1), 0.875f);  // half way, eased out
    // A track without keys samples as 0.
    EXPECT_EQ(AnimationTrack{}.Sample(1), 0);
}

}  // namespace
