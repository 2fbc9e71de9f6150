// Placement policies: the repeatable interval, readiness, the splash countdown and its
// single ending, and the start-up sequence as the app drives it.
#include <algorithm>

#include "ads_fixture.h"

namespace ads_test {
namespace {

const char kApp = 0;

// Whether `seq` appears in `log` as consecutive lines.
bool HasRun(const std::vector<std::string>& log, const std::vector<std::string>& seq) {
    return std::search(log.begin(), log.end(), seq.begin(), seq.end()) != log.end();
}

// The app's start-up order: repeatable, then splash (when a delay is given), then its own
// handler that allows ads.
class StartUp : public AdsTest {
protected:
    void Begin(const adsdk::NetworkSettings& settings, int interval, int splashDelay = 0) {
        Start(settings);
        ADSAPI::SimpleRepeatableAd("app/interstitial", interval);
        if (splashDelay > 0) ADSAPI::SimpleSplashAd("app/interstitial", splashDelay);
        ADSAPI::OnAdsInitialized.Subscribe(&kApp, &kApp, [] { ADSAPI::Allow(); });
        ADSAPI::TryToInit();
        WarmUp(1.0f);
    }
    SimpleRepeatableAd& Repeatable() { return *ADSAPI::simpleRepeatable; }
};

TEST_F(StartUp, FollowsTheAppsOrderFrameByFrame) {
    Begin(Net(2.0), 3, 6);
    Frame(1.0f);  // 31: initialised and allowed in one tick; the first second
    Frame(1.0f);
    Frame(1.0f);  // 33: both loaded; the splash is accepted; the interval passes
    Frame(1.0f);  // 34: the network is asked to show the splash
    Frame(1.0f);  // 35: it opened; the countdown stops
    Frames(2, 1.0f);  // 37: it closed after three seconds and the splash ends
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{
                             "[SimpleSplashAd] OnAdsInitialized",
                             "[SimpleSplashAd] TryToLoad",
                             "[InterstitialAd] TryToLoad. success: true",
                             "[SimpleRepeatableAd] tryToLoad",
                             "[InterstitialAd] TryToLoad. success: true",
                             "[SimpleSplashAd] OnAllowed",
                             "[InterstitialAd] TryToShow. success: false",
                             "[SimpleRepeatableAd] currentTimeSec 1 \\ 3",
                             "[SimpleRepeatableAd] currentTimeSec 2 \\ 3",
                             "[InterstitialAd] Loaded",
                             "[InterstitialAd] Loaded",
                             "[SimpleRepeatableAd] onLoaded",
                             "[SimpleSplashAd] onLoaded",
                             "[InterstitialAd] TryToShow. success: true",
                             "[SimpleRepeatableAd] currentTimeSec 3 \\ 3",
                             "[SimpleRepeatableAd] isTimerDone",
                             "[SimpleRepeatableAd] isReady",
                             "[InterstitialAd] Destroy",
                         }));
    EXPECT_TRUE(ADSAPI::simpleSplash->isDestroyed);
    EXPECT_EQ(ADSAPI::simpleSplash->currentDelaySec, 4) << "the countdown stopped when the ad opened";
    EXPECT_TRUE(Repeatable().isReady);

    bool shown = false;
    EXPECT_TRUE(Repeatable().TryToShow(false, [&](bool isShowed) { shown = isShowed; }));
    Frames(5, 1.0f);  // shown, closed after three seconds, reloaded
    EXPECT_TRUE(shown);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{
                             "[SimpleRepeatableAd] isTimerDone",
                             "[InterstitialAd] TryToShow. success: true",
                             "[SimpleRepeatableAd] tryToLoad",
                             "[InterstitialAd] TryToLoad. success: true",
                             "[SimpleRepeatableAd] currentTimeSec 1 \\ 3",
                             "[SimpleRepeatableAd] currentTimeSec 2 \\ 3",
                         }));
}

TEST_F(StartUp, TheIntervalEndsAtTheSixtiethSecondAndReadinessFollows) {
    Begin(Net(1.0), 60);
    int ready = 0;
    Repeatable().OnReadyAction = [&] { ++ready; };
    Frames(59, 1.0f);
    EXPECT_FALSE(Repeatable().isTimerDone);
    TakeLog();
    Frame(1.0f);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"[SimpleRepeatableAd] currentTimeSec 60 \\ 60",
                                                  "[SimpleRepeatableAd] isTimerDone", "[SimpleRepeatableAd] isReady"}));
    EXPECT_EQ(Repeatable().currentTimeSec, 0);
    EXPECT_EQ(ready, 0) << "runs at the next tick";
    Frame(1.0f);
    EXPECT_EQ(ready, 1);
    Frames(10, 1.0f);
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(TakeLog().empty()) << "no counting while done";
}

