/*
 * Every call here locks the one network mutex, changes the ad's or the network's state, and queues
 * its answer as an event with two halves. When the event falls due, its dispatch half updates the
 * state under the lock; its deliver half then raises the app's callback outside the lock.
 * Interstitials and rewarded ads share the load, show and destroy templates, while banners add
 * their own Show, Hide and Click. The open ad's id is mirrored in an atomic so that it can be read
 * without the lock, and it changes together with the full-screen slot. An ad goes from Load
 * through its loaded event to Show, and the network has to be initialised before Load.
 */
#include "platform/simulated/adsdk.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/simulated/adsdk_network.h"
#include "platform/runtime/frame_wake.h"
#include "platform/runtime/log.h"
#include "platform/runtime/time.h"

namespace ruler::platform::adsdk {

namespace detail {
// No step leads back to Fresh, so an object gets one real load. A full-screen ad goes Fresh,
// Loading, Loaded, Open, Used, or ends in Failed. A banner stays Loaded even while its page is
// open, which pageOpen tracks instead.
enum class Phase { Fresh, Loading, Loaded, Failed, Open, Used };

// Owned by the ad object and changed under the network's lock. Dispatch lambdas hold a plain
// reference to it, which stays valid because the deliver lambda of the same event holds a shared
// pointer to the ad.
struct ObjectState {
    Phase phase = Phase::Fresh;
    bool destroyed = false;
    bool visible = false;   // banner: Show was called and Hide not since
    bool pageOpen = false;  // banner: the advertiser's page opened by a click
};
}  // namespace detail

namespace {
using detail::Phase;

// The open full-screen ad's object id (0: none), read by the app every frame without the lock.
std::atomic<std::uint64_t> openAd{0};
// Relaxed order is enough: the number stands alone and no other data is published through it.
std::atomic<long long> frameStamp{0};

// Error codes of the simulated network.
enum ErrorCode { kInvalidRequest = 1, kNotInitialised = 2, kNoFill = 3, kNotReady = 4, kAlreadyOpen = 5, kShowFailed = 6 };

using net::Event;
using net::Network;
using net::OpenSlot;
using net::Tag;

// All events of one object go to the same worker, so its callbacks keep their order. With two
// workers, id 5 goes to worker 1 and id 6 to worker 0.
int WorkerOf(const AdObject& object) { return static_cast<int>(object.Id() % AdNetwork::kWorkerCount); }

AdError Error(int code, std::string message) { return AdError{code, std::move(message)}; }

// Loading is the same for every format: an answer after the load delay, or at once when the
// request cannot be served at all.
template <class T>
void LoadAd(T& ad, detail::ObjectState& st) {
    Network& net = Network::Get();
    std::unique_lock lock(net.m_);
    if (st.destroyed) return;
    // The queued event shares ownership, so the ad survives until its answer is delivered even if
    // the app lets go of it.
    std::shared_ptr<T> self = ad.shared_from_this();
    std::optional<AdError> error;
    double delay = 0;
    // Being already requested is checked first, so a repeated Load gets this error whatever else
    // is wrong.
    if (st.phase != Phase::Fresh) {
        error = Error(kInvalidRequest, "The ad was already requested.");
    } else if (!net.initialized_) {
        error = Error(kNotInitialised, "The network is not initialised.");
    } else if (ad.AdUnitId().empty()) {
        error = Error(kInvalidRequest, "Invalid ad unit id.");
    } else {
        // No fill takes the full load delay, like a successful answer; the errors above keep delay
        // 0.
        delay = net.settings_.loadDelay;
        if (!net.settings_.fill) error = Error(kNoFill, net.settings_.errorMessage);
    }
    // Read before the phase changes, because only the first Load may move it. If Load is called
    // twice in a row, the second call's error comes at once but leaves the phase at Loading, and
    // the first answer still turns it to Loaded.
    const bool changesPhase = st.phase == Phase::Fresh;
    if (changesPhase) st.phase = Phase::Loading;
    Event e;
    e.worker = WorkerOf(ad);
    e.objectId = ad.Id();
    if (error) {
        e.dispatch = [&st, changesPhase] {
            if (changesPhase) st.phase = Phase::Failed;
            return !st.destroyed;
        };
        e.deliver = [self, err = *error] { self->OnFailedToLoad.Invoke(*self, err); };
    } else {
        e.dispatch = [&st, self] {
            st.phase = Phase::Loaded;
            if constexpr (std::is_same_v<T, BannerView>) {
                // Show was called before the load finished; the banner takes the screen now.
                if (st.visible) Network::Get().visibleBanner_ = self;
            }
            return !st.destroyed;
        };
        e.deliver = [self] { self->OnLoaded.Invoke(*self); };
    }
    net.Schedule(delay, std::move(e));
}

// The caller holds the lock. The tag decides whether an early close can cancel this event:
// CloseTimer for the timed close, Plain for the user's own.
template <class T>
void ScheduleClosed(Network& net, const std::shared_ptr<T>& self, detail::ObjectState& st, double delay, Tag tag) {
    Event e;
    e.worker = WorkerOf(*self);
    e.objectId = self->Id();
    e.tag = tag;
    // The slots are cleared only if they still belong to this ad. Suppose ad 3 is closed early and
    // ad 4 is shown before ad 3's closed event is dispatched: openAd is then 4 and must stay.
    // Clearing a slot here cannot free the ad, since the deliver half still owns it.
    e.dispatch = [&net, &st, id = self->Id()] {
        if constexpr (std::is_same_v<T, BannerView>) {
            st.pageOpen = false;
            if (net.bannerPage_ && net.bannerPage_.object->Id() == id) net.bannerPage_ = {};
        } else {
            st.phase = Phase::Used;
            if (openAd.load() == id) {
                openAd.store(0, std::memory_order_release);
                net.fullScreen_ = {};
            }
        }
        return !st.destroyed;
    };
    e.deliver = [self] { self->OnClosed.Invoke(*self); };
    net.Schedule(delay, std::move(e));
}

// The outcome is decided and the ad marked open inside the call, not when the event is dispatched.
// A second Show straight afterwards therefore already sees the open ad and is refused.
template <class T>
void ShowFullScreen(T& ad, detail::ObjectState& st) {
    Network& net = Network::Get();
    std::function<void()> hook;
    {
        std::unique_lock lock(net.m_);
        if (st.destroyed) return;
        std::shared_ptr<T> self = ad.shared_from_this();
        std::optional<AdError> error;
        if (st.phase != Phase::Loaded) error = Error(kNotReady, "The ad is not ready to be shown.");
        else if (openAd.load() != 0) error = Error(kAlreadyOpen, "Another full-screen ad is open.");
        else if (net.settings_.failToShow) error = Error(kShowFailed, "The ad could not be shown.");
        Event e;
        e.worker = WorkerOf(ad);
        e.objectId = ad.Id();
        // A refused Show leaves the phase alone, so a loaded ad can be shown later, once the other
        // ad has closed or failToShow is off.
        if (error) {
            e.dispatch = [&st] { return !st.destroyed; };
            e.deliver = [self, err = *error] { self->OnFailedToShow.Invoke(*self, err); };
            net.Schedule(0, std::move(e));
            return;
        }
        st.phase = Phase::Open;
        openAd.store(ad.Id(), std::memory_order_release);
        e.dispatch = [&st] { return !st.destroyed; };
        e.deliver = [self] { self->OnOpening.Invoke(*self); };
        net.Schedule(0, std::move(e));
        if (const auto after = net.settings_.closeAfter) {
            if constexpr (std::is_same_v<T, Rewarded>) {
                Event earned;
                earned.worker = WorkerOf(ad);
                earned.objectId = ad.Id();
                // Tagged like the timed close so that an early close cancels both, and the reward
                // is not paid.
                earned.tag = Tag::CloseTimer;
                earned.dispatch = [&st] { return !st.destroyed; };
                earned.deliver = [self, reward = net.settings_.reward] { self->OnEarnedReward.Invoke(*self, reward); };
                // Queued before the closed event because equal due times are ordered by sequence
                // number. With closeAfter 3 and a Show at virtual time 10, both fall due at 13 and
                // the reward comes first.
                net.Schedule(*after, std::move(earned));
            }
            ScheduleClosed(net, self, st, *after, Tag::CloseTimer);
        }
        // The slot keeps the ad alive while it is open, even when the app holds no pointer to it.
        net.fullScreen_.object = self;
        net.fullScreen_.closeNow = [&net, self, &st] { ScheduleClosed(net, self, st, 0, Tag::Plain); };
        hook = net.presentHook_;
    }
    // Called after unlocking, because the mutex is not recursive and the hook may call back into
    // the network.
    if (hook) hook();
}

// Destroy raises no closed event. What it takes out of the network is moved into locals declared
// outside the locked block, so their destructors, which may release captured app objects, run
// after unlocking.
template <class T>
void DestroyAd(T& ad, detail::ObjectState& st) {
    Network& net = Network::Get();
    std::vector<Event> dropped;
    OpenSlot closed;
    std::shared_ptr<BannerView> banner;
    {
        std::lock_guard lock(net.m_);
        if (st.destroyed) return;
        st.destroyed = true;
        // Passing false drops all of the object's queued events, including a closed event already
        // scheduled by an early close.
        dropped = net.Cancel(ad.Id(), false);
        if (openAd.load() == ad.Id()) {
            openAd.store(0, std::memory_order_release);
            closed = std::move(net.fullScreen_);
            // A moved-from std::function has an unspecified value, so the slot is emptied
            // explicitly.
            net.fullScreen_ = {};
        }
        if (net.bannerPage_ && net.bannerPage_.object->Id() == ad.Id()) {
            closed = std::move(net.bannerPage_);
            net.bannerPage_ = {};
        }
        if (net.visibleBanner_ && net.visibleBanner_->Id() == ad.Id()) banner = std::move(net.visibleBanner_);
    }
}

// Starts at 1 because openAd uses 0 for none. Reset does not restart it, so objects from before a
// Reset never share an id with newer ones.
std::atomic<std::uint64_t> objectIds{1};
}  // namespace

AdObject::AdObject(AdFormat format, std::string adUnitId)
    : state_(std::make_unique<detail::ObjectState>()), format_(format), adUnitId_(std::move(adUnitId)),
      id_(objectIds.fetch_add(1)) {}

// Defaulted here because the header only declares ObjectState, and the unique_ptr needs the full
// type to delete it.
AdObject::~AdObject() = default;

// Ads must be owned by a shared_ptr: Load and Show call shared_from_this, which throws
// std::bad_weak_ptr otherwise.
std::shared_ptr<Interstitial> Interstitial::Create(std::string adUnitId) {
    return std::make_shared<Interstitial>(std::move(adUnitId));
}
void Interstitial::Load(const AdRequest&) { LoadAd(*this, *state_); }
void Interstitial::Show() { ShowFullScreen(*this, *state_); }
void Interstitial::Destroy() { DestroyAd(*this, *state_); }

std::shared_ptr<Rewarded> Rewarded::Create(std::string adUnitId) { return std::make_shared<Rewarded>(std::move(adUnitId)); }
void Rewarded::Load(const AdRequest&) { LoadAd(*this, *state_); }
void Rewarded::Show() { ShowFullScreen(*this, *state_); }
void Rewarded::Destroy() { DestroyAd(*this, *state_); }

std::shared_ptr<BannerView> BannerView::Create(std::string adUnitId, AdSize size, AdPosition position) {
    return std::make_shared<BannerView>(std::move(adUnitId), size, position);
}
void BannerView::Load(const AdRequest&) { LoadAd(*this, *state_); }
void BannerView::Destroy() { DestroyAd(*this, *state_); }

void BannerView::Show() {
    Network& net = Network::Get();
    std::lock_guard lock(net.m_);
    if (state_->destroyed) return;
    state_->visible = true;
    // Before the load has finished only the wish is recorded, and the loaded event fills the slot.
    // There is a single slot, so the banner shown last replaces the previous one.
    if (state_->phase == Phase::Loaded) net.visibleBanner_ = shared_from_this();
}

void BannerView::Hide() {
    Network& net = Network::Get();
    // Declared before the lock guard and so destroyed after it, which lets go of the banner with
    // the mutex already free.
    std::shared_ptr<BannerView> released;
    std::lock_guard lock(net.m_);
    if (state_->destroyed) return;
    state_->visible = false;
    // Hiding a banner that is not in the slot leaves the one on screen in place.
    if (net.visibleBanner_.get() == this) released = std::move(net.visibleBanner_);
}

void BannerView::Click() {
    Network& net = Network::Get();
    std::lock_guard lock(net.m_);
    detail::ObjectState& st = *state_;
    // A tap that cannot count is ignored without an event. pageOpen holds off further taps until
    // the closed event is dispatched.
    if (st.destroyed || st.phase != Phase::Loaded || !st.visible || st.pageOpen) return;
    st.pageOpen = true;
    auto self = shared_from_this();
    Event e;
    e.worker = WorkerOf(*this);
    e.objectId = Id();
    e.dispatch = [&st] { return !st.destroyed; };
    e.deliver = [self] { self->OnOpening.Invoke(*self); };
    net.Schedule(0, std::move(e));
    if (const auto after = net.settings_.closeAfter) ScheduleClosed(net, self, st, *after, Tag::CloseTimer);
    net.bannerPage_.object = self;
    net.bannerPage_.closeNow = [&net, self, &st] { ScheduleClosed(net, self, st, 0, Tag::Plain); };
}

void AdNetwork::Reset(ClockMode mode, NetworkSettings settings) {
    Network& net = Network::Get();
    std::vector<Event> dropped;
    OpenSlot fullScreen, page;
    std::shared_ptr<BannerView> banner;
    std::function<void(const InitializationStatus&)> callback;
    {
        std::unique_lock lock(net.m_);
        // Comes before the state is replaced because it may have to wait for a handler that is
        // still running.
        dropped = net.ClearQueues(lock);
        net.mode_ = mode;
        net.settings_ = std::move(settings);
        net.requestConfiguration_ = {};
        // Initialize has to be called again after a Reset; until then Load answers with
        // kNotInitialised. The present hook, in contrast, is kept.
        net.initRequested_ = net.initScheduled_ = net.initialized_ = false;
        callback = std::move(net.initCallback_);
        net.initCallback_ = nullptr;
        net.virtualNow_ = 0;
        net.epoch_ = std::chrono::steady_clock::now();
        fullScreen = std::move(net.fullScreen_);
        page = std::move(net.bannerPage_);
        net.fullScreen_ = net.bannerPage_ = {};
        banner = std::move(net.visibleBanner_);
        openAd.store(0, std::memory_order_release);
        // Wakes the dispatcher so that it does not sleep on a deadline from the old queue or
        // clock.
        net.schedCv_.notify_all();
    }
    frameStamp.store(0, std::memory_order_relaxed);
}

ClockMode AdNetwork::Mode() {
    Network& net = Network::Get();
    std::lock_guard lock(net.m_);
    return net.mode_;
}

void AdNetwork::Configure(const NetworkSettings& settings) {
    Network& net = Network::Get();
    std::lock_guard lock(net.m_);
    // Events already queued keep their due time, error text and reward. The new values count from
    // the next Load, Show or Click.
    net.settings_ = settings;
    // A network told to initialise after all starts now.
    net.ScheduleInitLocked();
}

NetworkSettings AdNetwork::Settings() {
    Network& net = Network::Get();
    std::lock_guard lock(net.m_);
    return net.settings_;
}

std::string AdNetwork::ConfigureFromText(std::string_view jsonText) {
    NetworkSettings settings = Settings();
    std::string error = ParseNetworkSettings(jsonText, settings);
    // The text is parsed into a copy with the lock free, and the copy is applied whole or not at
    // all.
    if (error.empty()) Configure(settings);
    return error;
}

namespace {
// Settings are applied before the close. A close with nothing open is not an error, as the result
// of CloseOpenAd is ignored.
std::string Apply(const std::string& error, const NetworkStep& step) {
    if (!error.empty()) return error;
    if (step.next) AdNetwork::Configure(*step.next);
    if (step.close) AdNetwork::CloseOpenAd();
    return {};
}
}  // namespace

std::string AdNetwork::ApplyStep(const nlohmann::json& value) {
    NetworkStep step;
    const std::string error = ParseNetworkStep(value, Settings(), step);
    return Apply(error, step);
}

std::string AdNetwork::ApplyStepText(std::string_view jsonText) {
    NetworkStep step;
    const std::string error = ParseNetworkStep(jsonText, Settings(), step);
    return Apply(error, step);
}

void AdNetwork::SetRequestConfiguration(RequestConfiguration configuration) {
    Network& net = Network::Get();
    std::lock_guard lock(net.m_);
    // Only stored for the getter; loading an ad does not consult it.
    net.requestConfiguration_ = std::move(configuration);
}

RequestConfiguration AdNetwork::GetRequestConfiguration() {
    Network& net = Network::Get();
    std::lock_guard lock(net.m_);
    return net.requestConfiguration_;
}

void AdNetwork::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    Network& net = Network::Get();
    std::lock_guard lock(net.m_);
    // The callback of a repeated call is discarded without being run.
    if (net.initRequested_) return;
    net.initRequested_ = true;
    net.initCallback_ = std::move(onComplete);
    // Does nothing while initDelay is empty; the request stays noted until Configure supplies a
    // delay. With the default 0.5, a Load made 0.2 seconds after this call still fails.
    net.ScheduleInitLocked();
}

