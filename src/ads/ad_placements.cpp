/*
 * Turns ad units into placements that run on ADSAPI's events. The repeatable and rewarded
 * placements share one cycle: load, count seconds, become ready, show, and load again after the
 * close. Events and unit callbacks only raise flags for the ready, preparing and reward handlers,
 * which TimerTick then runs. The splash placement instead shows as soon as it can and ends itself
 * on close or after its delay. Subscribed handlers capture a shared_ptr to their placement, while
 * callbacks given to the unit hold a weak one, so Destroy is what ends a placement's work.
 */
#include "ads/ad_placements.h"

#include "ads/adsapi.h"
#include "platform/harness/script_surface.h"

namespace ruler::ads {
namespace adsdk = platform::adsdk;

namespace {
void LogIf(const char* tag, const char* text) {
    if (ADSAPI::isLog) ADSAPI::Log(std::string(tag) + text);
}

template <class F, class... A>
void Run(const F& action, const A&... args) {
    if (!action) return;
    F copy = action;  // the action may replace or clear the field it came from
    copy(args...);
}

// An OnCompleteDelegate that is called at most once and then forgotten.
void Complete(const std::shared_ptr<OnCompleteDelegate>& complete, bool isShowed) {
    if (!complete || !*complete) return;
    // The shared delegate is emptied before the call, so if the handler leads back here the second
    // pass finds nothing to call. The explicit null is needed because a move alone need not leave
    // the source empty.
    OnCompleteDelegate call = std::move(*complete);
    *complete = nullptr;
    call(isShowed);
}
}  // namespace

// ---- SimpleBannerAd ----

std::shared_ptr<SimpleBannerAd> SimpleBannerAd::Create(const std::string& adUnit) {
    return Create(adUnit, adsdk::AdSize::Banner(), adsdk::AdPosition::Bottom);
}

std::shared_ptr<SimpleBannerAd> SimpleBannerAd::Create(const std::string& adUnit, adsdk::AdSize size,
                                                       adsdk::AdPosition pos) {
    auto placement = std::make_shared<SimpleBannerAd>();
    // This placement subscribes to nothing itself; loading is left to the unit through
    // loadOnAllowed.
    placement->ad = BannerAd::Create(adUnit, size, pos, /*loadOnAllowed=*/true);
    return placement;
}

// ---- SimpleRepeatableAd, SimpleRewardedAd ----

namespace detail {

template <class Derived, class Unit>
IntervalPlacement<Derived, Unit>::~IntervalPlacement() = default;

template <class Derived, class Unit>
void IntervalPlacement<Derived, Unit>::Init(const std::string& adUnit, int interval) {
    ad = Unit::Create(adUnit);  // the unit subscribes its own tick first
    intervalSec = interval;
    // shared_from_this needs an existing shared_ptr owner, so Init cannot be folded into the
    // constructor; the Create functions call it after make_shared.
    std::shared_ptr<Derived> self = this->shared_from_this();
    ADSAPI_OnAllowed.Subscribe(ADSAPI::OnAllowed, [self] { self->TryToLoad(); });
    ADSAPI_OnTimerTick.Subscribe(ADSAPI::OnTimerTick, [self](float dt) { self->TimerTick(dt); });
    ADSAPI_OnSecond.Subscribe(ADSAPI::OnSecond, [self] { self->OnSecond(); });
    // The placement owns the unit and the unit holds this callback, so a strong pointer here would
    // form a cycle.
    std::weak_ptr<Derived> weak = self;
    AdUnit_OnLoaded = [weak] {
        if (auto p = weak.lock()) {
            LogIf(Derived::kTag, " onLoaded");
            p->CheckIsReady();
        }
    };
    ad->OnLoadedAction = AdUnit_OnLoaded;
    if constexpr (kRewarded) static_cast<Derived*>(this)->InitReward();
}

// Opens a new round: the timer and readiness are reset and the preparing handler is queued for the
// next tick. currentTimeSec is not touched, so a call in mid-count goes on from the seconds
// already counted. While ads are not allowed nothing changes.
template <class Derived, class Unit>
void IntervalPlacement<Derived, Unit>::TryToLoad() {
    LogIf(Derived::kTag, " tryToLoad");
    if (isDestroyed || !ADSAPI::isAllowed) return;
    isTimerDone = false;
    isReady = false;
    onPreparingTrigger = true;
    if (ad) ad->TryToLoad();
}

template <class Derived, class Unit>
bool IntervalPlacement<Derived, Unit>::IsCanShowRightNow(bool ignoreTimer) const {
    return !isDestroyed && ADSAPI::isAllowed && (ignoreTimer || isTimerDone) && ad && ad->IsCanShowRightNow();
}

template <class Derived, class Unit>
bool IntervalPlacement<Derived, Unit>::Show(bool ignoreTimer, OnCompleteDelegate onCompleteAction,
                                            OnRewardDelegate onRewardAction) {
    // Shared between the close action and the refusal path below, so whichever comes first uses it
    // up and the caller gets one answer.
    auto complete = std::make_shared<OnCompleteDelegate>(std::move(onCompleteAction));
    if (!IsCanShowRightNow(ignoreTimer)) {
        Complete(complete, false);
        return false;
    }
    // This also stops the count: OnSecond returns while isTimerDone is set, so seconds start
    // counting again only with the TryToLoad that follows the close.
    doneTimer();  // the interval counts as consumed
    std::weak_ptr<Derived> weak = this->weak_from_this();
    // The caller is told true even if the placement is gone by the time the ad closes; only the
    // reload needs it alive.
    Action closeAction = [weak, complete] {
        Complete(complete, true);
        if (auto p = weak.lock()) p->TryToLoad();
    };
    bool accepted = false;
    if constexpr (kRewarded) accepted = ad->TryToShow(nullptr, std::move(closeAction), std::move(onRewardAction));
    else accepted = ad->TryToShow(nullptr, std::move(closeAction));
    if (accepted) return true;
    // The unit refused although the test above passed: a network thread changed its state in
    // between. The caller hears false at once; the interval stays used up.
    Complete(complete, false);
    return false;
}

// With an interval of 3 the calls count 1, 2, 3 and the third ends the wait. An interval of 0 or
// less ends it on the first call.
template <class Derived, class Unit>
void IntervalPlacement<Derived, Unit>::OnSecond() {
    if (isDestroyed || isTimerDone) return;
    ++currentTimeSec;
    if (ADSAPI::isLog) {
        std::string m = std::string(Derived::kTag) + " currentTimeSec " + std::to_string(currentTimeSec);
        if constexpr (!kRewarded) m += " \\ " + std::to_string(intervalSec);
        ADSAPI::Log(m);
    }
    if (currentTimeSec >= intervalSec) doneTimer();
}

template <class Derived, class Unit>
void IntervalPlacement<Derived, Unit>::doneTimer() {
    LogIf(Derived::kTag, " isTimerDone");
    currentTimeSec = 0;
    isTimerDone = true;
    CheckIsReady();
}

// Runs after a load and after the timer ends, because either may come last: timer done at 30 s and
// ad loaded at 35 s makes the placement ready at 35 s. isReady keeps repeated checks from queuing
// the ready handler again.
template <class Derived, class Unit>
void IntervalPlacement<Derived, Unit>::CheckIsReady() {
    if (IsCanShowRightNow(false)) {
        if (!isReady) {
            isReady = true;
            onReadyTrigger = true;
            LogIf(Derived::kTag, " isReady");
        }
    } else {
        isReady = false;
    }
}

// Each flag is cleared before its handler runs, so the handler can raise it again. Ready goes
// before preparing: if the ready handler calls TryToLoad, the preparing handler runs in this same
// tick and isReady ends up false.
template <class Derived, class Unit>
void IntervalPlacement<Derived, Unit>::TimerTick(float) {
    if (onReadyTrigger) {
        isReady = true;
        onReadyTrigger = false;
        Run(OnReadyAction);
    }
    if (onPreparingTrigger) {
        onPreparingTrigger = false;
        isReady = false;
        Run(OnPreparingAction);
    }
    if constexpr (kRewarded) static_cast<Derived*>(this)->RunReward();
}

template <class Derived, class Unit>
void IntervalPlacement<Derived, Unit>::Destroy() {
    if (isDestroyed) return;
    // Set before anything is torn down, so a nested Destroy returns at once and late calls to
    // load, show or count do nothing.
    isDestroyed = true;
    ADSAPI_OnAllowed.Unsubscribe();
    ADSAPI_OnTimerTick.Unsubscribe();
    ADSAPI_OnSecond.Unsubscribe();
    ADSAPI_OnAllowed.Clear();
    ADSAPI_OnTimerTick.Clear();
    ADSAPI_OnSecond.Clear();
    AdUnit_OnLoaded = nullptr;
    if constexpr (kRewarded) static_cast<Derived*>(this)->AdUnit_OnReward = nullptr;
    OnReadyAction = nullptr;
    OnPreparingAction = nullptr;
    if (ad) ad->Destroy();
    ad = nullptr;
}

// The template bodies live in this source file, so each pairing of placement and unit needs its
// own instantiation here to link.
template class IntervalPlacement<SimpleRepeatableAd, InterstitialAd>;
template class IntervalPlacement<SimpleRewardedAd, RewardedAd>;

}  // namespace detail

std::shared_ptr<SimpleRepeatableAd> SimpleRepeatableAd::Create(const std::string& adUnit, int intervalSec) {
    auto placement = std::make_shared<SimpleRepeatableAd>(PassKey{});
    placement->Init(adUnit, intervalSec);
    return placement;
}

bool SimpleRepeatableAd::TryToShow(bool ignoreTimer, OnCompleteDelegate onCompleteAction) {
    return Show(ignoreTimer, std::move(onCompleteAction), nullptr);
}

std::shared_ptr<SimpleRewardedAd> SimpleRewardedAd::Create(const std::string& adUnit, int intervalSec) {
    auto placement = std::make_shared<SimpleRewardedAd>(PassKey{});
    placement->Init(adUnit, intervalSec);
    return placement;
}

bool SimpleRewardedAd::TryToShow(bool ignoreTimer, OnCompleteDelegate onCompleteAction,
                                 OnRewardDelegate onRewardAction) {
    return Show(ignoreTimer, std::move(onCompleteAction), std::move(onRewardAction));
}

// Runs from Init once ad is set. The reward is stored before the trigger is raised, so RunReward
// finds the item when it sees the flag.
void SimpleRewardedAd::InitReward() {
    std::weak_ptr<SimpleRewardedAd> weak = weak_from_this();
    AdUnit_OnReward = [weak](const adsdk::Reward& reward) {
        if (auto p = weak.lock()) {
            p->onRewardTriggerItem = reward;
            p->onRewardTrigger = true;
        }
    };
    ad->OnRewardAction = AdUnit_OnReward;
}

void SimpleRewardedAd::RunReward() {
    if (!onRewardTrigger) return;
    onRewardTrigger = false;
    if (onRewardTriggerItem) Run(OnRewardAction, *onRewardTriggerItem);
}

// ---- SimpleSplashAd ----

std::shared_ptr<SimpleSplashAd> SimpleSplashAd::Create(const std::string& adUnit, int delaySec) {
    auto placement = std::make_shared<SimpleSplashAd>(PassKey{});
    placement->Init(adUnit, delaySec);
    return placement;
}

SimpleSplashAd::~SimpleSplashAd() = default;

void SimpleSplashAd::Init(const std::string& adUnit, int delay) {
    ad = InterstitialAd::Create(adUnit);
    delaySec = delay;
    // The delay counts from here, not from the start of loading, so time spent waiting for
    // initialisation or permission uses it up too.
    isTimerActive = true;
    std::shared_ptr<SimpleSplashAd> self = shared_from_this();
    ADSAPI_OnAdsInitialized.Subscribe(ADSAPI::OnAdsInitialized, [self] {
        LogIf("[SimpleSplashAd]", " OnAdsInitialized");
        self->TryToLoad();
    });
    // Permission and the loaded ad can arrive in either order, so both this event and the unit's
    // loaded callback try to show.
    ADSAPI_OnAllowed.Subscribe(ADSAPI::OnAllowed, [self] {
        LogIf("[SimpleSplashAd]", " OnAllowed");
        self->TryToShow();
    });
    ADSAPI_OnSecond.Subscribe(ADSAPI::OnSecond, [self] { self->OnSecond(); });
    std::weak_ptr<SimpleSplashAd> weak = self;
    AdUnit_OnLoaded = [weak] {
        if (auto p = weak.lock()) {
            LogIf("[SimpleSplashAd]", " onLoaded");
            p->TryToShow();
        }
    };
    ad->OnLoadedAction = AdUnit_OnLoaded;
}

void SimpleSplashAd::TryToLoad() {
    LogIf("[SimpleSplashAd]", " TryToLoad");
    if (isDestroyed) return;
    if (ad) ad->TryToLoad();
}

void SimpleSplashAd::TryToShow() {
    if (isDestroyed || !ADSAPI::isAllowed || !ad) return;
    std::weak_ptr<SimpleSplashAd> weak = weak_from_this();
    // The result is not used: after a refusal the next event may try again until the delay runs
    // out. The first callback stops the count, so OnSecond can no longer end the placement; the
    // second ends it on close.
    ad->TryToShow(
        [weak] {
            if (auto p = weak.lock()) p->isTimerActive = false;
        },
        [weak] {
            if (auto p = weak.lock()) p->Destroy();
        });
}

void SimpleSplashAd::OnSecond() {
    if (isDestroyed || !isTimerActive) return;
    ++currentDelaySec;
    // With a delay of 5 the fifth call ends the placement, unless the count was stopped before
    // that.
    if (currentDelaySec >= delaySec) Destroy();  // gives up
}

// Closing, giving up and the script operation all end here, and the flag lets only the first
// through, so OnDoneAction runs at most once.
void SimpleSplashAd::Destroy() {
    if (isDestroyed) return;
    isDestroyed = true;
    ADSAPI_OnAdsInitialized.Unsubscribe();
    ADSAPI_OnAllowed.Unsubscribe();
    ADSAPI_OnSecond.Unsubscribe();
    ADSAPI_OnAdsInitialized.Clear();
    ADSAPI_OnAllowed.Clear();
    ADSAPI_OnSecond.Clear();
    AdUnit_OnLoaded = nullptr;
    if (OnDoneAction) {
        // The copy keeps the callable alive if the handler replaces or clears OnDoneAction.
        // Subscriptions are already gone by now, but the unit is destroyed only after the handler
        // returns.
        Action done = OnDoneAction;
        done();
        OnDoneAction = nullptr;
    }
    if (ad) ad->Destroy();
    ad = nullptr;
}

namespace {
// What scripts reach by name (see platform/harness/script_surface.h).
const platform::ScriptSurface kSimpleRepeatableAdSurface = platform::ScriptSurface("SimpleRepeatableAd")
    .Op("TryToLoad", +[] { if (auto& p = ADSAPI::simpleRepeatable) p->TryToLoad(); })
    .Op("IsCanShowRightNow", +[](bool ignoreTimer) {
        const auto& p = ADSAPI::simpleRepeatable;
        return p && p->IsCanShowRightNow(ignoreTimer);
    })
    .Op("TryToShow", +[](bool ignoreTimer) {
        const auto& p = ADSAPI::simpleRepeatable;
        return p && p->TryToShow(ignoreTimer, nullptr);
    })
    .Op("OnSecond", +[] { if (auto& p = ADSAPI::simpleRepeatable) p->OnSecond(); })
    .Op("Destroy", +[] { if (auto& p = ADSAPI::simpleRepeatable) p->Destroy(); });

const platform::ScriptSurface kSimpleRewardedAdSurface = platform::ScriptSurface("SimpleRewardedAd")
    .Op("TryToLoad", +[] { if (auto& p = ADSAPI::simpleRewarded) p->TryToLoad(); })
    .Op("IsCanShowRightNow", +[](bool ignoreTimer) {
        const auto& p = ADSAPI::simpleRewarded;
        return p && p->IsCanShowRightNow(ignoreTimer);
    })
    .Op("TryToShow", +[](bool ignoreTimer) {
        const auto& p = ADSAPI::simpleRewarded;
        // Both delegates are empty, so a script sees only the returned bool; Complete skips an
        // empty delegate.
        return p && p->TryToShow(ignoreTimer, nullptr, nullptr);
    })
    .Op("OnSecond", +[] { if (auto& p = ADSAPI::simpleRewarded) p->OnSecond(); })
    .Op("Destroy", +[] { if (auto& p = ADSAPI::simpleRewarded) p->Destroy(); });

const platform::ScriptSurface kSimpleSplashAdSurface = platform::ScriptSurface("SimpleSplashAd")
    .Op("Destroy", +[] { if (auto& p = ADSAPI::simpleSplash) p->Destroy(); });

const platform::ScriptSurface kSimpleBannerAdSurface = platform::ScriptSurface("SimpleBannerAd")
    .Op("Show", +[] {
        const auto& p = ADSAPI::simpleBanner;
        // Checks the unit as well as the placement, and gives false when either is absent.
        return p && p->ad && p->ad->Show();
    })
    .Op("Hide", +[] { if (auto& p = ADSAPI::simpleBanner; p && p->ad) p->ad->Hide(); });
}  // namespace

}  // namespace ruler::ads
