#pragma once
// Our stand-in for a phone's cloud services: a dependency check, a services core started
// with an environment name, an analytics service that records named events, and a remote
// configuration service (defaults, fetch, activate, typed values).
//
// Every operation answers later, through a Task. Work falls due on Time's clock (the virtual
// clock headless, the measured frame times in a window) and runs when the frame loop pumps
// the platform at the start of a frame, on the main thread. Nothing ever blocks waiting for
// a service, and a headless script replays exactly.
//
// How the remote side behaves comes from `--remote-config FILE`: the values the server holds,
// how long a fetch takes, faults, a fetch that never answers, an unusable platform.
#include <cstddef>
#include <memory>
#include <string>

#include "platform/simulated/remote_behaviour.h"
#include "platform/simulated/services_task.h"

namespace ruler::platform::services {

enum class DependencyStatus { Available, UnavailableMissing, UnavailableDisabled, UnavailableOther };

// The platform's default application object: proof that the dependency check passed.
struct AppObject {
    std::string name = "default";
};

class ServicesPlatform {
public:
    ServicesPlatform() = delete;

    // Starts over with `behaviour`: pending work, the application object, the core, the
    // analytics record and the remote configuration's state are dropped.
    static void Reset(RemoteBehaviour behaviour = {});
    // For the app's edge: reads `remoteConfigPath` (none: the defaults), starts over with it
    // and pumps the platform at the start of every frame. "" or one line naming the problem.
    static std::string Start(const std::string& remoteConfigPath);

    // Runs all work due by Time's clock, including work that falls due meanwhile. Main thread.
    // A continuation that throws is logged to the debug log; the rest still runs.
    static void Pump();
    static double Now();
    static std::size_t PendingCount();
    static const RemoteBehaviour& Behaviour();

    // Whether the platform can be used on this device; answers at the next pump.
    static Task<DependencyStatus> CheckDependencies();
    // Null until a dependency check has found the platform available.
    static std::shared_ptr<const AppObject> DefaultApp();

    // A delay on the platform's clock.
    static Task<Done> Delay(int milliseconds);
};

}  // namespace ruler::platform::services
