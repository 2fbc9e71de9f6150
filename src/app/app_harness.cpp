/*
 * Adds an "analytics" section to the harness's state dump; the registered function reads the event
 * list when it is called, so the dump shows the events recorded by then.
 */
#include "app/app_harness.h"

#include "platform/simulated/analytics.h"
#include "platform/harness/calls.h"
#include "platform/runtime/state_writer.h"

namespace ruler::app {

void RegisterAppHarness() {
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
