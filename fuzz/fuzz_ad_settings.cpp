// The simulated ad network's settings file and its script steps.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/simulated/adsdk.h"

namespace adsdk = ruler::platform::adsdk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    adsdk::NetworkSettings settings;
    (void)adsdk::ParseNetworkSettings(text, settings);
    adsdk::NetworkStep step;
    (void)adsdk::ParseNetworkStep(text, settings, step);
    return 0;
}
