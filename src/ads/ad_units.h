#pragma once
// Ad units: each wraps one ad object of the network for one ad unit identifier. The
// network's handlers run on its threads and only record what happened (atomic state and
// trigger flags); the unit acts on the flags in TimerTick, which ADSAPI's OnTimerTick runs
// on the main thread once per frame. Units never decide when to load or show: placements do.
//
// Lifetimes: a unit is shared. Its OnTimerTick subscription holds it while subscribed (and an
// invocation's snapshot holds it to the end of that invocation); the network object's
// handlers hold it weakly. So a placement may drop its unit from inside the unit's own tick.
//
// The network object `ad` is owned by the main thread. A handler that must drop it (a failed
// load) cannot touch that pointer; it clears `currentAd`, the atomic identity of the current
// object, and the main thread releases the object at its next step. Reading "is there an ad"
// is one atomic load, with no lock in the main thread's path.
#include <atomic>
#include <memory>
#include <string>
#include <type_traits>

#include "ads/ads_types.h"
#include "platform/simulated/adsdk.h"
#include "platform/runtime/std_gaps.h"

namespace ruler::ads {

namespace detail {

// InterstitialAd and RewardedAd are the same member for member; the rewarded one adds the
// reward. `Derived` supplies the log tag.
template <class Derived, class SdkAd>
class FullScreenAdUnit : public std::enable_shared_from_this<Derived> {
public:
    static constexpr bool kRewarded = std::is_same_v<SdkAd, platform::adsdk::Rewarded>;

    FullScreenAdUnit(const FullScreenAdUnit&) = delete;
    FullScreenAdUnit& operator=(const FullScreenAdUnit&) = delete;
    ~FullScreenAdUnit();

    // Public state; the network's handlers write it, so every field is atomic.
    std::string adUnit;
    std::atomic<bool> isLoaded{false};
    std::atomic<bool> isLoading{false};
    std::atomic<bool> onShowing{false};
    std::atomic<bool> isDestroyed{false};
    // The current ad is open (it paused the seconds timer and has not closed yet).
    std::atomic<bool> isOpen{false};

    // Persistent actions, set by the owner (main thread).
    Action OnLoadedAction;
    Action OnOpenedAction;
    Action OnClosedAction;

    bool TryToLoad();
    bool IsCanShowRightNow() const;
    void Destroy();
    void TimerTick(float deltaTime);

    // The network's handlers (any thread).
    void Loaded(const SdkAd& sender);
    void FailedToLoad(const SdkAd& sender, const platform::adsdk::AdError& error);
    void Opened(const SdkAd& sender);
    void FailedToOpen(const SdkAd& sender, const platform::adsdk::AdError& error);
    void Closed(const SdkAd& sender);

    // Whether the unit has a current network object (`ad` is not null).
    bool HasAd() const { return currentAd.load() != nullptr; }
    // The current network object, for tests and the dump (main thread).
    std::shared_ptr<SdkAd> CurrentAd();

protected:
    explicit FullScreenAdUnit(std::string chosenAdUnit) : adUnit(std::move(chosenAdUnit)) {}
    void Init();
    bool IsCurrent(const SdkAd& sender) const { return !isDestroyed && currentAd.load() == &sender; }
    // Releases an object that a handler dropped.
    void SyncAd();
    bool Accept(Action onShow, Action onClose);
    void RunOpenedAndClosed();

    std::shared_ptr<SdkAd> ad;                  // main thread only
    std::atomic<const SdkAd*> currentAd{nullptr};  // identity of `ad`; cleared by a failed load
    Action oneShotOnShowAction;
    Action oneShotOnCloseAction;
    std::atomic<bool> showInvokeTrigger{false};
    std::atomic<bool> onLoadedInvokeTrigger{false};
    std::atomic<bool> onOpenedInvokeTrigger{false};
    std::atomic<bool> onClosedInvokeTrigger{false};
    KeptHandler<float> ADSAPI_OnTimerTick;
};

}  // namespace detail

class InterstitialAd final : public detail::FullScreenAdUnit<InterstitialAd, platform::adsdk::Interstitial> {
public:
    static constexpr const char* kTag = "[InterstitialAd]";
    static std::shared_ptr<InterstitialAd> Create(const std::string& adUnit);

