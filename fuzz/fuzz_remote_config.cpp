// The services platform's `--remote-config` file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/simulated/config_value.h"
#include "platform/simulated/remote_behaviour.h"

namespace services = ruler::platform::services;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    services::RemoteBehaviour behaviour;
    // An empty return is taken as success, so only text that parsed gets this far. Each value is
    // then read as string, double and boolean whatever it holds, so the conversions also meet text
    // that fits none of them.
    if (services::ParseRemoteBehaviour(text, behaviour).empty())
        for (const auto& [key, value] : behaviour.values) {
            const services::ConfigValue v(value, services::ConfigValue::Source::Remote);
            (void)v.StringValue();
            (void)v.DoubleValue();
            (void)v.BooleanValue();
        }
    return 0;
}
