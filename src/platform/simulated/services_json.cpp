// The services platform's JSON: reading `--remote-config FILE` and writing analytics lines.
// Kept apart so the JSON library is compiled in one place of the platform's services.
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/simulated/analytics.h"
#include "platform/runtime/json_depth.h"
#include "platform/simulated/config_value.h"
#include "platform/simulated/remote_behaviour.h"

namespace ruler::platform::services {
namespace {
using nlohmann::json;

std::string Quoted(const std::string& key) { return "\"" + key + "\""; }

// On a wrong type `out` keeps its value and the returned text says why.
std::string ReadBool(const json& v, const std::string& key, bool& out) {
    if (!v.is_boolean()) return Quoted(key) + " must be true or false, not " + v.type_name();
    out = v.get<bool>();
    return {};
}

// The order of the tests matters: is_number_integer() is also true for unsigned numbers, so those
// too big for long long must be caught first. 9223372036854775807 stays an integer, while
// 9223372036854775808 is stored as a double, possibly rounded, instead of wrapping to a negative
// number. Null, arrays and objects are refused.
std::string ReadValue(const json& v, const std::string& key, ConfigValue::Stored& out) {
    if (v.is_boolean()) out = v.get<bool>();
    else if (v.is_number_integer() && v.is_number_unsigned() && v.get<unsigned long long>() >
                                                                     static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
        out = v.get<double>();
    else if (v.is_number_integer()) out = v.get<long long>();
    else if (v.is_number_float()) out = v.get<double>();
    else if (v.is_string()) out = v.get<std::string>();
    else return "\"values." + key + "\" must be a number, a boolean or a string, not " + v.type_name();
    return {};
}
}  // namespace

std::string ParseRemoteBehaviour(std::string_view jsonText, RemoteBehaviour& behaviour) {
    if (JsonNestedDeeperThan(jsonText)) return kJsonTooDeep;
    const json v = json::parse(jsonText.begin(), jsonText.end(), nullptr, /*allow_exceptions=*/false);
    if (v.is_discarded()) return "not valid JSON";
    if (!v.is_object()) return std::string("remote configuration must be a JSON object, not ") + v.type_name();
    // All changes go to this copy, so an error in a later key also undoes the earlier ones.
    // `noRemoteConfig` has no key here and keeps what the caller passed.
    RemoteBehaviour b = behaviour;
    for (const auto& [key, value] : v.items()) {
        std::string e;
        if (key == "values") {
            if (!value.is_object()) {
                e = "\"values\" must be an object of values by key";
            } else {
                // The table is replaced, not merged: keys from an earlier reading that this object
                // lacks are gone.
                b.values.clear();
                for (const auto& [name, item] : value.items()) {
                    ConfigValue::Stored stored;
                    // The break leaves only the inner loop; `e` is declared outside it, so the
                    // check after the key chain returns the message.
                    if (e = ReadValue(item, name, stored); !e.empty()) break;
                    b.values[name] = std::move(stored);
                }
            }
        } else if (key == "fetchDelay") {
            // The type test guards get<double>(), which throws on other types. Zero is allowed and
            // there is no upper limit.
            if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0)
                e = "\"fetchDelay\" must be a finite number of seconds >= 0";
            else b.fetchDelay = value.get<double>();
        } else if (key == "fetchFault") e = ReadBool(value, key, b.fetchFault);
        else if (key == "activateFault") e = ReadBool(value, key, b.activateFault);
        else if (key == "neverCompletes") e = ReadBool(value, key, b.neverCompletes);
        else if (key == "dependencyUnavailable") e = ReadBool(value, key, b.dependencyUnavailable);
        else
            e = "unknown key \"" + key +
                "\" (expected values, fetchDelay, fetchFault, activateFault, neverCompletes, dependencyUnavailable)";
        if (!e.empty()) return e;
    }
    behaviour = std::move(b);
    return {};
}

std::string AnalyticsLine(const Analytics::Event& event) {
    json line = json::object();
    line["name"] = event.name;
    line["time"] = event.time;
    // An indent of -1 keeps the object on one line, and line breaks in a name are escaped, so each
    // event stays one line of the file. The replace handler turns invalid UTF-8 into U+FFFD, where
    // the default would throw.
    return line.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace ruler::platform::services
