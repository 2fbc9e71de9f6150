// Transition controllers driven through the real frame loop: the warm-up, the exponential
// approach with its snap, deactivate versus destroy, and the effects they drive.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "platform/runtime/scene.h"
#include "platform/runtime/time.h"
#include "ui/transition.h"

namespace {
using namespace ruler::platform;
using namespace ruler::ui;

// Steps transition controllers frame by frame with a chosen frame time and checks their state, the
// nodes they move or fade, and the changes their effects receive. A controller holds a state from
// 0 (hidden) to 1 (shown) and passes each change of it on to its effects. A new controller waits
// out thirty frames before its first step, so tests run those frames before they expect movement.
// The simple controller moves and fades its own node, while the hub drives a list of effects.
constexpr float kDt = 1.0f / 60;
// Positions and opacity are built up from many small changes and gather rounding error; the state
// itself is compared exactly because it snaps to its goal.
constexpr float kNear = 1e-4f;

// An effect that records the changes it is given, and whether one came after its destruction.
class Probe : public Transition {
public:
    // The argument is the change in state since the last step, not the state, so a full hide adds
    // up to -1.
    void UpdateState(float delta) override {
        deltas.push_back(delta);
        if (!IsAlive() && steppedWhileDead) *steppedWhileDead = true;
    }
    std::vector<float> deltas;
    // Points at a flag owned by the test, because the probe may be gone when the result is read.
    bool* steppedWhileDead = nullptr;  // outlives the probe
};

class TransitionTest : public ::testing::Test {
protected:
    void SetUp() override { Time::Reset(); }
    void Frame(float dt = kDt) {
        // The clock must advance first, so that the scene's update sees this frame's time.
        Time::BeginFrame(dt);
        scene.Frame();
    }
    void Frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }

    // A page laid out at (100, 200) with full opacity, and a simple controller with defaults
    // that slides it up by 300 when it shows. Built in one scope, as a scene file would be.
    TransitionControllerSimple* SimplePage(bool opacityGroup = true) {
        Scene::BuildScope build(scene);
        page = scene.Root()->CreateChild("page");
        page->SetAnchoredPosition({100, 200});
        if (opacityGroup) page->SetOpacity(1);
        auto* c = page->AddComponent<TransitionControllerSimple>();
        c->transitionPositionVector = {0, 300, 0};
        return c;
    }

    TransitionControllerHub* HubPage() {
        Scene::BuildScope build(scene);
        page = scene.Root()->CreateChild("page");
        auto* hub = page->AddComponent<TransitionControllerHub>();
        probe = scene.Root()->CreateChild("probe")->AddComponent<Probe>();
        hub->transitions.push_back(probe);
        return hub;
    }

    Scene scene{1000, 1000};
    Node* page = nullptr;
    Probe* probe = nullptr;
};

TEST_F(TransitionTest, ASimplePageJumpsToHiddenWaitsThirtyFramesThenSlidesAndFadesIn) {
    auto* c = SimplePage();
    EXPECT_EQ(page->AnchoredPosition(), (Vec2{100, -100})) << "state 0: shifted by minus its vector";
    EXPECT_EQ(page->Opacity(), 0);
    Frames(30);
    EXPECT_EQ(page->AnchoredPosition(), (Vec2{100, -100})) << "warming up";
    Frame();
    EXPECT_NEAR(c->transitionState, 1.0f / 6, 1e-6f) << "speed 10 at 60 frames per second closes a sixth";
    EXPECT_NEAR(page->AnchoredPosition().y, -100 + 300.0f / 6, kNear);
    EXPECT_NEAR(page->Opacity(), 1.0f / 6, 1e-6f);
    Frames(120);
    EXPECT_FALSE(c->isTransitionActive);
    EXPECT_EQ(c->transitionState, 1);
    EXPECT_NEAR(page->AnchoredPosition().y, 200, kNear);
    EXPECT_NEAR(page->Opacity(), 1, kNear);
}

TEST_F(TransitionTest, ShowAtStateOneFinishesInTheNextRunningFrameWithoutMoving) {
    auto* hub = HubPage();
    Frames(30);
    hub->Show();
    Frame();
    EXPECT_FALSE(hub->isTransitionActive);
    EXPECT_EQ(hub->transitionState, 1);
    EXPECT_EQ(probe->deltas, std::vector<float>{0});
}

TEST_F(TransitionTest, CloseOnAHiddenControllerDestroysItsNodeInTheNextRunningFrame) {
    auto* hub = HubPage();
    // The reference turns false when the node is destroyed, whereas the plain page pointer would
    // be left dangling.
    Ref<Node> node(page);
    hub->SetStateImmediately(0);
    hub->Close();
    Frames(30);
    EXPECT_TRUE(node) << "warming up";
    Frame();
    EXPECT_FALSE(node);
    EXPECT_EQ(scene.FindNode("page"), nullptr);
}

