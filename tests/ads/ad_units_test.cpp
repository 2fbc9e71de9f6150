// Ad units over the simulated network: the state table, what runs in which tick, the
// sender test, and the log texts.
#include "ads_fixture.h"

namespace ads_test {
namespace {

// Only its address matters: Subscribe gets it for both pointer arguments, and its value is not
// read.
const char kA = 0;
// At this step 31 frames make about 0.517 s, just past a 0.5 s load delay. Thirty would land on
// 0.5 s itself, where float rounding could decide the outcome.
constexpr float kDt = 1.0f / 60;

// A unit whose actions record what ran, in order.
struct Recorded {
    std::vector<std::string> events;
    // The returned action holds this and the bare pointer, so the Recorded must stay in place
    // while the action can still run, and what must outlive it, as the string literals used here
    // do.
    Action Note(const char* what) {
        return [this, what] { events.push_back(what); };
    }
    // A template because interstitial, rewarded and banner units are all wired through these same
    // three members. Rewards are left out; the rewarded test sets OnRewardAction itself.
    template <class Unit>
    void Wire(Unit& unit) {
        unit.OnLoadedAction = Note("loaded");
        unit.OnOpenedAction = Note("opened");
        unit.OnClosedAction = Note("closed");
    }
};

TEST_F(AdsTest, InterstitialShowsThroughTheNextTickAndIsEmptyAfterClosing) {
    Start(Net(0.5, true, std::nullopt));  // stays open until the user closes it
    Ready();
    auto unit = InterstitialAd::Create("");
    Recorded r;
    r.Wire(*unit);
    // Starts as true so that the check for false further down also fails if the handler does not
    // run at all.
    bool openWhenRaised = true;
    ADSAPI::OnFullscreenAdShow.Subscribe(&kA, &kA, [&] {
        openWhenRaised = adsdk::AdNetwork::IsFullScreenAdOpen();
        r.events.push_back("fullscreen");
    });

    EXPECT_TRUE(unit->TryToLoad());
    EXPECT_TRUE(unit->isLoading);
    EXPECT_FALSE(unit->TryToLoad()) << "a load is outstanding";
    // 31 frames cover 31/60 s, so the 0.5 s load is answered within them.
    Frames(31, kDt);
    EXPECT_TRUE(unit->isLoaded);
    EXPECT_FALSE(unit->isLoading);
    EXPECT_EQ(r.events, (std::vector<std::string>{"loaded"}));

    // The two actions passed here belong to this show only. The expected order puts each one ahead
    // of its standing counterpart: "show once" before "opened", "close once" before "closed".
    EXPECT_TRUE(unit->TryToShow(r.Note("show once"), r.Note("close once")));
    EXPECT_FALSE(unit->TryToShow(nullptr, nullptr)) << "a show is pending";
    EXPECT_FALSE(adsdk::AdNetwork::IsFullScreenAdOpen()) << "the network is asked in the next tick";
    // Frame delivers network events before it runs the tick. This tick asks the network to show,
    // so the opening event can reach the unit only at the start of the following frame.
    Frame(kDt);
    EXPECT_FALSE(openWhenRaised) << "OnFullscreenAdShow comes just before the network's show";
    EXPECT_TRUE(adsdk::AdNetwork::IsFullScreenAdOpen());
    Frame(kDt);  // opening delivered
    EXPECT_FALSE(ADSAPI::IsTimerActive()) << "no second counts while it is open";
    EXPECT_EQ(r.events, (std::vector<std::string>{"loaded", "fullscreen", "show once", "opened"}));

    adsdk::AdNetwork::CloseOpenAd();
    Frame(kDt);
    // Another 100 frames, about 1.7 s, give a repeated close or an unasked reload time to turn up
    // in the events, flags or log.
    Frames(100, kDt);
    EXPECT_EQ(r.events, (std::vector<std::string>{"loaded", "fullscreen", "show once", "opened", "close once", "closed"}));
    EXPECT_TRUE(ADSAPI::IsTimerActive());
    EXPECT_FALSE(unit->isLoaded || unit->isLoading || unit->onShowing) << "empty until the owner loads again";
    // Refused calls are logged as well as accepted ones, while opening and closing leave no line.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{
                             "[InterstitialAd] TryToLoad. success: true",
                             "[InterstitialAd] TryToLoad. success: false",
                             "[InterstitialAd] Loaded",
                             "[InterstitialAd] TryToShow. success: true",
                             "[InterstitialAd] TryToShow. success: false",
                         }));
}

