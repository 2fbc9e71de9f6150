#pragma once
// ADSAPI: the static hub of the advertising subsystem. It holds the ads settings, starts the
// ad network, records initialisation and permission as trigger flags, and runs the per-frame
// tick that turns those flags into callback-list invocations on the main thread, drives every
// unit and placement through OnTimerTick, and counts whole seconds for OnSecond.
//
// Threads: the network's handlers may call PauseTimer, ResumeTimer and Log and set the
// flags; everything else is main-thread only.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ads/ads_types.h"

namespace ruler::ads {

class SimpleBannerAd;
class SimpleRepeatableAd;
class SimpleSplashAd;
class SimpleRewardedAd;

class ADSAPI {
public:
    ADSAPI() = delete;

    // Settings, written by the app before TryToInit and before the factories.
    static inline bool isTest = true;
    static inline bool isTestDevices = false;
    static inline std::vector<std::string> testDevicesList;
    static inline std::atomic<bool> isLog{true};
    static inline std::string testBannerAdUnit = "sim-test/banner";
    static inline std::string testRewardedAdUnit = "sim-test/rewarded";
    static inline std::string testInterstitialAdUnit = "sim-test/interstitial";
    static inline std::string defaultBannerAdUnit = testBannerAdUnit;
    static inline std::string defaultRewardedAdUnit = testRewardedAdUnit;
    static inline std::string defaultInterstitialAdUnit = testInterstitialAdUnit;
    static LogSink onLogAction;  // default: the platform's debug log

    // State.
    static inline std::atomic<bool> isInitialized{false};
    static inline bool isInitializing = false;
    static inline std::atomic<bool> isAllowed{false};
    static inline std::shared_ptr<ads::SimpleBannerAd> simpleBanner;
    static inline std::shared_ptr<ads::SimpleRepeatableAd> simpleRepeatable;
    static inline std::shared_ptr<ads::SimpleSplashAd> simpleSplash;
    static inline std::shared_ptr<ads::SimpleRewardedAd> simpleRewarded;

    // Callback lists: anyone subscribes, only ADSAPI raises them.
    static inline AdsCallbackList<> OnAdsInitialized;
    static inline AdsCallbackList<> OnAllowed;
    static inline AdsCallbackList<> OnSecond;
    static inline AdsCallbackList<float> OnTimerTick;
    static inline AdsCallbackList<> OnFullscreenAdShow;

    static void TryToInit();
    static void Allow();
    static void PauseTimer();
    static void ResumeTimer();
    static void UpdateTick(float deltaTime);
    static void InvokeOnFullscreenAdShow();
    static void Log(const std::string& m);

    // Factories: each replaces its field without destroying the earlier placement.
    static void SimpleBannerAd(const std::string& adUnit);
    static void SimpleRepeatableAd(const std::string& adUnit, int intervalSec);
    static void SimpleSplashAd(const std::string& adUnit, int delaySec);
    static void SimpleRewardedAd(const std::string& adUnit, int intervalSec);

    // The identifier a unit of `format` uses, chosen once when it is made.
    static std::string ChooseAdUnit(platform::adsdk::AdFormat format, const std::string& given);

    // Private state, readable for the dump and tests.
    static bool IsTimerActive() { return TimerActive(timer.load()); }
    static float CurrentTime() { return TimerTime(timer.load()); }
    static int FirstUpdates() { return firstUpdates; }

    // Back to the start state (tests, and a harness starting a new run): settings, state,
    // every list and placement.
    static void ResetState();

private:
    // The seconds timer as one word: the accumulated time's float bits, and the active flag.
    // The tick's add-compare-reset and the network threads' pause and resume are each one
    // atomic step on it, so none of them can lose another's update.
    static constexpr std::uint64_t kActiveBit = std::uint64_t{1} << 32;
    static std::uint64_t PackTimer(bool active, float time);
    static bool TimerActive(std::uint64_t t) { return (t & kActiveBit) != 0; }
    static float TimerTime(std::uint64_t t);
    static void TickSeconds(float deltaTime);
    static bool AnyPlacementCountsSeconds();

    static inline std::atomic<std::uint64_t> timer{0};  // isTimerActive and currentTime
    static inline std::atomic<bool> onInitializedInvokeTrigger{false};
    static inline std::atomic<bool> onAllowedInvokeTrigger{false};
    static inline int firstUpdates = 30;
};

}  // namespace ruler::ads
