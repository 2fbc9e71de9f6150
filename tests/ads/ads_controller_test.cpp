// ADSAPI: the warm-up, trigger flags turned into invocations, the seconds cadence, and the
// snapshot rule for handlers that leave or destroy during an invocation.
#include <cstdlib>
#include <sstream>

#include "ads_fixture.h"

namespace ads_test {
namespace {

const char kA = 0, kB = 0, kC = 0;

TEST_F(AdsTest, InitialisationDuringTheWarmUpIsRaisedAtThe31stCall) {
    ADSAPI::TryToInit();  // completes at once on the virtual clock: delivered at the first frame
    int raisedAt = 0, count = 0, calls = 0;
    ADSAPI::OnAdsInitialized.Subscribe(&kA, &kA, [&] {
        ++count;
        raisedAt = calls;
    });
    for (calls = 1; calls <= 40; ++calls) Frame(1.0f / 60);
    EXPECT_TRUE(ADSAPI::isInitialized);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(raisedAt, 31);
}

TEST_F(AdsTest, AllowInsideTheInitialisedHandlerRaisesOnAllowedInTheSameCall) {
    std::vector<std::string> events;
    ADSAPI::OnAdsInitialized.Subscribe(&kA, &kA, [&] {
        events.push_back("initialized");
        ADSAPI::Allow();
    });
    ADSAPI::OnAllowed.Subscribe(&kB, &kB, [&] { events.push_back("allowed"); });
    ADSAPI::OnTimerTick.Subscribe(&kC, &kC, [&](float) { events.push_back("tick"); });
    ADSAPI::TryToInit();
    WarmUp();
    Frame(0.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"initialized", "allowed", "tick"}));
    events.clear();
    ADSAPI::Allow();  // a second Allow raises nothing
    Frame(0.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"tick"}));
}

TEST_F(AdsTest, AllowBeforeInitialisationIsRaisedAfterTheWarmUp) {
    adsdk::NetworkSettings never;
    never.initDelay.reset();
    Start(never);
    int allowed = 0, initialized = 0;
    ADSAPI::OnAllowed.Subscribe(&kA, &kA, [&] { ++allowed; });
    ADSAPI::OnAdsInitialized.Subscribe(&kB, &kB, [&] { ++initialized; });
    ADSAPI::TryToInit();
    ADSAPI::Allow();
    Frames(30, 1.0f);
    EXPECT_EQ(allowed, 0);
    Frame(1.0f);
    EXPECT_EQ(allowed, 1);
    Frames(100, 1.0f);
    EXPECT_EQ(allowed, 1);
    EXPECT_EQ(initialized, 0) << "a network that never initialises never reports";
}

// The seconds cadence. Each step is a frame time, or "pause" / "resume"; the expectation
// lists the steps (counted from 0, after the warm-up) whose frame raised OnSecond.
struct CadenceCase {
    const char* name;
    bool init;
    const char* steps;
    std::vector<int> seconds;
};

class SecondsCadence : public AdsTest, public ::testing::WithParamInterface<CadenceCase> {};

TEST_P(SecondsCadence, RaisesOncePerAccumulatedSecond) {
    const CadenceCase& c = GetParam();
    int step = 0;
    std::vector<int> raised;
    ADSAPI::OnSecond.Subscribe(&kA, &kA, [&] { raised.push_back(step); });
    if (c.init) ADSAPI::TryToInit();
    WarmUp(5.0f);  // however long, warm-up frames count nothing
    std::istringstream in(c.steps);
    std::string token;
    for (; in >> token; ++step) {
        if (token == "pause") ADSAPI::PauseTimer();
        else if (token == "resume") ADSAPI::ResumeTimer();
        else Frame(std::strtof(token.c_str(), nullptr));
    }
    EXPECT_EQ(raised, c.seconds);
}

