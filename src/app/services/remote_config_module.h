#pragma once
// The remote-configuration module: loads the app's defaults into the remote configuration
// service, fetches and activates the server's values, and answers typed lookups. Until it
// has succeeded (or when it failed) a lookup answers from the defaults table, then from the
// caller's default.
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>

#include "app/services/services_api.h"
#include "platform/simulated/remote_config_service.h"

namespace ruler::app {

// A defaults-table entry whose type is not the one a getter asks for. The caller sees it as
// this type; nothing is converted.
class InvalidCastError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RemoteConfigModule final : public ServicesApiModule {
public:
    // A typed default: null (monostate, as good as absent), integer, 64-bit integer, bool,
    // single or double float, or string.
    using DefaultValue = std::variant<std::monostate, int, long long, bool, float, double, std::string>;
    using Defaults = std::map<std::string, DefaultValue, std::less<>>;

    // The table is not copied: its owner keeps it alive and unchanged for the module's life.
    explicit RemoteConfigModule(const Defaults& defaults) : defaults_(&defaults) {}

    void initialize(std::function<void()> onCompleteAction) override;
    const char* ModuleName() const override { return "RemoteConfigModule"; }

    // Each answers the server's value once the module has succeeded, converted to its type;
    // otherwise the defaults table's entry, which must be of exactly that type (else
    // InvalidCastError); otherwise `defaultValue`.
    //
    // A remote value with no numeric reading (the string "abc") counts as absent for the
    // numeric getters, which then answer as if the module had not succeeded. GetInt and
    // GetLong truncate toward zero and clamp values beyond their type's range to its limits;
    // GetFloat clamps finite values beyond a float's range to its largest finite value.
    std::string GetString(const std::string& key, const std::string& defaultValue) const;
    int GetInt(const std::string& key, int defaultValue) const;
    bool GetBoolean(const std::string& key, bool defaultValue) const;
    double GetDouble(const std::string& key, double defaultValue) const;
    float GetFloat(const std::string& key, float defaultValue) const;
    long long GetLong(const std::string& key, long long defaultValue) const;

    bool HasService() const { return remoteConfig != nullptr; }

private:
    bool Remote() const { return isInitialized && isInitializeSuccess && remoteConfig; }
    template <class T>
    T FromDefaults(const std::string& key, const T& defaultValue) const;

    const Defaults* defaults_;
    std::shared_ptr<platform::services::RemoteConfigService> remoteConfig;
};

}  // namespace ruler::app
