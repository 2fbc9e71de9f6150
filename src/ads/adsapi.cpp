/*
 * Collects what the ad network reports and hands it on from one per-frame tick. The completion
 * handler passed to Initialize and Allow only set flags; UpdateTick consumes them after a warm-up
 * and raises the matching lists, then passes the frame time to OnTimerTick and to the seconds
 * counter. That counter shares a single atomic word with PauseTimer and ResumeTimer, so it is
 * changed by whole stores or compare-exchange, not by separate reads and writes. Settings must be
 * in place before TryToInit and the factories, which read them as they run.
 */
#include "ads/adsapi.h"

#include <bit>

#include "ads/ad_placements.h"
#include "ads/ads_log.h"
#include "platform/runtime/frame_wake.h"
#include "platform/runtime/log.h"
#include "platform/runtime/time.h"
#include "platform/harness/script_surface.h"
#include "ads/ads_harness.h"
#include "platform/runtime/std_gaps.h"

namespace ruler::ads {
namespace adsdk = platform::adsdk;

namespace {
void DebugLogSink(const std::string& m) { platform::Log::Debug(m); }
}  // namespace

LogSink ADSAPI::onLogAction{DebugLogSink};

void ADSAPI::TryToInit() {
    // The flag stays set after completion, so a second call does nothing until ResetState clears
    // it.
    if (isInitializing) return;
    isInitializing = true;
    if (isTestDevices) {
        adsdk::RequestConfiguration configuration;
        configuration.testDeviceIds = testDevicesList;
        // Must come before Initialize, so the test devices are already known when the network
        // starts.
        adsdk::AdNetwork::SetRequestConfiguration(std::move(configuration));
    }
    // Completion counts as success whatever the status says.
    adsdk::AdNetwork::Initialize([](const adsdk::InitializationStatus&) {
        // Set ahead of the trigger: a handler run by the tick that sees the trigger, such as
        // App's, reads isInitialized and must find it true.
        isInitialized = true;
        onInitializedInvokeTrigger = true;
    });
    // Seconds start counting here without waiting for the network to complete.
    ResumeTimer();
}

void ADSAPI::Allow() {
    if (isAllowed) return;
    isAllowed = true;
    // Only marks the event. When an OnAdsInitialized handler calls Allow, the same tick raises
    // OnAllowed, because UpdateTick tests this trigger second.
    onAllowedInvokeTrigger = true;
}

std::uint64_t ADSAPI::PackTimer(bool active, float time) {
    // The float's bits fill the low 32 bits and the flag is bit 32, so neither disturbs the other:
    // active at 0.5 s packs to 0x13F000000.
    return (active ? kActiveBit : 0) | gaps::bit_cast<std::uint32_t>(time);
}

// Narrowing to 32 bits drops the active flag and leaves the float's bits.
float ADSAPI::TimerTime(std::uint64_t t) { return gaps::bit_cast<float>(static_cast<std::uint32_t>(t)); }

// Both drop the partial second; each is a single store, so it is never lost to the tick.
void ADSAPI::PauseTimer() { timer.store(PackTimer(false, 0)); }
void ADSAPI::ResumeTimer() { timer.store(PackTimer(true, 0)); }

void ADSAPI::UpdateTick(float deltaTime) {
    adsdk::AdNetwork::NoteFrame(platform::Time::FrameCount());
    // Ahead of the warm-up return, so queued lines are also handled during the first frames.
    DrainMainThreadLogs();
    // The first 30 calls end here. Triggers set meanwhile stay set and are raised on the 31st, and
    // no time accumulates.
    if (firstUpdates > 0) {
        --firstUpdates;
        platform::FrameWake::RequestFrame();  // the warm-up counts frames
        return;
    }
    // exchange reads and clears in one step, so a trigger set by another thread at that moment is
    // kept for the next tick.
    if (onInitializedInvokeTrigger.exchange(false)) OnAdsInitialized.Invoke();
    if (onAllowedInvokeTrigger.exchange(false)) OnAllowed.Invoke();
    OnTimerTick.Invoke(deltaTime);
    TickSeconds(deltaTime);
    // An idle window sleeps to the next whole second while a placement counts seconds.
    const std::uint64_t t = timer.load();
    // Read after TickSeconds, so the wait fits the new count: at 0.25 s the wake is asked for in
    // 0.75 s.
    if (TimerActive(t) && AnyPlacementCountsSeconds()) platform::FrameWake::RequestIn(1.0 - TimerTime(t));
}

bool ADSAPI::AnyPlacementCountsSeconds() {
    return (simpleRepeatable && simpleRepeatable->CountsSeconds()) ||
           (simpleRewarded && simpleRewarded->CountsSeconds()) || (simpleSplash && simpleSplash->CountsSeconds());
}

// At most one OnSecond per call; the excess over a second is dropped, not carried.
void ADSAPI::TickSeconds(float deltaTime) {
    std::uint64_t t = timer.load();
    float time = 0;
    for (;;) {
        if (!TimerActive(t)) return;
        time = TimerTime(t) + deltaTime;
        // A failed exchange reloads t, so the loop sees a pause and stops, or adds the delta to a
        // freshly resumed zero.
        if (timer.compare_exchange_weak(t, PackTimer(true, time))) break;
    }
    if (time < 1.0f) return;
    // With 0.9 s stored and a 0.3 s frame, time is 1.2: one call, then zero. A 2.5 s frame also
    // gives one call.
    OnSecond.Invoke();
    // Zero after OnSecond returns, also when the timer was paused or resumed meanwhile.
    t = timer.load();
    // Takes the active flag from the latest value, so a pause made by an OnSecond handler stays in
    // force.
    while (!timer.compare_exchange_weak(t, PackTimer(TimerActive(t), 0))) {
    }
}

void ADSAPI::InvokeOnFullscreenAdShow() {
    if (!OnFullscreenAdShow.Empty()) OnFullscreenAdShow.Invoke();
}

void ADSAPI::Log(const std::string& m) {
    if (!isLog) return;
    RecordAdsLog(m);
    // Runs on the caller's thread, so a sink that may only work on the main thread has to be
    // wrapped, as App does with MainThreadLogSink.
    if (onLogAction) onLogAction(m);
}

std::string ADSAPI::ChooseAdUnit(adsdk::AdFormat format, const std::string& given) {
    const bool banner = format == adsdk::AdFormat::Banner, rewarded = format == adsdk::AdFormat::Rewarded;
    // Test mode overrides even an explicit identifier. Here and below, a format that is neither
    // banner nor rewarded gets the interstitial unit.
    if (isTest) return banner ? testBannerAdUnit : rewarded ? testRewardedAdUnit : testInterstitialAdUnit;
    if (given.empty()) return banner ? defaultBannerAdUnit : rewarded ? defaultRewardedAdUnit : defaultInterstitialAdUnit;
    return given;
}

// The ads:: prefix is needed in these factories, since inside ADSAPI the bare name means the
// method.
void ADSAPI::SimpleBannerAd(const std::string& adUnit) { simpleBanner = ads::SimpleBannerAd::Create(adUnit); }

void ADSAPI::SimpleRepeatableAd(const std::string& adUnit, int intervalSec) {
    simpleRepeatable = ads::SimpleRepeatableAd::Create(adUnit, intervalSec);
}

void ADSAPI::SimpleSplashAd(const std::string& adUnit, int delaySec) {
    simpleSplash = ads::SimpleSplashAd::Create(adUnit, delaySec);
}

void ADSAPI::SimpleRewardedAd(const std::string& adUnit, int intervalSec) {
    simpleRewarded = ads::SimpleRewardedAd::Create(adUnit, intervalSec);
}

void ADSAPI::ResetState() {
    // These values repeat the initialisers in the header; change both together, or a reset run
    // will differ from a fresh one.
    isTest = true;
    isTestDevices = false;
    testDevicesList.clear();
    isLog = true;
    testBannerAdUnit = "sim-test/banner";
    testRewardedAdUnit = "sim-test/rewarded";
    testInterstitialAdUnit = "sim-test/interstitial";
    defaultBannerAdUnit = testBannerAdUnit;
    defaultRewardedAdUnit = testRewardedAdUnit;
    defaultInterstitialAdUnit = testInterstitialAdUnit;
    onLogAction = DebugLogSink;
    isInitialized = false;
    isInitializing = false;
    isAllowed = false;
    simpleBanner.reset();
    simpleRepeatable.reset();
    simpleSplash.reset();
    simpleRewarded.reset();
    OnAdsInitialized.Clear();
    OnAllowed.Clear();
    OnSecond.Clear();
    OnTimerTick.Clear();
    OnFullscreenAdShow.Clear();
    // Zero is the packed form of paused at 0 s.
    timer = 0;
    onInitializedInvokeTrigger = false;
    onAllowedInvokeTrigger = false;
    firstUpdates = 30;
    ClearAdsLog();
}

namespace {
// What scripts reach by name (see platform/harness/script_surface.h).
const platform::ScriptSurface kADSAPISurface = platform::ScriptSurface("ADSAPI")
    .Op("TryToInit", &ADSAPI::TryToInit)
    .Op("Allow", &ADSAPI::Allow)
    .Op("PauseTimer", &ADSAPI::PauseTimer)
    .Op("ResumeTimer", &ADSAPI::ResumeTimer)
    .Op("UpdateTick", &ADSAPI::UpdateTick)
    .Op("InvokeOnFullscreenAdShow", &ADSAPI::InvokeOnFullscreenAdShow)
    .Op("Log", &ADSAPI::Log)
    .Op("SimpleBannerAd", &ADSAPI::SimpleBannerAd)
    .Op("SimpleRepeatableAd", &ADSAPI::SimpleRepeatableAd)
    .Op("SimpleSplashAd", &ADSAPI::SimpleSplashAd)
    .Op("SimpleRewardedAd", &ADSAPI::SimpleRewardedAd)
    .Statics(&WriteAdsStatics);
}  // namespace

}  // namespace ruler::ads