TEST_F(StartUp, AShowBeforeTheIntervalCompletesFalseUnlessTheTimerIsIgnored) {
    Begin(Net(1.0, true, 2.0), 60);
    std::vector<std::string> events;
    Repeatable().OnReadyAction = [&] { events.push_back("ready"); };
    Repeatable().OnPreparingAction = [&] { events.push_back("preparing"); };
    Frames(10, 1.0f);
    events.clear();

    std::vector<bool> completions;
    auto complete = [&](bool isShowed) {
        completions.push_back(isShowed);
        events.push_back(isShowed ? "complete true" : "complete false");
    };
    EXPECT_FALSE(Repeatable().TryToShow(false, complete));
    EXPECT_EQ(completions, std::vector<bool>{false}) << "at once";

    EXPECT_TRUE(Repeatable().TryToShow(true, complete));
    EXPECT_EQ(Repeatable().currentTimeSec, 0) << "the interval is consumed";
    Frame(1.0f);  // the network is asked to show
    EXPECT_EQ(events.back(), "ready") << "ignoreTimer made it ready just before the unit took the show";
    Frame(1.0f);  // opened
    Frame(1.0f);  // closed two seconds after the show: completed, reloaded, and a second counted
    EXPECT_EQ(completions, (std::vector<bool>{false, true}));
    EXPECT_EQ(events, (std::vector<std::string>{"complete false", "ready", "complete true", "preparing"}));
    EXPECT_FALSE(Repeatable().isTimerDone);
    EXPECT_EQ(Repeatable().currentTimeSec, 1) << "a new interval counts from the close";
}

TEST_F(StartUp, NoSecondCountsWhileAFullScreenAdIsOpen) {
    // Both placements' loads fail, so only the other unit's ad shows, and stays open.
    Begin(Net(0.5, /*fill=*/false, std::nullopt), 60, 100);
    Frames(5, 1.0f);
    adsdk::AdNetwork::Configure(Net(0.5, true, std::nullopt));
    auto other = InterstitialAd::Create("");
    ASSERT_TRUE(other->TryToLoad());
    Frame(1.0f);
    ASSERT_TRUE(other->TryToShow(nullptr, nullptr));
    Frames(2, 1.0f);
    ASSERT_TRUE(adsdk::AdNetwork::IsFullScreenAdOpen());
    const int interval = Repeatable().currentTimeSec, countdown = ADSAPI::simpleSplash->currentDelaySec;
    Frames(10, 1.0f);
    EXPECT_EQ(Repeatable().currentTimeSec, interval);
    EXPECT_EQ(ADSAPI::simpleSplash->currentDelaySec, countdown);
    adsdk::AdNetwork::CloseOpenAd();
    Frames(3, 1.0f);
    EXPECT_GT(Repeatable().currentTimeSec, interval);
    EXPECT_GT(ADSAPI::simpleSplash->currentDelaySec, countdown);
}

TEST_F(StartUp, LoweringTheIntervalEndsItAtTheNextSecond) {
    Begin(Net(1.0), 60);
    Frames(10, 1.0f);
    Repeatable().intervalSec = 5;
    TakeLog();
    Frame(1.0f);
    EXPECT_TRUE(HasRun(TakeLog(), {"[SimpleRepeatableAd] currentTimeSec 11 \\ 5", "[SimpleRepeatableAd] isTimerDone"}));
    EXPECT_TRUE(Repeatable().isTimerDone);
}

TEST_F(StartUp, AfterAFailedLoadEveryShowCompletesFalse) {
    Begin(Net(1.0, /*fill=*/false), 2);
    Frames(10, 1.0f);
    EXPECT_TRUE(Repeatable().isTimerDone);
    for (bool ignoreTimer : {false, true}) {
        bool result = true;
        EXPECT_FALSE(Repeatable().TryToShow(ignoreTimer, [&](bool isShowed) { result = isShowed; }));
        EXPECT_FALSE(result);
    }
    EXPECT_FALSE(Repeatable().ad->isLoading) << "not retried";
}

