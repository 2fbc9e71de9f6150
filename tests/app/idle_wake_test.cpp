// The window loop's sleep between frames: the whole app, run once at 60 frames a second and
// once the way the idle window runs it (frames at 60 a second only while a frame changed
// something or asked for the next one, otherwise a single frame at the earliest time asked
// for, ticked with the time that passed), must reach the same timer results: the rating
// prompt in the same frame, and the ads' seconds counted alike. The frame time is 1/64 s, which
// adds up without rounding, so that both runs see the same sums.
#include <cmath>
#include <limits>
#include <vector>

#include "app_fixture.h"
#include "ads/ad_placements.h"
#include "app/main_scene.h"
#include "app/rating/rate_custom.h"
#include "platform/world/display.h"
#include "platform/runtime/frame_wake.h"
#include "platform/runtime/input.h"
#include "platform/runtime/node.h"
#include "platform/world/notify.h"

namespace app_test {
namespace {

using platform::FrameWake;

struct Outcome {
    long long frames = 0;
    double ratePromptAt = -1;        // when the rating prompt opened
    double intervalDoneAt = -1;      // when the repeatable ad's interval had been counted
    std::vector<double> secondsCountedAt;  // when the repeatable counted each of its seconds
};

class IdleWakeTest : public ShellTest {
protected:
    Outcome Run(bool sleepWhenIdle, double seconds) {
        services::RemoteBehaviour remote = Remote(0.5);
        remote.values["rate_timeToFirstShow"] = 20LL;
        remote.values["repeatableAdInterval"] = 10LL;
        ResetAll(Ads(0.5), remote);
        app::RateCustom::ResetForTests();
        platform::Settings::LoadFromText(R"({"TEST_skipStartScreens": true, "supportEmail": "support@example.org"})");
        platform::Display::SetDensity(platform::Density{400, 402});
        platform::Display::SetSize(1080, 2400);
        platform::Display::SetUiScale(2.5f);
        platform::Input::Reset();
        scene = std::make_unique<platform::Scene>(1080, 2400);
        {
            platform::Scene::BuildScope build(*scene);
            app::BuildMainScene(*scene);
        }
        scene->StartPending();

        Outcome o;
        constexpr double kFrame = 1.0 / 64;
        double dt = kFrame;
        while (platform::Time::RealtimeSinceStartup() < seconds) {
            const unsigned long long changes = platform::Node::ChangeCount();
            FrameWake::BeginFrame();
            Frame(static_cast<float>(dt));
            ++o.frames;
            Note(o);
            const bool idle = platform::Node::ChangeCount() == changes && !FrameWake::FrameRequested();
            dt = kFrame;
            if (sleepWhenIdle && idle) {
                // As the window does: to the frame at or after the earliest due time.
                const double due = std::min(FrameWake::DueIn(), seconds - platform::Time::RealtimeSinceStartup());
                dt = std::max(1.0, std::ceil(due / kFrame - 1e-9)) * kFrame;
            }
        }
        return o;
    }

    static void Note(Outcome& o) {
        const double now = platform::Time::RealtimeSinceStartup();
        if (o.ratePromptAt < 0 && app::RateCustom::isShowed) o.ratePromptAt = now;
        const auto& repeatable = ads::ADSAPI::simpleRepeatable;
        if (!repeatable) return;
        if (o.intervalDoneAt < 0 && repeatable->isTimerDone) o.intervalDoneAt = now;
        if (repeatable->currentTimeSec > static_cast<int>(o.secondsCountedAt.size())) o.secondsCountedAt.push_back(now);
    }
};

TEST_F(IdleWakeTest, SleepingBetweenDueTimesKeepsEveryTimerResult) {
    const Outcome busy = Run(false, 40);
    const Outcome idle = Run(true, 40);
    ASSERT_GT(busy.ratePromptAt, 0);
    ASSERT_GT(busy.intervalDoneAt, 0);
    EXPECT_EQ(idle.ratePromptAt, busy.ratePromptAt);
    EXPECT_EQ(idle.intervalDoneAt, busy.intervalDoneAt) << "ten seconds counted alike";
    EXPECT_EQ(idle.secondsCountedAt, busy.secondsCountedAt);
    EXPECT_EQ(busy.secondsCountedAt.size(), 9u);
    // And it did sleep: the start-up work, then a frame per counted second and for the prompt.
    EXPECT_LT(idle.frames, busy.frames / 4) << idle.frames << " of " << busy.frames;
}

TEST_F(IdleWakeTest, ASettledAppAsksForNothingOnceNoTimerCounts) {
    Run(true, 40);  // the prompt is open, the interval counted
    FrameWake::BeginFrame();
    const unsigned long long changes = platform::Node::ChangeCount();
    Frame(1.0f / 64);
    EXPECT_EQ(platform::Node::ChangeCount(), changes);
    EXPECT_FALSE(FrameWake::FrameRequested());
    EXPECT_TRUE(std::isinf(FrameWake::DueIn())) << FrameWake::DueIn();
}

}  // namespace
}  // namespace app_test