bool AdNetwork::IsInitialized() {
    Network& net = Network::Get();
    std::lock_guard lock(net.m_);
    return net.initialized_;
}

void AdNetwork::AdvanceVirtualTime(double now) {
    // Done before the mode check, so the frame is noted under the real clock too.
    NoteFrame(Time::FrameCount());
    Network& net = Network::Get();
    std::unique_lock lock(net.m_);
    if (net.mode_ != ClockMode::Virtual) return;
    // The virtual clock never runs backwards: at 2.0, a call with 1.5 leaves it at 2.0.
    net.virtualNow_ = std::max(net.virtualNow_, now);
    net.DeliverDue(lock);
}

double AdNetwork::Now() {
    Network& net = Network::Get();
    std::lock_guard lock(net.m_);
    return net.NowLocked();
}

void AdNetwork::WaitUntilIdle() {
    Network& net = Network::Get();
    std::unique_lock lock(net.m_);
    // Does not move the virtual clock: at 1.0, an event due at 3.0 stays queued and does not count
    // as work to wait for.
    net.WaitIdle(lock);
}

std::optional<OpenAdInfo> AdNetwork::OpenFullScreenAd() {
    Network& net = Network::Get();
    std::lock_guard lock(net.m_);
    if (!net.fullScreen_) return std::nullopt;
    return OpenAdInfo{net.fullScreen_.object->Format(), net.fullScreen_.object->AdUnitId()};
}