INSTANTIATE_TEST_SUITE_P(
    Ads, SecondsCadence,
    ::testing::Values(CadenceCase{"NothingBeforeTryToInit", false, "1 1 1 2.5", {}},
                      CadenceCase{"OneForALongFrameAndTheExcessIsDropped", true, "2.5 0.4 0.4 0.4", {0, 3}},
                      CadenceCase{"FramesOfFourTenths", true, "0.4 0.4 0.4 0.4 0.4 0.4 0.4", {2, 5}},
                      CadenceCase{"PauseLosesThePartialSecond", true, "0.6 pause 0.6 0.6 0.6 resume 0.6 0.6", {7}},
                      CadenceCase{"ResumeAlsoDropsIt", true, "0.9 resume 0.9 0.9", {3}},
                      CadenceCase{"ExactlyOneSecond", true, "1 1 0.5 0.5", {0, 1, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

// Invocations run over the list as it stood when they began: a handler that leaves, or one
// that destroys a placement (which leaves several lists), does not stop the others, and a
// placement whose last owner was that invocation is freed only after it.
TEST_F(AdsTest, HandlersThatLeaveOrDestroyDuringAnInvocationDoNotStopTheOthers) {
    Start(Net(1.0));
    ADSAPI::SimpleSplashAd("", 1);  // gives up at its first counted second, inside OnSecond
    auto splash = ADSAPI::simpleSplash;
    int done = 0;
    splash->OnDoneAction = [&] { ++done; };
    std::vector<std::string> seconds, ticks;
    struct Leaver {
        std::vector<std::string>* out;
        void Second() {
            out->push_back("leaver");
            ADSAPI::OnSecond.Unsubscribe<&Leaver::Second>(this);
        }
    } leaver{&seconds};
    ADSAPI::OnSecond.Subscribe<&Leaver::Second>(&leaver);
    ADSAPI::OnSecond.Subscribe(&kA, &kA, [&] { seconds.push_back("last"); });

    // Held only by its subscriptions: destroying it mid-invocation leaves the snapshot as its
    // last owner.
    std::weak_ptr<SimpleRepeatableAd> repeatable;
    ADSAPI::OnTimerTick.Subscribe(&kB, &kB, [&](float) {
        ticks.push_back("destroyer");
        if (auto r = repeatable.lock()) r->Destroy();
    });
    repeatable = SimpleRepeatableAd::Create("", 60);
    ADSAPI::OnTimerTick.Subscribe(&kC, &kC, [&](float) { ticks.push_back("last"); });

    ADSAPI::TryToInit();
    WarmUp();
    Frame(1.0f);
    EXPECT_EQ(seconds, (std::vector<std::string>{"leaver", "last"}));
    EXPECT_EQ(ticks, (std::vector<std::string>{"destroyer", "last"}));
    EXPECT_TRUE(splash->isDestroyed);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(repeatable.expired()) << "freed once the invocation let go of it";
    seconds.clear();
    Frame(1.0f);
    EXPECT_EQ(seconds, (std::vector<std::string>{"last"}));
    EXPECT_EQ(ADSAPI::OnSecond.Count(), 1u);
}

TEST_F(AdsTest, TryToInitRegistersTestDevicesOnce) {
    ADSAPI::isTestDevices = true;
    ADSAPI::testDevicesList = {"0123456789abcdef0123456789abcdef"};
    ADSAPI::TryToInit();
    ADSAPI::testDevicesList = {"changed"};
    ADSAPI::TryToInit();  // does nothing
    EXPECT_TRUE(ADSAPI::isInitializing);
    EXPECT_EQ(adsdk::AdNetwork::GetRequestConfiguration().testDeviceIds,
              (std::vector<std::string>{"0123456789abcdef0123456789abcdef"}));
    EXPECT_TRUE(ADSAPI::IsTimerActive());
}

struct AdUnitCase {
    bool isTest;
    adsdk::AdFormat format;
    std::string given;
    std::string expected;
};

TEST_F(AdsTest, UnitsChooseTheirIdentifierOnce) {
    ADSAPI::defaultBannerAdUnit = "app/banner";
    ADSAPI::defaultInterstitialAdUnit = "app/interstitial";
    ADSAPI::defaultRewardedAdUnit = "app/rewarded";
    const AdUnitCase cases[] = {
        {true, adsdk::AdFormat::Interstitial, "mine", "sim-test/interstitial"},
        {true, adsdk::AdFormat::Rewarded, "", "sim-test/rewarded"},
        {true, adsdk::AdFormat::Banner, "mine", "sim-test/banner"},
        {false, adsdk::AdFormat::Interstitial, "", "app/interstitial"},
        {false, adsdk::AdFormat::Rewarded, "", "app/rewarded"},
        {false, adsdk::AdFormat::Banner, "", "app/banner"},
        {false, adsdk::AdFormat::Interstitial, "mine", "mine"},
    };
    for (const auto& c : cases) {
        ADSAPI::isTest = c.isTest;
        std::string chosen;
        switch (c.format) {
            case adsdk::AdFormat::Interstitial: chosen = InterstitialAd::Create(c.given)->adUnit; break;
            case adsdk::AdFormat::Rewarded: chosen = RewardedAd::Create(c.given)->adUnit; break;
            case adsdk::AdFormat::Banner:
                chosen = BannerAd::Create(c.given, adsdk::AdSize::Banner(), adsdk::AdPosition::Bottom, false)->adUnit;
                break;
        }
        EXPECT_EQ(chosen, c.expected) << "isTest " << c.isTest << ", given '" << c.given << "'";
    }
}

TEST_F(AdsTest, LogIsSilentWhenOffOrWithoutASink) {
    ADSAPI::isLog = false;
    ADSAPI::Log("[X] hidden");
    ADSAPI::isLog = true;
    ADSAPI::onLogAction = nullptr;
    ADSAPI::Log("[X] no sink");  // must not crash
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace ads_test
