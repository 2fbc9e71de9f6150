// The services report: exactly once, after the dependency check, by the last module to
// finish or by the time-out ten seconds after the modules started, whichever comes first;
// success only when every module succeeded.
#include "app/app_fixture.h"

namespace app_test {
namespace {

using ruler::app::ServicesAPI;
using ruler::app::ServicesApiModule;

// A module that finishes when the test says so.
class ManualModule : public ServicesApiModule {
public:
    void initialize(std::function<void()> onCompleteAction) override {
        ++starts;
        done = std::move(onCompleteAction);
    }
    void Finish(bool success) {
        isInitializeSuccess = success;
        isInitialized = true;
        if (done) done();
    }
    int starts = 0;
    std::function<void()> done;
};

class ServicesReport : public ShellTest {
protected:
    // Starts the services with these modules and records every report.
    void Begin(ServicesAPI::ModuleList modules, services::RemoteBehaviour remote = Remote()) {
        ResetAll(Ads(std::nullopt), std::move(remote));
        reports.clear();
        ServicesAPI::SetModules(std::move(modules));
        ServicesAPI::SubscribeOnInitialized(this, nullptr, [this](bool success) { reports.push_back(success); });
        ServicesAPI::Initialize();
    }
    void PumpUntil(double seconds) {
        while (platform::Time::RealtimeSinceStartup() + 1e-9 < seconds) {
            platform::Time::BeginFrame(1.0f / 60);
            services::ServicesPlatform::Pump();
        }
    }
    std::vector<bool> reports;
};

TEST_F(ServicesReport, AnEmptyModuleListReportsFailureAtTheTimeOut) {
    Begin({});
    PumpUntil(10.0);
    EXPECT_TRUE(reports.empty());
    PumpUntil(10.05);
    EXPECT_EQ(reports, std::vector<bool>{false});
    EXPECT_TRUE(ServicesAPI::isInitialized);
    EXPECT_FALSE(ServicesAPI::isInitializeSuccess);
}

TEST_F(ServicesReport, WaitsForEveryModuleAndSucceedsOnlyIfAllDid) {
    struct Case {
        bool first, second;
        bool success;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    for (const Case& c : cases) {
        auto a = std::make_shared<ManualModule>();
        auto b = std::make_shared<ManualModule>();
        Begin({a, b});
        PumpUntil(0.05);
        EXPECT_EQ(a->starts, 1);
        EXPECT_EQ(b->starts, 1);
        a->Finish(c.first);
        EXPECT_TRUE(reports.empty());
        b->Finish(c.second);
        EXPECT_EQ(reports, std::vector<bool>{c.success});
        PumpUntil(11.0);  // the time-out still runs and changes nothing
        EXPECT_EQ(reports, std::vector<bool>{c.success});
        EXPECT_EQ(ServicesAPI::isInitializeSuccess, c.success);
    }
}

TEST_F(ServicesReport, ACompletionAfterTheTimeOutChangesNothing) {
    auto late = std::make_shared<ManualModule>();
    Begin({late});
    PumpUntil(10.05);
    late->Finish(true);
    EXPECT_EQ(reports, std::vector<bool>{false});
    EXPECT_FALSE(ServicesAPI::isInitializeSuccess);
    EXPECT_TRUE(late->isInitializeSuccess);  // the module keeps its own flags
    ServicesAPI::initialized(true);
    EXPECT_EQ(reports, std::vector<bool>{false});
}

TEST_F(ServicesReport, AnUnusablePlatformReportsAtOnceAndStartsNoModule) {
    auto module = std::make_shared<ManualModule>();
    services::RemoteBehaviour unusable = Remote();
    unusable.dependencyUnavailable = true;
    Begin({module}, unusable);
    PumpUntil(0.02);
    EXPECT_EQ(reports, std::vector<bool>{false});
    EXPECT_EQ(module->starts, 0);
    EXPECT_EQ(services::ServicesPlatform::PendingCount(), 0u);  // no time-out either
}

TEST_F(ServicesReport, TheBaseModuleNeverAnswers) {
    Begin({std::make_shared<ServicesApiModule>()});
    PumpUntil(9.9);
    EXPECT_TRUE(reports.empty());
    PumpUntil(10.05);
    EXPECT_EQ(reports, std::vector<bool>{false});
}

}  // namespace
}  // namespace app_test
