// The simulated ad network: reading its settings and steps, delivery on its own threads by
// the virtual or the real clock, and the behaviour of its ad objects.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/simulated/adsdk.h"

namespace {
using namespace ruler::platform::adsdk;

TEST(AdNetworkSettings, ReadsEveryKeyAndKeepsAbsentOnes) {
    NetworkSettings s;
    ASSERT_EQ(ParseNetworkSettings(R"({"initDelay": null, "loadDelay": 0.25, "fill": false, "failToShow": true,
        "closeAfter": null, "reward": {"type": "gems", "amount": 5}, "errorMessage": "Timeout"})",
                                   s),
              "");
    EXPECT_FALSE(s.initDelay);
    EXPECT_EQ(s.loadDelay, 0.25);
    EXPECT_FALSE(s.fill);
    EXPECT_TRUE(s.failToShow);
    EXPECT_FALSE(s.closeAfter);
    EXPECT_EQ(s.reward, (Reward{"gems", 5}));
    EXPECT_EQ(s.errorMessage, "Timeout");

    NetworkSettings d;
    ASSERT_EQ(ParseNetworkSettings(R"({"reward": {"amount": 2}, "closeAfter": 0})", d), "");
    EXPECT_EQ(d.reward, (Reward{"coins", 2}));
    EXPECT_EQ(d.closeAfter, 0.0);
    EXPECT_EQ(d.initDelay, 0.5) << "headless default";
    EXPECT_EQ(d.loadDelay, 1.0);
}

TEST(AdNetworkSettings, RejectsMalformedInputWithoutChangingAnything) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const char* cases[] = {
        "",
        "nope",
        "[1]",
        R"({"fill": tr)",
        R"({"fill": 1})",
        R"({"loadDelay": -1})",
        R"({"loadDelay": "1"})",
        R"({"loadDelay": 1e999})",
        R"({"loadDelay": 1e10})",  // past a day: would overflow the clock
        R"({"initDelay": 86400.5})",
        R"({"closeAfter": 1e10})",
        R"({"initDelay": true})",
        R"({"closeAfter": -0.5})",
        R"({"colour": 1})",
        R"({"reward": 3})",
        R"({"reward": {"kind": "x"}})",
        R"({"reward": {"amount": "many"}})",
        R"({"errorMessage": 5})",
        "{\"errorMessage\": \"\xff\"}",
        deep.c_str(),
    };
    for (const char* text : cases) {
        NetworkSettings s;
        s.loadDelay = 7;
        EXPECT_NE(ParseNetworkSettings(text, s), "") << text;
        EXPECT_EQ(s.loadDelay, 7) << text;
    }
}

TEST(AdNetworkSettings, TakesDelaysUpToADay) {
    NetworkSettings s;
    EXPECT_EQ(ParseNetworkSettings(R"({"loadDelay": 86400, "initDelay": 0, "closeAfter": 86400})", s), "");
    EXPECT_EQ(s.loadDelay, 86400);
}

TEST(AdNetworkSettings, ReadsSteps) {
    NetworkSettings current;
    current.loadDelay = 4;
    NetworkStep step;
    ASSERT_EQ(ParseNetworkStep(R"({"close": true})", current, step), "");
    EXPECT_TRUE(step.close);
    EXPECT_FALSE(step.next);
    ASSERT_EQ(ParseNetworkStep(R"({"set": {"fill": false}, "close": false})", current, step), "");
    EXPECT_FALSE(step.close);
    ASSERT_TRUE(step.next);
    EXPECT_FALSE(step.next->fill);
    EXPECT_EQ(step.next->loadDelay, 4) << "a step changes only what it names";

    for (const char* bad : {"{}", R"({"close": 1})", R"({"set": 1})", R"({"set": {"x": 1}})", R"({"open": true})",
                            "[]", R"("close")", "{"}) {
        NetworkStep untouched;
        untouched.close = true;
        EXPECT_NE(ParseNetworkStep(bad, current, untouched), "") << bad;
        EXPECT_TRUE(untouched.close) << bad;
    }
}

