#pragma once
// How the simulated remote side behaves in this run (`--remote-config FILE`).
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/simulated/config_value.h"

namespace ruler::platform::services {

// The remote side's behaviour, from `--remote-config FILE`.
struct RemoteBehaviour {
    std::map<std::string, ConfigValue::Stored, std::less<>> values;  // what the server holds
    double fetchDelay = 0.5;             // seconds until a fetch answers
    bool fetchFault = false;             // the fetch answers with a fault
    bool activateFault = false;          // the activation answers with a fault
    bool neverCompletes = false;         // the fetch never answers
    bool dependencyUnavailable = false;  // the dependency check reports the platform unusable
    bool noRemoteConfig = false;         // there is no remote configuration instance (tests)
};

// Reads the file's JSON text on top of `behaviour`: {"values": {"key": number|bool|string},
// "fetchDelay": seconds, "fetchFault", "activateFault", "neverCompletes",
// "dependencyUnavailable": bools}. "" on success, else one line saying what is wrong (and
// `behaviour` is left as it was). A pure function of its input.
std::string ParseRemoteBehaviour(std::string_view jsonText, RemoteBehaviour& behaviour);

}  // namespace ruler::platform::services
