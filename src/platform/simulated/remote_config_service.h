#pragma once
// The remote configuration service: defaults, fetch, activate and typed values.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/simulated/config_value.h"
#include "platform/simulated/services_task.h"

namespace ruler::platform::services {

class RemoteConfigService : public std::enable_shared_from_this<RemoteConfigService> {
public:
    using Table = std::map<std::string, ConfigValue::Stored, std::less<>>;

    // The instance; null when the platform has none (RemoteBehaviour::noRemoteConfig).
    static std::shared_ptr<RemoteConfigService> Instance();

    // Loads the defaults layer, under the server's values.
    Task<Done> SetDefaults(Table defaults);
    // Asks the server for its values. With a cache expiration of zero it always goes to the
    // server; otherwise values fetched less than that many seconds ago answer at once.
    Task<Done> Fetch(double cacheExpirationSeconds);
    // Makes the last fetched values the active ones: true when newly fetched values were
    // activated, false when there was nothing new.
    Task<bool> Activate();
    // The active value of `key`, else its default, else a static empty value.
    ConfigValue Value(std::string_view key) const;

    struct PassKey {};
    explicit RemoteConfigService(PassKey) {}

private:
    Table defaults_;
    Table fetched_;
    Table active_;
    bool hasFetched_ = false;       // a fetch delivered values not yet activated
    bool everFetched_ = false;
    double lastFetchTime_ = 0;
};

}  // namespace ruler::platform::services