TEST_F(StartUp, AFailedShowKeepsTheIntervalUsedAndTheSameAd) {
    adsdk::NetworkSettings failing = Net(1.0);
    failing.failToShow = true;
    Begin(failing, 60);
    Frames(5, 1.0f);
    const auto loaded = Repeatable().ad->CurrentAd();
    int completions = 0;
    EXPECT_TRUE(Repeatable().TryToShow(true, [&](bool) { ++completions; }));
    Frames(5, 1.0f);
    EXPECT_EQ(completions, 0) << "a failed show runs no action";
    EXPECT_TRUE(Repeatable().isTimerDone);
    adsdk::AdNetwork::Configure(Net(1.0));
    EXPECT_TRUE(Repeatable().TryToShow(false, nullptr)) << "no interval to wait for";
    Frames(2, 1.0f);
    EXPECT_TRUE(adsdk::AdNetwork::IsFullScreenAdOpen());
    EXPECT_EQ(Repeatable().ad->CurrentAd(), loaded);
}

// A reload asked for while the placement's ad is on screen: the show still completes, and
// its close action's reload brings the placement back into service.
TEST_F(StartUp, AReloadWhileItsAdIsOpenLetsTheShowCompleteAndReloadsAfterTheClose) {
    Begin(Net(1.0, true, 2.0), 3);
    Frames(5, 1.0f);
    std::vector<bool> completions;
    ASSERT_TRUE(Repeatable().TryToShow(true, [&](bool isShowed) { completions.push_back(isShowed); }));
    Frames(2, 1.0f);  // asked, opened
    ASSERT_TRUE(adsdk::AdNetwork::IsFullScreenAdOpen());
    Repeatable().TryToLoad();
    Frames(2, 1.0f);  // closed, then reloaded
    EXPECT_EQ(completions, std::vector<bool>{true});
    EXPECT_TRUE(Repeatable().ad->isLoaded);
    Frames(4, 1.0f);
    EXPECT_TRUE(Repeatable().isReady) << "the interval counted again from the close";
    EXPECT_TRUE(Repeatable().TryToShow(false, nullptr));
}

// A network thread may change the unit between the placement's test and the unit's own
// (here its close arrives in between, simulated from the log sink that doneTimer calls).
TEST_F(StartUp, AUnitThatRefusesAfterThePlacementsTestCompletesFalse) {
    Begin(Net(1.0), 60);
    Frames(5, 1.0f);
    ADSAPI::onLogAction = [&](const std::string& m) {
        if (m == "[SimpleRepeatableAd] isTimerDone") Repeatable().ad->Closed(*Repeatable().ad->CurrentAd());
    };
    std::vector<bool> completions;
    EXPECT_FALSE(Repeatable().TryToShow(true, [&](bool isShowed) { completions.push_back(isShowed); }));
    EXPECT_EQ(completions, std::vector<bool>{false});
    EXPECT_TRUE(Repeatable().isTimerDone) << "the interval stays used up";
    EXPECT_EQ(Repeatable().currentTimeSec, 0);
}

TEST_F(StartUp, RewardedPassesTheRewardOnAndTheReloadDropsTheOneShot) {
    Start(Net(0.5, true, 1.0));
    ADSAPI::SimpleRewardedAd("", 5);
    auto rewarded = ADSAPI::simpleRewarded;
    ADSAPI::TryToInit();
    ADSAPI::Allow();
    WarmUp();
    Frames(2, 1.0f);
    std::vector<std::string> events;
    rewarded->OnRewardAction = [&](const adsdk::Reward& r) { events.push_back("placement " + r.type); };
    ASSERT_TRUE(rewarded->TryToShow(true, [&](bool) { events.push_back("complete"); },
                                    [&](const adsdk::Reward& r) { events.push_back("one-shot " + r.type); }));
    Frames(4, 1.0f);
    // Closed and earned land in one tick: the close action reloads first, which clears the
    // unit's one-shot reward; the placement's own action still receives it in that tick.
    EXPECT_EQ(events, (std::vector<std::string>{"complete", "placement coins"}));
    EXPECT_TRUE(HasRun(log, {"[SimpleRewardedAd] tryToLoad", "[RewardedAd] TryToLoad. success: true"}));
    EXPECT_TRUE(HasRun(log, {"[SimpleRewardedAd] currentTimeSec 1"}));
}

