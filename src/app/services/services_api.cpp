/*
 * Runs the start-up sequence of the cloud services and gathers the modules' results into one
 * report. Initialize checks the dependencies, starts the modules and then the time-out; each
 * finishing module calls OnModuleInitialized, which rescans the whole list. Every outcome ends in
 * initialized(), where the first call wins and later ones are ignored. The state is static, so
 * ResetState is needed before another report can be made.
 */
#include "app/services/services_api.h"

#include "platform/simulated/services_core.h"
#include "platform/runtime/state_writer.h"
#include "platform/harness/script_surface.h"

namespace ruler::app {

namespace services = platform::services;

// A module that keeps this version never sets its flags, so it holds back the combined result and
// the time-out reports failure.
void ServicesApiModule::initialize(std::function<void()>) {}

// Replaces the list without starting anything. OnModuleInitialized judges the list current at that
// moment, so modules dropped from it no longer count.
void ServicesAPI::SetModules(ModuleList list) { modules = std::move(list); }

void ServicesAPI::Initialize() {
    services::ServicesPlatform::CheckDependencies().ContinueWithOnMainThread(
        [](const services::Task<services::DependencyStatus>& check) {
            if (check.IsFaulted() || check.Result() != services::DependencyStatus::Available) {
                // No module starts and no time-out runs; the report is made through the same
                // once-only gate as every other report.
                initialized(false);
                return;
            }
            app = services::ServicesPlatform::DefaultApp();
            // A module may complete inside its own initialize, and a handler of that report
            // may hand over a new list: walk a copy.
            const ModuleList started = modules;
            for (const auto& module : started)
                if (module) module->initialize(&ServicesAPI::OnModuleInitialized);
            // The clock starts after the modules' initialize calls have returned. If a report was
            // already made, this late call stops at the gate. With an empty list no module calls
            // back, so the report comes from here, as a failure.
            services::ServicesPlatform::Delay(kTimeoutMs).ContinueWithOnMainThread(
                [](const services::Task<services::Done>&) { initialized(false); });
        });
}

void ServicesAPI::OnModuleInitialized() {
    if (isInitialized) return;
    bool isSuccess = true;
    for (const auto& module : modules) {
        if (!module) continue;
        // One unfinished module postpones the report. With A succeeded and B pending this returns;
        // when B later finishes with a failure, the rescan reports false for both.
        if (!module->isInitialized) return;
        isSuccess = isSuccess && module->isInitializeSuccess;
    }
    initialized(isSuccess);
}

void ServicesAPI::initialized(bool isSuccess) {
    if (isInitialized) return;
    // The flags are set before the handlers run, so a handler reads the final state and a nested
    // report returns at once.
    isInitialized = true;
    isInitializeSuccess = isSuccess;
    OnInitialized.Invoke(isSuccess);
}

void ServicesAPI::SubscribeOnInitialized(const void* owner, const void* key, OnServicesInitializedDelegate handler) {
    OnInitialized.Subscribe(owner, key, std::move(handler));
}

void ServicesAPI::UnsubscribeOnInitialized(const void* owner, const void* key) { OnInitialized.Unsubscribe(owner, key); }

void ServicesAPI::WriteStatics(platform::StateWriter& w) {
    w.Field("isInitialized", isInitialized);
    w.Field("isInitializeSuccess", isInitializeSuccess);
    w.Field("hasApp", app != nullptr);
    w.BeginArray("modules");
    for (const auto& module : modules) {
        if (!module) continue;
        w.BeginObject("");
        w.Field("module", module->ModuleName());
        w.Field("isInitialized", module->isInitialized);
        w.Field("isInitializeSuccess", module->isInitializeSuccess);
        w.EndObject();
    }
    w.EndArray();
    w.BeginObject("core");
    const char* state = "notStarted";
    switch (services::ServicesCore::GetState()) {
        case services::ServicesCore::State::NotStarted: state = "notStarted"; break;
        case services::ServicesCore::State::Initializing: state = "initializing"; break;
        case services::ServicesCore::State::Initialized: state = "initialized"; break;
        case services::ServicesCore::State::Failed: state = "failed"; break;
    }
    w.Field("state", state);
    w.Field("environment", services::ServicesCore::Environment());
    w.EndObject();
}

// Handlers are dropped along with the modules, so both must be registered again before the next
// Initialize.
void ServicesAPI::ResetState() {
    isInitialized = false;
    isInitializeSuccess = false;
    modules.clear();
    app.reset();
    OnInitialized.Clear();
}

namespace {
// What scripts reach by name (see platform/harness/script_surface.h).
const platform::ScriptSurface kServicesAPISurface = platform::ScriptSurface("ServicesAPI")
    .Op("Initialize", &ServicesAPI::Initialize)
    .Op("OnModuleInitialized", &ServicesAPI::OnModuleInitialized)
    .Op("initialized", &ServicesAPI::initialized)
    .Statics(&ServicesAPI::WriteStatics);
}  // namespace

}  // namespace ruler::app
