// The services platform: its behaviour file, the value forms of remote configuration, tasks
// that complete only when the frame loop pumps, on the platform's clock, and analytics lines.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/simulated/analytics.h"
#include "platform/simulated/config_value.h"
#include "platform/runtime/log.h"
#include "platform/world/prefs.h"
#include "platform/simulated/remote_behaviour.h"
#include "platform/simulated/remote_config_service.h"
#include "platform/simulated/services_core.h"
#include "platform/simulated/services_platform.h"
#include "platform/simulated/services_task.h"
#include "platform/runtime/time.h"

namespace {

using namespace ruler::platform;
using namespace ruler::platform::services;

// Runs the simulated services on a hand-stepped clock: a request hands back a task, and the test
// advances frames and pumps until the answer lands. Parsing and value conversion are plain tests,
// since they need neither clock nor platform. The clock, the log and the platform are process-wide
// state behind static calls, so the fixture resets them before each of its tests, and the platform
// again afterwards. A test that wants a particular remote behaviour passes it to a further reset
// before it takes the remote config instance and issues requests.
class Services : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Log::Clear();
        ServicesPlatform::Reset();
    }
    void TearDown() override { ServicesPlatform::Reset(); }

    // Takes a point on the clock, not a duration, and does nothing if the clock is already there.
    // Whole frames can overshoot: 0.48 ends after 29 frames, near 0.483. The 1e-9 keeps a clock
    // that lands a hair under the target from costing one more frame.
    void PumpUntil(double seconds) {
        while (Time::RealtimeSinceStartup() + 1e-9 < seconds) {
            Time::BeginFrame(1.0f / 60);
            ServicesPlatform::Pump();
        }
    }
};

TEST(RemoteBehaviourFile, ReadsEveryKey) {
    RemoteBehaviour b;
    // Success is an empty string. The assertion stops the test on failure, before `at` could throw
    // on a missing key.
    ASSERT_EQ(ParseRemoteBehaviour(R"({"values": {"a": 45, "b": "45", "c": 1.5, "d": true, "e": 18446744073709551615},
        "fetchDelay": 12, "fetchFault": true, "activateFault": true, "neverCompletes": true,
        "dependencyUnavailable": true})",
                                   b),
              "");
    // The comparison covers the stored type as well as the value, so the number 45 and the text
    // "45" must stay distinct.
    EXPECT_EQ(b.values.at("a"), ConfigValue::Stored(45LL));
    EXPECT_EQ(b.values.at("b"), ConfigValue::Stored(std::string("45")));
    EXPECT_EQ(b.values.at("c"), ConfigValue::Stored(1.5));
    EXPECT_EQ(b.values.at("d"), ConfigValue::Stored(true));
    EXPECT_EQ(b.values.at("e"), ConfigValue::Stored(18446744073709551615.0));  // beyond 64 bits: a double
    EXPECT_EQ(b.fetchDelay, 12);
    EXPECT_TRUE(b.fetchFault && b.activateFault && b.neverCompletes && b.dependencyUnavailable);
}

TEST(RemoteBehaviourFile, RejectsMalformedInputAndKeepsWhatItHad) {
    struct Case {
        const char* text;
        // Only a fragment of the message, enough to show that the error names the offending key or
        // the broken rule.
        const char* mentions;
    } cases[] = {
        {"", "not valid JSON"},
        {"{\"values\": {", "not valid JSON"},
        {"[1, 2]", "must be a JSON object"},
        {"{\"values\": [45]}", "\"values\" must be an object"},
        {"{\"values\": {\"a\": null}}", "\"values.a\" must be a number, a boolean or a string"},
        {"{\"values\": {\"a\": {\"b\": 1}}}", "\"values.a\""},
        {"{\"fetchDelay\": -1}", "\"fetchDelay\""},
        {"{\"fetchDelay\": \"soon\"}", "\"fetchDelay\""},
        {"{\"fetchFault\": 1}", "\"fetchFault\" must be true or false"},
        {"{\"fetchdelay\": 1}", "unknown key \"fetchdelay\""},
        {"\xff\xfe{}", "not valid JSON"},
    };
    for (const Case& c : cases) {
        RemoteBehaviour b;
        // Set beforehand so that a partial write shows: after the -1 case the field must still be
        // 3.
        b.fetchDelay = 3;
        const std::string error = ParseRemoteBehaviour(c.text, b);
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.text << " -> " << error;
        EXPECT_EQ(b.fetchDelay, 3) << c.text;
    }
}