// Closes one thing per call, the full-screen ad before a banner page.
bool AdNetwork::CloseOpenAd() {
    Network& net = Network::Get();
    std::vector<Event> dropped;
    OpenSlot closing;
    {
        std::lock_guard lock(net.m_);
        if (net.fullScreen_) {
            closing = std::move(net.fullScreen_);
            net.fullScreen_ = {};
            // Cleared at once, so another ad can be shown before this one's closed event is
            // dispatched.
            openAd.store(0, std::memory_order_release);
        } else if (net.bannerPage_) {
            closing = std::move(net.bannerPage_);
            net.bannerPage_ = {};
        } else {
            return false;
        }
        // An early close: the ad was not watched to the end, so no reward and no timer close.
        dropped = net.Cancel(closing.object->Id(), true);
        // With the timed close cancelled, this schedules the single closed event. An opening event
        // still in the queue has an earlier sequence number and is delivered first.
        closing.closeNow();
    }
    return true;
}

std::optional<BannerInfo> AdNetwork::VisibleBanner() {
    Network& net = Network::Get();
    std::lock_guard lock(net.m_);
    if (!net.visibleBanner_) return std::nullopt;
    return BannerInfo{net.visibleBanner_->AdUnitId(), net.visibleBanner_->Size(), net.visibleBanner_->Position()};
}

void AdNetwork::SetPresentHook(std::function<void()> hook) {
    Network& net = Network::Get();
    std::lock_guard lock(net.m_);
    // Show copies the hook under the lock, so a Show that has already made its copy still calls
    // the old one.
    net.presentHook_ = std::move(hook);
}

// The acquire load pairs with the release stores made wherever an ad opens, closes, is destroyed
// or is reset.
bool AdNetwork::IsFullScreenAdOpen() { return openAd.load(std::memory_order_acquire) != 0; }
void AdNetwork::NoteFrame(long long frame) { frameStamp.store(frame, std::memory_order_relaxed); }
long long AdNetwork::FrameStamp() { return frameStamp.load(std::memory_order_relaxed); }

bool AdNetwork::OnWorkerThread() { return Network::Get().IsWorker(std::this_thread::get_id()); }

}  // namespace ruler::platform::adsdk
