#pragma once
// The services core, started with an environment name.
#include <string>

#include "platform/simulated/services_task.h"

namespace ruler::platform::services {

struct CoreOptions {
    std::string environmentName;
};

// The services core. Initialising needs an environment name; it answers at the next pump.
class ServicesCore {
public:
    ServicesCore() = delete;
    enum class State { NotStarted, Initializing, Initialized, Failed };
    static Task<Done> Initialize(const CoreOptions& options);
    static State GetState();
    static const std::string& Environment();
};

}  // namespace ruler::platform::services
