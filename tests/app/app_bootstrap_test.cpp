// Start-up: the ad network and the services report in any order, each exactly once; ads are
// allowed as soon as the network is ready; readiness is announced once both are; the tuning
// values switch from their static start values to remote configuration's when the services
// report, whatever remote configuration did.
#include "app/app_fixture.h"

#include "ads/ad_placements.h"
#include "platform/simulated/analytics.h"
#include "platform/simulated/services_core.h"

namespace app_test {
namespace {

using ruler::ads::ADSAPI;
using ruler::app::App;
using ruler::app::ServicesAPI;

class Bootstrap : public ShellTest {};

TEST_F(Bootstrap, ReportsArriveInEitherOrder) {
    struct Case {
        const char* what;
        double adsInit;
        double fetchDelay;
        std::vector<std::string> lines;
    } cases[] = {
        {"services first", 5.0, 0.5,
         {"[App] ServicesAPI OnInitialized", "[App] ADSAPI OnInitialized", "[App] ADSAPI.Allow()",
          "[App] isAllInitialized"}},
        {"ads first", 0.0, 3.0,
         {"[App] ADSAPI OnInitialized", "[App] ADSAPI.Allow()", "[App] ServicesAPI OnInitialized",
          "[App] ADSAPI.Allow()", "[App] isAllInitialized"}},
        // The network is ready inside the tick's 30-frame warm-up and the services report
        // before it ends: the services' handler finds the network ready and finishes first.
        {"ads inside the warm-up", 0.1, 0.2,
         {"[App] ServicesAPI OnInitialized", "[App] ADSAPI.Allow()", "[App] isAllInitialized",
          "[App] ADSAPI OnInitialized", "[App] ADSAPI.Allow()"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartApp(Ads(c.adsInit), Remote(c.fetchDelay));
        int raised = 0;
        App::SubscribeOnAllInitialized(this, nullptr, [&] { ++raised; });
        EXPECT_EQ(ScreenLines().front(), "isTestAds: True");
        RunUntil(2.0);
        // Ads are allowed exactly when the network is ready, whoever reported.
        EXPECT_EQ(ADSAPI::isAllowed.load(), ADSAPI::isInitialized.load());
        EXPECT_EQ(App::isAllInitialized, ADSAPI::isInitialized && ServicesAPI::isInitialized);
        RunUntil(8.0);
        EXPECT_EQ(AppLines(), c.lines);
        EXPECT_TRUE(App::isAllInitialized);
        EXPECT_EQ(raised, 1);
    }
}

// What the tuning values are once the services have reported, for each way remote
// configuration can end. Before the report they hold their static start values.
TEST_F(Bootstrap, TuningValuesComeFromRemoteConfiguration) {
    auto with = [](auto edit) {
        services::RemoteBehaviour b = Remote();
        edit(b);
        return b;
    };
    struct Case {
        const char* what;
        services::RemoteBehaviour remote;
        bool success;
        int interval, firstShow, show;
        const char* debugLine;
    } cases[] = {
        {"no server values", Remote(), true, 90, 90, 60, "RemoteConfigModule Config params updated: False"},
        {"server values", with([](auto& b) { b.values = {{"repeatableAdInterval", 45LL}, {"rate_timeToShow", 30LL}}; }),
         true, 45, 90, 30, "RemoteConfigModule Config params updated: True"},
        {"a string \"45\"", with([](auto& b) { b.values = {{"repeatableAdInterval", std::string("45")}}; }), true, 45,
         90, 60, nullptr},
        {"platform unusable", with([](auto& b) { b.dependencyUnavailable = true; }), false, 90, 90, 60, nullptr},
        {"activation fault", with([](auto& b) { b.activateFault = true; }), false, 90, 90, 60,
         "RemoteConfigModule Fetch failed"},
        {"fetch fault alone", with([](auto& b) { b.fetchFault = true; }), true, 90, 90, 60,
         "RemoteConfigModule Config params updated: False"},
        {"never answers", with([](auto& b) { b.neverCompletes = true; }), false, 90, 90, 60, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartApp(Ads(0.0), c.remote);
        EXPECT_EQ(App::repeatableAdInterval, 60);
        EXPECT_EQ(ADSAPI::simpleRepeatable->intervalSec, 60);
        RunUntil(11.0);
        ASSERT_TRUE(ServicesAPI::isInitialized);
        EXPECT_EQ(ServicesAPI::isInitializeSuccess, c.success);
        EXPECT_EQ(App::repeatableAdInterval, c.interval);
        EXPECT_EQ(ADSAPI::simpleRepeatable->intervalSec, c.interval);
        EXPECT_EQ(App::rateTimeToFirstShow, c.firstShow);
        EXPECT_EQ(App::rateTimeToShow, c.show);
        EXPECT_TRUE(App::isAllInitialized);
        if (c.debugLine) {
            EXPECT_TRUE(DebugLogHas(c.debugLine));
        }
    }
}

TEST_F(Bootstrap, ServicesTimeOutTenSecondsAfterTheModulesStarted) {
    services::RemoteBehaviour late = Remote(12.0);
    late.values = {{"repeatableAdInterval", 45LL}};
    StartApp(Ads(0.0), late);
    RunUntil(10.0);
    EXPECT_FALSE(ServicesAPI::isInitialized);
    EXPECT_EQ(App::repeatableAdInterval, 60);
    RunUntil(10.1);
    ASSERT_TRUE(ServicesAPI::isInitialized);
    EXPECT_FALSE(ServicesAPI::isInitializeSuccess);
    EXPECT_EQ(App::repeatableAdInterval, 90);  // read from the defaults then, and only then
    RunUntil(12.5);
    EXPECT_TRUE(App::remoteConfig->isInitializeSuccess);
    EXPECT_EQ(App::remoteConfig->GetInt("repeatableAdInterval", 60), 45);
    EXPECT_EQ(App::repeatableAdInterval, 90);
    EXPECT_FALSE(ServicesAPI::isInitializeSuccess);
}

TEST_F(Bootstrap, WithoutTheNetworkNothingIsAllowed) {
    StartApp(Ads(std::nullopt), Remote());
    RunUntil(20.0);
    EXPECT_TRUE(ServicesAPI::isInitialized);
    EXPECT_FALSE(ADSAPI::isAllowed);
    EXPECT_FALSE(App::isAllInitialized);
    EXPECT_EQ(AppLines(), std::vector<std::string>{"[App] ServicesAPI OnInitialized"});
}

TEST_F(Bootstrap, LogFlagOffSilencesTheScreenLogButNotEvents) {
    StartApp(Ads(0.0), Remote(), /*isLog=*/false);
    RunUntil(2.0);
    App::Event("onboard_shown");
    EXPECT_TRUE(App::isAllInitialized);
    EXPECT_TRUE(ScreenLines().empty());
    EXPECT_FALSE(ADSAPI::isLog);
    EXPECT_TRUE(DebugLogHas("event: onboard_shown"));
    ASSERT_EQ(services::Analytics::Events().size(), 1u);
    EXPECT_EQ(services::Analytics::Events()[0].name, "onboard_shown");
}

TEST_F(Bootstrap, ASecondAppCopiesItsFlagsButStartsNothingTwice) {
    StartApp(Ads(0.0), Remote());
    const auto repeatable = ADSAPI::simpleRepeatable;
    const auto splash = ADSAPI::simpleSplash;
    const auto module = App::remoteConfig;
    {
        platform::Scene::BuildScope build(*scene);
        auto* second = scene->Root()->CreateChild("App2")->AddComponent<app::App>();
        second->IsTestAds = false;
        second->SplashInOnboard = false;
    }
    EXPECT_FALSE(App::isTestAds);
    EXPECT_FALSE(App::splashInOnboard);
    EXPECT_EQ(ADSAPI::simpleRepeatable, repeatable);
    EXPECT_EQ(ADSAPI::simpleSplash, splash);
    EXPECT_EQ(App::remoteConfig, module);
    EXPECT_EQ(ServicesAPI::Modules().size(), 1u);
    // Both updates tick the ads controller; readiness still comes once.
    int raised = 0;
    App::SubscribeOnAllInitialized(this, nullptr, [&] { ++raised; });
    RunUntil(2.0);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(services::ServicesCore::GetState(), services::ServicesCore::State::Initialized);
    EXPECT_EQ(services::ServicesCore::Environment(), "production");
}

}  // namespace
}  // namespace app_test