// Records events with the thread they arrived on.
struct Trace {
    std::mutex m;
    std::vector<std::string> events;
    bool allOnWorkers = true;
    void Add(std::string e) {
        const bool worker = AdNetwork::OnWorkerThread();
        std::lock_guard lock(m);
        events.push_back(std::move(e));
        allOnWorkers = allOnWorkers && worker;
    }
    std::vector<std::string> Take() {
        std::lock_guard lock(m);
        std::vector<std::string> out;
        out.swap(events);
        return out;
    }
    template <class T>
    void Watch(T& ad, const std::string& name) {
        ad.OnLoaded.Subscribe(this, nullptr, [this, name](const T&) { Add(name + " loaded"); });
        ad.OnFailedToLoad.Subscribe(this, nullptr,
                                    [this, name](const T&, const AdError& e) { Add(name + " failed: " + e.message); });
        ad.OnOpening.Subscribe(this, nullptr, [this, name](const T&) { Add(name + " opening"); });
        ad.OnClosed.Subscribe(this, nullptr, [this, name](const T&) { Add(name + " closed"); });
        if constexpr (!std::is_same_v<T, BannerView>) {
            ad.OnFailedToShow.Subscribe(this, nullptr,
                                        [this, name](const T&, const AdError& e) { Add(name + " not shown: " + e.message); });
        }
        if constexpr (std::is_same_v<T, Rewarded>) {
            ad.OnEarnedReward.Subscribe(this, nullptr, [this, name](const T&, const Reward& r) {
                Add(name + " earned " + r.type + " " + std::to_string(static_cast<int>(r.amount)));
            });
        }
    }
};

class AdNetworkTest : public ::testing::Test {
protected:
    void SetUp() override { AdNetwork::Reset(ClockMode::Virtual); }
    void TearDown() override { AdNetwork::Reset(ClockMode::Virtual); }
    void InitNow() {
        NetworkSettings s = AdNetwork::Settings();
        s.initDelay = 0;
        AdNetwork::Configure(s);
        AdNetwork::Initialize(nullptr);
        AdNetwork::AdvanceVirtualTime(0);
    }
    Trace trace;
};

TEST_F(AdNetworkTest, DeliversOnItsThreadsOnlyWhenDue) {
    AdNetwork::Initialize([&](const InitializationStatus& status) { trace.Add(status.isReady ? "ready" : "?"); });
    AdNetwork::AdvanceVirtualTime(0.49);
    EXPECT_TRUE(trace.Take().empty());
    EXPECT_FALSE(AdNetwork::IsInitialized());
    AdNetwork::AdvanceVirtualTime(0.5);  // returns once delivered
    EXPECT_EQ(trace.Take(), std::vector<std::string>{"ready"});
    EXPECT_TRUE(trace.allOnWorkers);
    AdNetwork::Initialize([&](const InitializationStatus&) { trace.Add("again"); });
    AdNetwork::AdvanceVirtualTime(10);
    EXPECT_TRUE(trace.Take().empty()) << "initialises once";
}

TEST_F(AdNetworkTest, ANetworkThatNeverInitialisesStartsWhenAStepSaysSo) {
    ASSERT_EQ(AdNetwork::ConfigureFromText(R"({"initDelay": null})"), "");
    AdNetwork::Initialize(nullptr);
    AdNetwork::AdvanceVirtualTime(100);
    EXPECT_FALSE(AdNetwork::IsInitialized());
    ASSERT_EQ(AdNetwork::ApplyStepText(R"({"set": {"initDelay": 1}})"), "");
    AdNetwork::AdvanceVirtualTime(100.5);
    EXPECT_FALSE(AdNetwork::IsInitialized());
    AdNetwork::AdvanceVirtualTime(101);
    EXPECT_TRUE(AdNetwork::IsInitialized());
    EXPECT_NE(AdNetwork::ApplyStepText(R"({"set": {"initDelay": "soon"}})"), "");
}

TEST_F(AdNetworkTest, FullScreenAdsOpenOnceAndCloseByTimerOrByTheUser) {
    auto early = Interstitial::Create("unit");
    trace.Watch(*early, "early");
    early->Load({});
    InitNow();
    EXPECT_EQ(trace.Take(), std::vector<std::string>{"early failed: The network is not initialised."});

    auto watched = Rewarded::Create("unit");
    auto skipped = Rewarded::Create("unit");
    trace.Watch(*watched, "watched");
    trace.Watch(*skipped, "skipped");
    watched->Load({});
    skipped->Load({});
    AdNetwork::AdvanceVirtualTime(1);
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"watched loaded", "skipped loaded"}));

    watched->Show();
    skipped->Show();  // one full-screen ad at a time
    EXPECT_TRUE(AdNetwork::IsFullScreenAdOpen());
    ASSERT_TRUE(AdNetwork::OpenFullScreenAd());
    EXPECT_EQ(AdNetwork::OpenFullScreenAd()->format, AdFormat::Rewarded);
    AdNetwork::AdvanceVirtualTime(3.9);
    AdNetwork::AdvanceVirtualTime(4);  // watched to the end: the reward, then the close
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"watched opening", "skipped not shown: Another full-screen ad is open.",
                                                     "watched earned coins 1", "watched closed"}));
    EXPECT_FALSE(AdNetwork::IsFullScreenAdOpen());

    skipped->Show();
    watched->Show();  // an ad shows once
    AdNetwork::AdvanceVirtualTime(5);
    EXPECT_TRUE(AdNetwork::CloseOpenAd());  // closed early: no reward
    EXPECT_FALSE(AdNetwork::CloseOpenAd());
    AdNetwork::AdvanceVirtualTime(20);
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"skipped opening", "watched not shown: The ad is not ready to be shown.",
                                                     "skipped closed"}));
}

