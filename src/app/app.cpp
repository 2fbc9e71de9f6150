#include "app/app.h"

#include <exception>

#include "ads/ad_placements.h"
#include "ads/ads_log.h"
#include "ads/adsapi.h"
#include "app/services/services_api.h"
#include "platform/simulated/analytics.h"
#include "platform/world/density_reports.h"
#include "platform/runtime/log.h"
#include "platform/simulated/services_core.h"
#include "platform/simulated/services_task.h"
#include "platform/runtime/state_writer.h"
#include "platform/runtime/time.h"
#include "ruler/screen_density.h"
#include "ui/screen_log.h"
#include "platform/harness/script_surface.h"
#include "config/settings_table.h"

namespace ruler::app {

namespace services = platform::services;
using ads::ADSAPI;

// The defaults handed to remote configuration: every remote setting with its default.
const RemoteConfigModule::Defaults App::remoteConfigDefaults = [] {
    RemoteConfigModule::Defaults defaults;
    for (const config::remote::RemoteInt& setting : config::remote::all)
        defaults.emplace(std::string(setting.key), setting.fallback);
    return defaults;
}();

namespace {
// Identities of App's handlers in the callback lists it joins.
const char kAdsInitializedKey = 0;
const char kServicesInitializedKey = 0;

// A tuning value from remote configuration. A defaults-table entry of the wrong type is a
// build mistake; it must not cost the rest of the start-up, so the value stays as it was.
int Tuning(const config::remote::RemoteInt& setting, int current) {
    try {
        return App::remoteConfig ? App::remoteConfig->GetInt(std::string(setting.key), current) : current;
    } catch (const InvalidCastError& e) {
        platform::Log::Debug(e.what());
        return current;
    }
}
}  // namespace

void App::Awake() {
    isTestAds = IsTestAds;
    isLog = IsLog;
    splashInOnboard = SplashInOnboard;
    TryToInit();
    // The services core: nothing waits for it and nothing follows it, and a failure,
    // whether raised at once or carried by the completion, is dropped without a word.
    try {
        services::ServicesCore::Initialize(services::CoreOptions{environment})
            .ContinueWith([](const services::Task<services::Done>&) {});
    } catch (const std::exception&) {
    }
}

void App::Update() { ADSAPI::UpdateTick(platform::Time::UnscaledDeltaTime()); }

void App::TryToInit() {
    if (isInitializing) return;
    isInitializing = true;
    testDevicesList = config::shipped::testDevices.Get();
    repeatableAdUnit = config::shipped::adUnit.Get();

    ADSAPI::isTest = isTestAds;
    ADSAPI::isLog = isLog;
    if (isLog) {
        // The network logs from its own threads too; the on-screen log is written on the
        // main thread only.
        ADSAPI::onLogAction = ads::MainThreadLogSink([](const std::string& m) { ui::ScreenLog::Log(m); });
        ui::ScreenLog::Log(std::string("isTestAds: ") + (isTestAds ? "True" : "False"));
    }
    ADSAPI::isTestDevices = true;
    ADSAPI::testDevicesList = testDevicesList;
    ADSAPI::defaultInterstitialAdUnit = repeatableAdUnit;
    ADSAPI::SimpleRepeatableAd(repeatableAdUnit, repeatableAdInterval);
    ADSAPI::SimpleSplashAd(repeatableAdUnit, 6);

    remoteConfig = std::make_shared<RemoteConfigModule>(remoteConfigDefaults);
    ServicesAPI::SetModules({remoteConfig});

    // Subscribed before either start, so no completion is missed; never unsubscribed.
    ADSAPI::OnAdsInitialized.Subscribe(&isInitializing, &kAdsInitializedKey, &App::OnAdsInitialized);
    ServicesAPI::SubscribeOnInitialized(&isInitializing, &kServicesInitializedKey, &App::OnServicesInitialized);
    ADSAPI::TryToInit();
    ServicesAPI::Initialize();
}

void App::OnAdsInitialized() {
    if (isLog) ui::ScreenLog::Log("[App] ADSAPI OnInitialized");
    CheckOnAllInitialized();
}

void App::OnServicesInitialized(bool) {
    if (isLog) ui::ScreenLog::Log("[App] ServicesAPI OnInitialized");
    // Without remote values GetInt answers from the defaults table first, so a failed
    // remote configuration leaves the interval at 90, not at the static 60.
    repeatableAdInterval = Tuning(config::remote::repeatableAdInterval, repeatableAdInterval);
    rateTimeToFirstShow = Tuning(config::remote::rateTimeToFirstShow, rateTimeToFirstShow);
    rateTimeToShow = Tuning(config::remote::rateTimeToShow, rateTimeToShow);
    if (ADSAPI::simpleRepeatable) ADSAPI::simpleRepeatable->intervalSec = repeatableAdInterval;
    CheckOnAllInitialized();
}

void App::CheckOnAllInitialized() {
    if (ADSAPI::isInitialized) {
        if (isLog) ui::ScreenLog::Log("[App] ADSAPI.Allow()");
        ADSAPI::Allow();
    }
    if (isAllInitialized || !ADSAPI::isInitialized || !ServicesAPI::isInitialized) return;
    if (isLog) ui::ScreenLog::Log("[App] isAllInitialized");
    isAllInitialized = true;
    if (OnAllInitialized.Count() > 0) OnAllInitialized.Invoke();
}

void App::SubscribeOnAllInitialized(const void* owner, const void* key, std::function<void()> handler) {
    OnAllInitialized.Subscribe(owner, key, std::move(handler));
}

void App::UnsubscribeOnAllInitialized(const void* owner, const void* key) { OnAllInitialized.Unsubscribe(owner, key); }

void App::TryToShowRepeatable(bool ignoreTimer) {
    ++tryToShowRepeatableCalls;
    if (IsInFirstRunGrace()) return;
    if (const auto& repeatable = ADSAPI::simpleRepeatable) repeatable->TryToShow(ignoreTimer, nullptr);
}

bool App::IsInFirstRunGrace() {
    return !platform::PlatformReportsDensity() && !scale::ScreenDensity::Current();
}

void App::Event(const std::string& name) {
    platform::Log::Debug("event: " + name);
    services::Analytics::LogEvent(name);
}

void App::WriteStatics(platform::StateWriter& w) {
    w.Field("isTestAds", isTestAds);
    w.Field("isLog", isLog);
    w.Field("splashInOnboard", splashInOnboard);
    w.Field("isInitializing", isInitializing);
    w.Field("isAllInitialized", isAllInitialized);
    w.Field("repeatableAdInterval", repeatableAdInterval);
    w.Field("rateTimeToFirstShow", rateTimeToFirstShow);
    w.Field("rateTimeToShow", rateTimeToShow);
    w.Field("repeatableAdUnit", repeatableAdUnit);
}

void App::ResetState() {
    isTestAds = true;
    isLog = true;
    splashInOnboard = true;
    repeatableAdInterval = kIntervalBeforeServices;
    remoteConfig.reset();
    rateTimeToFirstShow = config::remote::rateTimeToFirstShow.fallback;
    rateTimeToShow = config::remote::rateTimeToShow.fallback;
    isAllInitialized = false;
    tryToShowRepeatableCalls = 0;
    testDevicesList.clear();
    repeatableAdUnit.clear();
    isInitializing = false;
    OnAllInitialized.Clear();
}

namespace {
// What scripts reach by name (see platform/harness/script_surface.h).
const platform::ScriptSurface kAppSurface = platform::ScriptSurface("App")
    .Op("TryToInit", &App::TryToInit)
    .Op("TryToShowRepeatable", &App::TryToShowRepeatable)
    .Op("Event", &App::Event)
    .Statics(&App::WriteStatics);
}  // namespace

}  // namespace ruler::app
