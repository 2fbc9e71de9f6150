// Typed lookups of the remote-configuration module: before it has succeeded they answer
// from the defaults table (which must hold exactly the getter's type) and then from the
// caller's default; after success they answer the service's value converted, with the
// defaults loaded under the server's values.
#include <limits>

#include "app/app_fixture.h"

namespace app_test {
namespace {

using ruler::app::InvalidCastError;
using ruler::app::RemoteConfigModule;

class RemoteLookup : public ShellTest {
protected:
    // Starts the module against a server holding `values`; true once it finished.
    bool Initialize(services::RemoteBehaviour remote) {
        ResetAll(Ads(std::nullopt), std::move(remote));
        module = std::make_shared<RemoteConfigModule>(defaults);
        bool completed = false;
        module->initialize([&] { completed = true; });
        for (int i = 0; i < 120 && !completed; ++i) {
            platform::Time::BeginFrame(1.0f / 60);
            services::ServicesPlatform::Pump();
        }
        return completed;
    }

    const RemoteConfigModule::Defaults defaults{
        {"interval", 90},  {"long", 7LL},   {"flag", true},      {"float", 1.5f},  {"double", 2.5},
        {"name", "ruler"}, {"nothing", {}}, {"shadowed", 10},
    };
    std::shared_ptr<RemoteConfigModule> module;
};

TEST_F(RemoteLookup, BeforeSuccessTheDefaultsTableAnswersFirst) {
    RemoteConfigModule m(defaults);  // never started
    EXPECT_EQ(m.GetInt("interval", 60), 90);
    EXPECT_EQ(m.GetInt("missing", 60), 60);
    EXPECT_EQ(m.GetInt("nothing", 60), 60);  // a null entry is as good as none
    EXPECT_EQ(m.GetLong("long", 0), 7);
    EXPECT_EQ(m.GetBoolean("flag", false), true);
    EXPECT_EQ(m.GetFloat("float", 0), 1.5f);
    EXPECT_EQ(m.GetDouble("double", 0), 2.5);
    EXPECT_EQ(m.GetString("name", ""), "ruler");
}

TEST_F(RemoteLookup, ADefaultOfAnotherTypeIsAnInvalidCast) {
    RemoteConfigModule m(defaults);
    EXPECT_THROW(m.GetString("interval", ""), InvalidCastError);
    EXPECT_THROW(m.GetLong("interval", 0), InvalidCastError);  // an int is not a 64-bit integer
    EXPECT_THROW(m.GetInt("long", 0), InvalidCastError);
    EXPECT_THROW(m.GetDouble("float", 0), InvalidCastError);
    EXPECT_THROW(m.GetFloat("double", 0), InvalidCastError);
    EXPECT_THROW(m.GetBoolean("name", false), InvalidCastError);
    try {
        m.GetString("interval", "");
    } catch (const InvalidCastError& e) {
        EXPECT_STREQ(e.what(), "RemoteConfigModule: the default of \"interval\" is a int, not a string");
    }
}

TEST_F(RemoteLookup, AfterSuccessTheServiceAnswers) {
    services::RemoteBehaviour remote = Remote(0.5);
    remote.values = {{"n", 45LL},          {"text45", std::string("45")}, {"negative", -2.7},
                     {"big", 1e12},        {"small", -1e12},              {"huge", 1e300},
                     {"word", std::string("abc")}, {"yes", std::string("YES")}, {"pi", 3.25},
                     {"shadowed", 20LL},   {"off", false},                {"long", std::string("abc")}};
    ASSERT_TRUE(Initialize(remote));
    ASSERT_TRUE(module->isInitializeSuccess);
    struct IntCase {
        const char* key;
        int want;
    } ints[] = {
        {"n", 45},
        {"text45", 45},
        {"negative", -2},  // toward zero
        {"big", std::numeric_limits<int>::max()},
        {"small", std::numeric_limits<int>::min()},
        {"shadowed", 20},  // the server's value over the default
        {"interval", 90},  // only a default: loaded into the service first
        {"nowhere", 0},    // defined by nobody: the service's empty value, not the caller's
        {"word", 7},       // not a number: as if absent, the caller's default here
        {"off", 0},
    };
    for (const IntCase& c : ints) EXPECT_EQ(module->GetInt(c.key, 7), c.want) << c.key;
    EXPECT_EQ(module->GetLong("big", 0), 1000000000000LL);
    EXPECT_EQ(module->GetLong("huge", 0), std::numeric_limits<long long>::max());
    EXPECT_EQ(module->GetFloat("huge", 0), std::numeric_limits<float>::max());
    EXPECT_EQ(module->GetFloat("pi", 0), 3.25f);
    EXPECT_EQ(module->GetDouble("word", 1.5), 1.5);
    EXPECT_EQ(module->GetDouble("text45", 0), 45.0);
    EXPECT_EQ(module->GetString("n", ""), "45");
    EXPECT_EQ(module->GetString("pi", ""), "3.25");
    EXPECT_EQ(module->GetString("interval", "x"), "90");  // no cast failure once the service answers
    EXPECT_EQ(module->GetString("nowhere", "x"), "");
    EXPECT_TRUE(module->GetBoolean("yes", false));
    EXPECT_TRUE(module->GetBoolean("n", false));
    EXPECT_FALSE(module->GetBoolean("off", true));
    // A value with no numeric reading falls back to the defaults table when it has the key.
    EXPECT_EQ(module->GetLong("long", 0), 7);
}

TEST_F(RemoteLookup, AFailedActivationLeavesTheDefaults) {
    services::RemoteBehaviour remote = Remote(0.5);
    remote.values = {{"shadowed", 20LL}};
    remote.activateFault = true;
    ASSERT_TRUE(Initialize(remote));
    EXPECT_TRUE(module->isInitialized);
    EXPECT_FALSE(module->isInitializeSuccess);
    EXPECT_EQ(module->GetInt("shadowed", 0), 10);
    EXPECT_TRUE(DebugLogHas("RemoteConfigModule Fetch failed"));
}

TEST_F(RemoteLookup, WithoutAnInstanceTheModuleNeverFinishes) {
    services::RemoteBehaviour remote = Remote(0.0);
    remote.noRemoteConfig = true;
    EXPECT_FALSE(Initialize(remote));
    EXPECT_FALSE(module->isInitialized);
    EXPECT_FALSE(module->HasService());
    EXPECT_EQ(module->GetInt("interval", 60), 90);
}

}  // namespace
}  // namespace app_test
