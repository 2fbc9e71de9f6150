// The real-time network firing events from its threads while the frame loop ticks for
// thousands of frames, with other threads pausing and resuming the seconds timer, closing
// ads and joining and leaving the callback lists. Meant for ThreadSanitizer; the checks
// also catch a handler lost to a concurrent list change.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "ads/ad_placements.h"
#include "ads/ads_log.h"
#include "ads/adsapi.h"
#include "platform/simulated/adsdk.h"
#include "platform/runtime/time.h"

namespace {
using namespace ruler::ads;
namespace adsdk = ruler::platform::adsdk;
using ruler::platform::Time;

const char kPermanent = 0, kApp = 0, kVisitor = 0, kLast = 0;

TEST(AdsStress, NetworkThreadsAndTheFrameLoopShareStateSafely) {
    adsdk::NetworkSettings s;
    s.initDelay = 0;
    s.loadDelay = 0;
    s.closeAfter = 0;  // opening, reward and close arrive together
    adsdk::AdNetwork::Reset(adsdk::ClockMode::RealTime, s);
    ADSAPI::ResetState();
    Time::Reset();
    std::atomic<int> logged{0};
    ADSAPI::onLogAction = MainThreadLogSink([&](const std::string&) { logged.fetch_add(1); });

    ADSAPI::SimpleRepeatableAd("", 1);
    ADSAPI::SimpleSplashAd("", 3);
    ADSAPI::SimpleRewardedAd("", 1);
    ADSAPI::SimpleBannerAd("");
    auto repeatable = ADSAPI::simpleRepeatable;
    auto rewarded = ADSAPI::simpleRewarded;
    int ticks = 0, completed = 0;
    ADSAPI::OnTimerTick.Subscribe(&kPermanent, &kPermanent, [&](float) { ++ticks; });
    ADSAPI::OnAdsInitialized.Subscribe(&kApp, &kApp, [] { ADSAPI::Allow(); });
    ADSAPI::TryToInit();

    std::atomic<bool> stop{false};
    std::atomic<int> visits{0};
    std::vector<std::thread> threads;
    threads.emplace_back([&] {  // like the network's own pause and resume
        for (int i = 0; !stop; ++i) (i % 2 ? ADSAPI::PauseTimer : ADSAPI::ResumeTimer)();
    });
    threads.emplace_back([&] {  // the user closing whatever is open
        while (!stop) {
            adsdk::AdNetwork::CloseOpenAd();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    threads.emplace_back([&] {  // joins and leaves the lists while they are invoked
        while (!stop) {
            ADSAPI::OnTimerTick.Subscribe(&kVisitor, &kVisitor, [&](float) { visits.fetch_add(1); });
            ADSAPI::OnSecond.Subscribe(&kVisitor, &kVisitor, [&] { visits.fetch_add(1); });
            std::this_thread::yield();
            ADSAPI::OnTimerTick.Unsubscribe(&kVisitor, &kVisitor);
            ADSAPI::OnSecond.Unsubscribe(&kVisitor, &kVisitor);
        }
        ADSAPI::OnTimerTick.Subscribe(&kLast, &kLast, [&](float) { visits.fetch_add(1000000); });
    });

    constexpr int kFrames = 4000;
    for (int frame = 0; frame < kFrames; ++frame) {
        Time::BeginFrame(0.35f);
        ADSAPI::UpdateTick(0.35f);
        repeatable->TryToShow(frame % 3 == 0, [&](bool isShowed) { completed += isShowed; });
        rewarded->TryToShow(true, nullptr, nullptr);
        if (frame % 50 == 0) {
            // Placements never retry a failed load by themselves; make them load again.
            repeatable->TryToLoad();
            rewarded->TryToLoad();
            adsdk::NetworkSettings changed = s;
            changed.fill = frame % 400 != 0;
            changed.failToShow = frame % 300 == 0;
            adsdk::AdNetwork::Configure(changed);
        }
        if (frame % 4 == 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    stop = true;
    for (auto& t : threads) t.join();
    adsdk::AdNetwork::WaitUntilIdle();

    EXPECT_EQ(ticks, kFrames - 30) << "the permanent handler ran at every tick after the warm-up";
    EXPECT_GT(completed, 0) << "ads were shown and closed";
    EXPECT_GT(logged.load(), 0);
    EXPECT_GT(visits.load(), 0);
    ADSAPI::UpdateTick(0.35f);
    EXPECT_GE(visits.load(), 1000000) << "a handler added from another thread is in the list";
    const std::size_t placementsCounting = ADSAPI::simpleSplash->isDestroyed ? 2 : 3;
    EXPECT_EQ(ADSAPI::OnSecond.Count(), placementsCounting) << "the visitor left; the placements stayed";

    adsdk::AdNetwork::Reset(adsdk::ClockMode::Virtual);
    ADSAPI::ResetState();
}

}  // namespace
