#pragma once
// The simulated ad network: our stand-in for a phone's ad SDK. It initialises, takes a
// request configuration, and makes banner, interstitial and rewarded ad objects that load,
// show, hide and are destroyed. Like a real SDK it answers later, on worker threads of its
// own. How it answers (latency, fill, failures, when the user closes an ad) comes from
// NetworkSettings, read from `--ads FILE` and changed by script steps.
//
// Two clocks: in a window events fall due in real time and a dispatcher thread hands them to
// the workers; headless they follow the virtual clock, and AdvanceVirtualTime delivers every
// due event one at a time and returns once all were delivered, so a script replays exactly.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/runtime/callback_list.h"

namespace ruler::platform::adsdk {

struct AdError {
    int code = 0;
    std::string message;
};

struct Reward {
    std::string type;
    double amount = 0;
    friend bool operator==(const Reward&, const Reward&) = default;
};

struct AdSize {
    int width = 320;
    int height = 50;
    static constexpr AdSize Banner() { return {320, 50}; }
};

enum class AdPosition { Top, Bottom };

// A default request: the network needs nothing more from the app.
struct AdRequest {};

struct RequestConfiguration {
    std::vector<std::string> testDeviceIds;
};

struct InitializationStatus {
    bool isReady = true;
};

// How the network behaves. Delays are seconds; an empty initDelay never initialises, an
// empty closeAfter leaves an opened ad open until CloseOpenAd.
struct NetworkSettings {
    std::optional<double> initDelay = 0.5;
    double loadDelay = 1.0;
    bool fill = true;
    bool failToShow = false;
    std::optional<double> closeAfter = 3.0;
    Reward reward{"coins", 1};
    std::string errorMessage = "No fill";
};

// Reading settings and steps. Pure functions of their input (no network state), so they can
// be fuzzed. Each returns an empty string on success, else one line saying what is wrong;
// on failure the output is left untouched.
//   settings text: a JSON object with any of the keys of NetworkSettings; absent keys keep
//                  the values already in `settings`.
//   step:          the value of a script's {"ads": ...} step: {"close": true} and/or
//                  {"set": {...settings keys...}}; `next` receives `current` with "set" applied.
std::string ParseNetworkSettings(std::string_view jsonText, NetworkSettings& settings);
struct NetworkStep {
    bool close = false;
    std::optional<NetworkSettings> next;
};
std::string ParseNetworkStep(std::string_view jsonText, const NetworkSettings& current, NetworkStep& step);
std::string ParseNetworkStep(const nlohmann::json& value, const NetworkSettings& current, NetworkStep& step);

enum class ClockMode { RealTime, Virtual };
enum class AdFormat { Banner, Interstitial, Rewarded };

namespace detail {
struct ObjectState;
}

// Common part of the ad objects: identity and the state the network keeps for it.
class AdObject {
public:
    AdObject(const AdObject&) = delete;
    AdObject& operator=(const AdObject&) = delete;
    virtual ~AdObject();

    const std::string& AdUnitId() const { return adUnitId_; }
    AdFormat Format() const { return format_; }
    std::uint64_t Id() const { return id_; }

protected:
    AdObject(AdFormat format, std::string adUnitId);

    std::unique_ptr<detail::ObjectState> state_;  // guarded by the network's lock

private:
    AdFormat format_;
    std::string adUnitId_;
    std::uint64_t id_;
};

// A full-screen interstitial. Each object loads once; show it once it has loaded.
class Interstitial : public AdObject, public std::enable_shared_from_this<Interstitial> {
public:
    static std::shared_ptr<Interstitial> Create(std::string adUnitId);

    void Load(const AdRequest& request);
    void Show();
    // Releases the ad: its pending events are dropped and an open ad disappears.
    void Destroy();

    // Events, each raised once per occurrence on a worker thread, with this object as sender.
    CallbackList<const Interstitial&> OnLoaded;
    CallbackList<const Interstitial&, const AdError&> OnFailedToLoad;
    CallbackList<const Interstitial&> OnOpening;
    CallbackList<const Interstitial&> OnClosed;
    CallbackList<const Interstitial&, const AdError&> OnFailedToShow;