// Where the splash's show starts: from the loaded action when ads were allowed first, from
// the OnAllowed handler when the ad loaded first.
struct SplashOrderCase {
    const char* name;
    int allowAfterFrames;  // frames after the warm-up before the app allows
    std::vector<std::string> showRun;
};

class SplashOrder : public AdsTest, public ::testing::WithParamInterface<SplashOrderCase> {};

TEST_P(SplashOrder, ShowsWhenTheLaterOfLoadedAndAllowedArrives) {
    Start(Net(2.0));
    ADSAPI::SimpleSplashAd("", 100);
    ADSAPI::TryToInit();
    WarmUp(1.0f);
    Frames(GetParam().allowAfterFrames, 1.0f);
    ADSAPI::Allow();
    Frames(6, 1.0f);
    EXPECT_TRUE(HasRun(log, GetParam().showRun));
    EXPECT_TRUE(adsdk::AdNetwork::IsFullScreenAdOpen() || ADSAPI::simpleSplash->isDestroyed);
}

INSTANTIATE_TEST_SUITE_P(Ads, SplashOrder,
                         ::testing::Values(SplashOrderCase{"AllowedFirst", 0,
                                                           {"[InterstitialAd] Loaded", "[SimpleSplashAd] onLoaded",
                                                            "[InterstitialAd] TryToShow. success: true"}},
                                           SplashOrderCase{"LoadedFirst", 5,
                                                           {"[SimpleSplashAd] OnAllowed",
                                                            "[InterstitialAd] TryToShow. success: true"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsTest, ASplashThatNeverInitialisesGivesUpAtItsSixthSecond) {
    adsdk::NetworkSettings never;
    never.initDelay.reset();
    Start(never);
    ADSAPI::SimpleSplashAd("", 6);
    auto splash = ADSAPI::simpleSplash;
    int done = 0;
    splash->OnDoneAction = [&] { ++done; };
    ADSAPI::TryToInit();
    WarmUp(1.0f);
    Frames(5, 1.0f);
    EXPECT_FALSE(splash->isDestroyed);
    Frame(1.0f);
    EXPECT_TRUE(splash->isDestroyed);
    EXPECT_EQ(done, 1);
    splash->Destroy();
    splash->OnDoneAction = [&] { done += 10; };  // set after the end: never runs
    splash->Destroy();
    Frames(10, 1.0f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(ADSAPI::OnSecond.Count(), 0u);
}

TEST_F(AdsTest, ASplashDeadlineAfterTheShowWasAskedForStillEndsIt) {
    Start(Net(1.0));
    ADSAPI::SimpleSplashAd("", 2);
    int done = 0;
    ADSAPI::simpleSplash->OnDoneAction = [&] { ++done; };
    ADSAPI::TryToInit();
    ADSAPI::Allow();
    WarmUp(1.0f);
    // 31: loading starts, first second. 32: loaded, show accepted, deadline, all in one tick.
    Frames(2, 1.0f);
    EXPECT_TRUE(HasRun(log, {"[InterstitialAd] TryToShow. success: true", "[InterstitialAd] Destroy"}));
    EXPECT_TRUE(ADSAPI::simpleSplash->isDestroyed);
    Frames(5, 1.0f);
    EXPECT_FALSE(adsdk::AdNetwork::IsFullScreenAdOpen()) << "the destroyed unit never reached the network";
    EXPECT_EQ(done, 1);
}

// The close action destroys its own placement from inside its unit's tick, while the
// placement's only owner is that action; nothing it touches afterwards may be freed.
TEST_F(AdsTest, ASplashClosedByTheUserEndsOnceFromInsideItsOwnTick) {
    Start(Net(0.5, true, std::nullopt));
    ADSAPI::SimpleSplashAd("", 100);
    int done = 0;
    ADSAPI::simpleSplash->OnDoneAction = [&] { ++done; };
    std::weak_ptr<SimpleSplashAd> splash = ADSAPI::simpleSplash;
    ADSAPI::TryToInit();
    ADSAPI::Allow();
    WarmUp();
    Frames(60, 1.0f / 60);
    ASSERT_TRUE(adsdk::AdNetwork::IsFullScreenAdOpen());
    ADSAPI::simpleSplash.reset();
    adsdk::AdNetwork::CloseOpenAd();
    Frames(3, 1.0f / 60);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(splash.expired());
    EXPECT_EQ(ADSAPI::OnTimerTick.Count(), 0u);
}

}  // namespace
}  // namespace ads_test
