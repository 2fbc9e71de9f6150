// The settings reader: arbitrary bytes as a settings file, then every typed read of the
// keys the app looks up (and one it never sets).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/runtime/log.h"
#include "platform/world/settings.h"

using ruler::platform::Settings;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static constexpr std::string_view kKeys[] = {
        "IsTestAds",      "IsLog",       "SplashInOnboard", "environment", "TEST_firstRunLocale",
        "adUnit",         "testDevices", "storePackageId",  "displayName", "supportEmail",
        "privacyUrl",     "termsUrl",    "TEST_skipStartScreens", "a",
    };
    static const bool quiet = [] {
        ruler::platform::Log::SetEcho(false);
        return true;
    }();
    (void)quiet;
    Settings::LoadFromText(std::string_view(reinterpret_cast<const char*>(data), size));
    for (std::string_view key : kKeys) {
        (void)Settings::GetBool(key, false);
        (void)Settings::GetInt(key, -1);
        (void)Settings::GetDouble(key, -1);
        (void)Settings::GetString(key, "");
        (void)Settings::GetStringList(key);
    }
    ruler::platform::Log::Clear();
    return 0;
}