    explicit Interstitial(std::string adUnitId) : AdObject(AdFormat::Interstitial, std::move(adUnitId)) {}
};

// A full-screen rewarded ad: an interstitial that also reports an earned reward when the
// user watched it to the end (the closeAfter timer ran out, not an early close).
class Rewarded : public AdObject, public std::enable_shared_from_this<Rewarded> {
public:
    static std::shared_ptr<Rewarded> Create(std::string adUnitId);

    void Load(const AdRequest& request);
    void Show();
    void Destroy();

    CallbackList<const Rewarded&> OnLoaded;
    CallbackList<const Rewarded&, const AdError&> OnFailedToLoad;
    CallbackList<const Rewarded&> OnOpening;
    CallbackList<const Rewarded&> OnClosed;
    CallbackList<const Rewarded&, const AdError&> OnFailedToShow;
    CallbackList<const Rewarded&, const Reward&> OnEarnedReward;

    explicit Rewarded(std::string adUnitId) : AdObject(AdFormat::Rewarded, std::move(adUnitId)) {}
};

// A banner view at the top or bottom of the screen. Shown only after Show; a tap on it
// (Click) opens the advertiser's page, which reports opening and, later, closed.
class BannerView : public AdObject, public std::enable_shared_from_this<BannerView> {
public:
    static std::shared_ptr<BannerView> Create(std::string adUnitId, AdSize size, AdPosition position);

    void Load(const AdRequest& request);
    void Show();
    void Hide();
    void Destroy();
    void Click();

    AdSize Size() const { return size_; }
    AdPosition Position() const { return position_; }

    CallbackList<const BannerView&> OnLoaded;
    CallbackList<const BannerView&, const AdError&> OnFailedToLoad;
    CallbackList<const BannerView&> OnOpening;
    CallbackList<const BannerView&> OnClosed;

    BannerView(std::string adUnitId, AdSize size, AdPosition position)
        : AdObject(AdFormat::Banner, std::move(adUnitId)), size_(size), position_(position) {}

private:
    AdSize size_;
    AdPosition position_;
};

// What the app may draw for the network.
struct OpenAdInfo {
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
};
struct BannerInfo {
    std::string adUnitId;
    AdSize size;
    AdPosition position = AdPosition::Bottom;
};

class AdNetwork {
public:
    // Forgets every pending event, the initialisation and the open ad, and starts over with
    // the given clock and behaviour. Waits for an event being delivered to finish.
    static void Reset(ClockMode mode, NetworkSettings settings = {});
    static ClockMode Mode();

    static void Configure(const NetworkSettings& settings);
    static NetworkSettings Settings();
    // `--ads FILE` contents on top of the current settings; an error line or "".
    static std::string ConfigureFromText(std::string_view jsonText);
    // A script's {"ads": value} step: closes the open ad and/or changes the settings.
    static std::string ApplyStep(const nlohmann::json& value);
    static std::string ApplyStepText(std::string_view jsonText);

    static void SetRequestConfiguration(RequestConfiguration configuration);
    static RequestConfiguration GetRequestConfiguration();
    // Starts initialising; the completion runs once on a worker thread. Later calls are ignored.
    static void Initialize(std::function<void(const InitializationStatus&)> onComplete);
    static bool IsInitialized();

    // Headless: moves the clock to `now` and delivers every event due by then, in due order,
    // returning when all were delivered. Main thread, at the start of each frame after the
    // frame time advanced (worker-thread log lines take that frame's number). With the real
    // clock it only notes the frame.
    static void AdvanceVirtualTime(double now);
    // Seconds on the network's clock (virtual, or real since the last Reset).
    static double Now();
    // Waits until every event due by now has been delivered (both clocks; for tests).
    static void WaitUntilIdle();

    // The full-screen ad being shown, from an accepted Show until it closes or is destroyed.
    static bool IsFullScreenAdOpen();
    static std::optional<OpenAdInfo> OpenFullScreenAd();
    // The user's close of the open full-screen ad (or of an opened banner page); false when
    // nothing is open.
    static bool CloseOpenAd();
    static std::optional<BannerInfo> VisibleBanner();

    // Main thread, inside an accepted Show: lets the app put the ad on screen.
    static void SetPresentHook(std::function<void()> hook);

    // The frame a worker thread's work belongs to (set by the main thread each frame).
    static void NoteFrame(long long frame);
    static long long FrameStamp();
    // Whether the calling thread is one of the network's workers.
    static bool OnWorkerThread();

    static constexpr int kWorkerCount = 2;
};

}  // namespace ruler::platform::adsdk
