/*
 * Passes a table of typed defaults to the service, then fetches and activates in sequence, and
 * converts what the service holds to each getter's type. Lookups go to the service only while
 * Remote() holds; before that, and for numeric values with no reading, FromDefaults searches the
 * same table the service was given. Both flags are set before the completion callback runs,
 * because ServicesAPI reads them inside it.
 */
#include "app/services/remote_config_module.h"

#include <cmath>
#include <limits>
#include <optional>

#include "platform/runtime/log.h"

namespace ruler::app {

namespace services = platform::services;

namespace {
// Indexed by the variant's own index, so the names must stay in the order of DefaultValue's
// alternatives: an int entry has index 1 and gives "int".
const char* TypeName(const RemoteConfigModule::DefaultValue& v) {
    static const char* const names[] = {"null", "int", "long", "bool", "float", "double", "string"};
    return names[v.index()];
}
template <class T>
const char* TypeName();
template <> const char* TypeName<int>() { return "int"; }
template <> const char* TypeName<long long>() { return "long"; }
template <> const char* TypeName<bool>() { return "bool"; }
template <> const char* TypeName<float>() { return "float"; }
template <> const char* TypeName<double>() { return "double"; }
template <> const char* TypeName<std::string>() { return "string"; }

// The service keeps integers as 64-bit and floats as doubles.
services::RemoteConfigService::Table ServiceTable(const RemoteConfigModule::Defaults& defaults) {
    services::RemoteConfigService::Table table;
    for (const auto& entry : defaults) {
        const std::string& key = entry.first;
        std::visit(
            [&table, &key](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                // A null default is left out, so the service gets no entry for that key, just as
                // FromDefaults treats null as absent.
                if constexpr (std::is_same_v<V, std::monostate>) return;
                else if constexpr (std::is_same_v<V, int> || std::is_same_v<V, long long>) table[key] = static_cast<long long>(v);
                else if constexpr (std::is_same_v<V, float> || std::is_same_v<V, double>) table[key] = static_cast<double>(v);
                else table[key] = v;
            },
            entry.second);
    }
    return table;
}

// Truncation toward zero, defined for every double: beyond the range the type's limits,
// no number at all: nothing.
template <class Int>
std::optional<Int> ToInteger(double d) {
    if (std::isnan(d)) return std::nullopt;
    // Both limits as doubles: -2^(n-1) is exact, 2^(n-1) is the first value past the top.
    constexpr double low = static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double high = -low;
    // For int, high is 2147483648: 2147483647.9 is below it and truncates to 2147483647, while 3e9
    // or infinity gives the maximum. The range tests come before the cast because converting an
    // out-of-range double to an integer is undefined.
    if (d >= high) return std::numeric_limits<Int>::max();
    if (d < low) return std::numeric_limits<Int>::min();
    return static_cast<Int>(std::trunc(d));
}

std::optional<float> ToFloat(double d) {
    if (std::isnan(d)) return std::nullopt;
    constexpr double top = std::numeric_limits<float>::max();
    // Infinities pass through unchanged. Only finite values are clamped, so 1e39 becomes about
    // 3.4028e38 instead of reaching an undefined cast.
    if (std::isinf(d)) return static_cast<float>(d);
    if (d > top) return std::numeric_limits<float>::max();
    if (d < -top) return -std::numeric_limits<float>::max();
    return static_cast<float>(d);
}
}  // namespace

void RemoteConfigModule::initialize(std::function<void()> onCompleteAction) {
    remoteConfig = services::RemoteConfigService::Instance();
    if (!remoteConfig) return;  // never completes: the services report comes from the time-out
    // The continuations hold this pointer, which keeps the module alive until the chain ends. The
    // module must already be owned by a shared_ptr when this is called.
    auto self = std::static_pointer_cast<RemoteConfigModule>(shared_from_this());
    remoteConfig->SetDefaults(ServiceTable(*defaults_)).ContinueWith([self, onCompleteAction](const auto&) {
        // A failed fetch does not stop the sequence: the activation decides.
        self->remoteConfig->Fetch(0).ContinueWith([self, onCompleteAction](const auto&) {
            self->remoteConfig->Activate().ContinueWithOnMainThread(
                [self, onCompleteAction](const services::Task<bool>& activation) {
                    // Only a faulted activation counts as failure. One that finishes with false is
                    // still a success, logged as "False", and opens the remote lookups.
                    if (!activation.IsFaulted()) self->isInitializeSuccess = true;
                    platform::Log::Debug(self->isInitializeSuccess
                                             ? std::string("RemoteConfigModule Config params updated: ") +
                                                   (activation.Result() ? "True" : "False")
                                             : std::string("RemoteConfigModule Fetch failed"));
                    self->isInitialized = true;
                    if (onCompleteAction) onCompleteAction();
                });
        });
    });
}

template <class T>
T RemoteConfigModule::FromDefaults(const std::string& key, const T& defaultValue) const {
    const auto it = defaults_->find(key);
    if (it == defaults_->end() || std::holds_alternative<std::monostate>(it->second)) return defaultValue;
    // The match is exact: an int default of 5 read through GetLong throws instead of widening.
    if (const T* value = std::get_if<T>(&it->second)) return *value;
    throw InvalidCastError("RemoteConfigModule: the default of \"" + key + "\" is a " + TypeName(it->second) +
                           ", not a " + TypeName<T>());
}

std::string RemoteConfigModule::GetString(const std::string& key, const std::string& defaultValue) const {
    // Once the module has succeeded, the service's string is final: there is no second look at the
    // table or at the caller's default.
    if (Remote()) return remoteConfig->Value(key).StringValue();
    return FromDefaults(key, defaultValue);
}

bool RemoteConfigModule::GetBoolean(const std::string& key, bool defaultValue) const {
    if (Remote()) return remoteConfig->Value(key).BooleanValue();
    return FromDefaults(key, defaultValue);
}

double RemoteConfigModule::GetDouble(const std::string& key, double defaultValue) const {
    if (Remote()) {
        const double d = remoteConfig->Value(key).DoubleValue();
        // NaN marks a value with no numeric reading. Falling through to the table means that even
        // after success a default of another type can throw here.
        if (!std::isnan(d)) return d;
    }
    return FromDefaults(key, defaultValue);
}

float RemoteConfigModule::GetFloat(const std::string& key, float defaultValue) const {
    if (Remote())
        if (const auto f = ToFloat(remoteConfig->Value(key).DoubleValue())) return *f;
    return FromDefaults(key, defaultValue);
}

int RemoteConfigModule::GetInt(const std::string& key, int defaultValue) const {
    if (Remote())
        if (const auto i = ToInteger<int>(remoteConfig->Value(key).DoubleValue())) return *i;
    return FromDefaults(key, defaultValue);
}

long long RemoteConfigModule::GetLong(const std::string& key, long long defaultValue) const {
    if (Remote())
        if (const auto i = ToInteger<long long>(remoteConfig->Value(key).DoubleValue())) return *i;
    return FromDefaults(key, defaultValue);
}

}  // namespace ruler::app
