#pragma once
// ServicesAPI: the app's wrapper around the cloud services. It checks that the services
// platform can be used, starts every registered module, and reports once, through
// OnInitialized, that the services are up and whether all of them succeeded. A ten-second
// time-out makes sure the report comes even when a module never answers.
//
// Everything here runs on the main thread: the platform continues its asynchronous steps
// there.
#include <functional>
#include <memory>
#include <vector>

#include "platform/runtime/callback_list.h"
#include "platform/simulated/services_platform.h"

namespace ruler::platform {
class StateWriter;
}

namespace ruler::app {

// Base of a service module. `initialize` starts it and must call `onCompleteAction` once,
// after setting both flags; this base does nothing and never calls it.
class ServicesApiModule : public std::enable_shared_from_this<ServicesApiModule> {
public:
    virtual ~ServicesApiModule() = default;
    virtual void initialize(std::function<void()> onCompleteAction);

    bool isInitialized = false;
    bool isInitializeSuccess = false;
    // The module's name in the dump.
    virtual const char* ModuleName() const { return "ServicesApiModule"; }
};

class ServicesAPI {
public:
    ServicesAPI() = delete;
    using OnServicesInitializedDelegate = std::function<void(bool isSuccess)>;
    using ModuleList = std::vector<std::shared_ptr<ServicesApiModule>>;

    static inline bool isInitialized = false;
    static inline bool isInitializeSuccess = false;

    static void SetModules(ModuleList list);
    static void Initialize();
    static void OnModuleInitialized();
    static void initialized(bool isSuccess);  // NOLINT(readability-identifier-naming): the report's own name

    // Handlers are identified by (owner, key) for Unsubscribe.
    static void SubscribeOnInitialized(const void* owner, const void* key, OnServicesInitializedDelegate handler);
    static void UnsubscribeOnInitialized(const void* owner, const void* key);

    static const ModuleList& Modules() { return modules; }
    // The time-out, in milliseconds after the modules were started.
    static constexpr int kTimeoutMs = 10000;

    static void WriteStatics(platform::StateWriter& w);
    // Back to the start state (tests).
    static void ResetState();

private:
    static inline ModuleList modules;
    static inline std::shared_ptr<const platform::services::AppObject> app;
    static inline platform::CallbackList<bool> OnInitialized;
};

}  // namespace ruler::app