TEST_F(TransitionTest, ShowDuringAHideReturnsFromWhereverTheStateWas) {
    auto* c = SimplePage();
    Frames(150);
    c->Hide();
    Frames(3);
    const float midway = c->transitionState;
    EXPECT_LT(midway, 1);
    EXPECT_GT(midway, 0.5f);
    c->Show();
    Frame();
    EXPECT_GT(c->transitionState, midway);
    Frames(120);
    EXPECT_TRUE(page->ActiveSelf()) << "never deactivated";
    EXPECT_EQ(c->transitionState, 1);
    EXPECT_NEAR(page->AnchoredPosition().y, 200, kNear);
}

TEST_F(TransitionTest, SetStateImmediatelyMovesTheFullAmountAndStopsTheTransition) {
    auto* c = SimplePage();  // at state 0 and showing
    EXPECT_TRUE(c->isTransitionActive);
    c->SetStateImmediately(1);
    EXPECT_EQ(page->AnchoredPosition(), (Vec2{100, 200}));
    EXPECT_EQ(page->Opacity(), 1);
    EXPECT_FALSE(c->isTransitionActive);
    EXPECT_TRUE(c->isTransitionIsShow) << "the direction stays";
    Frames(40);
    EXPECT_EQ(page->AnchoredPosition(), (Vec2{100, 200}));
}

// A frame long enough that k = frame time x speed exceeds 1 must land on the goal, not beyond.
TEST_F(TransitionTest, ALongFrameLandsExactlyOnTheGoal) {
    struct Case {
        float from;
        bool show;
        float expected;
    };
    for (const Case c : {Case{0, true, 1}, Case{1, false, 0}, Case{0.5f, true, 1}}) {
        auto* hub = HubPage();
        Frames(30);
        hub->transitionSpeed = 10;
        hub->SetStateImmediately(c.from);
        probe->deltas.clear();
        c.show ? hub->Show() : hub->Hide();
        Frame(1.0f);
        EXPECT_EQ(hub->transitionState, c.expected) << "from " << c.from;
        EXPECT_EQ(probe->deltas, std::vector<float>{c.expected - c.from}) << "from " << c.from;
        EXPECT_FALSE(hub->isTransitionActive);
        page->Destroy();
        probe->GetNode()->Destroy();
        Frame();
    }
}

TEST_F(TransitionTest, WithoutAnOpacityGroupASimpleControllerOnlyMoves) {
    auto* c = SimplePage(/*opacityGroup=*/false);
    Frames(150);
    EXPECT_EQ(c->transitionState, 1);
    EXPECT_NEAR(page->AnchoredPosition().y, 200, kNear);
    EXPECT_FALSE(page->HasOpacityGroup());
}

TEST_F(TransitionTest, HideDeactivatesAfterTheLastStepAndTheNextShowStartsHiddenWithoutWarmUp) {
    auto* c = SimplePage();
    Frames(150);
    c->Hide();
    Frames(120);
    EXPECT_FALSE(page->ActiveSelf());
    EXPECT_EQ(c->transitionState, 0);
    EXPECT_NEAR(page->AnchoredPosition().y, -100, kNear) << "the last step was applied";
    EXPECT_NEAR(page->Opacity(), 0, kNear);
    c->Show();  // activates the node; enabling jumps to hidden and shows again
    EXPECT_TRUE(page->ActiveSelf());
    Frame();
    EXPECT_GT(c->transitionState, 0) << "the warm-up is not repeated";
}

// A hub drives its effects in order; a closed node gets its last step before it goes and
// none after, and an effect destroyed meanwhile is skipped.
TEST_F(TransitionTest, AHubDrivesItsEffectsAndCloseEndsExactlyOneOffsetAway) {
    auto* hub = HubPage();
    Node* moved = scene.Root()->CreateChild("moved");
    Node* faded = scene.Root()->CreateChild("faded");
    faded->SetOpacity(1);
    auto* position = page->AddComponent<TransitionPosition>();
    position->tr = Ref<Node>(moved);
    position->transitionPositionVector = {-50, 0, 0};
    auto* alpha = page->AddComponent<TransitionAlphaCanvasGroup>();
    alpha->canvasGroup = faded;
    Node* gone = scene.Root()->CreateChild("gone");
    hub->transitions.push_back(gone->AddComponent<Probe>());
    hub->transitions.push_back(position);
    hub->transitions.push_back(alpha);
    bool ownSteppedWhileDead = false;
    auto* own = page->AddComponent<Probe>();  // destroyed with the page
    own->steppedWhileDead = &ownSteppedWhileDead;
    hub->transitions.push_back(own);
    gone->Destroy();
    hub->transitionSpeed = 10;

    Frames(30);
    Ref<Node> node(page);
    hub->Close();
    Frames(200);
    EXPECT_FALSE(node);
    EXPECT_NEAR(std::accumulate(probe->deltas.begin(), probe->deltas.end(), 0.0f), -1, kNear);
    EXPECT_NE(probe->deltas.back(), 0) << "the final step includes the snap";
    EXPECT_FALSE(ownSteppedWhileDead);
    EXPECT_NEAR(moved->AnchoredPosition().x, 50, kNear);
    EXPECT_NEAR(faded->Opacity(), 0, kNear);
    const std::size_t steps = probe->deltas.size();
    Frames(10);
    EXPECT_EQ(probe->deltas.size(), steps) << "no step after the destruction";
}

}  // namespace
