#include "app/app_harness.h"

#include "app/app.h"
#include "app/onboarding_control_script.h"
#include "app/services_api.h"
#include "platform/analytics.h"
#include "platform/calls.h"
#include "platform/state_writer.h"

namespace ruler::app {

using platform::CallArgs;
using platform::Calls;
using platform::Component;

void RegisterAppHarness() {
    Calls::Register("OnboardingControlScript.NextButtonPressed", "OnboardingControlScript",
                    [](Component& c, const CallArgs& a) {
                        a.ExpectCount(0);
                        static_cast<OnboardingControlScript&>(c).NextButtonPressed();
                    });
    Calls::Register("OnboardingControlScript.Hide", "OnboardingControlScript", [](Component& c, const CallArgs& a) {
        a.ExpectCount(0);
        static_cast<OnboardingControlScript&>(c).Hide();
    });
    platform::StaticState::Register("App", App::WriteStatics);
    platform::StaticState::Register("ServicesAPI", ServicesAPI::WriteStatics);
    platform::DumpSections::Register("analytics", [](platform::StateWriter& w) {
        w.BeginArray("analytics");
        for (const auto& e : platform::services::Analytics::Events()) {
            w.BeginObject("");
            w.Field("name", e.name);
            w.Field("time", e.time);
            w.EndObject();
        }
        w.EndArray();
    });
}

}  // namespace ruler::app
