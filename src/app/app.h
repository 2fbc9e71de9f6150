#pragma once
// App: the root of start-up and the holder of the app's global tuning values. At creation
// it copies its build flags into statics and starts the ad network and the services; once
// both have reported it raises OnAllInitialized, once. It is the only way the app sends
// analytics events and asks for the repeatable interstitial, and its per-frame update drives
// the ads tick.
//
// Everything but the two hooks and the four instance settings is static: other parts reach
// it through the class. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/services/remote_config_module.h"
#include "config/settings_table.h"
#include "platform/runtime/callback_list.h"
#include "platform/runtime/component.h"

namespace ruler::platform {
class StateWriter;
}

namespace ruler::app {

class App : public platform::Component {
public:
    const char* ClassName() const override { return "App"; }

    // Build flags and the services' environment, set by the scene.
    bool IsTestAds = true;
    bool IsLog = true;
    bool SplashInOnboard = true;
    std::string environment = "production";

    static inline bool isTestAds = true;
    static inline bool isLog = true;
    static inline bool splashInOnboard = true;
    // Until the services report: 60 s, then the remote value (or the defaults table's 90).
    static constexpr int kIntervalBeforeServices = 60;
    static inline int repeatableAdInterval = kIntervalBeforeServices;
    static inline std::shared_ptr<RemoteConfigModule> remoteConfig;
    static inline int rateTimeToFirstShow = config::remote::rateTimeToFirstShow.fallback;
    static inline int rateTimeToShow = config::remote::rateTimeToShow.fallback;
    static inline bool isAllInitialized = false;

    // Configures the ads controller and its two interstitials, registers the remote
    // configuration module and starts both the ad network and the services. Once only.
    static void TryToInit();
    // Offers the repeatable interstitial; its placement decides whether one shows. Nothing is
    // offered during the first-run grace (below).
    static void TryToShowRepeatable(bool ignoreTimer);
    // Where the platform never reports the screen's density (the browser), the ruler is of no
    // use until the user has calibrated it once, and a first run leads straight to that: until
    // a density is known, no interstitial is shown, neither the introduction's nor a later
    // start's splash ad. A platform that reports a density never has this grace.
    static bool IsInFirstRunGrace();
    // Reports a named event to the analytics service (and a line to the debug log).
    static void Event(const std::string& name);

    // OnAllInitialized is raised once; a late subscriber checks isAllInitialized first.
    static void SubscribeOnAllInitialized(const void* owner, const void* key, std::function<void()> handler);
    static void UnsubscribeOnAllInitialized(const void* owner, const void* key);

    // Calls made so far, for tests of the pages that ask for the interstitial.
    static inline int tryToShowRepeatableCalls = 0;

    // The defaults handed to remote configuration, and the settings read at start-up.
    static const RemoteConfigModule::Defaults& RemoteConfigDefaults() { return remoteConfigDefaults; }
    static const std::vector<std::string>& TestDevicesList() { return testDevicesList; }
    static const std::string& RepeatableAdUnit() { return repeatableAdUnit; }

    static void WriteStatics(platform::StateWriter& w);
    // Back to the static defaults (tests).
    static void ResetState();

protected:
    void Awake() override;
    void Update() override;

private:
    static void CheckOnAllInitialized();
    static void OnAdsInitialized();
    static void OnServicesInitialized(bool isSuccess);

    // Settings of the build (settings.json): the test devices and the interstitial ad unit.
    static inline std::vector<std::string> testDevicesList;
    static inline std::string repeatableAdUnit;
    static const RemoteConfigModule::Defaults remoteConfigDefaults;
    static inline bool isInitializing = false;
    static inline platform::CallbackList<> OnAllInitialized;
};

}  // namespace ruler::app