TEST_F(AdsTest, OpeningAndClosedInOneTickRunTheShowStepsFirst) {
    Start(Net(0, true, 0.0));  // closes at once: both events land in the same frame
    Ready();
    auto unit = RewardedAd::Create("");
    Recorded r;
    r.Wire(*unit);
    std::vector<adsdk::Reward> rewards;
    unit->OnRewardAction = [&](const adsdk::Reward& reward) {
        r.events.push_back("reward");
        rewards.push_back(reward);
    };
    ASSERT_TRUE(unit->TryToLoad());
    // With a load delay of 0 one frame is enough: the answer is delivered at its start and its
    // tick runs the loaded action.
    Frame(kDt);
    ASSERT_TRUE(unit->TryToShow(r.Note("show once"), r.Note("close once"), [&](const adsdk::Reward& reward) {
        r.events.push_back("reward once");
        rewards.push_back(reward);
    }));
    // The first tick asks the network to show, the second frame brings both opening and close, and
    // the third is slack.
    Frames(3, kDt);
    EXPECT_EQ(r.events, (std::vector<std::string>{"loaded", "show once", "opened", "close once", "closed", "reward once",
                                                  "reward"}));
    // One show yields two entries because the same reward goes to the callback of this show and
    // then to OnRewardAction. Both run after the close actions.
    EXPECT_EQ(rewards, (std::vector<adsdk::Reward>{{"coins", 1}, {"coins", 1}}));
    EXPECT_FALSE(unit->isLoaded);
    EXPECT_TRUE(ADSAPI::IsTimerActive());
}

TEST_F(AdsTest, AFailedShowKeepsTheLoadedAdAndRunsNothing) {
    adsdk::NetworkSettings failing = Net(0);
    failing.failToShow = true;
    Start(failing);
    Ready();
    auto unit = InterstitialAd::Create("");
    Recorded r;
    r.Wire(*unit);
    ASSERT_TRUE(unit->TryToLoad());
    Frame(kDt);
    // Kept to compare with the unit's object at the end, which tells a kept ad from one that was
    // loaded afresh.
    const auto loadedAd = unit->CurrentAd();
    TakeLog();
    // True means only that the show was accepted. The network is asked in the next tick, so its
    // refusal comes too late to change this result.
    ASSERT_TRUE(unit->TryToShow(r.Note("show once"), r.Note("close once")));
    Frames(3, kDt);
    EXPECT_FALSE(unit->onShowing);
    EXPECT_TRUE(unit->isLoaded);
    EXPECT_TRUE(ADSAPI::IsTimerActive());
    EXPECT_EQ(r.events, (std::vector<std::string>{"loaded"}));
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"[InterstitialAd] TryToShow. success: true"})) << "not logged";

    // Configure changes the network's behaviour in place. Start would also reset the network and
    // ADSAPI, and the loaded ad has to survive for the second show.
    adsdk::AdNetwork::Configure(Net(0));
    EXPECT_TRUE(unit->TryToShow(nullptr, nullptr)) << "the same ad shows without a new load";
    Frames(2, kDt);
    EXPECT_TRUE(adsdk::AdNetwork::IsFullScreenAdOpen());
    EXPECT_EQ(unit->CurrentAd(), loadedAd);
}

// A load asked for while a show is pending or open must not replace the object being shown:
// the network drops a destroyed object's events, so the show would never end and the unit
// would refuse every later show, with the seconds timer left paused once the ad had opened.
TEST_F(AdsTest, ALoadDuringAShowIsRefusedAndTheShowEndsNormally) {
    struct Case {
        const char* when;
        int framesAfterShow;  // 0: the network not yet asked; 2: asked and opening delivered
    };
    for (const Case c : {Case{"pending", 0}, Case{"open", 2}}) {
        // Each pass starts over, so neither the clock, the log nor an ad left open by the first
        // case reaches the second.
        Start(Net(0.5, true, 1.0));
        Ready();
        auto unit = InterstitialAd::Create("");
        Recorded r;
        r.Wire(*unit);
        ASSERT_TRUE(unit->TryToLoad());
        Frames(31, kDt);
        ASSERT_TRUE(unit->TryToShow(r.Note("show once"), r.Note("close once")));
        Frames(c.framesAfterShow, kDt);
        const auto shown = unit->CurrentAd();
        // Drops the lines from loading and showing, so the next check sees just the refused load.
        TakeLog();

        EXPECT_FALSE(unit->TryToLoad()) << c.when;
        EXPECT_EQ(TakeLog(), std::vector<std::string>{"[InterstitialAd] TryToLoad. success: false"}) << c.when;
        EXPECT_EQ(unit->CurrentAd().get(), shown.get()) << c.when << ": the ad being shown is kept";
        // 90 frames are 1.5 s. Even in the pending case, where the first of them asks the network
        // to show, the 1 s until the close fits in.
        Frames(90, kDt);  // the ad closes after a second
        EXPECT_EQ(r.events, (std::vector<std::string>{"loaded", "show once", "opened", "close once", "closed"}))
            << c.when;
        EXPECT_FALSE(unit->onShowing) << c.when;
        EXPECT_TRUE(ADSAPI::IsTimerActive()) << c.when;

        ASSERT_TRUE(unit->TryToLoad()) << c.when << ": loads again once the show has ended";
        Frames(31, kDt);
        EXPECT_TRUE(unit->TryToShow(nullptr, nullptr)) << c.when;
        Frames(2, kDt);
        EXPECT_TRUE(adsdk::AdNetwork::IsFullScreenAdOpen()) << c.when;
    }
}