    bool TryToShow(Action onShow, Action onClose);

    struct PassKey {};
    InterstitialAd(PassKey, std::string chosenAdUnit) : FullScreenAdUnit(std::move(chosenAdUnit)) {}
};

class RewardedAd final : public detail::FullScreenAdUnit<RewardedAd, platform::adsdk::Rewarded> {
public:
    static constexpr const char* kTag = "[RewardedAd]";
    static std::shared_ptr<RewardedAd> Create(const std::string& adUnit);

    OnRewardDelegate OnRewardAction;

    bool TryToShow(Action onShow, Action onClose, OnRewardDelegate onReward);
    void Earned(const platform::adsdk::Rewarded& sender, const platform::adsdk::Reward& reward);

    struct PassKey {};
    RewardedAd(PassKey, std::string chosenAdUnit) : FullScreenAdUnit(std::move(chosenAdUnit)) {}

private:
    friend class detail::FullScreenAdUnit<RewardedAd, platform::adsdk::Rewarded>;
    void ClearReward() { oneShotOnRewardAction = nullptr; }
    void RunEarned();
    void DestroyReward() { OnRewardAction = nullptr; }

    OnRewardDelegate oneShotOnRewardAction;
    std::atomic<bool> onEarnedInvokeTrigger{false};
    // Stored before the flag is set, so the tick that takes the flag sees the reward.
    gaps::AtomicSharedPtr<const platform::adsdk::Reward> onEarnedInvokeTrigger_Reward;
};

class BannerAd final : public std::enable_shared_from_this<BannerAd> {
public:
    static std::shared_ptr<BannerAd> Create(const std::string& adUnit, platform::adsdk::AdSize size,
                                            platform::adsdk::AdPosition pos, bool loadOnAllowed);

    std::string adUnit;
    platform::adsdk::AdSize size;
    platform::adsdk::AdPosition pos;
    std::atomic<bool> isLoaded{false};
    std::atomic<bool> isDestroyed{false};
    Action OnLoadedAction;
    Action OnOpenedAction;
    Action OnClosedAction;

    void TryToLoad();
    bool Show();
    void Hide();
    void Destroy();
    void TimerTick(float deltaTime);

    void Loaded(const platform::adsdk::BannerView& sender);
    void FailedToLoad(const platform::adsdk::BannerView& sender, const platform::adsdk::AdError& error);
    void Opened(const platform::adsdk::BannerView& sender);
    void Closed(const platform::adsdk::BannerView& sender);

    bool HasAd() const { return currentAd.load() != nullptr; }
    std::shared_ptr<platform::adsdk::BannerView> CurrentAd();

    struct PassKey {};
    BannerAd(PassKey, std::string chosenAdUnit, platform::adsdk::AdSize size, platform::adsdk::AdPosition pos)
        : adUnit(std::move(chosenAdUnit)), size(size), pos(pos) {}
    BannerAd(const BannerAd&) = delete;
    BannerAd& operator=(const BannerAd&) = delete;
    ~BannerAd();

private:
    bool IsCurrent(const platform::adsdk::BannerView& sender) const {
        return !isDestroyed && currentAd.load() == &sender;
    }
    bool CanShow() const;
    void SyncAd();

    std::shared_ptr<platform::adsdk::BannerView> ad;
    std::atomic<const platform::adsdk::BannerView*> currentAd{nullptr};
    std::atomic<bool> showInvokeTrigger{false};
    std::atomic<bool> hideInvokeTrigger{false};
    std::atomic<bool> onLoadedInvokeTrigger{false};
    std::atomic<bool> onOpenedInvokeTrigger{false};
    std::atomic<bool> onClosedInvokeTrigger{false};
    KeptHandler<float> ADSAPI_OnTimerTick;
};

}  // namespace ruler::ads