// Numbers are true when nonzero, but strings are matched as words, so "1e3" reads as 1000 and
// still as false, while "Yes" is true without being a number. Spaces around a number are accepted,
// trailing letters are not. An absent value reads as 0, an empty string as NaN.
TEST(RemoteValues, EveryValueReadsAsStringDoubleAndBool) {
    struct Case {
        ConfigValue::Stored value;
        const char* string;
        double number;  // NaN: not a number
        bool flag;
    } cases[] = {
        {std::monostate{}, "", 0, false},
        {45LL, "45", 45, true},
        {0LL, "0", 0, false},
        {2.5, "2.5", 2.5, true},
        {true, "true", 1, true},
        {std::string(" 45 "), " 45 ", 45, false},
        {std::string("1e3"), "1e3", 1000, false},
        {std::string("abc"), "abc", NAN, false},
        {std::string("45abc"), "45abc", NAN, false},
        {std::string(""), "", NAN, false},
        {std::string("Yes"), "Yes", NAN, true},
        {std::string("1"), "1", 1, true},
    };
    for (const Case& c : cases) {
        const ConfigValue v(c.value, ConfigValue::Source::Remote);
        EXPECT_EQ(v.StringValue(), c.string);
        // NaN never equals itself, so EXPECT_EQ would fail even on the right answer.
        if (std::isnan(c.number)) {
            EXPECT_TRUE(std::isnan(v.DoubleValue())) << c.string;
        } else {
            EXPECT_EQ(v.DoubleValue(), c.number) << c.string;
        }
        EXPECT_EQ(v.BooleanValue(), c.flag) << c.string;
    }
}

TEST_F(Services, TasksCompleteOnlyWhenThePlatformPumps) {
    std::vector<std::string> order;
    // The delay is in milliseconds, while PumpUntil counts seconds: 500 is due at 0.5.
    Task<Done> delay = ServicesPlatform::Delay(500);
    delay.ContinueWithOnMainThread([&](const Task<Done>&) { order.push_back("delay"); });
    PumpUntil(0.48);
    EXPECT_FALSE(delay.IsCompleted());
    PumpUntil(0.5);
    EXPECT_TRUE(delay.IsCompleted());
    EXPECT_EQ(order, std::vector<std::string>{"delay"});
    // A continuation added to a finished task waits for the next pump.
    delay.ContinueWith([&](const Task<Done>&) { order.push_back("late"); });
    // Still one entry, so ContinueWith did not run the handler inline even though the task was
    // finished.
    EXPECT_EQ(order.size(), 1u);
    ServicesPlatform::Pump();
    EXPECT_EQ(order.back(), "late");
}

TEST_F(Services, AFailingContinuationIsLoggedAndTheRestRun) {
    Task<DependencyStatus> check = ServicesPlatform::CheckDependencies();
    bool after = false;
    // Thrown from inside Pump, which has to catch it there; otherwise it would leave this test and
    // the other continuation could be lost.
    check.ContinueWith([](const Task<DependencyStatus>&) { throw std::runtime_error("bad handler"); });
    ServicesPlatform::Delay(0).ContinueWith([&](const Task<Done>&) { after = true; });
    ServicesPlatform::Pump();
    EXPECT_TRUE(after);
    EXPECT_EQ(check.Result(), DependencyStatus::Available);
    EXPECT_NE(ServicesPlatform::DefaultApp(), nullptr);
    const auto lines = Log::Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "services: a continuation failed: bad handler");
}

TEST_F(Services, FetchAndActivate) {
    RemoteBehaviour b;
    b.values = {{"k", 45LL}};
    b.fetchDelay = 2;
    ServicesPlatform::Reset(b);
    auto rc = RemoteConfigService::Instance();
    ASSERT_NE(rc, nullptr);
    // The keys cover the three sources: "k" is in both sets and the remote one wins, "d" is only a
    // default, and "x" is in neither.
    rc->SetDefaults({{"k", 1LL}, {"d", 9LL}});
    Task<Done> fetch = rc->Fetch(0);
    PumpUntil(1.9);
    EXPECT_FALSE(fetch.IsCompleted());
    EXPECT_EQ(rc->Value("k").StringValue(), "1");  // the defaults, until activation
    PumpUntil(2.0);
    ASSERT_TRUE(fetch.IsCompleted());
    Task<bool> first = rc->Activate();
    ServicesPlatform::Pump();
    EXPECT_TRUE(first.Result());
    EXPECT_EQ(rc->Value("k").StringValue(), "45");
    EXPECT_EQ(rc->Value("k").GetSource(), ConfigValue::Source::Remote);
    EXPECT_EQ(rc->Value("d").GetSource(), ConfigValue::Source::Default);
    EXPECT_EQ(rc->Value("x").GetSource(), ConfigValue::Source::Static);
    // Activating without a newer fetch is no fault: the task completes with false.
    Task<bool> again = rc->Activate();
    ServicesPlatform::Pump();
    EXPECT_FALSE(again.Result());  // nothing new
    // With an expiration the fetch answers from the last one at once; with zero it asks again.
    Task<Done> cached = rc->Fetch(60);
    ServicesPlatform::Pump();
    EXPECT_TRUE(cached.IsCompleted());
    // The clock has not moved since the last fetch, so the two-second delay applies afresh and one
    // pump cannot finish it.
    Task<Done> fresh = rc->Fetch(0);
    ServicesPlatform::Pump();
    EXPECT_FALSE(fresh.IsCompleted());
}

