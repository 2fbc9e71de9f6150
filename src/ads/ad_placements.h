#pragma once
// Placements decide when their ad unit loads and when it may show. All of their code runs on
// the main thread: in handlers of ADSAPI's callback lists, in their units' actions (both run
// inside ADSAPI::UpdateTick), or in the caller's own calls.
//
// Lifetimes: a placement is shared. ADSAPI's field holds the current one and each callback
// subscription holds its placement while subscribed, so a placement replaced by a factory
// stays alive and subscribed, and one that destroys itself inside an invocation (the splash
// deadline, a close action) lives until that invocation ends. The actions it gives its unit
// hold it weakly, so unit and placement never keep each other alive.
#include <memory>
#include <optional>
#include <string>

#include "ads/ad_units.h"
#include "ads/ads_types.h"

namespace ruler::ads {

class SimpleBannerAd {
public:
    static std::shared_ptr<SimpleBannerAd> Create(const std::string& adUnit);
    static std::shared_ptr<SimpleBannerAd> Create(const std::string& adUnit, platform::adsdk::AdSize size,
                                                  platform::adsdk::AdPosition pos);

    std::shared_ptr<BannerAd> ad;
};

namespace detail {

// SimpleRepeatableAd and SimpleRewardedAd: an ad shown at most once per interval of whole
// seconds counted on ADSAPI's OnSecond, reloaded after each show.
template <class Derived, class Unit>
class IntervalPlacement : public std::enable_shared_from_this<Derived> {
public:
    static constexpr bool kRewarded = std::is_same_v<Unit, RewardedAd>;

    IntervalPlacement(const IntervalPlacement&) = delete;
    IntervalPlacement& operator=(const IntervalPlacement&) = delete;
    ~IntervalPlacement();

    std::shared_ptr<Unit> ad;
    int intervalSec = 0;
    int currentTimeSec = 0;
    bool isTimerDone = false;
    bool isReady = false;
    bool isDestroyed = false;
    // Whether its interval is still being counted on OnSecond.
    bool CountsSeconds() const { return !isDestroyed && !isTimerDone; }
    Action OnReadyAction;
    Action OnPreparingAction;

    void TryToLoad();
    bool IsCanShowRightNow(bool ignoreTimer) const;
    void OnSecond();
    void Destroy();

protected:
    IntervalPlacement() = default;
    void Init(const std::string& adUnit, int interval);
    bool Show(bool ignoreTimer, OnCompleteDelegate onCompleteAction, OnRewardDelegate onRewardAction);
    void doneTimer();  // NOLINT(readability-identifier-naming): the policy's own name
    void CheckIsReady();
    void TimerTick(float deltaTime);

    bool onReadyTrigger = false;
    bool onPreparingTrigger = false;
    KeptHandler<> ADSAPI_OnAllowed;
    KeptHandler<float> ADSAPI_OnTimerTick;
    KeptHandler<> ADSAPI_OnSecond;
    Action AdUnit_OnLoaded;
};

}  // namespace detail

class SimpleRepeatableAd final : public detail::IntervalPlacement<SimpleRepeatableAd, InterstitialAd> {
public:
    static constexpr const char* kTag = "[SimpleRepeatableAd]";
    static std::shared_ptr<SimpleRepeatableAd> Create(const std::string& adUnit, int intervalSec);

    // Shows the ad when the interval has passed (or `ignoreTimer`) and the unit can show.
    // `onCompleteAction` gets false at once when it cannot, true when the shown ad closed.
    bool TryToShow(bool ignoreTimer, OnCompleteDelegate onCompleteAction);

    struct PassKey {};
    explicit SimpleRepeatableAd(PassKey) {}
};

class SimpleRewardedAd final : public detail::IntervalPlacement<SimpleRewardedAd, RewardedAd> {
public:
    static constexpr const char* kTag = "[SimpleRewardedAd]";
    static std::shared_ptr<SimpleRewardedAd> Create(const std::string& adUnit, int intervalSec);

    OnRewardDelegate OnRewardAction;

    bool TryToShow(bool ignoreTimer, OnCompleteDelegate onCompleteAction, OnRewardDelegate onRewardAction);

    struct PassKey {};
    explicit SimpleRewardedAd(PassKey) {}

private:
    friend class detail::IntervalPlacement<SimpleRewardedAd, RewardedAd>;
    void InitReward();
    void RunReward();

    bool onRewardTrigger = false;
    std::optional<platform::adsdk::Reward> onRewardTriggerItem;
    OnRewardDelegate AdUnit_OnReward;
};

// The start-up interstitial: shown as soon as it has loaded and ads are allowed, unless its
// countdown of OnSecond ticks reaches delaySec first; either way it ends exactly once.
class SimpleSplashAd final : public std::enable_shared_from_this<SimpleSplashAd> {
public:
    static std::shared_ptr<SimpleSplashAd> Create(const std::string& adUnit, int delaySec);

    std::shared_ptr<InterstitialAd> ad;
    int currentDelaySec = 0;
    bool isDestroyed = false;
    Action OnDoneAction;

    void Destroy();

    int DelaySec() const { return delaySec; }
    bool IsTimerActive() const { return isTimerActive; }
    // Whether its countdown is still running on OnSecond.
    bool CountsSeconds() const { return !isDestroyed && isTimerActive; }

    struct PassKey {};
    explicit SimpleSplashAd(PassKey) {}
    SimpleSplashAd(const SimpleSplashAd&) = delete;
    SimpleSplashAd& operator=(const SimpleSplashAd&) = delete;
    ~SimpleSplashAd();

private:
    void Init(const std::string& adUnit, int delay);
    void TryToLoad();
    void TryToShow();
    void OnSecond();

    int delaySec = 0;
    bool isTimerActive = true;
    KeptHandler<> ADSAPI_OnAdsInitialized;
    KeptHandler<> ADSAPI_OnAllowed;
    KeptHandler<> ADSAPI_OnSecond;
    Action AdUnit_OnLoaded;
};

}  // namespace ruler::ads