// A unit destroyed while its ad is open never hears the close (the network drops a destroyed
// ad's events); the seconds timer the opening paused must not stay paused for the run.
TEST_F(AdsTest, DestroyingAUnitWhoseAdIsOpenResumesTheSecondsTimer) {
    Start(Net(0.5, true, 1.0));
    Ready();
    auto unit = InterstitialAd::Create("");
    ASSERT_TRUE(unit->TryToLoad());
    Frames(31, kDt);
    ASSERT_TRUE(unit->TryToShow(nullptr, nullptr));
    Frames(2, kDt);
    ASSERT_TRUE(adsdk::AdNetwork::IsFullScreenAdOpen());
    ASSERT_FALSE(ADSAPI::IsTimerActive()) << "the open ad paused it";
    unit->Destroy();
    // No frame runs between Destroy and this check, so the timer has to be resumed by Destroy
    // itself and not by a later tick.
    EXPECT_TRUE(ADSAPI::IsTimerActive());
    // 1.5 s goes past the moment when the ad would have closed by itself, so a late event would
    // have its chance to disturb the timer.
    Frames(90, kDt);
    EXPECT_TRUE(ADSAPI::IsTimerActive()) << "nothing pauses it again";
}

TEST_F(AdsTest, AFailedLoadDropsTheObjectAndIsNotRetried) {
    Start(Net(0.2, /*fill=*/false));
    Ready();
    auto unit = InterstitialAd::Create("");
    ASSERT_TRUE(unit->TryToLoad());
    // The answer is due after 0.2 s, or 12 frames. The remaining 108 leave room for a retry, which
    // would add a second TryToLoad line to the log.
    Frames(120, kDt);
    EXPECT_FALSE(unit->HasAd());
    EXPECT_EQ(unit->CurrentAd(), nullptr) << "released on the main thread";
    EXPECT_FALSE(unit->isLoaded || unit->isLoading);
    EXPECT_FALSE(unit->TryToShow(nullptr, nullptr));
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"[InterstitialAd] TryToLoad. success: true",
                                                  "[InterstitialAd] FailedToLoad error: No fill",
                                                  "[InterstitialAd] TryToShow. success: false"}));
}

// Events whose sender is not the unit's current object: only the unconditional steps apply.
struct StaleCase {
    const char* event;
    // The flags expected after the event. All three are true before it, so a false here marks what
    // that event clears whoever sent it: "Closed", for example, clears isLoaded and onShowing but
    // leaves isLoading.
    bool isLoading, isLoaded, onShowing;
};

TEST_F(AdsTest, EventsFromAnotherObjectOnlyTakeTheUnconditionalSteps) {
    const StaleCase cases[] = {
        {"Loaded", false, true, true},      {"FailedToLoad", false, true, true}, {"Opened", true, true, true},
        {"FailedToOpen", true, true, false}, {"Closed", true, false, false},
    };
    for (const auto& c : cases) {
        Start(Net(0));
        Ready();
        auto unit = InterstitialAd::Create("");
        Recorded r;
        r.Wire(*unit);
        ASSERT_TRUE(unit->TryToLoad());
        Frame(kDt);
        // No frame follows, so the show stays pending and onShowing stays true for the event under
        // test.
        ASSERT_TRUE(unit->TryToShow(r.Note("show once"), r.Note("close once")));
        // Set by hand because the unit refuses a load during a show, so the three flags would not
        // otherwise be true together.
        unit->isLoading = true;
        // Paused by hand so that a stale event that wrongly resumed the timer would be noticed.
        ADSAPI::PauseTimer();
        r.events.clear();

        const auto stale = adsdk::Interstitial::Create("other");
        const std::string e = c.event;
        // The handlers are called directly with the foreign object as sender, which takes the
        // network's delivery out of the test.
        if (e == "Loaded") unit->Loaded(*stale);
        if (e == "FailedToLoad") unit->FailedToLoad(*stale, {3, "No fill"});
        if (e == "Opened") unit->Opened(*stale);
        if (e == "FailedToOpen") unit->FailedToOpen(*stale, {6, "x"});
        if (e == "Closed") unit->Closed(*stale);
        EXPECT_EQ(unit->isLoading, c.isLoading) << e;
        EXPECT_EQ(unit->isLoaded, c.isLoaded) << e;
        EXPECT_EQ(unit->onShowing, c.onShowing) << e;
        EXPECT_TRUE(unit->HasAd()) << e;
        EXPECT_FALSE(ADSAPI::IsTimerActive()) << e << ": the timer is left alone";
        adsdk::AdNetwork::Reset(adsdk::ClockMode::Virtual);  // nothing real arrives meanwhile
        // The tick alone, without Frame, runs whatever a handler put off to the main thread while
        // no network time passes.
        ADSAPI::UpdateTick(kDt);
        EXPECT_TRUE(r.events.empty()) << e << ": no action runs";
    }
}

