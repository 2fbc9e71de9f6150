// The hook order of components, deferred destroy, and routines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/scene.h"
#include "platform/runtime/time.h"

using namespace ruler::platform;

namespace {
// Shared by the probes of a test in call order, so the fixture has to empty it before each one.
std::vector<std::string> events;

class Probe : public Component {
public:
    explicit Probe(std::string tag) : tag_(std::move(tag)) {}
    const char* ClassName() const override { return "Probe"; }
    std::function<void()> onUpdate;

protected:
    void Awake() override { events.push_back(tag_ + ".Awake"); }
    void OnEnable() override { events.push_back(tag_ + ".OnEnable"); }
    void Start() override { events.push_back(tag_ + ".Start"); }
    void Update() override {
        events.push_back(tag_ + ".Update");
        // Runs after the Update entry is recorded, so whatever the callback sets off is listed
        // behind it.
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { events.push_back(tag_ + ".LateUpdate"); }
    void OnDisable() override { events.push_back(tag_ + ".OnDisable"); }
    void OnDestroy() override { events.push_back(tag_ + ".OnDestroy"); }

private:
    std::string tag_;
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        events.clear();
        // The frame count is process-wide; the routine test counts from 0 and would otherwise go
        // on from an earlier test.
        Time::Reset();
    }
    Scene scene{100, 100};
};
}  // namespace

TEST_F(LifecycleTest, HooksRunInTheWrittenOrder) {
    {
        Scene::BuildScope build(scene);
        scene.Root()->CreateChild("a")->AddComponent<Probe>("a");
        Node* hidden = scene.Root()->CreateChild("b");
        hidden->SetActive(false);
        hidden->AddComponent<Probe>("b");
        EXPECT_TRUE(events.empty()) << "Awake waits for the build to finish";
    }
    // The inactive b gets its Awake when the build ends but no OnEnable or Start, and a starts
    // only after both have woken.
    scene.StartPending();
    scene.Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "a.Start", "a.Update",
                                                "a.LateUpdate"}));
    events.clear();
    scene.FindNode("b")->SetActive(true);
    scene.Frame();
    // Switching b on brings OnEnable and Start but no second Awake. Both Updates run before the
    // first LateUpdate.
    EXPECT_EQ(events, (std::vector<std::string>{"b.OnEnable", "b.Start", "a.Update", "b.Update", "a.LateUpdate",
                                                "b.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyStopsAtOnceAndFreesAtEndOfFrame) {
    Node* a = scene.Root()->CreateChild("a");
    Probe* pa = a->AddComponent<Probe>("a");
    Node* b = scene.Root()->CreateChild("b");
    b->AddComponent<Probe>("b");
    Ref<Probe> ref(pa);
    // a destroys itself mid-update and b before b's update runs.
    pa->onUpdate = [&] {
        a->Destroy();
        b->Destroy();
        EXPECT_FALSE(ref) << "dead at once";
        EXPECT_EQ(scene.FindNode("a"), nullptr);
    };
    // Without a BuildScope the hooks up to OnEnable have run by now; dropping them leaves only
    // what the frame itself does.
    events.clear();
    scene.Frame();
    // Both Starts come before the first Update, so b still starts, but its Update and both
    // LateUpdates are skipped once the nodes are destroyed.
    EXPECT_EQ(events, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "a.OnDisable", "a.OnDestroy",
                                                "b.OnDisable", "b.OnDestroy"}));
    EXPECT_FALSE(ref);
    events.clear();
    scene.Frame();
    EXPECT_TRUE(events.empty());
}

TEST_F(LifecycleTest, RoutinesWaitFramesAndSecondsAndStopWithTheirOwner) {
    Node* n = scene.Root()->CreateChild("n");
    Probe* p = n->AddComponent<Probe>("p");
    std::vector<long long> frames;
    // The captures live in the lambda object and not in the coroutine frame, so the lambda has to
    // outlive the running routine. Calling a temporary here would leave frames dangling after the
    // first co_await.
    auto routine = [&]() -> Routine {
        frames.push_back(Time::FrameCount());
        co_await NextFrame{};
        frames.push_back(Time::FrameCount());
        co_await WaitSeconds{0.5};
        frames.push_back(Time::FrameCount());
        co_await WaitSeconds{10};
        frames.push_back(-1);
    };
    p->StartRoutine(routine());
    for (int i = 0; i < 40; ++i) {
        // Time moves on before the scene runs, so the first pass of the loop is frame 1.
        Time::BeginFrame(0.1f);
        // By now the routine sits in its ten-second wait; destroying the owner ends it there, and
        // -1 is never recorded.
        if (i == 20) n->Destroy();
        scene.Frame();
    }
    // Frame 0 runs at start; frame 1 after one yield; 0.5 s later at frame 6.
    EXPECT_EQ(frames, (std::vector<long long>{0, 1, 6}));
}