TEST_F(Services, FaultsAndSilence) {
    struct Case {
        const char* what;
        bool fetchFault, activateFault, neverCompletes;
        bool fetchDone, fetchFaulted, activateFaulted;
    } cases[] = {
        {"fetch fault", true, false, false, true, true, false},
        {"activation fault", false, true, false, true, false, true},
        {"never answers", false, false, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RemoteBehaviour b;
        b.fetchFault = c.fetchFault;
        b.activateFault = c.activateFault;
        b.neverCompletes = c.neverCompletes;
        // Needed in each round, because PumpUntil(30) would return without pumping if the clock
        // still stood at 30 from the previous case.
        Time::Reset();
        ServicesPlatform::Reset(b);
        auto rc = RemoteConfigService::Instance();
        Task<Done> fetch = rc->Fetch(0);
        PumpUntil(30);
        EXPECT_EQ(fetch.IsCompleted(), c.fetchDone);
        EXPECT_EQ(fetch.IsFaulted(), c.fetchFaulted);
        Task<bool> activate = rc->Activate();
        ServicesPlatform::Pump();
        EXPECT_EQ(activate.IsFaulted(), c.activateFaulted);
        // Reading the result of a faulted or unfinished task gives false instead of throwing, and
        // so does an activation with nothing fetched.
        EXPECT_FALSE(activate.Result());
    }
}

TEST_F(Services, CoreNeedsAnEnvironmentName) {
    Task<Done> none = ServicesCore::Initialize({""});
    ServicesPlatform::Pump();
    EXPECT_TRUE(none.IsFaulted());
    EXPECT_EQ(ServicesCore::GetState(), ServicesCore::State::Failed);
    // A failed start is not final: a second call with a name succeeds without a platform reset.
    Task<Done> named = ServicesCore::Initialize({"production"});
    EXPECT_FALSE(named.IsCompleted());
    ServicesPlatform::Pump();
    EXPECT_TRUE(named.IsCompleted() && !named.IsFaulted());
    EXPECT_EQ(ServicesCore::Environment(), "production");
}

TEST_F(Services, AnalyticsAppendsOneLinePerEvent) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(::testing::TempDir()) / ("services_analytics_" + std::to_string(::getpid()));
    // Events are appended, so a leftover file from a run with the same process id would add lines
    // to the expected text.
    fs::remove_all(dir);
    ASSERT_TRUE(Prefs::Open(dir));
    PumpUntil(1.5);
    Analytics::LogEvent("onboard_shown");
    Analytics::LogEvent("a \"quoted\" name");
    // Closes the directory's store before the file is read and removed, then switches to memory so
    // later tests do not write there.
    Prefs::Close();
    Prefs::OpenInMemory();
    std::ifstream in(dir / "analytics.jsonl");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "{\"name\":\"onboard_shown\",\"time\":1.5}\n{\"name\":\"a \\\"quoted\\\" name\",\"time\":1.5}\n");
    ASSERT_EQ(Analytics::Events().size(), 2u);
    EXPECT_EQ(Analytics::Events()[0].time, 1.5);
    fs::remove_all(dir);
}

TEST_F(Services, StartNamesABadFile) {
    namespace fs = std::filesystem;
    const fs::path file = fs::path(::testing::TempDir()) / ("bad_remote_" + std::to_string(::getpid()) + ".json");
    // The temporary stream closes at the end of the statement, so the text is on disk before Start
    // reads it.
    std::ofstream(file) << "{\"fetchDelay\": true}";
    EXPECT_EQ(ServicesPlatform::Start(file.string()),
              "--remote-config " + file.string() + ": \"fetchDelay\" must be a finite number of seconds >= 0");
    EXPECT_NE(ServicesPlatform::Start((file.string() + ".missing")).find("cannot read --remote-config file"),
              std::string::npos);
    fs::remove(file);
}

}  // namespace