TEST_F(AdNetworkTest, DestroyingAnOpenAdDropsItAndItsEvents) {
    InitNow();
    auto ad = Interstitial::Create("unit");
    trace.Watch(*ad, "ad");
    ad->Load({});
    AdNetwork::AdvanceVirtualTime(1);
    ad->Show();
    ad->Destroy();
    EXPECT_FALSE(AdNetwork::IsFullScreenAdOpen());
    AdNetwork::AdvanceVirtualTime(10);
    EXPECT_EQ(trace.Take(), std::vector<std::string>{"ad loaded"});
}

TEST_F(AdNetworkTest, BannersShowOnlyOnceLoadedAndShown) {
    InitNow();
    auto banner = BannerView::Create("unit", AdSize::Banner(), AdPosition::Top);
    trace.Watch(*banner, "banner");
    banner->Show();
    banner->Load({});
    EXPECT_FALSE(AdNetwork::VisibleBanner());
    AdNetwork::AdvanceVirtualTime(1);
    ASSERT_TRUE(AdNetwork::VisibleBanner());
    EXPECT_EQ(AdNetwork::VisibleBanner()->position, AdPosition::Top);
    banner->Click();
    EXPECT_FALSE(AdNetwork::IsFullScreenAdOpen()) << "a banner's page is not a full-screen ad";
    AdNetwork::AdvanceVirtualTime(2);
    EXPECT_TRUE(AdNetwork::CloseOpenAd());
    AdNetwork::AdvanceVirtualTime(3);
    banner->Hide();
    EXPECT_FALSE(AdNetwork::VisibleBanner());
    EXPECT_EQ(trace.Take(), (std::vector<std::string>{"banner loaded", "banner opening", "banner closed"}));
}

// Events due together are delivered one by one in the order they were made, whichever
// thread each one's object belongs to, so a replay gives the same trace.
TEST_F(AdNetworkTest, ReplaysInTheSameOrder) {
    std::vector<std::string> first;
    for (int run = 0; run < 2; ++run) {
        AdNetwork::Reset(ClockMode::Virtual);
        InitNow();
        std::vector<std::shared_ptr<Interstitial>> ads;
        Trace t;
        for (int i = 0; i < 8; ++i) {
            ads.push_back(Interstitial::Create(i % 3 ? "unit" : ""));
            t.Watch(*ads.back(), std::to_string(i));
            ads.back()->Load({});
        }
        AdNetwork::AdvanceVirtualTime(1);
        const auto events = t.Take();
        EXPECT_EQ(events.size(), 8u);
        if (run == 0) first = events;
        else EXPECT_EQ(events, first);
    }
    EXPECT_EQ(first.front(), "0 failed: Invalid ad unit id.");
    EXPECT_EQ(first.back(), "7 loaded");
}

TEST_F(AdNetworkTest, RealTimeDeliversWithoutTheFrameLoop) {
    NetworkSettings fast;
    fast.initDelay = 0;
    fast.loadDelay = 0.01;
    AdNetwork::Reset(ClockMode::RealTime, fast);
    std::atomic<bool> ready{false};
    AdNetwork::Initialize([&](const InitializationStatus&) { ready = true; });
    // Safety deadlines of 30 s for the worker threads, however loaded the machine.
    for (int i = 0; i < 30000 && !ready; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(ready);
    auto ad = Interstitial::Create("unit");
    trace.Watch(*ad, "ad");
    ad->Load({});
    for (int i = 0; i < 30000 && trace.Take().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ad->Show();
    AdNetwork::WaitUntilIdle();
    EXPECT_EQ(trace.Take(), std::vector<std::string>{"ad opening"});
    EXPECT_TRUE(trace.allOnWorkers);
}

}  // namespace