TEST_F(AdsTest, RewardedLoadsOnlyOnceAllowed) {
    Start(Net(0));
    // Ready is not used because it also calls Allow. Here the unit must first be refused on an
    // initialised, warmed-up network, and then accepted straight after Allow without a tick
    // between.
    ADSAPI::TryToInit();
    WarmUp();
    auto unit = RewardedAd::Create("");
    EXPECT_FALSE(unit->TryToLoad());
    ADSAPI::Allow();
    EXPECT_TRUE(unit->TryToLoad());
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"[RewardedAd] TryToLoad. success: false",
                                                  "[RewardedAd] TryToLoad. success: true"}));
}

TEST_F(AdsTest, DestroyIsFinalAndASecondOneOnlyLogs) {
    Start(Net(0));
    Ready();
    auto unit = InterstitialAd::Create("");
    Recorded r;
    r.Wire(*unit);
    ASSERT_TRUE(unit->TryToLoad());
    unit->Destroy();
    unit->Destroy();
    // With no load delay the answer would come in the first of these frames; the empty event list
    // shows that it is not passed on.
    Frames(5, kDt);  // the load's answer finds the unit destroyed
    EXPECT_TRUE(unit->isDestroyed);
    EXPECT_FALSE(unit->HasAd());
    EXPECT_FALSE(unit->TryToLoad());
    EXPECT_TRUE(r.events.empty());
    EXPECT_EQ(ADSAPI::OnTimerTick.Count(), 0u);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"[InterstitialAd] TryToLoad. success: true", "[InterstitialAd] Destroy",
                                                  "[InterstitialAd] Destroy",
                                                  "[InterstitialAd] TryToLoad. success: false"}));

    auto banner = BannerAd::Create("", adsdk::AdSize::Banner(), adsdk::AdPosition::Bottom, true);
    banner->Destroy();
    banner->Destroy();
    EXPECT_TRUE(TakeLog().empty()) << "banners do not log";
}

TEST_F(AdsTest, BannerLoadsWhenAllowedAndIsReplacedAfterOpening) {
    Start(Net(0.1));
    ADSAPI::TryToInit();
    auto banner = BannerAd::Create("", adsdk::AdSize::Banner(), adsdk::AdPosition::Bottom, /*loadOnAllowed=*/true);
    Recorded r;
    r.Wire(*banner);
    WarmUp();
    ADSAPI::Allow();
    // Allow by itself only marks the change. The banner reacts to OnAllowed, which the next tick
    // raises.
    EXPECT_EQ(banner->CurrentAd(), nullptr);
    Frame(kDt);  // the tick that raises OnAllowed starts the load
    ASSERT_NE(banner->CurrentAd(), nullptr);
    Frames(10, kDt);
    ASSERT_TRUE(banner->isLoaded);
    EXPECT_FALSE(adsdk::AdNetwork::VisibleBanner()) << "a banner never shows itself";
    EXPECT_TRUE(banner->Show());
    Frame(kDt);
    ASSERT_TRUE(adsdk::AdNetwork::VisibleBanner());

    // Kept so that the replacement can be told from the banner that was clicked.
    const auto first = banner->CurrentAd();
    first->Click();  // the user opens the advertiser's page
    Frame(kDt);
    Frame(kDt);
    EXPECT_EQ(r.events, (std::vector<std::string>{"loaded", "opened"}));
    EXPECT_NE(banner->CurrentAd(), first) << "a fresh banner replaces the opened one";
    // The replacement needs 0.1 s, or 6 frames, and at most two have passed since the click.
    EXPECT_FALSE(banner->isLoaded);

    // From here loads get no fill, so Show has no loaded banner to put up and must return false.
    adsdk::AdNetwork::Configure(Net(0.1, /*fill=*/false));
    banner->TryToLoad();
    Frames(10, kDt);
    EXPECT_FALSE(banner->Show()) << "its load failed";
}

}  // namespace
}  // namespace ads_test
