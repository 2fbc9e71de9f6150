#include "ads/ad_units.h"

#include "ads/adsapi.h"

namespace ruler::ads {
namespace adsdk = platform::adsdk;

namespace {
// Identities of the handlers a unit subscribes to its network object's events.
const char kLoadedKey = 0, kFailedToLoadKey = 0, kOpeningKey = 0, kClosedKey = 0, kFailedToShowKey = 0,
           kEarnedKey = 0, kAllowedKey = 0;

void LogIf(const char* tag, const char* text) {
    if (ADSAPI::isLog) ADSAPI::Log(std::string(tag) + text);
}

// Runs an action from a copy: the action may replace or clear the field it came from.
template <class F, class... A>
void Run(const F& action, const A&... args) {
    if (!action) return;
    F copy = action;
    copy(args...);
}

// Runs a one-shot and clears it once it has returned (a one-shot the action stored meanwhile
// is lost with it).
void RunOnce(Action& field) {
    if (!field) return;
    Action copy = field;
    copy();
    field = nullptr;
}
}  // namespace

namespace detail {

template <class Derived, class SdkAd>
FullScreenAdUnit<Derived, SdkAd>::~FullScreenAdUnit() = default;

template <class Derived, class SdkAd>
void FullScreenAdUnit<Derived, SdkAd>::Init() {
    std::shared_ptr<Derived> self = this->shared_from_this();
    ADSAPI_OnTimerTick.Subscribe(ADSAPI::OnTimerTick, [self](float dt) { self->TimerTick(dt); });
}

template <class Derived, class SdkAd>
std::shared_ptr<SdkAd> FullScreenAdUnit<Derived, SdkAd>::CurrentAd() {
    SyncAd();
    return ad;
}

template <class Derived, class SdkAd>
void FullScreenAdUnit<Derived, SdkAd>::SyncAd() {
    if (ad && currentAd.load() != ad.get()) ad.reset();  // dropped by a failed load, not destroyed
}

template <class Derived, class SdkAd>
bool FullScreenAdUnit<Derived, SdkAd>::TryToLoad() {
    // Not while a show is pending or open either: replacing the object would destroy the ad
    // being shown, the network drops that object's events, and the opening, failed-to-show or
    // closed event that ends the show never arrives. onShowing would then stay set (no show
    // is ever accepted again), the close one-shot would be lost, and an opened ad would leave
    // the seconds timer paused for good. The owner's close action reloads once the ad closes.
    bool refused = isDestroyed || isLoading || onShowing;
    if constexpr (kRewarded) refused = refused || !ADSAPI::isAllowed;
    if (refused) {
        LogIf(Derived::kTag, " TryToLoad. success: false");
        return false;
    }
    SyncAd();
    if (ad) ad->Destroy();
    isLoaded = false;
    isLoading = true;
    oneShotOnShowAction = nullptr;
    oneShotOnCloseAction = nullptr;
    if constexpr (kRewarded) static_cast<Derived*>(this)->ClearReward();

    ad = SdkAd::Create(adUnit);
    currentAd.store(ad.get());
    std::weak_ptr<Derived> weak = this->weak_from_this();
    ad->OnLoaded.Subscribe(this, &kLoadedKey, [weak](const SdkAd& s) {
        if (auto u = weak.lock()) u->Loaded(s);
    });
    ad->OnFailedToLoad.Subscribe(this, &kFailedToLoadKey, [weak](const SdkAd& s, const adsdk::AdError& e) {
        if (auto u = weak.lock()) u->FailedToLoad(s, e);
    });
    ad->OnOpening.Subscribe(this, &kOpeningKey, [weak](const SdkAd& s) {
        if (auto u = weak.lock()) u->Opened(s);
    });
    ad->OnFailedToShow.Subscribe(this, &kFailedToShowKey, [weak](const SdkAd& s, const adsdk::AdError& e) {
        if (auto u = weak.lock()) u->FailedToOpen(s, e);
    });
    ad->OnClosed.Subscribe(this, &kClosedKey, [weak](const SdkAd& s) {
        if (auto u = weak.lock()) u->Closed(s);
    });
    if constexpr (kRewarded) {
        ad->OnEarnedReward.Subscribe(this, &kEarnedKey, [weak](const SdkAd& s, const adsdk::Reward& r) {
            if (auto u = weak.lock()) u->Earned(s, r);
        });
    }
    ad->Load(adsdk::AdRequest{});
    LogIf(Derived::kTag, " TryToLoad. success: true");
    return true;
}

template <class Derived, class SdkAd>
bool FullScreenAdUnit<Derived, SdkAd>::IsCanShowRightNow() const {
    return !isDestroyed && ADSAPI::isAllowed && !onShowing && isLoaded && HasAd();
}

template <class Derived, class SdkAd>
bool FullScreenAdUnit<Derived, SdkAd>::Accept(Action onShow, Action onClose) {
    if (!IsCanShowRightNow()) {
        LogIf(Derived::kTag, " TryToShow. success: false");
        return false;
    }
    oneShotOnShowAction = std::move(onShow);
    oneShotOnCloseAction = std::move(onClose);
    showInvokeTrigger = true;
    onShowing = true;
    LogIf(Derived::kTag, " TryToShow. success: true");
    return true;
}

template <class Derived, class SdkAd>
void FullScreenAdUnit<Derived, SdkAd>::Destroy() {
    LogIf(Derived::kTag, " Destroy");
    if (isDestroyed) return;
    isDestroyed = true;
    ADSAPI_OnTimerTick.Unsubscribe();
    ADSAPI_OnTimerTick.Clear();
    OnLoadedAction = nullptr;
    OnOpenedAction = nullptr;
    OnClosedAction = nullptr;
    if constexpr (kRewarded) static_cast<Derived*>(this)->DestroyReward();
    SyncAd();
    if (ad) ad->Destroy();
    ad.reset();
    currentAd.store(nullptr);
    // The network drops a destroyed ad's events, so an open ad's close never comes: the
    // seconds timer it paused resumes here (Opened re-checks after pausing, for the race).
    if (isOpen.exchange(false)) ADSAPI::ResumeTimer();
}

template <class Derived, class SdkAd>
void FullScreenAdUnit<Derived, SdkAd>::TimerTick(float) {
    SyncAd();
    if (showInvokeTrigger.exchange(false)) {
        ADSAPI::InvokeOnFullscreenAdShow();
        SyncAd();
        if (ad) ad->Show();
    }
    if (onLoadedInvokeTrigger.exchange(false)) Run(OnLoadedAction);
    RunOpenedAndClosed();
    if constexpr (kRewarded) static_cast<Derived*>(this)->RunEarned();
}

template <class Derived, class SdkAd>
void FullScreenAdUnit<Derived, SdkAd>::RunOpenedAndClosed() {
    if (onOpenedInvokeTrigger.exchange(false)) {
        RunOnce(oneShotOnShowAction);
        Run(OnOpenedAction);
    }
    if (onClosedInvokeTrigger.exchange(false)) {
        RunOnce(oneShotOnCloseAction);
        Run(OnClosedAction);
    }
}

template <class Derived, class SdkAd>
void FullScreenAdUnit<Derived, SdkAd>::Loaded(const SdkAd& sender) {
    LogIf(Derived::kTag, " Loaded");
    if (IsCurrent(sender)) {
        isLoaded = true;
        onLoadedInvokeTrigger = true;
    }
    isLoading = false;  // last: until now no new load can replace the object just tested
}

template <class Derived, class SdkAd>
void FullScreenAdUnit<Derived, SdkAd>::FailedToLoad(const SdkAd& sender, const adsdk::AdError& error) {
    if (ADSAPI::isLog) ADSAPI::Log(std::string(Derived::kTag) + " FailedToLoad error: " + error.message);
    const SdkAd* expected = &sender;
    if (!isDestroyed && currentAd.compare_exchange_strong(expected, nullptr)) isLoaded = false;
    isLoading = false;
}

template <class Derived, class SdkAd>
void FullScreenAdUnit<Derived, SdkAd>::Opened(const SdkAd& sender) {
    if (!IsCurrent(sender)) return;
    isOpen = true;
    ADSAPI::PauseTimer();
    // Destroyed meanwhile: its close will never arrive, so the pause must not outlive it.
    if (!IsCurrent(sender)) {
        isOpen = false;
        ADSAPI::ResumeTimer();
        return;
    }
    onOpenedInvokeTrigger = true;
}

template <class Derived, class SdkAd>
void FullScreenAdUnit<Derived, SdkAd>::FailedToOpen(const SdkAd& sender, const adsdk::AdError&) {
    if (IsCurrent(sender)) {
        isOpen = false;
        ADSAPI::ResumeTimer();
    }
    onShowing = false;
}

template <class Derived, class SdkAd>
void FullScreenAdUnit<Derived, SdkAd>::Closed(const SdkAd& sender) {
    const bool current = IsCurrent(sender);
    // The unconditional part first: once the flag is up the tick may start a new load, whose
    // state these stores must not overwrite. isLoaded goes before onShowing, so that a
    // TryToShow on the main thread in between cannot accept the ad that has just closed
    // (and take the close one-shot of the show that is ending).
    isLoaded = false;
    onShowing = false;
    if (current) {
        isOpen = false;
        ADSAPI::ResumeTimer();
        onClosedInvokeTrigger = true;
    }
}

template class FullScreenAdUnit<InterstitialAd, adsdk::Interstitial>;
template class FullScreenAdUnit<RewardedAd, adsdk::Rewarded>;

}  // namespace detail

std::shared_ptr<InterstitialAd> InterstitialAd::Create(const std::string& adUnit) {
    auto unit = std::make_shared<InterstitialAd>(
        PassKey{}, ADSAPI::ChooseAdUnit(adsdk::AdFormat::Interstitial, adUnit));
    unit->Init();
    return unit;
}

bool InterstitialAd::TryToShow(Action onShow, Action onClose) { return Accept(std::move(onShow), std::move(onClose)); }

std::shared_ptr<RewardedAd> RewardedAd::Create(const std::string& adUnit) {
    auto unit = std::make_shared<RewardedAd>(PassKey{}, ADSAPI::ChooseAdUnit(adsdk::AdFormat::Rewarded, adUnit));
    unit->Init();
    return unit;
}

bool RewardedAd::TryToShow(Action onShow, Action onClose, OnRewardDelegate onReward) {
    if (!Accept(std::move(onShow), std::move(onClose))) return false;
    oneShotOnRewardAction = std::move(onReward);
    return true;
}

void RewardedAd::Earned(const adsdk::Rewarded& sender, const adsdk::Reward& reward) {
    if (!IsCurrent(sender)) return;
    onEarnedInvokeTrigger_Reward.store(std::make_shared<const adsdk::Reward>(reward));
    isLoaded = false;
    onEarnedInvokeTrigger = true;
}

void RewardedAd::RunEarned() {
    if (!onEarnedInvokeTrigger.exchange(false)) return;
    const std::shared_ptr<const adsdk::Reward> reward = onEarnedInvokeTrigger_Reward.load();
    const adsdk::Reward item = reward ? *reward : adsdk::Reward{};
    if (oneShotOnRewardAction) {
        OnRewardDelegate copy = oneShotOnRewardAction;
        copy(item);
        oneShotOnRewardAction = nullptr;
    }
    Run(OnRewardAction, item);
    onEarnedInvokeTrigger_Reward.store(nullptr);
}

// ---- BannerAd ----

std::shared_ptr<BannerAd> BannerAd::Create(const std::string& adUnit, adsdk::AdSize size, adsdk::AdPosition pos,
                                           bool loadOnAllowed) {
    auto unit =
        std::make_shared<BannerAd>(PassKey{}, ADSAPI::ChooseAdUnit(adsdk::AdFormat::Banner, adUnit), size, pos);
    if (loadOnAllowed) {
        if (ADSAPI::isAllowed) {
            unit->TryToLoad();
        } else {
            // Never unsubscribed: after Destroy its TryToLoad finds the unit destroyed.
            std::weak_ptr<BannerAd> weak = unit;
            ADSAPI::OnAllowed.Subscribe(unit.get(), &kAllowedKey, [weak] {
                if (auto u = weak.lock()) u->TryToLoad();
            });
        }
    }
    unit->ADSAPI_OnTimerTick.Subscribe(ADSAPI::OnTimerTick, [unit](float dt) { unit->TimerTick(dt); });
    return unit;
}

BannerAd::~BannerAd() = default;

std::shared_ptr<adsdk::BannerView> BannerAd::CurrentAd() {
    SyncAd();
    return ad;
}

void BannerAd::SyncAd() {
    if (ad && currentAd.load() != ad.get()) ad.reset();
}

void BannerAd::TryToLoad() {
    if (isDestroyed || !ADSAPI::isAllowed) return;
    SyncAd();
    if (ad) ad->Destroy();
    ad = adsdk::BannerView::Create(adUnit, size, pos);
    currentAd.store(ad.get());
    std::weak_ptr<BannerAd> weak = weak_from_this();
    ad->OnLoaded.Subscribe(this, &kLoadedKey, [weak](const adsdk::BannerView& s) {
        if (auto u = weak.lock()) u->Loaded(s);
    });
    ad->OnFailedToLoad.Subscribe(this, &kFailedToLoadKey, [weak](const adsdk::BannerView& s, const adsdk::AdError& e) {
        if (auto u = weak.lock()) u->FailedToLoad(s, e);
    });
    ad->OnOpening.Subscribe(this, &kOpeningKey, [weak](const adsdk::BannerView& s) {
        if (auto u = weak.lock()) u->Opened(s);
    });
    ad->OnClosed.Subscribe(this, &kClosedKey, [weak](const adsdk::BannerView& s) {
        if (auto u = weak.lock()) u->Closed(s);
    });
    isLoaded = false;
    ad->Load(adsdk::AdRequest{});
}

bool BannerAd::CanShow() const { return !isDestroyed && ADSAPI::isAllowed && isLoaded && HasAd(); }

bool BannerAd::Show() {
    if (!CanShow()) return false;
    showInvokeTrigger = true;
    return true;
}

void BannerAd::Hide() {
    if (CanShow()) hideInvokeTrigger = true;
}

void BannerAd::Destroy() {
    if (isDestroyed) return;
    isDestroyed = true;
    ADSAPI_OnTimerTick.Unsubscribe();
    ADSAPI_OnTimerTick.Clear();
    OnLoadedAction = nullptr;
    OnOpenedAction = nullptr;
    OnClosedAction = nullptr;
    SyncAd();
    if (ad) ad->Destroy();
    ad.reset();
    currentAd.store(nullptr);
}

void BannerAd::TimerTick(float) {
    SyncAd();
    if (showInvokeTrigger.exchange(false) && CanShow()) ad->Show();
    if (hideInvokeTrigger.exchange(false) && CanShow()) ad->Hide();
    if (onLoadedInvokeTrigger.exchange(false) && !isDestroyed) Run(OnLoadedAction);
    if (onOpenedInvokeTrigger.exchange(false)) {
        if (!isDestroyed) Run(OnOpenedAction);
        TryToLoad();  // the opened banner is replaced by a fresh one
    }
    if (onClosedInvokeTrigger.exchange(false) && !isDestroyed) Run(OnClosedAction);
}

void BannerAd::Loaded(const adsdk::BannerView& sender) {
    if (!IsCurrent(sender)) return;
    isLoaded = true;
    onLoadedInvokeTrigger = true;
}

void BannerAd::FailedToLoad(const adsdk::BannerView& sender, const adsdk::AdError&) {
    const adsdk::BannerView* expected = &sender;
    if (!isDestroyed && currentAd.compare_exchange_strong(expected, nullptr)) isLoaded = false;
}

void BannerAd::Opened(const adsdk::BannerView& sender) {
    if (IsCurrent(sender)) onOpenedInvokeTrigger = true;
}

void BannerAd::Closed(const adsdk::BannerView& sender) {
    if (!IsCurrent(sender)) return;
    isLoaded = false;
    onClosedInvokeTrigger = true;
}

}  // namespace ruler::ads
